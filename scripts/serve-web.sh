#!/usr/bin/env bash
# Serves the web playground on 127.0.0.1, building it first when needed (scripts/build-web.sh):
#   scripts/serve-web.sh [PORT]      (default 8765; 0 for any free port; prints the address, Ctrl+C ends it)
# scripts/serve-web.py does the serving: gzip where the browser accepts it, WebAssembly as application/wasm.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=${BUILD_WEB:-$root/build/web}/site
port=${1:-8765}
"$root/scripts/build-web.sh" >/dev/null
exec python3 "$root/scripts/serve-web.py" "$port" "$site"
