#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 with the headers its threads need (cross-origin isolation)."""
import argparse
import functools
import gzip
import http.server
import os
import sys

# Compressed once per file version: the code and the font package shrink to about a third, the lists to a tenth
# and the sounds a little (all fetched before the menu); pictures are PNG already and go as they are.
COMPRESSED = (".wasm", ".js", ".json", ".data", ".html", ".txt", ".wav")
_gzipped = {}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        # SharedArrayBuffer (the picture decoder's worker) needs a cross-origin isolated page.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        # The browser keeps the files but asks whether they changed, so a new build is seen at once.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if (not path.endswith(COMPRESSED) or "gzip" not in self.headers.get("Accept-Encoding", "")
                or not os.path.isfile(path)):
            return super().do_GET()
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        body = _gzipped.get(path)
        if not body or body[0] != key:
            with open(path, "rb") as f:
                body = (key, gzip.compress(f.read(), 6))
            _gzipped[path] = body
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body[1])))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        self.wfile.write(body[1])

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("folder")
    a = parser.parse_args()
    handler = functools.partial(Handler, directory=a.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    print(f"Serving Modavel on http://127.0.0.1:{a.port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
