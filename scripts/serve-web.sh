#!/usr/bin/env bash
# Serves the web playground on 127.0.0.1, building it first when needed (scripts/build-web.sh):
#   scripts/serve-web.sh [PORT]      (default 8765; prints the address, Ctrl+C ends it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=${BUILD_WEB:-$root/build/web}/site
port=${1:-8765}
"$root/scripts/build-web.sh" >/dev/null
echo "Orvane playground: http://127.0.0.1:$port/"
# .wasm must go out as application/wasm for streaming compilation; python3 knows it from 3.10 on.
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
