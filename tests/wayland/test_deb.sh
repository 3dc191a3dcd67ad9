#!/usr/bin/env bash
# The Debian packages: `cpack -G DEB` in the release tree builds orvane, orvane-wayland and
# orvane-programs; lintian finds no error or warning in any; `dpkg -i` installs orvane-wayland with its man page,
# changelog and copyright file, and the installed program runs; `dpkg -r` removes every file again.
set -euo pipefail
ORVANE_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
. "$ORVANE_ROOT/tests/lib/e2e.sh"
BUILD_RELEASE=${BUILD_RELEASE:-$ORVANE_ROOT/build/release}
skip_unless_root "deb: installing a package"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh)"
if dpkg-query -W -f='${Status}' orvane-wayland 2>/dev/null | grep -q "install ok installed"; then
    fail "a package orvane-wayland is installed already; this test would replace and then remove it"
fi

log=$(mktemp /tmp/orvane-deb.XXXXXX)
cleanup() {
    dpkg-query -W orvane-wayland >/dev/null 2>&1 && dpkg -r orvane-wayland >/dev/null 2>&1 || true
    rm -f "$log"
}
trap cleanup EXIT

rm -f "$BUILD_RELEASE"/orvane*.deb
(cd "$BUILD_RELEASE" && cpack -G DEB >"$log" 2>&1) || fail "cpack: $(cat "$log")"
debs=("$BUILD_RELEASE"/orvane_*.deb "$BUILD_RELEASE"/orvane-wayland_*.deb "$BUILD_RELEASE"/orvane-programs_*.deb)
for deb in "${debs[@]}"; do [ -f "$deb" ] || fail "cpack made no $deb"; done
# Errors and warnings only (information tags are allowed); lintian warns about running as root.
lintian --tag-display-limit 0 "${debs[@]}" 2>&1 | grep -v "running with root privileges" >"$log" || true
if grep -E "^(E|W):" "$log"; then fail "lintian: $(cat "$log")"; fi
echo "lintian: no errors or warnings in $(basename "${debs[0]}"), $(basename "${debs[1]}") and $(basename "${debs[2]}")"

files=(/usr/bin/orvane-wayland /usr/share/man/man6/orvane-wayland.6.gz /usr/share/doc/orvane-wayland/changelog.gz
       /usr/share/doc/orvane-wayland/copyright)
dpkg_retry "$log" dpkg -i "${debs[1]}" || fail "dpkg -i: $(cat "$log")"
for f in "${files[@]}"; do [ -f "$f" ] || fail "not installed: $f"; done
/usr/bin/orvane-wayland --help | grep -q -- "--window" || fail "the installed program does not run"
zcat /usr/share/man/man6/orvane-wayland.6.gz | grep -q '^\.TH ORVANE-WAYLAND 6 "[0-9]' || fail "the man page has no date"
dpkg_retry "$log" dpkg -r orvane-wayland || fail "dpkg -r: $(cat "$log")"
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "left behind: $f"; done
echo "PASS: deb ($(basename "${debs[1]}"), $(du -k "${debs[1]}" | cut -f1) kB)"
