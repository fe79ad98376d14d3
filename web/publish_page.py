#!/usr/bin/env python3
"""Puts the page's files, and nothing else, into the folder that is served, each compressed
beside itself as a host would send it.

    python3 web/publish_page.py APP_DIR SITE_DIR LIST...

Each LIST is a file naming files of APP_DIR, one a line (the service worker's list, and the
later package's hashed names). They are copied into SITE_DIR with sw.js; a file there that is
not one of them (an earlier build's later package, a file of the build's own) is removed, so the
folder answers for the page's files only. Every file but a PNG (compressed already) gets a .gz
beside it (gzip -9, no name or time inside, so the same file makes the same bytes), and a .br
when Debian's brotli is there; one that compression does not make smaller gets neither.
web/serve.py sends them with their Content-Encoding. Exits 2 naming the file when a listed file
or a list is missing.
"""
import gzip
import os
import shutil
import subprocess
import sys

# Compressed already: a compressed copy would only be bigger.
STORED = (".png",)


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(2)


def names(lists):
    out = ["sw.js"]
    for path in lists:
        try:
            with open(path, encoding="utf-8") as f:
                out += [line.strip() for line in f if line.strip()]
        except OSError as e:
            fail(f"{path}: {e.strerror or e}")
    return sorted(set(out))


def write_if_changed(path, data):
    """Writes data unless the file holds it already; returns whether it did."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)
    return True


def brotli(data, brotli_tool):
    if not brotli_tool:
        return None
    done = subprocess.run([brotli_tool, "-q", "11", "-c"], input=data, capture_output=True, check=False)
    if done.returncode != 0:
        fail(f"brotli failed: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def publish(app, site, files, brotli_tool):
    os.makedirs(site, exist_ok=True)
    keep = set()
    for name in files:
        source = os.path.join(app, name)
        try:
            with open(source, "rb") as f:
                data = f.read()
        except OSError as e:
            fail(f"{source}: a file of the page is missing ({e.strerror or e})")
        changed = write_if_changed(os.path.join(site, name), data)
        keep.add(name)
        if name.endswith(STORED):
            continue
        makers = ((".gz", lambda: gzip.compress(data, 9, mtime=0)), (".br", lambda: brotli(data, brotli_tool)))
        for suffix, make in makers:
            copy = os.path.join(site, name + suffix)
            if not changed and os.path.exists(copy) and (suffix != ".br" or brotli_tool):
                keep.add(name + suffix)  # made from these very bytes by an earlier build
                continue
            packed = make()
            if packed is not None and len(packed) < len(data):
                write_if_changed(copy, packed)
                keep.add(name + suffix)
    for name in os.listdir(site):
        if name not in keep:
            path = os.path.join(site, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)


def main(argv):
    if len(argv) < 4:
        fail("usage: publish_page.py APP_DIR SITE_DIR LIST...")
    app, site, lists = argv[1], argv[2], argv[3:]
    tool = os.environ.get("TW_BROTLI", shutil.which("brotli") or "")
    publish(app, site, names(lists), tool if tool != "none" else "")


if __name__ == "__main__":
    main(sys.argv)
