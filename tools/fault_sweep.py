#!/usr/bin/env python3
"""Fault sweep: for every scene file and every object, component and behaviour in it, removes
that one thing and plays the scene with the built-in player under the sanitizer build. Then it
abuses each scene's resources: colliders stacked on one spot up to the format's limit and past
it, a parent chain far deeper than the limit, more objects than a scene may hold. Last, the
data as a whole (once, booting scene 0): an archive of it with a member as deep in folders as
an archive may hold and one deeper, as many members as it may hold and more (200,000), and a
folder of it with a picture 200 folders deep and 10,000 more pictures. Up to a limit a scene or
the data must play in bounded time; past it the loader must refuse it (exit 2).

    python3 tools/fault_sweep.py [--seconds S] [--jobs N] [--timeout S] [--exe PATH]
                                 [SCENE_INDEX ...]

Prints a table per scene: runs, clean exits, loader rejections (exit 2 with a message), stalls
(a clean run that never left the scene), failed runs (exit 1: a bug was reported), hangs (no end
within the time limit), crashes (a signal, a sanitizer report or any other exit code) and
unbounded abuses (a scene past the limits that was taken, or one within them refused). Fails on
any hang, crash or unbounded abuse, and prints the command that repeats each.

How long a whole sweep takes is in README's table of the tools (the dev build, two cores).
--jobs (default TW_JOBS, else the CPUs this process may use) runs side by side.
"""
import concurrent.futures
import copy
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

import tool_args

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXE = ROOT / "build" / "dev" / "app" / "truck-workshop-headless"
COMPONENTS = ["sprite", "collider", "body", "audio", "particles", "button", "animator", "text",
              "image"]
ENV = dict(os.environ, ASAN_OPTIONS="exitcode=99:detect_leaks=1",
           UBSAN_OPTIONS="exitcode=98:print_stacktrace=1")


def merge(base, patch):
    """RFC 7396, as the loader merges a scene's keys over an included object."""
    if not isinstance(patch, dict):
        return copy.deepcopy(patch)
    out = copy.deepcopy(base) if isinstance(base, dict) else {}
    for k, v in patch.items():
        if v is None:
            out.pop(k, None)
        else:
            out[k] = merge(out.get(k), v)
    return out


def expand(scene):
    """The scene with its includes resolved, so that included objects can be removed too."""
    includes = scene.get("include", [])
    includes = [includes] if isinstance(includes, str) else includes
    stock, paths = [], {}
    for inc in includes:
        common = json.loads((ROOT / "scenes" / inc).read_text())
        stock += [[o, False] for o in common.get("objects", [])]
        paths.update(common.get("paths", {}))
    own = []
    for o in scene["objects"]:
        base = next((s for s in stock if not s[1] and s[0].get("name") == o.get("name")), None)
        if base:
            base[1] = True
            own.append(merge(base[0], o))
        else:
            own.append(o)
    paths.update(scene.get("paths", {}))
    out = {"objects": [s[0] for s in stock if not s[1]] + own}
    if paths:
        out["paths"] = paths
    return out


def variants(scene):
    """(label, scene) for each single removal."""
    for i, o in enumerate(scene["objects"]):
        name = o.get("name", f"#{i}")
        s = copy.deepcopy(scene)
        del s["objects"][i]
        yield f"object {name}", s
        for c in COMPONENTS:
            if c in o:
                s = copy.deepcopy(scene)
                del s["objects"][i][c]
                yield f"{name}.{c}", s
        for j, b in enumerate(o.get("behaviours", [])):
            s = copy.deepcopy(scene)
            del s["objects"][i]["behaviours"][j]
            yield f"{name} behaviour {b if isinstance(b, str) else b.get('type')}", s


# The scene format's limits, as the loader's tables give them to the schema.
LIMITS = json.loads((ROOT / "scenes" / "scene.schema.json").read_text())["x-limits"]
MAX_OBJECTS, MAX_COLLIDERS = LIMITS["objects"], LIMITS["colliders"]


def abuses(scene):
    """(label, scene, must_refuse) for each resource-abuse case."""
    has = sum(1 for o in scene["objects"] if "collider" in o)

    def stack(n):
        s = copy.deepcopy(scene)
        s["objects"] += [{"name": f"abuse{i}", "position": [0, 0],
                          "collider": {"size": [1, 1], "trigger": True}} for i in range(n)]
        return s
    if has < MAX_COLLIDERS:
        yield f"with {MAX_COLLIDERS} colliders in all, stacked", stack(MAX_COLLIDERS - has), False
    for n in (MAX_COLLIDERS + 1, 1000, 10000):
        yield f"with {n} more colliders, stacked", stack(n), True
    s = copy.deepcopy(scene)
    depth = max(10000, LIMITS["parentDepth"] + 1)
    s["objects"] += [{"name": "abuse0"}] + [{"name": f"abuse{i}", "parent": f"abuse{i - 1}"}
                                            for i in range(1, depth)]
    yield f"with a parent chain {depth} deep", s, True
    s = copy.deepcopy(scene)
    s["objects"] += [{"name": f"abuse{i}"} for i in range(MAX_OBJECTS + 1)]
    yield f"with {MAX_OBJECTS + 1} more objects", s, True


# The archive's limits (platform/archive/zip_directory.hpp), and its writer for the tests.
MAX_MEMBERS, MAX_DEPTH = 10000, 16
sys.path.insert(0, str(ROOT / "tests" / "support"))
import make_zip  # noqa: E402


def game_data(into):
    """A copy of the game's data folder (what make_data_archive.sh packs)."""
    for folder in ("scenes", "assets"):
        shutil.copytree(ROOT / folder, into / folder)
    return into


def data_abuses():
    """(label, build(work) -> data path, must_refuse) for the data as a whole."""
    def archive(*changes):
        def build(work):
            out = work / "data.zip"
            make_zip.main(["make_zip", str(out), str(game_data(work / "data"))] + list(changes))
            return out
        return build

    def folder(depth, many):
        def build(work):
            data = game_data(work / "data")
            deep = data / "assets" / "art" / pathlib.Path(*["d"] * depth)
            deep.mkdir(parents=True)
            (deep / "deep.svg").write_text("<svg/>")
            crowd = data / "assets" / "art" / "many"
            crowd.mkdir()
            for i in range(many):
                (crowd / f"{i}.svg").write_text("")
            return data
        return build
    members = sum(1 for f in (ROOT / "scenes").rglob("*") if f.is_file()) + \
        sum(1 for f in (ROOT / "assets").rglob("*") if f.is_file())
    # assets/art/ + N folders: the picture lies N + 2 folders deep.
    yield f"archive, a member {MAX_DEPTH} folders deep", archive(f"deep:{MAX_DEPTH - 2}"), False
    yield f"archive, a member {MAX_DEPTH + 1} folders deep", archive(f"deep:{MAX_DEPTH - 1}"), True
    yield "archive, a member 30000 folders deep", archive("deep:30000"), True
    yield f"archive of {MAX_MEMBERS} members", archive(f"many:{MAX_MEMBERS - members}"), False
    yield f"archive of {MAX_MEMBERS + 1} members", archive(f"many:{MAX_MEMBERS + 1 - members}"), True
    yield "archive of 200000 more members", archive("many:200000"), True
    yield "folder, a picture 200 folders deep and 10000 more", folder(200, 10000), False


def sweep_data(task):
    label, build, must_refuse, seconds, timeout, work = task
    d = pathlib.Path(tempfile.mkdtemp(dir=work))
    result = run(build(d), 0, seconds, timeout)
    shutil.rmtree(d, ignore_errors=True)
    if must_refuse and result[0] != "rejected" and result[0] not in ("hang", "crash"):
        result = ("unbounded", result[1], f"{result[0]}: the loader took data past its limits")
    if not must_refuse and result[0] == "rejected":
        result = ("unbounded", result[1], f"refused data within its limits: {result[2]}")
    return "data", label, result


def run(data_dir, index, seconds, timeout):
    cmd = [str(EXE), "--scene", str(index), "--seconds", str(seconds), "--autoplay",
           "--trace", "-", "--data", str(data_dir)]
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, env=ENV,
                           errors="replace")
    except subprocess.TimeoutExpired:
        return "hang", cmd, ""
    if p.returncode == 0:
        left = any(l.split()[1:2] == ["scene"] and l.split()[2] != str(index)
                   for l in p.stdout.splitlines()[2:] if len(l.split()) > 2)
        return ("clean" if left else "stall"), cmd, ""
    if p.returncode == 2:
        return "rejected", cmd, p.stderr.strip().splitlines()[0] if p.stderr.strip() else ""
    if p.returncode == 1:
        return "failed", cmd, p.stderr.strip()[:200]
    return "crash", cmd, f"exit {p.returncode}: {p.stderr.strip()[-400:]}"


def sweep_one(task):
    index, name, label, scene, seconds, timeout, work, must_refuse = task
    d = pathlib.Path(tempfile.mkdtemp(dir=work))
    shutil.copytree(ROOT / "scenes", d / "scenes")
    (d / "assets").symlink_to(ROOT / "assets")
    (d / "scenes" / name).write_text(json.dumps(scene))
    result = run(d, index, seconds, timeout)
    shutil.rmtree(d, ignore_errors=True)
    if must_refuse and result[0] != "rejected" and result[0] not in ("hang", "crash"):
        result = ("unbounded", result[1], f"{result[0]}: the loader took a scene past its limits")
    if not must_refuse and label.startswith("with ") and result[0] == "rejected":
        result = ("unbounded", result[1], f"refused a scene within its limits: {result[2]}")
    return index, label, result


def main():
    global EXE
    ap = tool_args.parser(__doc__)
    ap.add_argument("scenes", nargs="*", type=int, metavar="SCENE_INDEX",
                    help="the scenes to sweep (default: every scene file)")
    ap.add_argument("--seconds", type=float, default=60, help="game seconds a run plays (60)")
    ap.add_argument("--timeout", type=float, default=300,
                    help="real seconds before a run counts as a hang (300)")
    ap.add_argument("--jobs", type=int, default=None,
                    help="runs side by side (TW_JOBS, else the CPUs this process may use)")
    ap.add_argument("--exe", type=pathlib.Path, default=EXE, help="truck-workshop-headless")
    args = ap.parse_args()
    EXE = args.exe
    if args.jobs is None:
        args.jobs = tool_args.default_jobs()
    if not EXE.exists():
        print(f"{EXE} is missing: cmake --preset dev && cmake --build --preset dev", file=sys.stderr)
        return 2
    files = sorted(f for f in (ROOT / "scenes").glob("[0-9]*_*.json"))
    chosen = [(int(f.name.split("_")[0]), f) for f in files]
    if args.scenes:
        chosen = [c for c in chosen if c[0] in args.scenes]
        if not chosen:
            print("no such scene file", file=sys.stderr)
            return 2
    work = tempfile.mkdtemp(prefix="tw_sweep_")
    tasks = []
    for index, f in chosen:
        scene = expand(json.loads(f.read_text()))
        tasks += [(index, f.name, "without " + label, s, args.seconds, args.timeout, work, False)
                  for label, s in variants(scene)]
        tasks += [(index, f.name, label, s, args.seconds, args.timeout, work, refuse)
                  for label, s, refuse in abuses(scene)]
    kinds = ["clean", "rejected", "stall", "failed", "hang", "crash", "unbounded"]
    table = {index: dict.fromkeys(kinds, 0) for index, _ in chosen}
    data_tasks = [(label, build, refuse, min(args.seconds, 30), args.timeout, work)
                  for label, build, refuse in data_abuses()] if not args.scenes else []
    if data_tasks:
        table["data"] = dict.fromkeys(kinds, 0)
    bad = []
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(sweep_one, tasks)) + list(pool.map(sweep_data, data_tasks))
            for index, label, (kind, cmd, detail) in results:
                table[index][kind] += 1
                if kind in ("hang", "crash", "unbounded"):
                    bad.append(f"scene {index} {label}: {kind} {detail}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{'scene':>5} {'runs':>5} {'clean':>6} {'rejected':>9} {'stalled':>8} {'failed':>7} "
          f"{'hangs':>6} {'crashes':>8} {'unbounded':>10}")
    total = {k: sum(r[k] for r in table.values()) for k in kinds}
    for index, row in list(table.items()) + [("all", total)]:
        print(f"{index:>5} {sum(row.values()):>5} {row['clean']:>6} {row['rejected']:>9} "
              f"{row['stall']:>8} {row['failed']:>7} {row['hang']:>6} {row['crash']:>8} "
              f"{row['unbounded']:>10}")
    for b in bad:
        print("FAILED", b)
    if bad:
        print("each repeats with: python3 tools/fault_sweep.py SCENE_INDEX")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
