#!/usr/bin/env bash
# The first command on a fresh Debian machine: installs the Debian packages that scripts/run-saver.sh
# needs (nothing is downloaded from elsewhere) and builds the Windows saver it starts (build/mingw).
#   scripts/setup.sh           the saver's packages and its build, nothing else
#   scripts/setup.sh --tests   also every package the other builds and the tests need, and the
#                              browser tests' npm packages (tests/run_all.sh runs this first; it
#                              builds nothing)
# Quick when everything is there already.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
tests=0
case ${1:-} in
    "") ;;
    --tests) tests=1 ;;
    *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

# The saver (scripts/run-saver.sh): the cross compilers (POSIX threads); the native build of the
# tools that the Windows build runs, which is the Linux hack's too (run-saver.sh --native):
# OpenGL (Mesa's off-screen context and EGL among it), X11, Wayland, FreeType, Fontconfig (every
# native tree builds both Linux savers); Wine on a virtual X
# server, with Mesa's OpenGL and fonts for the 3D text; the screenshot. Without the packages these
# recommend (media codecs, Vulkan drivers, more fonts): the saver needs none of them.
saver_packages=(
    cmake g++ make pkg-config libstb-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    libgl1-mesa-dev libglu1-mesa-dev libosmesa6-dev libegl-dev libx11-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
    libwayland-dev wayland-protocols libxkbcommon-dev
    wine wine64 xvfb x11-utils imagemagick libgl1-mesa-dri fonts-wine fonts-liberation
)
# The rest (tests/run_all.sh), each group for what needs it, with what the packages recommend.
test_packages=(
    g++-mingw-w64-x86-64 mingw-w64-tools fp-utils nsis     # the Windows build's help file and installer
    libgtest-dev googletest libbenchmark-dev nlohmann-json3-dev  # native unit tests, benchmarks
    xdotool                                                # input to the saver under Wine and to the Linux hack
    xscreensaver xscreensaver-data dpkg-dev libxml2-utils  # the Linux hack: its daemon, package and settings XML
    sway grim wtype swayidle weston lintian                # the Wayland saver: headless compositors, its packages
    clang libclang-rt-14-dev                               # the generator's fuzz target
    linux-perf hyperfine                                   # the speed report (scripts/bench-report.sh)
    emscripten node-acorn chromium python3                 # the web playground and its browser tests
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
updated=0
install() {  # apt-get options, then the packages, those missing installed
    local options=() missing=() p
    while [ "${1:-}" != -- ]; do options+=("$1"); shift; done
    shift
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$updated" = 0 ]; then $sudo apt-get update -qq; updated=1; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
}
install --no-install-recommends -- "${saver_packages[@]}"

if [ "$tests" = 1 ]; then
    install -- "${test_packages[@]}"
    # Node.js and npm for the browser tests, unless the machine has them already (a packaged
    # Node.js from elsewhere brings its own npm, which Debian's npm would clash with).
    if ! command -v npm >/dev/null; then
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq nodejs npm >/dev/null
    fi
    # The browser tests' driver and audit only (playwright-core and axe-core, pinned by
    # tests/web/package-lock.json); the driver drives Debian's Chromium and downloads no browser.
    # Installed again only when the lock file changed.
    modules=$root/tests/web/node_modules
    if [ ! -f "$modules/.package-lock.json" ] || [ "$root/tests/web/package-lock.json" -nt "$modules/.package-lock.json" ]; then
        PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$root/tests/web" --no-audit --no-fund >/dev/null
    fi
    exit 0
fi

# The saver that scripts/run-saver.sh starts; its help file and installer, and the rest of
# build/mingw, come with scripts/build.sh.
cmake -S "$root" -B "$root/build/mingw" -DCMAKE_BUILD_TYPE=Release -DORVANE_HELP=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$root/build/mingw" -j "$jobs" --target orvane_saver >/dev/null
