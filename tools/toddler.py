#!/usr/bin/env python3
"""A scripted toddler at the grown-up's gate: writes the input script of a small child who aims
at the lit panel, plays each as one session of the headless runner, and counts the ways out of
the game it opened (the store's page, a click on the native ad).

    python3 tools/toddler.py [--sessions N] [--seconds S] [--seed N] [--jobs N] [--exe PATH]
                             [--monkey] [--at-most N] [--write DIR] [SCENE_INDEX ...]

The toddler taps the rate button (in the end scene now and then the ad's button instead), then
presses one to six times on and just around the panel, on its middle and on the button again:
taps, long holds of 3 to 6 s, and wiggles that rub about while held. It reads nothing. Each
session is SECONDS long (60) in one scene (the menu and the end scene by default), seeded by
--seed and its number, so a figure repeats exactly. --monkey plays the project's monkey
(--monkey SEED of the runner) instead. Prints per scene the sessions, the store's openings, the
ad's clicks, the sessions that got out at all and those whose toddler pressed its way to another
scene (which end there), and the session and time of each way out;
with --at-most N it fails when a scene's ways out are more than N. --write keeps the scripts.

200 minute-long sessions in each of the two scenes take about 40 s with 2 jobs (the dev build).
--jobs (default TW_JOBS, else the CPUs this process may use) runs side by side.
"""
import concurrent.futures
import pathlib
import random
import subprocess
import sys
import tempfile

import tool_args

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXE = ROOT / "build" / "dev" / "app" / "truck-workshop-headless"
# What the toddler aims at in each scene: the buttons that lead out, and the gate's panel, whose
# card is about 4.5 x 2.8 world units.
WAYS_OUT = {0: ["ratebtn"], 13: ["ratebtn", "adcalltoaction"]}
PANEL = "gatepanel"
PANEL_HALF = (2.5, 1.6)  # a little beyond the card's edges


def toddler_script(scene, seed, session, seconds):
    """The input script of one session: goes at a way out, each followed by presses at the
    panel, until the session's end."""
    rnd = random.Random(f"toddler {seed} {scene} {session}")
    lines = []
    t = rnd.uniform(0.2, 2.0)
    end = seconds - 0.2

    def press(at, name, dx, dy):
        """One press beside `name`: a tap, a long hold or a wiggle; returns when it is let go."""
        kind = rnd.choices(["tap", "hold", "wiggle"], [0.5, 0.3, 0.2])[0]
        length = {"tap": rnd.uniform(0.04, 0.25), "hold": rnd.uniform(3, 6),
                  "wiggle": rnd.uniform(0.5, 3)}[kind]
        length = min(length, end - at)
        lines.append(f"{at:.3f} press-on {name} {dx:.3f} {dy:.3f}")
        if kind == "wiggle":
            step = at + 0.1
            while step < at + length:
                jx, jy = dx + rnd.uniform(-0.3, 0.3), dy + rnd.uniform(-0.3, 0.3)
                lines.append(f"{step:.3f} move-on {name} {jx:.3f} {jy:.3f}")
                step += 0.1
        lines.append(f"{at + length:.3f} release")
        return at + length

    while t < end - 0.5:
        ways = WAYS_OUT[scene]
        way = ways[0] if len(ways) == 1 or rnd.random() < 0.75 else rnd.choice(ways[1:])
        lines.append(f"{t:.3f} tap {way}")
        t += rnd.uniform(0.2, 1.0)
        for _ in range(rnd.randint(1, 6)):
            if t >= end - 0.1:
                break
            aim = rnd.choices(["panel", "middle", "again"], [0.55, 0.3, 0.15])[0]
            if aim == "panel":
                t = press(t, PANEL, rnd.uniform(-PANEL_HALF[0], PANEL_HALF[0]),
                          rnd.uniform(-PANEL_HALF[1], PANEL_HALF[1]))
            elif aim == "middle":
                t = press(t, PANEL, rnd.uniform(-0.6, 0.6), rnd.uniform(-0.6, 0.6))
            else:
                t = press(t, way, rnd.uniform(-0.3, 0.3), rnd.uniform(-0.3, 0.3))
            t += rnd.uniform(0.1, 0.8)
        t += rnd.uniform(0.3, 3.0)
    return "\n".join(lines) + "\n"


def play(task):
    """One session: its ways out as (time, what) and the run's exit and stderr."""
    exe, scene, seconds, monkey, script = task
    command = [str(exe), "--scene", str(scene), "--seconds", str(seconds), "--trace", "-"]
    command += ["--monkey", str(monkey)] if script is None else ["--input", str(script)]
    p = subprocess.run(command, capture_output=True, text=True, timeout=600)
    out = []
    for line in p.stdout.splitlines():
        words = line.split()
        if len(words) >= 3 and words[1] == "url":
            out.append((float(words[0]), "store"))
        elif len(words) >= 4 and words[1] == "ad" and words[3] == "click-native":
            out.append((float(words[0]), "ad"))
    return out, p.returncode, p.stderr.strip()


def main():
    ap = tool_args.parser(__doc__)
    ap.add_argument("scenes", nargs="*", type=int, metavar="SCENE_INDEX",
                    help="scenes with a way out to play (0 13)")
    ap.add_argument("--sessions", type=int, default=200, help="sessions per scene (200)")
    ap.add_argument("--seconds", type=float, default=60, help="game seconds a session plays (60)")
    ap.add_argument("--seed", type=int, default=1, help="the first seed (1)")
    ap.add_argument("--jobs", type=int, default=None,
                    help="runs side by side (TW_JOBS, else the CPUs this process may use)")
    ap.add_argument("--exe", type=pathlib.Path, default=EXE, help="truck-workshop-headless")
    ap.add_argument("--monkey", action="store_true",
                    help="the project's monkey plays, not the toddler")
    ap.add_argument("--at-most", type=int, default=None, metavar="N",
                    help="fail when a scene's ways out are more than N")
    ap.add_argument("--write", type=pathlib.Path, default=None, metavar="DIR",
                    help="keep the input scripts in DIR")
    args = ap.parse_args()
    scenes = args.scenes or sorted(WAYS_OUT)
    for s in scenes:
        if s not in WAYS_OUT:
            sys.exit(f"scene {s} has no way out to aim at (scenes: {sorted(WAYS_OUT)})")
    if not args.exe.exists():
        sys.exit(f"{args.exe}: no such executable (build it, or give --exe)")
    jobs = args.jobs or tool_args.default_jobs()

    with tempfile.TemporaryDirectory(prefix="tw-toddler-") as temp:
        folder = args.write or pathlib.Path(temp)
        folder.mkdir(parents=True, exist_ok=True)
        tasks = []
        for scene in scenes:
            for n in range(args.sessions):
                script = None
                if not args.monkey:
                    script = folder / f"scene{scene}_session{n}.txt"
                    script.write_text(toddler_script(scene, args.seed, n, args.seconds))
                tasks.append((args.exe, scene, args.seconds, args.seed + n, script))
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(play, tasks))

    who = "monkey" if args.monkey else "toddler"
    failed = False
    print(f"{who}, {args.sessions} sessions of {args.seconds:g} s per scene, seed {args.seed}")
    print("scene  sessions  store  ad clicks  sessions out  left the scene")
    for scene in scenes:
        mine = [(t, r) for t, r in zip(tasks, results) if t[1] == scene]
        store = sum(1 for _, r in mine for _, what in r[0] if what == "store")
        ads = sum(1 for _, r in mine for _, what in r[0] if what == "ad")
        out = sum(1 for _, r in mine if r[0])
        # A toddler's press that lands on another button (play, home, replay) takes it to the
        # next scene, where the rest of its script names objects that are not there: the
        # session ends there, its ways out until then counted.
        left = [(t, r) for t, r in mine if t[4] and r[1] == 2 and "no object named" in r[2]]
        print(f"{scene:5}  {len(mine):8}  {store:5}  {ads:9}  {out:12}  {len(left):14}")
        for task, (ways, code, err) in mine:
            n = task[4].name if task[4] else f"--monkey {task[3]}"
            for when, what in ways:
                print(f"  scene {scene}, {n}: {'the store' if what == 'store' else 'the ad'} "
                      f"at {when:.3f} s")
            if code != 0 and (task, (ways, code, err)) not in left:
                failed = True
                print(f"  scene {scene}, {n}: the run exited {code}: {err}")
        if args.at_most is not None and store + ads > args.at_most:
            failed = True
            print(f"  scene {scene}: {store + ads} ways out, more than {args.at_most}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
