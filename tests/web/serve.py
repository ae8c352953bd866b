#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 with the types a WebAssembly page needs, gzip-compressed when the
browser accepts it (the dictionary and the program shrink to a third). Files whose names carry their
checksum (quillomo.1a2b3c4d.wasm) may be kept by the browser for good; the rest are checked each time.

Usage: serve.py FOLDER PORT [ADDRESS]   (PORT 0: any free port; the first line printed is the port;
ADDRESS: where to listen, 127.0.0.1 unless given)
With QUILLOMO_SERVE_LOG=1 each answer is printed as "sent PATH STATUS BYTES" (the browser test counts
what a visit costs).
"""
import gzip
import http.server
import os
import re
import sys
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".png": "image/png", ".webmanifest": "application/manifest+json"}
HASHED = re.compile(r"\.[0-9a-f]{8}\.[a-z]+$")
LOG = os.environ.get("QUILLOMO_SERVE_LOG") == "1"


def make_handler(root):
    cache = {}
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            name = self.path.split("?", 1)[0].split("#", 1)[0]
            if name.endswith("/"):
                name += "index.html"
            path = os.path.realpath(os.path.join(root, name.lstrip("/")))
            # Only the files of the folder itself: a deploy folder has no subfolders, and nothing
            # beside it (the build's own files) is reachable.
            if os.path.dirname(path) != root or not os.path.isfile(path):
                self.send_error(404)
                if LOG:
                    print(f"sent {name} 404 0", flush=True)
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
            forever = HASHED.search(os.path.basename(path))
            self.send_header("Cache-Control", "public, max-age=31536000, immutable" if forever else "no-cache")
            if zipped:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            self.wfile.write(body)
            if LOG:
                print(f"sent {name} 200 {len(body)}", flush=True)

        def log_message(self, *args):
            pass

    return Handler


def main():
    root = os.path.realpath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8030
    host = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((host, port), make_handler(root))
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
