#!/usr/bin/env bash
# Starts the Windows saver full screen under Wine:  scripts/run-saver.sh [SECONDS] [WIDTHxHEIGHT]
# Builds build/mingw/Orvane.scr first if it is missing (packages: scripts/setup.sh), and uses a
# Wine prefix of its own (build/wine-prefix, made on first use).
# With $DISPLAY: runs on your display until a key, a click or a mouse move ends it.
# Without: runs on a private Xvfb for SECONDS (default 12) at WIDTHxHEIGHT (default 1024x768),
# saves a screenshot and prints its name.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_WIN:-$root/build/mingw}
seconds=${1:-12}
geometry=${2:-1024x768}
saver=$build/Orvane.scr

if [ ! -f "$saver" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
    cmake --build "$build" -j "${JOBS:-2}" --target orvane_saver >/dev/null
fi

export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

xvfb_pid=""
cleanup() {
    wineserver -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 91 140); do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then break; fi
    done
    Xvfb ":$n" -screen 0 "${geometry}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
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

if [ -z "$xvfb_pid" ]; then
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
