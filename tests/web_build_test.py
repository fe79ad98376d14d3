#!/usr/bin/env python3
"""The browser build's steps that need no browser: web/seal_later.py names the later package
after its contents (the same data, the same names; other data, other names), removes an earlier
build's later files and writes what the page checks the package by; web/stamp_sw.cmake writes
every file of the page with its SHA-256 into the service worker. The browser test
(tools/web-test.sh) plays the page itself."""
import base64
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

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


if __name__ == "__main__":
    unittest.main()
