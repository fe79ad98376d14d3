#!/usr/bin/env python3
"""Serves the page's folder (web/publish_page.py fills it) on this machine as a host serves it:

    python3 web/serve.py SITE_DIR PORT

Only the files of the folder itself answer (nothing under it, none of the compressed copies by
their own names); each goes compressed when the browser takes it (its .br or .gz copy, with its
Content-Encoding and Vary), with an ETag, and with a cache lifetime that fits its name: a year
for a file named after its build's hash (it never changes under that name), revalidation for
every other one (the page, its worker, the game's files). A port in use is told in one line.
"""
import email.utils
import errno
import hashlib
import http.server
import os
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
}
# The later package's files carry their build's hash (web/seal_later.py).
HASHED = re.compile(r"-[0-9a-f]{16}\.[a-z]+$")
LONG = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Files:
    """The folder's files by name, each read once (and again when it changes)."""

    def __init__(self, root):
        self.root = root
        self.cache = {}

    def get(self, name):
        path = os.path.join(self.root, name)
        try:
            st = os.stat(path)
        except OSError:
            return None
        if not os.path.isfile(path):
            return None
        hit = self.cache.get(name)
        if hit and hit[0] == (st.st_mtime_ns, st.st_size):
            return hit[1]
        with open(path, "rb") as f:
            data = f.read()
        entry = {"data": data, "mtime": st.st_mtime, "etag": '"' + hashlib.sha256(data).hexdigest()[:20] + '"'}
        self.cache[name] = ((st.st_mtime_ns, st.st_size), entry)
        return entry


def page_file(path):
    """The name a request path asks for, or None for anything but a file of the folder itself."""
    path = path.split("?", 1)[0].split("#", 1)[0]
    if path == "/":
        return "index.html"
    name = path[1:] if path.startswith("/") else path
    if not name or "/" in name or "\\" in name or name.startswith(".") or "%" in name:
        return None
    if name.endswith((".gz", ".br")) or os.path.splitext(name)[1] not in TYPES:
        return None
    return name


def accepted(header):
    """The encodings the browser takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        bits = [b.strip() for b in part.split(";")]
        if not bits[0]:
            continue
        q = 1.0
        for b in bits[1:]:
            if b.startswith("q="):
                try:
                    q = float(b[2:])
                except ValueError:
                    q = 0
        if q > 0:
            taken.add(bits[0].lower())
    return taken


def make_handler(files):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "truck-workshop"
        sys_version = ""

        def log_message(self, *args):
            pass

        def do_HEAD(self):
            self.answer(head=True)

        def do_GET(self):
            self.answer(head=False)

        def answer(self, head):
            name = page_file(self.path)
            entry = files.get(name) if name else None
            if not entry:
                body = b"not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", REVALIDATE)
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                return
            encoding, data = None, entry["data"]
            taken = accepted(self.headers.get("Accept-Encoding"))
            for enc, suffix in ENCODINGS:
                packed = files.get(name + suffix) if enc in taken else None
                if packed:
                    encoding, data = enc, packed["data"]
                    break
            has_copies = any(files.get(name + s) for _, s in ENCODINGS)
            etag = entry["etag"][:-1] + ("-" + encoding if encoding else "") + '"'
            headers = [
                ("Content-Type", TYPES[os.path.splitext(name)[1]]),
                ("Cache-Control", LONG if HASHED.search(name) else REVALIDATE),
                ("ETag", etag),
                ("Last-Modified", email.utils.formatdate(entry["mtime"], usegmt=True)),
            ]
            if has_copies:
                headers.append(("Vary", "Accept-Encoding"))
            if encoding:
                headers.append(("Content-Encoding", encoding))
            match = self.headers.get("If-None-Match")
            if match and etag in [m.strip() for m in match.split(",")]:
                self.send_response(304)
                for k, v in headers:
                    if k != "Content-Type":
                        self.send_header(k, v)
                self.end_headers()
                return
            self.send_response(200)
            for k, v in headers:
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if not head:
                self.wfile.write(data)

    return Handler


def main(argv):
    if len(argv) != 3 or not argv[2].isdigit():
        print("usage: serve.py SITE_DIR PORT", file=sys.stderr)
        return 2
    root, port = argv[1], int(argv[2])
    if not os.path.isfile(os.path.join(root, "index.html")):
        print(f"{root}: no page here (index.html is missing): build it with bash tools/web.sh --build",
              file=sys.stderr)
        return 2
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), make_handler(Files(root)))
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print(f"port {port} is in use: set TW_WEB_PORT to a free one (TW_WEB_PORT=8081 bash tools/web.sh)",
                  file=sys.stderr)
        else:
            print(f"cannot serve on 127.0.0.1:{port}: {e.strerror or e} (set TW_WEB_PORT to another port)",
                  file=sys.stderr)
        return 1
    server.daemon_threads = True
    print(f"serving {root} on http://127.0.0.1:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
