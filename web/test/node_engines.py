#!/usr/bin/env python3
"""Whether a node runs what tools/web-test.sh installs. Every package in web/test/package-lock.json
carries the node versions it declares in its "engines" field (npm copies them into the lock from
each package's own package.json when the pin is chosen); this checks a node against all of them.

    python3 web/test/node_engines.py [VERSION]      # default: the node on PATH; instant

Prints nothing and exits 0 when every package admits that node; else names the packages that
refuse it and what to install, and exits 1. The ranges are npm's (">=18", ">= 14", "^1.2",
"~1.2.3", "6.* || 8.* || >= 10.*", "1 - 2", "*"); a form it does not know is refused by name.

To choose another pin: edit the version in web/test/package.json, then in web/test run
`npm install --package-lock-only` (writes the lock, installs nothing) and the tests.
"""
import argparse
import json
import pathlib
import re
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
LOCK = HERE / "package-lock.json"
# The node that Debian 12 ships (its nodejs package), which the browser test must run on.
DEBIAN_12_NODE = "18.20.4"

PART = r"(?:\d+|[xX*])"
VERSION = re.compile(rf"^v?({PART})(?:\.({PART}))?(?:\.({PART}))?(?:-[0-9A-Za-z.-]+)?$")


def parse(text):
    """A version as (major, minor, patch), or None where a part is missing or a wildcard."""
    m = VERSION.match(text.strip())
    if not m:
        raise ValueError(f"not a version: {text!r}")
    parts = [None if p is None or p in "xX*" else int(p) for p in m.groups()]
    for i in range(1, 3):  # nothing after a wildcard counts: 1.x.3 is 1.x
        if parts[i - 1] is None:
            parts[i] = None
    return tuple(parts)


def floor(parts):
    return tuple(p or 0 for p in parts)


def bump(parts):
    """The first version past a partial one: 1.2 -> 1.3.0, 1 -> 2.0.0."""
    known = [p for p in parts if p is not None]
    if not known:
        return None
    known[-1] += 1
    return tuple(known + [0] * (3 - len(known)))


def comparators(token):
    """One comparator of a range as a list of (operator, version) pairs, all of which must hold."""
    m = re.match(r"^(<=|>=|<|>|=|\^|~>?|)(.*)$", token)
    op, parts = m.group(1), parse(m.group(2))
    if parts[0] is None:
        return [] if op in ("", "=", ">=", "<=", "^", "~", "~>") else [("<", (0, 0, 0))]
    low, whole = floor(parts), None not in parts
    if op in ("", "="):
        return [("=", low)] if whole else [(">=", low), ("<", bump(parts))]
    if op == ">=":
        return [(">=", low)]
    if op == ">":
        return [(">", low)] if whole else [(">=", bump(parts))]
    if op == "<":
        return [("<", low)]
    if op == "<=":
        return [("<=", low)] if whole else [("<", bump(parts))]
    if op in ("~", "~>"):
        return [(">=", low), ("<", bump(parts[:2] if parts[1] is not None else parts[:1]))]
    # ^: the first part that is not zero stays.
    keep = next((i for i, p in enumerate(parts) if p), len([p for p in parts if p is not None]) - 1)
    return [(">=", low), ("<", bump(parts[:keep + 1]))]


def satisfies(version, spec):
    """Whether a node version (v18.20.4 or 18.20.4) is in an npm range."""
    have = floor(parse(version))
    ops = {"=": lambda a, b: a == b, "<": lambda a, b: a < b, "<=": lambda a, b: a <= b,
           ">": lambda a, b: a > b, ">=": lambda a, b: a >= b}
    for alternative in spec.split("||"):
        text = alternative.strip()
        hyphen = re.match(r"^(\S+)\s+-\s+(\S+)$", text)
        if hyphen:
            tokens = [">=" + hyphen.group(1), "<=" + hyphen.group(2)]
        else:
            # ">= 14" is one comparator: its operator joins the version that follows.
            tokens = re.sub(r"(<=|>=|<|>|=|\^|~>?)\s+", r"\1", text).split() or ["*"]
        if all(ops[op](have, v) for token in tokens for op, v in comparators(token)):
            return True
    return False


def refusals(version, lock=LOCK):
    """(package, version, range) of every package in the lock whose engines refuse this node."""
    packages = json.loads(pathlib.Path(lock).read_text())["packages"]
    out = []
    for where, entry in packages.items():
        spec = entry.get("engines", {}).get("node") if where else None
        if spec and not satisfies(version, spec):
            out.append((where.split("node_modules/")[-1], entry.get("version", "?"), spec))
    return out


def main():
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("version", nargs="?", help="a node version (default: node --version)")
    args = parser.parse_args()
    version = args.version
    if version is None:
        try:
            version = subprocess.run(["node", "--version"], capture_output=True, text=True,
                                     check=True).stdout.strip()
        except (OSError, subprocess.CalledProcessError):
            sys.exit("node is not found on PATH: install Debian's nodejs (apt-get install nodejs)")
    try:
        refused = refusals(version)
    except ValueError as e:
        sys.exit(f"{LOCK}: {e}")
    if not refused:
        return 0
    names = "; ".join(f"{name} {v} needs node {spec}" for name, v, spec in refused)
    print(f"node {version} is not one the browser test's packages run on ({names}): install "
          f"Debian 12's nodejs ({DEBIAN_12_NODE}: apt-get install nodejs) or a newer node "
          "(nodejs.org, or nvm), then run tools/web-test.sh again", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
