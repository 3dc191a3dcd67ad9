#!/usr/bin/env python3
"""Serves a folder (the playground's build/web/site) on 127.0.0.1, compressed where the browser accepts it.
   python3 scripts/serve-web.py PORT FOLDER   (PORT 0: any free port); prints the address, then serves until ended.
Only regular files under FOLDER are served (GET and HEAD); text, scripts and WebAssembly go out gzipped to a
browser that accepts gzip, each compressed once and kept while the file is unchanged. Every answer carries the
two headers that make the page cross-origin isolated (the playground's threads need it)."""
import gzip
import http.server
import os
import sys
import threading

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
         ".css": "text/css; charset=utf-8", ".json": "application/json", ".txt": "text/plain; charset=utf-8",
         ".wasm": "application/wasm", ".png": "image/png", ".isf": "application/octet-stream", ".webm": "video/webm"}
COMPRESSED = {".html", ".js", ".mjs", ".css", ".json", ".txt", ".wasm", ".isf"}
# Files are read whole into memory; the site holds none larger than this.
MAX_FILE_BYTES = 64 * 1024 * 1024

_gzipped = {}  # path -> (mtime_ns, size, gzipped bytes)
_lock = threading.Lock()


def gzipped(path, stat, body):
    key = (stat.st_mtime_ns, stat.st_size)
    with _lock:
        hit = _gzipped.get(path)
        if hit and hit[:2] == key:
            return hit[2]
    packed = gzip.compress(body, compresslevel=9, mtime=0)
    with _lock:
        _gzipped[path] = (*key, packed)
    return packed


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        # Every answer isolates the page, where the playground may share memory between threads
        # (the threaded core); a page served without these two runs on one thread.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def do_GET(self):
        self.send(head_only=False)

    def do_HEAD(self):
        self.send(head_only=True)

    def send(self, head_only):
        path = self.translate_path(self.path)  # inside the folder: ".." and absolute parts are dropped
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        try:
            if os.path.commonpath([os.path.realpath(path), self.directory]) != self.directory:
                raise OSError  # a link that leads out of the folder
            stat = os.stat(path)
            if not os.path.isfile(path) or stat.st_size > MAX_FILE_BYTES:
                raise OSError
            with open(path, "rb") as f:
                body = f.read(MAX_FILE_BYTES + 1)
        except OSError:
            self.send_error(404)
            return
        ext = os.path.splitext(path)[1].lower()
        etag = '"%x-%x"' % (stat.st_mtime_ns, stat.st_size)
        accepts = [p.split(";")[0].strip() for p in self.headers.get("Accept-Encoding", "").split(",")]
        packed = ext in COMPRESSED and "gzip" in accepts
        if packed:
            etag = etag[:-1] + '-gz"'
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.end_headers()
            return
        if packed:
            body = gzipped(path, stat, body)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        if packed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if not head_only:
            self.wfile.write(body)

    def log_message(self, *args):
        pass  # quiet: the address is all the user needs


def main():
    if len(sys.argv) != 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) > 65535:
        sys.exit("usage: serve-web.py PORT FOLDER")
    folder = os.path.realpath(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler)
    print("Orvane playground: http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
