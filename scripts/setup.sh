#!/usr/bin/env bash
# Installs everything Orvane needs on a Debian machine (packages only; nothing is downloaded
# from elsewhere) and builds the native and Windows builds into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
    cmake g++ make pkg-config
    libgtest-dev googletest libbenchmark-dev libstb-dev nlohmann-json3-dev
    libgl1-mesa-dev libglu1-mesa-dev libosmesa6-dev
    g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    wine wine64 xvfb x11-utils xdotool imagemagick
    fp-utils nsis
    clang libclang-rt-14-dev
    libgl1-mesa-dri fonts-wine fonts-liberation
    libx11-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
    xscreensaver xscreensaver-data dpkg-dev libxml2-utils linux-perf hyperfine
    libwayland-dev wayland-protocols libxkbcommon-dev libegl-dev sway grim wtype swayidle weston lintian
    emscripten node-acorn chromium python3
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# Node.js and npm for the web playground's browser tests, unless the machine has them already
# (a packaged Node.js from elsewhere brings its own npm, which Debian's npm would clash with).
if ! command -v npm >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq nodejs npm
fi
# The browser tests' driver and audit only (playwright-core and axe-core, pinned by
# tests/web/package-lock.json); the driver drives Debian's Chromium and downloads no browser.
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix "$root/tests/web" --no-audit --no-fund >/dev/null

"$root/scripts/build.sh"
