# Shared set-up for the tests that run the Windows build under Wine on Xvfb. Source it:
#   . tests/wine/lib.sh; wine_setup; ...; (wine_cleanup runs on exit)
# Gives: $DISPLAY (a private Xvfb), $WINEPREFIX (a fresh prefix), $BUILD_WIN (the MinGW build).
# Each script ends only what it started: its own Xvfb by pid and its own prefix's wineserver.
set -euo pipefail

ORVANE_ROOT=${ORVANE_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_WIN=${BUILD_WIN:-$ORVANE_ROOT/build/mingw}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

_wine_tmp=""
_xvfb_pid=""

wine_cleanup() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
    fi
    stop_xvfb
    if [ -n "$_wine_tmp" ]; then rm -rf "$_wine_tmp"; fi
}

# wine_setup [WIDTHxHEIGHT]: starts Xvfb on a free display and makes a fresh prefix.
wine_setup() {
    local geometry=${1:-1024x768}
    _wine_tmp=$(mktemp -d /tmp/orvane-wine.XXXXXX)
    trap wine_cleanup EXIT
    start_xvfb "$geometry"
    _xvfb_pid=$XVFB_PID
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
