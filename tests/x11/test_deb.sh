#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` in the release tree builds it; `dpkg -i` installs the hack
# where XScreenSaver looks for it, with its settings XML, man page, changelog and copyright file,
# and the installed hack runs; the package orvane-programs puts the collection of programs into
# /usr/share/orvane/programs, where the hack finds it; `dpkg -r` removes every file again.
set -euo pipefail
ORVANE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_RELEASE=${BUILD_RELEASE:-$ORVANE_ROOT/build/release}
skip_unless_root "deb: installing a package"
for package in orvane orvane-programs; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        fail "a package $package is installed already; this test would replace and then remove it"
    fi
done

ORVANE_DEB_LOG=$(mktemp /tmp/orvane-deb.XXXXXX)
cleanup() {
    for package in orvane orvane-programs; do
        dpkg-query -W "$package" >/dev/null 2>&1 && dpkg -r "$package" >/dev/null 2>&1 || true
    done
    rm -f "$ORVANE_DEB_LOG"
}
trap cleanup EXIT

rm -f "$BUILD_RELEASE"/orvane_*.deb "$BUILD_RELEASE"/orvane-programs_*.deb
(cd "$BUILD_RELEASE" && cpack -G DEB >"$ORVANE_DEB_LOG" 2>&1) || fail "cpack: $(cat "$ORVANE_DEB_LOG")"
deb=$(ls "$BUILD_RELEASE"/orvane_*.deb)
programs_deb=$(ls "$BUILD_RELEASE"/orvane-programs_*_all.deb)
files=(/usr/libexec/xscreensaver/orvane /usr/share/xscreensaver/config/orvane.xml /usr/share/man/man6/orvane.6.gz
       /usr/share/doc/orvane/changelog.gz /usr/share/doc/orvane/copyright)
for program in "$ORVANE_ROOT"/resources/programs/*.isf; do files+=("/usr/share/orvane/programs/$(basename "$program")"); done
files+=(/usr/share/doc/orvane-programs/changelog.gz /usr/share/doc/orvane-programs/copyright)

# dpkg waits for nobody: retry while another package manager holds its lock.
dpkg_retry "$ORVANE_DEB_LOG" dpkg -i "$deb" "$programs_deb" || fail "dpkg -i: $(cat "$ORVANE_DEB_LOG")"
for f in "${files[@]}"; do [ -f "$f" ] || fail "not installed: $f"; done
for program in "$ORVANE_ROOT"/resources/programs/*.isf; do
    cmp -s "$program" "/usr/share/orvane/programs/$(basename "$program")" || fail "installed $(basename "$program") differs"
done
/usr/libexec/xscreensaver/orvane --help | grep -q -- "--window-id" || fail "the installed hack does not run"
dpkg-deb -f "$programs_deb" Architecture | grep -qx all || fail "orvane-programs is not for all architectures"
dpkg-deb -f "$deb" Recommends | grep -q orvane-programs || fail "orvane does not recommend orvane-programs"
xmllint --noout /usr/share/xscreensaver/config/orvane.xml || fail "the installed XML is not well-formed"
dpkg -L orvane | grep -q "^/usr/libexec/xscreensaver/orvane$" || fail "dpkg -L does not list the hack"

dpkg_retry "$ORVANE_DEB_LOG" dpkg -r orvane orvane-programs || fail "dpkg -r: $(cat "$ORVANE_DEB_LOG")"
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "left behind: $f"; done
[ ! -e /usr/share/orvane ] || fail "left behind: /usr/share/orvane"
[ -z "$(dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep 'install ok installed')" ] || fail "still installed"
echo "PASS: deb ($(basename "$deb"), $(du -k "$deb" | cut -f1) kB)"
