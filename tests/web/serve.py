#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 with the types a WebAssembly page needs, gzip-compressed when the
browser accepts it (the dictionary and the program shrink to a third).

Usage: serve.py FOLDER PORT   (PORT 0: any free port; the first line printed is the port)
"""
import gzip
import http.server
import os
import sys
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".png": "image/png"}


def make_handler(root):
    cache = {}
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            name = self.path.split("?", 1)[0].split("#", 1)[0]
            if name.endswith("/"):
                name += "index.html"
            path = os.path.realpath(os.path.join(root, name.lstrip("/")))
            # Only the files of the folder itself: build-web/ holds the build's own files in folders,
            # and the browser test's page in test-page/, which are not the player's page.
            if os.path.dirname(path) != root or not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                body = f.read()
            zipped = "gzip" in self.headers.get("Accept-Encoding", "")
            if zipped:
                key = (path, os.path.getmtime(path))
                with lock:
                    if key not in cache:
                        cache[key] = gzip.compress(body, 6)
                    body = cache[key]
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            if zipped:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    return Handler


def main():
    root = os.path.realpath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8030
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), make_handler(root))
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
