#!/usr/bin/env python3
"""Splits the page's data in two packages: the first, fetched with the page and there before its
first frame, and the later one, fetched in the background once the first frame is drawn.

    python3 web/split_data.py SOURCE_DIR FIRST_SCENES FIRST_DIR LATER_DIR

FIRST_SCENES is a comma-separated list of scene indices (the menu and the loading scene it
leads to). A picture or sound that a later scene names and no first scene does goes into the
later package; everything else goes first: every scene file (the game checks them all when it
starts), the font, and the art the code draws by name (the turn picture, the ad card's). A
sound the first scenes only ever play as a loop (the menu's music) goes later all the same and
holds no scene up: nothing is heard before the first touch, and the game starts a loop whose
file comes late once it is in (its share of the first package was the biggest). The
folders are laid out as the data folder is (scenes/, assets/art/, ...), the web font under the
whole font's name. FIRST_DIR/later.txt lists what is on its way: a line "scene N" for each scene
that names a later file (its load waits until they are in), and "file PATH BYTES" for each of
them. Exits 2 naming the file for a scene file that is no JSON.
"""
import json
import os
import re
import shutil
import sys

ASSET_FOLDERS = ("assets/art", "assets/sounds")
WEB_FONT = ("assets/fonts/DejaVuSans-Bold-web.ttf", "assets/fonts/DejaVuSans-Bold.ttf")


def strings_in(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings_in(item)
    elif isinstance(value, dict):
        for item in value.values():
            yield from strings_in(item)


def loop_clips(value):
    """The clip of every audio source in a scene file that loops, once for each."""
    if isinstance(value, list):
        for item in value:
            yield from loop_clips(item)
    elif isinstance(value, dict):
        audio = value.get("audio")
        if isinstance(audio, dict) and audio.get("loop") is True and isinstance(audio.get("clip"), str):
            yield audio["clip"]
        for item in value.values():
            yield from loop_clips(item)


def read_scene(source, path, seen, loops=None):
    """The strings of a scene file and of every file it includes (paths under scenes/). With
    `loops` (a dict), counts there how often each string is written, and how often as the clip
    of a looping audio source (negative)."""
    if path in seen:
        return set()
    seen.add(path)
    full = os.path.join(source, "scenes", path)
    try:
        with open(full, encoding="utf-8") as f:
            scene = json.load(f)
    except (OSError, ValueError) as e:
        print(f"scenes/{path}: {e}", file=sys.stderr)
        sys.exit(2)
    names = set(strings_in(scene))
    if loops is not None:
        for name in strings_in(scene):
            loops[name] = loops.get(name, 0) + 1
        for clip in loop_clips(scene):
            loops[clip] -= 1
    includes = scene.get("include", []) if isinstance(scene, dict) else []
    for include in includes if isinstance(includes, list) else []:
        if isinstance(include, str):
            names |= read_scene(source, include, seen, loops)
    return names


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source, first_list, first_dir, later_dir = sys.argv[1:]
    first_scenes = {int(i) for i in first_list.split(",")}
    assets = {}  # a name as scenes write it ("cloth.svg") -> its path in the data
    for folder in ASSET_FOLDERS:
        for name in sorted(os.listdir(os.path.join(source, folder))):
            if not name.endswith(".md"):
                assets[name] = f"{folder}/{name}"

    scenes = {}
    uses = {}  # in the first scenes: a name -> how often it is written other than as a loop's clip
    for name in sorted(os.listdir(os.path.join(source, "scenes"))):
        m = re.fullmatch(r"(\d+)_.*\.json", name)
        if m:
            index = int(m.group(1))
            names = read_scene(source, name, set(), uses if index in first_scenes else None)
            scenes[index] = (name, names & assets.keys())
    needed_first = set().union(*(names for i, (_, names) in scenes.items() if i in first_scenes))
    late_loops = {assets[n] for n in needed_first
                  if assets[n].startswith("assets/sounds/") and uses.get(n) == 0}
    later = sorted({assets[n] for n in set().union(*(names for _, names in scenes.values()))
                    - needed_first} | late_loops)
    waiting = sorted(i for i, (_, names) in scenes.items()
                     if any(assets[n] in later and assets[n] not in late_loops for n in names))

    for out in (first_dir, later_dir):
        shutil.rmtree(out, ignore_errors=True)
    def put(path, out, as_path=None):
        target = os.path.join(out, as_path or path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(source, path), target)

    for root, _, files in os.walk(os.path.join(source, "scenes")):
        for name in files:
            if name.endswith(".json") and not name.endswith(".schema.json"):
                put(os.path.relpath(os.path.join(root, name), source), first_dir)
    for path in assets.values():
        put(path, later_dir if path in later else first_dir)
    put(WEB_FONT[0], first_dir, WEB_FONT[1])
    os.makedirs(later_dir, exist_ok=True)

    with open(os.path.join(first_dir, "later.txt"), "w", encoding="utf-8") as f:
        f.write("# The page's second data package: these scenes wait for these files.\n")
        for i in waiting:
            f.write(f"scene {i}\n")
        for path in later:
            f.write(f"file {path} {os.path.getsize(os.path.join(source, path))}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
