#!/usr/bin/env python3
"""The tools as a newcomer meets them: every script in tools/ (and bench/startup.sh) answers
--help with exit 0 and its own usage, before it installs or builds anything; the README's table
names each one; parallelism comes from TW_JOBS (tools/common.sh), never from a script's own
count of the CPUs; and the apt source lines are made from either layout of apt's sources."""
import os
import pathlib
import re
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[1]


def scripts():
    found = sorted(p for p in (ROOT / "tools").iterdir() if p.suffix in (".sh", ".py"))
    return found + [ROOT / "bench" / "startup.sh"]


def run(path, *args, env=None):
    command = ["python3" if path.suffix == ".py" else "bash", str(path), *args]
    return subprocess.run(command, capture_output=True, text=True, timeout=20, cwd=ROOT,
                          env=env)


class Tools(unittest.TestCase):
    def test_every_script_answers_help_before_doing_anything(self):
        # With no PATH to apt, cmake or a compiler, a script that went past --help would fail.
        env = dict(os.environ, PATH="/usr/bin:/bin", TW_JOBS="bad")
        for path in scripts():
            with self.subTest(script=path.name):
                for flag in ("--help", "-h"):
                    p = run(path, flag, env=env)
                    self.assertEqual(p.returncode, 0, p.stderr)
                    self.assertEqual(p.stderr, "")
                    # The usage names the script, or says it is sourced by the others.
                    self.assertTrue(path.name in p.stdout or "ourced" in p.stdout, p.stdout)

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


if __name__ == "__main__":
    unittest.main()
