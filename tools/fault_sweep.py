#!/usr/bin/env python3
"""Fault sweep: for every scene file and every object, component and behaviour in it, removes
that one thing and plays the scene with the built-in player under the sanitizer build.

    python3 tools/fault_sweep.py [--seconds S] [--jobs N] [--timeout S] [--exe PATH]
                                 [SCENE_INDEX ...]

Prints a table per scene: runs, clean exits, loader rejections (exit 2 with a message), stalls
(a clean run that never left the scene), failed runs (exit 1: a bug was reported), hangs (no end
within the time limit) and crashes (a signal, a sanitizer report or any other exit code). Fails
on any crash or hang, and prints the command that repeats each.

All 646 runs of every scene take about 16 s with 6 jobs (the dev build); the loading scene alone
about 2 s. --jobs (default TW_JOBS, else the CPUs this process may use) runs side by side.
"""
import argparse
import concurrent.futures
import copy
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXE = ROOT / "build" / "dev" / "app" / "truck-workshop-headless"
COMPONENTS = ["sprite", "collider", "body", "audio", "particles", "button", "animator", "text",
              "image"]
ENV = dict(os.environ, ASAN_OPTIONS="exitcode=99:detect_leaks=1",
           UBSAN_OPTIONS="exitcode=98:print_stacktrace=1")


def default_jobs():
    """TW_JOBS, as every tool reads it, or the CPUs this process may run on (taskset counts)."""
    value = os.environ.get("TW_JOBS")
    if value is None:
        return len(os.sched_getaffinity(0))
    if not value.isdigit() or int(value) < 1:
        sys.exit(f"TW_JOBS must be a whole number of jobs, 1 or more (it is \"{value}\")")
    return int(value)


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
    index, name, label, scene, seconds, timeout, work = task
    d = pathlib.Path(tempfile.mkdtemp(dir=work))
    shutil.copytree(ROOT / "scenes", d / "scenes")
    (d / "assets").symlink_to(ROOT / "assets")
    (d / "scenes" / name).write_text(json.dumps(scene))
    result = run(d, index, seconds, timeout)
    shutil.rmtree(d, ignore_errors=True)
    return index, label, result


def main():
    global EXE
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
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
        args.jobs = default_jobs()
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
        tasks += [(index, f.name, label, s, args.seconds, args.timeout, work)
                  for label, s in variants(scene)]
    kinds = ["clean", "rejected", "stall", "failed", "hang", "crash"]
    table = {index: dict.fromkeys(kinds, 0) for index, _ in chosen}
    bad = []
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for index, label, (kind, cmd, detail) in pool.map(sweep_one, tasks):
                table[index][kind] += 1
                if kind in ("hang", "crash"):
                    bad.append(f"scene {index} without {label}: {kind} {detail}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{'scene':>5} {'runs':>5} {'clean':>6} {'rejected':>9} {'stalled':>8} {'failed':>7} "
          f"{'hangs':>6} {'crashes':>8}")
    for index, row in table.items():
        print(f"{index:>5} {sum(row.values()):>5} {row['clean']:>6} {row['rejected']:>9} "
              f"{row['stall']:>8} {row['failed']:>7} {row['hang']:>6} {row['crash']:>8}")
    total = {k: sum(r[k] for r in table.values()) for k in kinds}
    print(f"{'all':>5} {sum(total.values()):>5} {total['clean']:>6} {total['rejected']:>9} "
          f"{total['stall']:>8} {total['failed']:>7} {total['hang']:>6} {total['crash']:>8}")
    for b in bad:
        print("FAILED", b)
    if bad:
        print("each repeats with: python3 tools/fault_sweep.py SCENE_INDEX")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
