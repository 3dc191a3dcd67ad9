#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` in the release tree builds it; `dpkg -i` installs the hack
# where XScreenSaver looks for it, with its settings XML and man page, and the collection of
# programs in /usr/share/orvane/programs; the installed hack runs; `dpkg -r` removes every file again.
set -euo pipefail
ORVANE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_RELEASE=${BUILD_RELEASE:-$ORVANE_ROOT/build/release}
skip_unless_root "deb: installing a package"
if dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q "install ok installed"; then
    fail "a package orvane is installed already; this test would replace and then remove it"
fi

ORVANE_DEB_LOG=$(mktemp /tmp/orvane-deb.XXXXXX)
cleanup() {
    dpkg-query -W orvane >/dev/null 2>&1 && dpkg -r orvane >/dev/null 2>&1 || true
    rm -f "$ORVANE_DEB_LOG"
}
trap cleanup EXIT

rm -f "$BUILD_RELEASE"/orvane_*.deb
(cd "$BUILD_RELEASE" && cpack -G DEB >"$ORVANE_DEB_LOG" 2>&1) || fail "cpack: $(cat "$ORVANE_DEB_LOG")"
deb=$(ls "$BUILD_RELEASE"/orvane_*.deb)
files=(/usr/libexec/xscreensaver/orvane /usr/share/xscreensaver/config/orvane.xml /usr/share/man/man6/orvane.6.gz)
for program in "$ORVANE_ROOT"/resources/programs/*.isf; do files+=("/usr/share/orvane/programs/$(basename "$program")"); done

# dpkg waits for nobody: retry while another package manager holds its lock.
dpkg_retry() {
    local i
    for i in $(seq 30); do
        if "$@" >"$ORVANE_DEB_LOG" 2>&1; then return 0; fi
        grep -q "lock" "$ORVANE_DEB_LOG" || return 1
        sleep 2
    done
    return 1
}
dpkg_retry dpkg -i "$deb" || fail "dpkg -i: $(cat "$ORVANE_DEB_LOG")"
for f in "${files[@]}"; do [ -f "$f" ] || fail "not installed: $f"; done
for program in "$ORVANE_ROOT"/resources/programs/*.isf; do
    cmp -s "$program" "/usr/share/orvane/programs/$(basename "$program")" || fail "installed $(basename "$program") differs"
done
/usr/libexec/xscreensaver/orvane --help | grep -q -- "--window-id" || fail "the installed hack does not run"
xmllint --noout /usr/share/xscreensaver/config/orvane.xml || fail "the installed XML is not well-formed"
dpkg -L orvane | grep -q "^/usr/libexec/xscreensaver/orvane$" || fail "dpkg -L does not list the hack"

dpkg_retry dpkg -r orvane || fail "dpkg -r: $(cat "$ORVANE_DEB_LOG")"
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "left behind: $f"; done
[ ! -e /usr/share/orvane ] || fail "left behind: /usr/share/orvane"
[ -z "$(dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep 'install ok installed')" ] || fail "still installed"
echo "PASS: deb ($(basename "$deb"), $(du -k "$deb" | cut -f1) kB)"
