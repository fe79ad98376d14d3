#!/usr/bin/env python3
"""The tools as a newcomer meets them: every script in tools/ (and bench/startup.sh) answers
--help anywhere on its line with exit 0 and its own usage, and refuses an unknown option in one
line with exit 2, before it installs or builds anything; Ctrl-C ends a script with 130; the
README's table names each one; parallelism comes from TW_JOBS (tools/common.sh), never from a
script's own count of the CPUs; the apt source lines are made from either layout of apt's
sources; and the browser test's pinned packages run on Debian 12's node."""
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "web" / "test"))
import node_engines  # noqa: E402

# What a script may use before it has looked at its arguments; no cmake, compiler, apt, dpkg,
# sudo, zip, node or display, so that one which went on to install or build fails at once.
BASIC = ["bash", "python3", "awk", "basename", "cat", "cut", "dirname", "grep", "mkdir", "nproc",
         "rm", "sed", "sort", "tr", "wc", "head", "tail", "mktemp", "cmp", "cp", "ls", "find",
         "id", "seq", "tee", "sleep", "stat", "env", "uname", "readlink", "date"]


def scripts():
    found = sorted(p for p in (ROOT / "tools").iterdir() if p.suffix in (".sh", ".py"))
    return found + [ROOT / "bench" / "startup.sh"]


def run(path, *args, env=None):
    command = ["python3" if path.suffix == ".py" else "bash", str(path), *args]
    return subprocess.run(command, capture_output=True, text=True, timeout=20, cwd=ROOT,
                          env=env)


def basic_path(folder):
    """A PATH folder holding only the BASIC commands."""
    for name in BASIC:
        found = shutil.which(name)
        if found:
            os.symlink(found, os.path.join(folder, name))
    return folder


class Tools(unittest.TestCase):
    def test_every_script_answers_help_anywhere_before_doing_anything(self):
        # With no PATH to apt, cmake or a compiler, a script that went past --help would fail.
        env = dict(os.environ, PATH="/usr/bin:/bin", TW_JOBS="bad")
        for path in scripts():
            for args in (["--help"], ["-h"], ["--no-such-option", "--help"], ["1", "-h"]):
                with self.subTest(script=path.name, args=args):
                    p = run(path, *args, env=env)
                    self.assertEqual(p.returncode, 0, p.stderr)
                    self.assertEqual(p.stderr, "")
                    # The usage names the script, or says it is sourced by the others.
                    self.assertTrue(path.name in p.stdout or "ourced" in p.stdout or
                                    "mported" in p.stdout, p.stdout)

    def test_every_script_refuses_an_unknown_option_in_one_line(self):
        # play.sh hands its options to the game, which refuses an unknown one itself, in one
        # line with exit 2 (tests/game's command-line tests), once it is built.
        with tempfile.TemporaryDirectory() as bin_dir:
            env = dict(os.environ, PATH=basic_path(bin_dir))
            env.pop("TW_JOBS", None)
            for path in scripts():
                if path.name == "play.sh":
                    continue
                with self.subTest(script=path.name):
                    p = run(path, "--no-such-option", env=env)
                    self.assertEqual(p.returncode, 2, p.stdout + p.stderr)
                    self.assertEqual(p.stdout, "")
                    self.assertEqual(len(p.stderr.splitlines()), 1, p.stderr)
                    self.assertIn("--no-such-option", p.stderr)

    def test_bad_values_are_refused_in_one_line(self):
        cases = [
            ("tools/fuzz.sh", ["1.5"], "SECONDS"),
            ("tools/fuzz.sh", ["10", "no_such_target"], "no_such_target"),
            ("tools/monkey.sh", ["1", "two"], "two"),
            ("tools/window_starts.sh", ["--runs"], "--runs needs a value"),
            ("tools/lint.sh", ["--base"], "--base needs a value"),
            ("tools/make_data_archive.sh", [], "OUT.zip"),
            ("tools/make_data_archive.sh", ["a.zip", "b.zip"], "b.zip"),
            ("tools/contact_sheet.sh", ["a", "b"], "OUT_DIR"),
            ("tools/test.sh", ["extra"], "extra"),
            ("tools/make_sounds.sh", ["--check", "--self-test"], "one option"),
            ("tools/scene_schema.py", ["--check", "--exe", "/no/such/program"], "/no/such"),
        ]
        with tempfile.TemporaryDirectory() as bin_dir:
            env = dict(os.environ, PATH=basic_path(bin_dir))
            for script, args, said in cases:
                with self.subTest(script=script, args=args):
                    p = run(ROOT / script, *args, env=env)
                    self.assertEqual(p.returncode, 2, p.stdout + p.stderr)
                    self.assertEqual(len(p.stderr.splitlines()), 1, p.stderr)
                    self.assertIn(said, p.stderr)

    def test_ctrl_c_ends_a_script_with_130(self):
        # A build that Ctrl-C stops exits 1 itself ("interrupted"), which is no failed build.
        build = ("import sys, time\nprint('ready', flush=True)\ntry:\n    time.sleep(30)\n"
                 "except KeyboardInterrupt:\n    sys.exit(1)")
        script = (f"source {ROOT}/tools/common.sh\n"
                  f"python3 -c \"{build}\" || {{ echo 'the build failed'; exit 1; }}\n")
        p = subprocess.Popen(["bash", "-c", script], stdout=subprocess.PIPE, text=True,
                             stderr=subprocess.PIPE, start_new_session=True,
                             preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.assertEqual(p.stdout.readline(), "ready\n")
        os.killpg(p.pid, signal.SIGINT)  # as the terminal sends it: to the whole group
        out, err = p.communicate(timeout=20)
        self.assertEqual(p.returncode, 130, out + err)
        self.assertNotIn("failed", out + err)

    def test_the_data_archive_counts_its_files_without_unzip(self):
        with tempfile.TemporaryDirectory() as work:
            bin_dir = pathlib.Path(work, "bin")
            bin_dir.mkdir()
            (bin_dir / "unzip").write_text("#!/bin/sh\necho 'unzip: command not found' >&2\n"
                                           "exit 127\n")
            (bin_dir / "unzip").chmod(0o755)
            out = pathlib.Path(work, "data.zip")
            p = run(ROOT / "tools" / "make_data_archive.sh", str(out),
                    env=dict(os.environ, PATH=f"{bin_dir}:/usr/bin:/bin"))
            self.assertEqual(p.returncode, 0, p.stderr)
            held = [n for n in zipfile.ZipFile(out).namelist() if not n.endswith("/")]
            self.assertGreater(len(held), 0)
            self.assertEqual(p.stdout, f"{out}: {len(held)} files\n")

    def test_the_readme_table_names_every_tool(self):
        readme = (ROOT / "README.md").read_text()
        rows = {m.group(1) for m in re.finditer(r"^\| `(?:bash |python3 )?([\w./-]+)", readme,
                                                re.M)}
        for path in scripts():
            with self.subTest(script=path.name):
                self.assertIn(str(path.relative_to(ROOT)), rows)

    def test_jobs_come_from_tw_jobs(self):
        own_count = re.compile(r"(-j|-P|--jobs)[ =]*\"?\$\(nproc\)|os\.cpu_count\(\)")
        for path in scripts():
            with self.subTest(script=path.name):
                self.assertIsNone(own_count.search(path.read_text()))
        p = run(ROOT / "tools" / "test.sh", env=dict(os.environ, TW_JOBS="0"))
        self.assertEqual(p.returncode, 2)
        self.assertIn("TW_JOBS must be a whole number", p.stderr)


class AptSourceLines(unittest.TestCase):
    def lines(self, files):
        with tempfile.TemporaryDirectory() as etc:
            (pathlib.Path(etc) / "sources.list.d").mkdir()
            for name, text in files.items():
                (pathlib.Path(etc) / name).write_text(text)
            return run(ROOT / "tools" / "apt-source-lines.sh", etc)

    def test_one_line_sources_as_the_installer_and_debootstrap_leave_them(self):
        p = self.lines({"sources.list":
                        "deb http://m/debian bookworm main\n"
                        "# deb http://old/debian buster main\n"
                        "deb [arch=amd64 signed-by=/k.gpg] http://m/sec bookworm-security main"
                        " contrib  # note\n"
                        "deb-src http://m/debian bookworm main\n"})
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stdout,
                         "Types: deb-src\nURIs: http://m/debian\nSuites: bookworm\n"
                         "Components: main\n\n"
                         "Types: deb-src\nURIs: http://m/sec\nSuites: bookworm-security\n"
                         "Components: main contrib\nArchitectures: amd64\nSigned-By: /k.gpg\n")

    def test_deb822_stanzas_as_the_container_images_have_them(self):
        p = self.lines({"sources.list.d/debian.sources":
                        "Types: deb\nURIs: http://m/debian\nSuites: bookworm bookworm-updates\n"
                        "Components: main\nSigned-By: /k.gpg\n\n"
                        "Types: deb deb-src\nURIs: http://has/src\nSuites: bookworm\n\n"
                        "Types: deb\nURIs: http://off\nSuites: bookworm\nEnabled: no\n",
                        # What an interrupted earlier run left: never read back.
                        "sources.list.d/truck-workshop-src.sources": ""})
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(p.stdout,
                         "Types: deb-src\nURIs: http://m/debian\nSuites: bookworm bookworm-updates"
                         "\nComponents: main\nSigned-By: /k.gpg\n")

    def test_no_archive_at_all_says_what_to_add(self):
        p = self.lines({})
        self.assertEqual(p.returncode, 1)
        self.assertEqual(p.stdout, "")
        self.assertIn("add the deb-src line of your mirror", p.stderr)


class BrowserTestPin(unittest.TestCase):
    """tools/web-test.sh installs web/test/package-lock.json with npm ci; the lock holds every
    package's declared node engines, as npm wrote them when the pin was chosen. CI may not reach
    npm, so the lock is what is checked."""

    def test_every_pinned_package_runs_on_debian_12s_node_and_newer(self):
        for node in (node_engines.DEBIAN_12_NODE, "v20.19.0", "22.12.0", "24.0.0"):
            with self.subTest(node=node):
                self.assertEqual(node_engines.refusals(node), [])
        # The check can fail: a node older than puppeteer-core's is refused, by name.
        names = [name for name, _, _ in node_engines.refusals("16.20.2")]
        self.assertIn("puppeteer-core", names)
        p = run(ROOT / "web" / "test" / "node_engines.py", "16.20.2")
        self.assertEqual(p.returncode, 1)
        self.assertIn("apt-get install nodejs", p.stderr)
        self.assertEqual(len(p.stderr.splitlines()), 1, p.stderr)

    def test_the_lock_is_of_the_pin(self):
        pin = json.loads((ROOT / "web" / "test" / "package.json").read_text())["dependencies"]
        lock = json.loads((ROOT / "web" / "test" / "package-lock.json").read_text())["packages"]
        self.assertEqual(lock[""]["dependencies"], pin)
        for name, version in pin.items():
            with self.subTest(package=name):
                self.assertRegex(version, r"^\d+\.\d+\.\d+$")  # one version, not a range
                self.assertEqual(lock[f"node_modules/{name}"]["version"], version)
                self.assertIn("node", lock[f"node_modules/{name}"]["engines"])

    def test_npm_ranges(self):
        cases = [(">=18", "18.20.4", True), (">=18", "17.9.1", False),
                 (">= 14", "14.0.0", True), ("*", "0.1.0", True),
                 ("6.* || 8.* || >= 10.*", "9.11.2", False),
                 ("6.* || 8.* || >= 10.*", "8.0.1", True),
                 ("^20.19.0 || ^22.12.0 || >=23", "18.20.4", False),
                 ("^20.19.0 || ^22.12.0 || >=23", "22.12.0", True),
                 ("^0.2.3", "0.3.0", False), ("~1.2.3", "1.2.9", True), ("~1.2.3", "1.3.0", False),
                 ("1 - 19", "19.9.9", True), ("1 - 19", "20.0.0", False), ("<=1", "1.9.0", True),
                 (">1", "1.5.0", False)]
        for spec, version, admitted in cases:
            with self.subTest(spec=spec, version=version):
                self.assertEqual(node_engines.satisfies(version, spec), admitted)
        with self.assertRaises(ValueError):
            node_engines.satisfies("18.20.4", ">=eighteen")


if __name__ == "__main__":
    unittest.main()
