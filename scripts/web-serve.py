#!/usr/bin/env python3
"""Serves the browser build: the files of one folder, nothing outside it, no listings; gzip
copies (file.gz) where the browser takes them; the right types for .wasm and the manifest.

    web-serve.py [--host H] [--port P] FOLDER   serve until stopped
    web-serve.py --isolated ... FOLDER          also isolated from other sites' pages (the
                                                benchmark's fine clock: the browser coarsens
                                                it for pages that are not)
    web-serve.py --compress FOLDER              write the .gz copies (only those out of date)
    web-serve.py --transfer-size FOLDER         bytes a first visit transfers, compressed
"""

import argparse
import gzip
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}
# Already compressed, or too small to gain.
STORED = {".png"}


def page_files(folder):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not name.endswith(".gz"):
            yield name, path


def compress(folder):
    for name, path in page_files(folder):
        if os.path.splitext(name)[1] in STORED:
            continue
        packed = path + ".gz"
        if os.path.exists(packed) and os.path.getmtime(packed) >= os.path.getmtime(path):
            continue
        with open(path, "rb") as f:
            data = gzip.compress(f.read(), 9, mtime=0)
        with open(packed + ".tmp", "wb") as f:
            f.write(data)
        os.replace(packed + ".tmp", packed)


def transfer_size(folder):
    total = 0
    for name, path in page_files(folder):
        packed = path + ".gz"
        total += os.path.getsize(packed if os.path.exists(packed) else path)
    return total


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    isolated = False

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = path.lstrip("/") or "index.html"
        # One folder, no subfolders: anything with a separator or a dot-dot is not ours.
        if "/" in name or "\\" in name or name.startswith(".") or name.endswith(".gz"):
            return None
        full = os.path.join(self.root, name)
        return full if os.path.isfile(full) else None

    def send_file(self, body):
        full = self.resolve()
        if full is None:
            self.send_error(404)
            return
        accepts = self.headers.get("Accept-Encoding", "")
        packed = full + ".gz"
        use_gzip = "gzip" in accepts and os.path.isfile(packed)
        with open(packed if use_gzip else full, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        if use_gzip:
            self.send_header("Content-Encoding", "gzip")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.end_headers()
        if body:
            self.wfile.write(data)

    def do_GET(self):
        self.send_file(True)

    def do_HEAD(self):
        self.send_file(False)

    def log_message(self, format, *args):
        if os.environ.get("POSEWALL_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--compress", action="store_true")
    parser.add_argument("--transfer-size", action="store_true")
    parser.add_argument("--isolated", action="store_true")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    if args.compress:
        compress(folder)
        return 0
    if args.transfer_size:
        print(transfer_size(folder))
        return 0
    Handler.root = folder
    Handler.isolated = args.isolated
    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    shown = "localhost" if args.host in ("127.0.0.1", "localhost") else args.host
    print(f"web: serving {folder} on http://{shown}:{server.server_port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
