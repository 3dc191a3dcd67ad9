# Shared set-up for the tests that run the Windows build under Wine on Xvfb. Source it:
#   . tests/wine/lib.sh; wine_setup; ...; (wine_cleanup runs on exit)
# Gives: $DISPLAY (a private Xvfb), $WINEPREFIX (a fresh prefix), $BUILD_WIN (the MinGW build).
# Each script ends only what it started: its own Xvfb by pid and its own prefix's wineserver.
set -euo pipefail

ORVANE_ROOT=${ORVANE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
BUILD_WIN=${BUILD_WIN:-$ORVANE_ROOT/build/mingw}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

_wine_tmp=""
_xvfb_pid=""

wine_cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
    fi
    if [ -n "$_xvfb_pid" ]; then kill "$_xvfb_pid" 2>/dev/null || true; wait "$_xvfb_pid" 2>/dev/null || true; fi
    if [ -n "$_wine_tmp" ]; then rm -rf "$_wine_tmp"; fi
}

# wine_setup [WIDTHxHEIGHT]: starts Xvfb on a free display and makes a fresh prefix.
wine_setup() {
    local geometry=${1:-1024x768}
    _wine_tmp=$(mktemp -d /tmp/orvane-wine.XXXXXX)
    trap wine_cleanup EXIT
    local n
    for n in $(seq 91 140); do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then break; fi
    done
    Xvfb ":$n" -screen 0 "${geometry}x24" -nolisten tcp >/dev/null 2>&1 &
    _xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
    export WINEPREFIX=$_wine_tmp/prefix
    wine_fresh_prefix "$WINEPREFIX"
}

# Booting a prefix costs half a minute; each test gets a copy of one booted template instead
# (made once per machine under a lock, kept in /tmp until the machine goes).
ORVANE_WINE_TEMPLATE=${ORVANE_WINE_TEMPLATE:-/tmp/orvane-wine-template-$(id -u)}
wine_fresh_prefix() {
    local target=$1
    (
        flock 9
        if [ ! -f "$ORVANE_WINE_TEMPLATE/.booted" ]; then
            rm -rf "$ORVANE_WINE_TEMPLATE"
            WINEPREFIX=$ORVANE_WINE_TEMPLATE wineboot -i >/dev/null 2>&1
            WINEPREFIX=$ORVANE_WINE_TEMPLATE wineserver -w
            touch "$ORVANE_WINE_TEMPLATE/.booted"
        fi
    ) 9>"$ORVANE_WINE_TEMPLATE.lock"
    cp -a "$ORVANE_WINE_TEMPLATE" "$target"
    rm -f "$target/.booted"
}

# Fails the calling test with a message.
fail() { echo "FAIL: $*" >&2; exit 1; }
