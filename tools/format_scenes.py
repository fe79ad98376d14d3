#!/usr/bin/env python3
"""Writes scene files in the house layout: two-space indent, and any list or object that fits in
100 columns on one line (so "position": [-1.3, -0.05] and small components stay on one line).

    python3 tools/format_scenes.py              formats every .json under scenes/
    python3 tools/format_scenes.py FILE...      formats those files
    python3 tools/format_scenes.py --check ...  changes nothing; lists files not in the layout
                                                and exits 1 if there are any

Keys keep their order, numbers keep their spelling class (1 stays whole, 1.0 stays a fraction),
so a formatted file loads exactly as before. Takes well under a second for every scene file.
"""
import json
import pathlib
import sys

WIDTH = 100
INDENT = "  "


def one_line(value):
    if isinstance(value, dict):
        if not value:
            return "{}"
        return "{ " + ", ".join(json.dumps(k) + ": " + one_line(v) for k, v in value.items()) + " }"
    if isinstance(value, list):
        return "[" + ", ".join(one_line(v) for v in value) + "]"
    return json.dumps(value, ensure_ascii=False)


def layout(value, depth, used):
    """`used` is the width already taken on the line before the value (indent and key)."""
    flat = one_line(value)
    # The top level and the objects list stay open, so each object starts a line of its own.
    if depth > 0 and used + len(flat) + 1 <= WIDTH:
        return flat
    if not isinstance(value, (dict, list)) or not value:
        return flat
    pad = INDENT * (depth + 1)
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            head = pad + json.dumps(k, ensure_ascii=False) + ": "
            items.append(head + layout(v, depth + 1, len(head)))
        return "{\n" + ",\n".join(items) + "\n" + INDENT * depth + "}"
    items = [pad + layout(v, depth + 1, len(pad)) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + INDENT * depth + "]"


def refuse_constant(name):
    raise json.JSONDecodeError(f"{name} is not a JSON number", name, 0)


def load(text):
    return json.loads(text, parse_constant=refuse_constant)


def format_text(text):
    data = load(text)
    if isinstance(data, dict) and isinstance(data.get("objects"), list):
        # Each object on its own line or lines, even when the whole list would fit.
        pad = INDENT * 2
        objects = ",\n".join(pad + layout(o, 2, len(pad)) for o in data["objects"])
        parts = []
        for k, v in data.items():
            head = INDENT + json.dumps(k) + ": "
            if k == "objects":
                parts.append(head + ("[\n" + objects + "\n" + INDENT + "]" if data["objects"] else "[]"))
            else:
                parts.append(head + layout(v, 1, len(head)))
        return "{\n" + ",\n".join(parts) + "\n}\n"
    return layout(data, 0, 0) + "\n"


def main(argv):
    if "--help" in argv or "-h" in argv:
        print(__doc__.strip())
        return 0
    unknown = [a for a in argv if a.startswith("-") and a != "--check"]
    if unknown:
        print(f"unknown option {unknown[0]}; see python3 tools/format_scenes.py --help",
              file=sys.stderr)
        return 2
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if not args:
        args = [str(pathlib.Path(__file__).resolve().parent.parent / "scenes")]
    files = []
    for a in args:
        p = pathlib.Path(a)
        files += sorted(p.rglob("*.json")) if p.is_dir() else [p]
    bad = []
    for f in files:
        try:
            text = f.read_text(encoding="utf-8")
            formatted = format_text(text)
        except (OSError, UnicodeDecodeError) as e:
            print(f"{f}: cannot be read: {e}", file=sys.stderr)
            return 2
        except json.JSONDecodeError as e:
            print(f"{f}: not valid JSON: line {e.lineno} column {e.colno}: {e.msg}", file=sys.stderr)
            return 2
        if load(formatted) != load(text):
            print(f"{f}: formatting would change the data; left alone", file=sys.stderr)
            return 1
        if formatted == text:
            continue
        if check:
            bad.append(f)
        else:
            f.write_text(formatted, encoding="utf-8")
            print(f"formatted {f}")
    for f in bad:
        print(f"{f}: not in the scene layout; run python3 tools/format_scenes.py {f}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
