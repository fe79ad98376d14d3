#!/usr/bin/env python3
"""Writes scenes/scene.schema.json and scenes/scene_format.md from the loader's field tables
(engine/src/scene_format.cpp), through the tw-scene-format program of a build.

    python3 tools/scene_schema.py [--exe PATH]            writes both
    python3 tools/scene_schema.py --check [--exe PATH]    changes nothing; exits 1 if either
                                                          committed file is not what the tables give

--exe defaults to the tw-scene-format of the first build that has one (build/release, build/dev,
build/clang); with none, it is built in build/release (its output in build/release/build.log),
seconds when the release build is there. Under a second once the program is built.
"""
import json
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tools"))
import format_scenes  # noqa: E402
import tool_args  # noqa: E402

OUTPUTS = {"schema": ROOT / "scenes" / "scene.schema.json",
           "describe": ROOT / "scenes" / "scene_format.md"}


BUILDS = [ROOT / "build" / b / "tw-scene-format" for b in ("release", "dev", "clang")]


def scene_format_program():
    """A build's tw-scene-format, or the release build's, built now (play.sh builds the game
    only)."""
    for exe in BUILDS:
        if exe.exists():
            return exe
    log = ROOT / "build" / "release" / "build.log"
    log.parent.mkdir(parents=True, exist_ok=True)
    print(f"building tw-scene-format in build/release (log: {log.relative_to(ROOT)})",
          file=sys.stderr)
    try:
        with open(log, "w") as out:
            for step in (["cmake", "--preset", "release"],
                         ["cmake", "--build", "--preset", "release", "-j",
                          str(tool_args.default_jobs()), "--target", "tw-scene-format"]):
                subprocess.run(step, cwd=ROOT, stdout=out, stderr=subprocess.STDOUT, check=True)
    except OSError as e:
        sys.exit(f"cannot run cmake ({e.strerror}): bash tools/setup-debian.sh installs it")
    except subprocess.CalledProcessError:
        sys.exit(f"the build of tw-scene-format failed; see {log}")
    return BUILDS[0]


def generated(exe):
    out = {}
    for mode, path in OUTPUTS.items():
        run = subprocess.run([exe, mode], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{exe} {mode} failed with exit {run.returncode}: {run.stderr.strip()}")
        text = run.stdout
        if mode == "schema":
            # Whole numbers as people write them: 1000, not 1000.0.
            whole = lambda v: int(float(v)) if float(v).is_integer() else float(v)  # noqa: E731
            schema = json.loads(text, parse_float=whole)
            text = format_scenes.format_text(json.dumps(schema, ensure_ascii=False))
        out[path] = text
    return out


def main():
    parser = tool_args.parser(__doc__)
    parser.add_argument("--check", action="store_true", help="compare only, write nothing")
    parser.add_argument("--exe", type=pathlib.Path,
                        help="the tw-scene-format program (default: a build's, or built)")
    args = parser.parse_args()
    if args.exe is not None and not args.exe.is_file():
        parser.error(f"--exe {args.exe}: no such program")
    stale = []
    for path, text in generated(args.exe or scene_format_program()).items():
        if path.exists() and path.read_text() == text:
            continue
        stale.append(path)
        if not args.check:
            path.write_text(text)
    for path in stale:
        print(f"{path.relative_to(ROOT)}: {'differs from' if args.check else 'written from'} "
              "the loader's field tables" + (" (run python3 tools/scene_schema.py)" if args.check else ""))
    return 1 if args.check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
