#!/usr/bin/env python3
"""Writes scenes/scene.schema.json and scenes/scene_format.md from the loader's field tables
(engine/src/scene_format.cpp), through the tw-scene-format program of a build.

    python3 tools/scene_schema.py [--exe build/release/tw-scene-format]          writes both
    python3 tools/scene_schema.py --check [--exe ...]   changes nothing; exits 1 if either
                                                        committed file is not what the tables give
"""
import argparse
import json
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tools"))
import format_scenes  # noqa: E402

OUTPUTS = {"schema": ROOT / "scenes" / "scene.schema.json",
           "describe": ROOT / "scenes" / "scene_format.md"}


def generated(exe):
    out = {}
    for mode, path in OUTPUTS.items():
        text = subprocess.run([exe, mode], check=True, capture_output=True, text=True).stdout
        if mode == "schema":
            # Whole numbers as people write them: 1000, not 1000.0.
            whole = lambda v: int(float(v)) if float(v).is_integer() else float(v)  # noqa: E731
            schema = json.loads(text, parse_float=whole)
            text = format_scenes.format_text(json.dumps(schema, ensure_ascii=False))
        out[path] = text
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--exe", default=str(ROOT / "build" / "release" / "tw-scene-format"))
    args = parser.parse_args()
    stale = []
    for path, text in generated(args.exe).items():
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
