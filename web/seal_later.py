#!/usr/bin/env python3
"""Names the page's later package after its contents and writes down what the page checks it by.

    python3 web/seal_later.py PACKED_DIR APP_DIR STEM PRE_JS NAMES

PACKED_DIR holds STEM-later.data and STEM-later.js as emscripten's file packager made them. The
pair goes into APP_DIR as STEM-later-HASH.data and STEM-later-HASH.js (HASH: the first 16 hex
digits of a SHA-256 over both), and the later files of an earlier build there are removed (so are
unhashed ones), so that a page of one build is never handed another build's under its names. In the script,
the package's name is the new one, and the packager's random package id (read by nothing the page
uses) is the hash, so the same data always makes the same files.

PRE_JS is written for the link's --pre-js: it puts the package's name, size and SHA-256 and the
script's name and integrity (its SHA-256 in base64, as <script integrity> takes it) on Module, in
the game's own script, where the page reads them. NAMES gets the two file names, one a line, for
the service worker's list. Exits 2 naming the file when a packed file is missing or is not what
the packager writes.
"""
import base64
import glob
import hashlib
import json
import os
import re
import sys

UUID = re.compile(r'"package_uuid": "[^"]*"')


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(2)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        fail(f"{path}: {e.strerror or e}")


def main():
    if len(sys.argv) != 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    packed, app, stem, pre_js, names = sys.argv[1:]
    old_name = f"{stem}-later.data"
    data_path = os.path.join(packed, old_name)
    script_path = os.path.join(packed, f"{stem}-later.js")
    data = read(data_path)
    try:
        script = read(script_path).decode("utf-8")
    except UnicodeDecodeError:
        fail(f"{script_path}: not UTF-8 text")
    if f"'{old_name}'" not in script or len(UUID.findall(script)) != 1:
        fail(f"{script_path}: names no package {old_name}, or not one package id: not a script "
             "of the file packager")
    unstamped = UUID.sub('"package_uuid": ""', script)
    digest = hashlib.sha256(data + unstamped.encode("utf-8")).hexdigest()[:16]
    name = f"{stem}-later-{digest}"
    script = UUID.sub(f'"package_uuid": "{digest}"', unstamped).replace(old_name, f"{name}.data")
    script_bytes = script.encode("utf-8")

    for stale in glob.glob(os.path.join(glob.escape(app), f"{stem}-later*")):
        if re.fullmatch(rf"{re.escape(stem)}-later(-[0-9a-f]{{16}})?\.(data|js)",
                        os.path.basename(stale)):
            os.remove(stale)
    with open(os.path.join(app, f"{name}.data"), "wb") as f:
        f.write(data)
    with open(os.path.join(app, f"{name}.js"), "wb") as f:
        f.write(script_bytes)

    package = {
        "data": f"{name}.data",
        "bytes": len(data),
        "sha256": hashlib.sha256(data).hexdigest(),
        "script": f"{name}.js",
        "integrity": "sha256-" + base64.b64encode(hashlib.sha256(script_bytes).digest()).decode(),
    }
    with open(pre_js, "w", encoding="utf-8") as f:
        f.write("// This build's later package (web/seal_later.py), as the page checks it.\n")
        f.write(f"Module['laterPackage'] = {json.dumps(package)};\n")
    with open(names, "w", encoding="utf-8") as f:
        f.write(f"{name}.js\n{name}.data\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
