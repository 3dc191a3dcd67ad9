#!/usr/bin/env bash
# Starts the saver:  scripts/run-saver.sh [--native] [SECONDS] [WIDTHxHEIGHT]
# Default: the Windows saver full screen under Wine. Builds build/mingw/Orvane.scr first if it is
# missing (packages: scripts/setup.sh), and uses a Wine prefix of its own (build/wine-prefix,
# made on first use).
# --native: the Linux hack (build/release/orvane, built if missing) in its own window.
# With $DISPLAY: runs on your display until a key, a click or a mouse move ends it (the native
# hack: Escape, q or closing its window).
# Without: runs on a private Xvfb for SECONDS (default 12) at WIDTHxHEIGHT (default 1024x768),
# saves a screenshot and prints its name.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=0
if [ "${1:-}" = --native ]; then
    native=1
    shift
fi
build=${BUILD_WIN:-$root/build/mingw}
seconds=${1:-12}
geometry=${2:-1024x768}
saver=$build/Orvane.scr
. "$root/tests/lib/e2e.sh"

if [ "$native" = 1 ]; then
    release=${BUILD_RELEASE:-$root/build/release}
    if [ ! -x "$release/orvane" ]; then
        cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF -DORVANE_BENCH=OFF >/dev/null
        cmake --build "$release" -j "${JOBS:-2}" --target orvane >/dev/null
    fi
    if [ -n "${DISPLAY:-}" ]; then
        exec "$release/orvane"
    fi
    trap stop_xvfb EXIT
    start_xvfb "$geometry"
    # Its own window covers the virtual screen, as it would a real one with --fullscreen.
    "$release/orvane" --fullscreen >/dev/null 2>&1 &
    hack_pid=$!
    sleep "$seconds"
    shot=${SCREENSHOT:-$root/build/orvane-native-screenshot-$(date +%Y%m%d-%H%M%S).png}
    mkdir -p "$(dirname "$shot")"
    import -window root "$shot"
    kill "$hack_pid" 2>/dev/null || true
    wait "$hack_pid" 2>/dev/null || true
    echo "$shot"
    exit 0
fi

if [ ! -f "$saver" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORVANE_HELP=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
    cmake --build "$build" -j "${JOBS:-2}" --target orvane_saver >/dev/null
fi

export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

cleanup() {
    wineserver -k 2>/dev/null || true
    stop_xvfb
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    start_xvfb "$geometry"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# The installer's state: the key with InstallPath, so that the first start writes the defaults.
if ! wine reg query 'HKCU\Software\Kestrin\Orvane v1.2' >/dev/null 2>&1; then
    wine reg add 'HKCU\Software\Kestrin\Orvane v1.2' /v InstallPath /t REG_SZ /d "$(winepath -w "$build")\\" /f >/dev/null 2>&1
fi

if [ -z "$XVFB_PID" ]; then
    wine "$saver" /s
    exit 0
fi

wine "$saver" /s >/dev/null 2>&1 &
saver_pid=$!
sleep "$seconds"
shot=${SCREENSHOT:-$root/build/orvane-screenshot-$(date +%Y%m%d-%H%M%S).png}
mkdir -p "$(dirname "$shot")"
import -window root "$shot"
kill "$saver_pid" 2>/dev/null || true
wait "$saver_pid" 2>/dev/null || true
echo "$shot"
