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
# Every answer carries the two headers that isolate the page, where the playground may share
# memory between threads (the threaded core); a page without them runs on one thread.
exec python3 - "$port" "$site" <<'EOF'
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

handler = functools.partial(Handler, directory=sys.argv[2])
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler).serve_forever()
EOF
