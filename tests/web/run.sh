#!/usr/bin/env bash
# The web playground's tests in headless Chromium (playwright-core from npm, Debian's browser;
# axe-core from npm for the accessibility audit): builds build/web unless ORVANE_SKIP_BUILD=1,
# needs the native orvane-gen of build/release and the npm packages of tests/web (scripts/setup.sh
# installs them). Screenshots, downloads and the measured figures (figures.json) land in
# build/web/artefacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${ORVANE_SKIP_BUILD:-0}" != 1 ]; then
    "$root/scripts/build-web.sh" >/dev/null
fi
[ -f "$root/build/web/site/orvane-core.wasm" ] || { echo "no web build in build/web (scripts/build-web.sh)"; exit 1; }
[ -x "${ORVANE_GEN:-$root/build/release/tools/orvane-gen}" ] || { echo "no native orvane-gen (scripts/build.sh)"; exit 1; }
for module in playwright-core axe-core; do
    [ -d "$root/tests/web/node_modules/$module" ] || { echo "no $module in tests/web/node_modules (scripts/setup.sh)"; exit 1; }
done
rm -rf "$root/build/web/artefacts"

# scripts/serve-web.sh answers on the port it is given, with the WebAssembly's own type.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
BUILD_WEB=$root/build/web "$root/scripts/serve-web.sh" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
content_type() {
    python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1]).headers["Content-Type"])' "$1" 2>/dev/null
}
for _ in $(seq 100); do content_type "http://127.0.0.1:$port/" >/dev/null && break; sleep 0.1; done
type=$(content_type "http://127.0.0.1:$port/orvane-core.wasm" || true)
[ "$type" = application/wasm ] || { echo "serve-web.sh: orvane-core.wasm served as '$type'"; exit 1; }
# ... and isolates the page, so that it may run the core on threads.
isolation=$(python3 -c 'import sys, urllib.request; h = urllib.request.urlopen(sys.argv[1]).headers
print(h["Cross-Origin-Opener-Policy"], h["Cross-Origin-Embedder-Policy"])' "http://127.0.0.1:$port/")
[ "$isolation" = "same-origin require-corp" ] || { echo "serve-web.sh: the page is not isolated ($isolation)"; exit 1; }

cd "$root/tests/web"
status=0
node --test --test-concurrency=1 playground.test.mjs safety.test.mjs editing.test.mjs views.test.mjs figures.test.mjs || status=$?
[ -f "$root/build/web/artefacts/figures.json" ] && { echo "figures of this run:"; cat "$root/build/web/artefacts/figures.json"; }
exit "$status"
