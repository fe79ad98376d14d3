#!/usr/bin/env python3
"""The browser build's steps that need no browser: web/seal_later.py names the later package
after its contents (the same data, the same names; other data, other names), removes an earlier
build's later files and writes what the page checks the package by; web/stamp_sw.cmake writes
every file of the page with its SHA-256 into the service worker; web/stamp_page.cmake writes
the sizes the loading bar counts into the page; web/publish_page.py fills the served folder with
the page's files only, each compressed beside itself; web/serve.py (tools/web.sh's server) sends
them as a host does. The browser test (tools/web-test.sh) plays the page itself."""
import base64
import gzip
import hashlib
import http.client
import os
import socket
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[1]
SEAL = ROOT / "web" / "seal_later.py"

# A script as emscripten's file packager writes it, cut down to what the step reads.
PACKAGER_SCRIPT = """var PACKAGE_NAME = 'truck-workshop-later.data';
var REMOTE_PACKAGE_BASE = 'truck-workshop-later.data';
Module['addRunDependency']('datafile_truck-workshop-later.data');
loadPackage({"files": [{"filename": "/data/assets/art/cloth.svg", "start": 0, "end": 5}],
 "remote_package_size": 5, "package_uuid": "%s"});
"""


def sha256(data):
    return hashlib.sha256(data).hexdigest()


class SealLater(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp(prefix="seal_later"))
        self.addCleanup(shutil.rmtree, self.dir)
        self.packed = self.dir / "packed"
        self.app = self.dir / "app"
        self.packed.mkdir()
        self.app.mkdir()

    def pack(self, data, uuid="96c77e75-e6f5-4712-b890-aad5baf52fa6", script=None):
        (self.packed / "truck-workshop-later.data").write_bytes(data)
        (self.packed / "truck-workshop-later.js").write_text(
            PACKAGER_SCRIPT % uuid if script is None else script)

    def seal(self):
        p = subprocess.run([sys.executable, str(SEAL), str(self.packed), str(self.app),
                            "truck-workshop", str(self.dir / "pre.js"), str(self.dir / "names.txt")],
                           capture_output=True, text=True, timeout=20)
        return p

    def package(self):
        text = (self.dir / "pre.js").read_text()
        m = re.search(r"^Module\['laterPackage'\] = (\{.*\});$", text, re.M)
        self.assertIsNotNone(m, text)
        return json.loads(m.group(1))

    def later_files(self):
        return sorted(p.name for p in self.app.iterdir() if p.name.startswith("truck-workshop-later"))

    def test_the_package_is_named_after_its_contents_and_described_for_the_page(self):
        # What an earlier build left: its hashed pair and the unhashed names of before; the
        # first package is no later file and stays.
        for stale in ("truck-workshop-later-0123456789abcdef.data",
                      "truck-workshop-later-0123456789abcdef.js",
                      "truck-workshop-later.data", "truck-workshop-later.js", "truck-workshop.data"):
            (self.app / stale).write_text("old")
        self.pack(b"cloth")
        p = self.seal()
        self.assertEqual(p.returncode, 0, p.stderr)
        pkg = self.package()
        name = re.fullmatch(r"(truck-workshop-later-[0-9a-f]{16})\.data", pkg["data"])
        self.assertIsNotNone(name, pkg)
        self.assertEqual(pkg["script"], name.group(1) + ".js")
        self.assertEqual(self.later_files(), sorted([pkg["data"], pkg["script"]]))
        self.assertTrue((self.app / "truck-workshop.data").exists())
        self.assertEqual((self.dir / "names.txt").read_text().split(), [pkg["script"], pkg["data"]])

        data = (self.app / pkg["data"]).read_bytes()
        script = (self.app / pkg["script"]).read_bytes()
        self.assertEqual(data, b"cloth")
        self.assertEqual((pkg["bytes"], pkg["sha256"]), (5, sha256(data)))
        self.assertEqual(pkg["integrity"],
                         "sha256-" + base64.b64encode(hashlib.sha256(script).digest()).decode())
        # The script asks for its package under the new name only, and its id is no longer random.
        self.assertNotIn(b"'truck-workshop-later.data'", script)
        self.assertEqual(script.count(pkg["data"].encode()), 3)
        self.assertNotIn(b"96c77e75", script)

    def test_the_same_data_makes_the_same_names_and_other_data_others(self):
        names = {}
        for label, data, uuid in (("first", b"cloth", "aaaa"), ("again", b"cloth", "bbbb"),
                                  ("other", b"clotH", "aaaa")):
            self.pack(data, uuid)
            self.assertEqual(self.seal().returncode, 0)
            names[label] = self.package()["data"]
            self.assertEqual(len(self.later_files()), 2, "an earlier build's files are gone")
        self.assertEqual(names["first"], names["again"])
        self.assertNotEqual(names["first"], names["other"])

    def test_what_is_not_the_packagers_is_refused_naming_the_file(self):
        cases = {
            "no package name": ("var x = 1;\n", "truck-workshop-later.js"),
            "two package ids": (PACKAGER_SCRIPT % "a" + '"package_uuid": "b"', "truck-workshop-later.js"),
            "no data": (None, "truck-workshop-later.data"),
        }
        for label, (script, named) in cases.items():
            with self.subTest(label):
                self.pack(b"cloth", script=script)
                if script is None:
                    (self.packed / "truck-workshop-later.data").unlink()
                p = self.seal()
                self.assertEqual(p.returncode, 2)
                self.assertIn(str(self.packed / named), p.stderr)
                self.assertFalse((self.dir / "pre.js").exists())


class StampWorker(unittest.TestCase):
    def stamp(self, app, files, more=None):
        command = ["cmake", f"-DAPP={app}", f"-DIN={ROOT / 'web' / 'sw.js.in'}",
                   f"-DFILES={';'.join(files)}"]
        if more:
            command.append(f"-DMORE_FILES={more}")
        return subprocess.run(command + ["-P", str(ROOT / "web" / "stamp_sw.cmake")],
                              capture_output=True, text=True, timeout=20)

    def test_every_file_is_stamped_with_its_hash_and_the_version_follows_them(self):
        with tempfile.TemporaryDirectory() as d:
            app = pathlib.Path(d)
            files = {"index.html": b"<html>", "page.js": b"js", "a-0123.data": b"later"}
            for name, data in files.items():
                (app / name).write_bytes(data)
            (app / "names.txt").write_text("a-0123.data\n")
            p = self.stamp(app, ["index.html", "page.js"], app / "names.txt")
            self.assertEqual(p.returncode, 0, p.stderr)
            worker = (app / "sw.js").read_text()
            listed = dict(re.findall(r"\['([^']+)', '([0-9a-f]{64})'\]", worker))
            expected = {name: sha256(data) for name, data in files.items()}
            expected["./"] = sha256(files["index.html"])  # the page, asked for as its folder
            self.assertEqual(listed, expected)
            version = re.search(r"const VERSION = '([0-9a-f]{16})'", worker).group(1)

            (app / "a-0123.data").write_bytes(b"later, changed")
            self.assertEqual(self.stamp(app, ["index.html", "page.js"], app / "names.txt").returncode, 0)
            self.assertNotEqual(re.search(r"const VERSION = '([0-9a-f]{16})'",
                                          (app / "sw.js").read_text()).group(1), version)

    def test_a_missing_file_stops_the_build_naming_it(self):
        with tempfile.TemporaryDirectory() as d:
            app = pathlib.Path(d)
            (app / "index.html").write_text("<html>")
            for files, more, named in ((["index.html", "gone.js"], None, "gone.js"),
                                       (["index.html"], app / "no-list.txt", "no-list.txt")):
                with self.subTest(named):
                    p = self.stamp(app, files, more)
                    self.assertNotEqual(p.returncode, 0)
                    self.assertIn(named, p.stderr)
                    self.assertFalse((app / "sw.js").exists())


class StampPage(unittest.TestCase):
    def test_the_page_gets_the_sizes_of_the_code_and_data_its_loading_picture_and_script(self):
        with tempfile.TemporaryDirectory() as d:
            app = pathlib.Path(d)
            (app / "page.in").write_text('<div data-bytes="@TW_WEB_BYTES@"><img src="@TW_WEB_ART_pic@"></div>'
                                         '<script>@TW_WEB_SCRIPT_page@</script>')
            (app / "page.js").write_text("const a = '<b>';\n")
            (app / "pic.svg").write_text('<svg width="2" height="2">\n  <!-- a note -->\n  <rect fill="#F6DFC0"/>\n</svg>\n')
            command = [sys.executable, str(ROOT / "web" / "stamp_page.py"), str(app / "page.in"), str(app), "game",
                       str(app)]
            for missing in ("game.wasm", "game.data"):
                with self.subTest(missing=missing):
                    p = subprocess.run(command, capture_output=True, text=True, timeout=20)
                    self.assertEqual(p.returncode, 2)
                    self.assertIn(missing, p.stderr)
                    (app / missing).write_bytes(b"w" * (1234 if missing == "game.wasm" else 56))
            p = subprocess.run(command, capture_output=True, text=True, timeout=20)
            self.assertEqual(p.returncode, 0, p.stderr)
            page = (app / "index.html").read_text()
            self.assertIn('data-bytes="wasm:1234 data:56"', page)
            uri = re.search(r'src="(data:image/svg\+xml,[^"]*)"', page).group(1)
            self.assertEqual(urllib.parse.unquote(uri.split(",", 1)[1]),
                             '<svg width="2" height="2"> <rect fill="#F6DFC0"/> </svg>')
            self.assertNotIn("#", uri.split(",", 1)[1].replace("%23", ""))
            self.assertIn("<script>const a = '<b>';\n</script>", page)
            # A script that would end the page's own early is refused.
            (app / "page.js").write_text("const end = '</script>';\n")
            p = subprocess.run(command, capture_output=True, text=True, timeout=20)
            self.assertEqual(p.returncode, 2)
            self.assertIn("page.js", p.stderr)
            (app / "page.js").write_text("")
            (app / "pic.svg").unlink()
            p = subprocess.run(command, capture_output=True, text=True, timeout=20)
            self.assertEqual(p.returncode, 2)
            self.assertIn("pic.svg", p.stderr)


PUBLISH = ROOT / "web" / "publish_page.py"
SERVE = ROOT / "web" / "serve.py"
# Text compresses; a PNG is sent as it is.
PAGE = {"index.html": b"<!doctype html>" + b"<p>the page</p>" * 200, "sw.js": b"// worker\n" * 300,
        "game.wasm": bytes(range(256)) * 40, "icon.png": b"\x89PNG" + b"x" * 500,
        "game-later-0123456789abcdef.data": b"later data " * 400}


class SplitData(unittest.TestCase):
    """web/split_data.py over a small game: what goes in which package, and who waits."""

    def test_a_sound_the_first_scenes_only_loop_comes_later_and_holds_no_scene_up(self):
        src = pathlib.Path(tempfile.mkdtemp(prefix="split_data"))
        self.addCleanup(shutil.rmtree, src)
        audio = lambda clip, **more: {"name": clip[:-4], "audio": {"clip": clip, **more}}
        scenes = {
            # The music and the hum loop; the click plays once; the door both ways, in an include.
            "00_menu.json": {"include": ["common/doors.json"], "objects": [
                audio("music.ogg", loop=True, music=True), audio("hum.ogg", loop=True),
                audio("click.ogg"), {"name": "bg", "sprite": {"image": "menu.svg"}}]},
            "common/doors.json": {"objects": [audio("door.ogg", loop=True), audio("door.ogg")]},
            "01_loading.json": {"objects": [{"name": "bg", "sprite": {"image": "menu.svg"}}]},
            "02_stage.json": {"objects": [audio("hum.ogg", loop=True), audio("rub.ogg"),
                                          {"name": "bg", "sprite": {"image": "stage.svg"}}]},
        }
        for name, scene in scenes.items():
            (src / "scenes" / name).parent.mkdir(parents=True, exist_ok=True)
            (src / "scenes" / name).write_text(json.dumps(scene))
        for folder, names in (("assets/sounds", ["music.ogg", "hum.ogg", "click.ogg", "door.ogg", "rub.ogg"]),
                              ("assets/art", ["menu.svg", "stage.svg"]), ("assets/fonts", [])):
            (src / folder).mkdir(parents=True)
            for n in names:
                (src / folder / n).write_bytes(n.encode() * 10)
        (src / "assets/fonts/DejaVuSans-Bold-web.ttf").write_bytes(b"font")
        first, later = src / "first", src / "later"
        p = subprocess.run([sys.executable, str(ROOT / "web" / "split_data.py"), str(src), "0,1",
                            str(first), str(later)], capture_output=True, text=True, timeout=20)
        self.assertEqual(p.returncode, 0, p.stderr)
        here = lambda root: sorted(str(f.relative_to(root)) for f in root.rglob("*.*")
                                   if f.parent.name in ("sounds", "art"))
        self.assertEqual(here(first), ["assets/art/menu.svg", "assets/sounds/click.ogg",
                                       "assets/sounds/door.ogg"])
        self.assertEqual(here(later), ["assets/art/stage.svg", "assets/sounds/hum.ogg",
                                       "assets/sounds/music.ogg", "assets/sounds/rub.ogg"])
        listing = (first / "later.txt").read_text()
        self.assertEqual(re.findall(r"^scene (\d+)$", listing, re.M), ["2"])
        self.assertEqual(re.findall(r"^file (\S+) (\d+)$", listing, re.M),
                         [("assets/art/stage.svg", "90"), ("assets/sounds/hum.ogg", "70"),
                          ("assets/sounds/music.ogg", "90"), ("assets/sounds/rub.ogg", "70")])


def make_app(root):
    app = root / "app"
    app.mkdir()
    for name, data in PAGE.items():
        (app / name).write_bytes(data)
    # What a build folder holds beside the page.
    (app / "Makefile").write_text("all:\n")
    (app / "CMakeFiles").mkdir()
    (app / "list.txt").write_text("index.html\ngame.wasm\nicon.png\n")
    (app / "names.txt").write_text("game-later-0123456789abcdef.data\n")
    return app


def publish(app, site, brotli=None):
    env = dict(os.environ)
    if brotli is not None:
        env["TW_BROTLI"] = brotli
    return subprocess.run([sys.executable, str(PUBLISH), str(app), str(site), str(app / "list.txt"),
                           str(app / "names.txt")], capture_output=True, text=True, timeout=60, env=env)


class PublishPage(unittest.TestCase):
    def test_the_site_holds_the_pages_files_only_each_compressed_where_that_helps(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            app, site = make_app(root), root / "site"
            site.mkdir()
            (site / "old-later-ffffffffffffffff.data").write_text("an earlier build's")
            (site / "stale").mkdir()
            p = publish(app, site, brotli="none")
            self.assertEqual(p.returncode, 0, p.stderr)
            names = sorted(f.name for f in site.iterdir())
            self.assertEqual(names, sorted([*PAGE, *(n + ".gz" for n in PAGE if n != "icon.png")]))
            for name, data in PAGE.items():
                self.assertEqual((site / name).read_bytes(), data)
                if name != "icon.png":
                    packed = (site / (name + ".gz")).read_bytes()
                    self.assertEqual(gzip.decompress(packed), data)
                    self.assertLess(len(packed), len(data))
            # The same bytes again: the same copies, made by a later build too.
            first = (site / "game.wasm.gz").read_bytes()
            (site / "game.wasm.gz").unlink()
            self.assertEqual(publish(app, site, brotli="none").returncode, 0)
            self.assertEqual((site / "game.wasm.gz").read_bytes(), first)

    @unittest.skipUnless(shutil.which("brotli"), "Debian's brotli is not installed")
    def test_brotli_copies_come_beside_the_gzip_ones(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            app, site = make_app(root), root / "site"
            self.assertEqual(publish(app, site).returncode, 0)
            packed = subprocess.run(["brotli", "-d", "-c", str(site / "index.html.br")],
                                    capture_output=True, check=True).stdout
            self.assertEqual(packed, PAGE["index.html"])
            self.assertFalse((site / "icon.png.br").exists())

    def test_a_missing_file_or_list_is_named(self):
        with tempfile.TemporaryDirectory() as d:
            root = pathlib.Path(d)
            app = make_app(root)
            (app / "game.wasm").unlink()
            p = publish(app, root / "site", brotli="none")
            self.assertEqual(p.returncode, 2)
            self.assertIn("game.wasm", p.stderr)
            (app / "names.txt").unlink()
            p = publish(app, root / "site", brotli="none")
            self.assertEqual(p.returncode, 2)
            self.assertIn("names.txt", p.stderr)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Serve(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        root = pathlib.Path(cls.dir.name)
        app, cls.site = make_app(root), root / "site"
        p = publish(app, cls.site, brotli="none")
        assert p.returncode == 0, p.stderr
        cls.port = free_port()
        cls.server = subprocess.Popen([sys.executable, str(SERVE), str(cls.site), str(cls.port)],
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", cls.port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.communicate(timeout=10)
        cls.dir.cleanup()

    def ask(self, where, **headers):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request("GET", where, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_each_file_goes_compressed_when_the_browser_takes_it_with_its_cache_lifetime(self):
        for name, data in PAGE.items():
            for accept, sent in (("gzip, br", "gzip"), ("br", None), ("gzip;q=0", None), ("", None)):
                with self.subTest(name=name, accept=accept):
                    r, body = self.ask("/" + name, **({"Accept-Encoding": accept} if accept else {}))
                    self.assertEqual(r.status, 200)
                    encoding = sent if name != "icon.png" else None
                    self.assertEqual(r.getheader("Content-Encoding"), encoding)
                    self.assertEqual(gzip.decompress(body) if encoding else body, data)
                    self.assertEqual(int(r.getheader("Content-Length")), len(body))
                    cache = r.getheader("Cache-Control")
                    if "0123456789abcdef" in name:
                        self.assertIn("max-age=31536000", cache)
                        self.assertIn("immutable", cache)
                    else:
                        self.assertEqual(cache, "no-cache")
        r, body = self.ask("/", **{"Accept-Encoding": "gzip"})
        self.assertEqual(gzip.decompress(body), PAGE["index.html"])
        self.assertEqual(r.getheader("Content-Type"), "text/html; charset=utf-8")
        self.assertEqual(r.getheader("Vary"), "Accept-Encoding")

    def test_a_copy_the_browser_holds_is_confirmed_without_its_bytes(self):
        r, _ = self.ask("/game.wasm", **{"Accept-Encoding": "gzip"})
        again, body = self.ask("/game.wasm", **{"Accept-Encoding": "gzip", "If-None-Match": r.getheader("ETag")})
        self.assertEqual(again.status, 304)
        self.assertEqual(body, b"")
        # The plain copy's tag is not the compressed copy's.
        plain, _ = self.ask("/game.wasm", **{"If-None-Match": r.getheader("ETag")})
        self.assertEqual(plain.status, 200)

    def test_nothing_but_the_pages_files_answers(self):
        (self.site / "notes").mkdir(exist_ok=True)
        (self.site / "notes" / "a.html").write_text("under the folder")
        for where in ("/Makefile", "/CMakeFiles/", "/list.txt", "/index.html.gz", "/game.wasm.gz",
                      "/notes/a.html", "/../app/index.html", "/%2e%2e/app/index.html", "/.hidden.html",
                      "/missing.js"):
            with self.subTest(where):
                r, _ = self.ask(where)
                self.assertEqual(r.status, 404)

    def test_a_port_in_use_is_told_in_one_line(self):
        p = subprocess.run([sys.executable, str(SERVE), str(self.site), str(self.port)],
                           capture_output=True, text=True, timeout=20)
        self.assertEqual(p.returncode, 1)
        self.assertEqual(len(p.stderr.strip().splitlines()), 1, p.stderr)
        self.assertIn("TW_WEB_PORT", p.stderr)
        self.assertIn(str(self.port), p.stderr)
        self.assertNotIn("Traceback", p.stderr)


if __name__ == "__main__":
    unittest.main()
