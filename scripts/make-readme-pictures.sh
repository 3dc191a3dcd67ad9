#!/usr/bin/env bash
# Makes the README's pictures from the current build:
#   docs/collection.png  contact sheet of the collection resources/programs/*.isf (orvane-sheet);
#                        the same bytes on every machine, compared in CI (tests/collection_current.sh)
#   docs/saver.png       the Linux hack showing the collection, on a private Xvfb
#   docs/playground.png  the web playground in headless Chromium (playwright-core of tests/web)
# Usage: scripts/make-readme-pictures.sh               all three (build/release and build/web:
#                                                      scripts/build.sh)
#        scripts/make-readme-pictures.sh --sheet-only FILE   the contact sheet alone, into FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=${BUILD_RELEASE:-$root/build/release}
tools=${TOOLS:-$release/tools}
site=${BUILD_WEB:-$root/build/web}/site
docs=$root/docs

# The sheet's order is the names' byte order, whatever the locale.
export LC_ALL=C
sheet() {
    "$tools/orvane-sheet" --columns 5 --tile 128 "$1" "$root"/resources/programs/*.isf
}

if [ "${1:-}" = --sheet-only ]; then
    sheet "$2"
    exit 0
fi

mkdir -p "$docs"
sheet "$docs/collection.png"
echo "$docs/collection.png"

. "$root/tests/lib/e2e.sh"
cleanup() {
    [ -n "${hack:-}" ] && { kill "$hack" 2>/dev/null || true; wait "$hack" 2>/dev/null || true; }
    stop_xvfb
    rm -rf "${work:-}"
}
trap cleanup EXIT
work=$(mktemp -d /tmp/orvane-pictures.XXXXXX)

# The saver: the hack full screen on an 800 x 600 Xvfb, showing a program of the collection; the
# picture is taken once the first scene has faded in.
start_xvfb 800x600
"$release/orvane" --fullscreen --programs "$root/resources/programs" --no-embedded >/dev/null 2>&1 &
hack=$!
sleep 10
shot "$work/saver.png"
kill "$hack" 2>/dev/null || true
wait "$hack" 2>/dev/null || true
hack=""
stop_xvfb
convert "$work/saver.png" -strip "$docs/saver.png"
echo "$docs/saver.png"

# The playground, with a program of the collection (playwright-core from tests/web, as the browser
# tests drive it: the page works in a worker, which a bare headless screenshot does not wait for).
[ -f "$site/index.html" ] || { echo "no web build in $site (scripts/build-web.sh)" >&2; exit 1; }
ORVANE_WEB_SITE=$site node "$root/scripts/playground-screenshot.mjs" "$work/playground.png" Galaxy
convert "$work/playground.png" -strip "$docs/playground.png"
echo "$docs/playground.png"
