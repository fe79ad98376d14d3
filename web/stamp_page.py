#!/usr/bin/env python3
"""Writes the page (index.html) from its template, after the link:

    python3 web/stamp_page.py TEMPLATE APP_DIR STEM ART_DIR

@TW_WEB_BYTES@ becomes the sizes of what the first frame waits for, the game's code and its
first data package (APP_DIR/STEM.wasm and .data), so that the loading bar counts both from the
first byte (a compressed answer tells no size to count against); @TW_WEB_ART_name@ becomes the
picture ART_DIR/name.svg written into the page itself, so that the loading picture shows with
the page's first bytes, before any other request or script; @TW_WEB_SCRIPT_name@ becomes the
script name.js beside the template, so that no request of its own comes before the game's. Exits 2 naming the file when one is
missing.
"""
import os
import re
import sys
import urllib.parse


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(2)


def read(path, mode="rb"):
    try:
        with open(path, mode) as f:
            return f.read()
    except OSError as e:
        fail(f"{path}: {e.strerror or e}")


def svg_uri(path):
    text = read(path).decode("utf-8")
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)  # what the picture says of itself
    text = re.sub(r"\s+", " ", text).strip()
    return "data:image/svg+xml," + urllib.parse.quote(text, safe=" =:/;,.-_'()!")


def script(path):
    text = read(path).decode("utf-8")
    if re.search(r"</script|<!--", text, flags=re.I):
        fail(f"{path}: holds </script or <!--, which would end the page's script early")
    return text


def main(argv):
    if len(argv) != 5:
        fail("usage: stamp_page.py TEMPLATE APP_DIR STEM ART_DIR")
    template, app, stem, art = argv[1:]
    here = os.path.dirname(os.path.abspath(template))  # the page's own scripts are beside it
    page = read(template).decode("utf-8")
    sizes = []
    for kind in ("wasm", "data"):
        path = os.path.join(app, f"{stem}.{kind}")
        if not os.path.isfile(path):
            fail(f"{path}: a file of the page is missing")
        sizes.append(f"{kind}:{os.path.getsize(path)}")
    page = page.replace("@TW_WEB_BYTES@", " ".join(sizes))
    page = re.sub(r"@TW_WEB_ART_([\w-]+)@", lambda m: svg_uri(os.path.join(art, m.group(1) + ".svg")), page)
    page = re.sub(r"@TW_WEB_SCRIPT_([\w-]+)@", lambda m: script(os.path.join(here, m.group(1) + ".js")), page)
    with open(os.path.join(app, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main(sys.argv)
