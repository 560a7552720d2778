#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 with the headers its threads need (cross-origin isolation)."""
import argparse
import functools
import http.server
import sys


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
