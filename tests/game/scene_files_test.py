#!/usr/bin/env python3
"""Checks the scene files as text: every file is in the formatter's layout, and every scene and
common file is valid under scenes/scene.schema.json. Also checks the formatter itself on the old
copies of the game scenes (tests/fixtures/scene_reformat/before): it keeps every value and its kind, and a second run changes nothing."""
import json
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import format_scenes  # noqa: E402
import jsonschema  # noqa: E402


def typed(value):
    """The value with each number's kind kept, so 1 and 1.0 differ as they do to the loader."""
    if isinstance(value, dict):
        return {k: typed(v) for k, v in value.items()}
    if isinstance(value, list):
        return [typed(v) for v in value]
    return (type(value).__name__, value)


class SceneFiles(unittest.TestCase):
    def scene_files(self):
        return [f for f in sorted((ROOT / "scenes").rglob("*.json")) if f.name != "scene.schema.json"]

    def test_every_file_is_in_the_layout(self):
        for f in sorted((ROOT / "scenes").rglob("*.json")):
            with self.subTest(file=str(f.relative_to(ROOT))):
                text = f.read_text()
                self.assertEqual(format_scenes.format_text(text), text,
                                 "run python3 tools/format_scenes.py")

    def test_every_file_is_valid_under_the_schema(self):
        schema = json.loads((ROOT / "scenes" / "scene.schema.json").read_text())
        jsonschema.Draft7Validator.check_schema(schema)
        scene = jsonschema.Draft7Validator(schema)
        common = jsonschema.Draft7Validator(
            {**schema["definitions"]["common"], "definitions": schema["definitions"]})
        files = self.scene_files()
        self.assertGreaterEqual(len(files), 5)
        for f in files:
            with self.subTest(file=str(f.relative_to(ROOT))):
                validator = common if f.parent.name == "common" else scene
                errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
                          for e in validator.iter_errors(json.loads(f.read_text()))]
                self.assertEqual(errors, [])

    def test_every_sound_is_played_by_some_scene(self):
        used = set()
        for f in self.scene_files():
            for obj in json.loads(f.read_text()).get("objects", []):
                if "clip" in obj.get("audio", {}):
                    used.add(obj["audio"]["clip"])
        files = {f.name for f in (ROOT / "assets" / "sounds").glob("*.ogg")}
        self.assertEqual(sorted(files - used), [], "sounds no scene plays: use them or remove them")

    def test_the_schema_refuses_what_the_loader_refuses(self):
        schema = json.loads((ROOT / "scenes" / "scene.schema.json").read_text())
        v = jsonschema.Draft7Validator(schema)
        for bad in [{"objects": [{"tag": "x"}]},
                    {"objects": [{"name": "a", "colour": 1}]},
                    {"objects": [{"name": "a", "position": [1]}]},
                    {"objects": [{"name": "a", "sprite": {"image": "a.svg", "order": 1.5}}]},
                    {"objects": [], "include": "../x.json"},
                    {"objects": [], "include": "/abs/x.json"},
                    {"objects": [], "include": ["common/ok.json", "common/../../x.json"]}]:
            with self.subTest(bad=bad):
                self.assertTrue(list(v.iter_errors(bad)))
        self.assertEqual(list(v.iter_errors({"objects": [], "include": ["common/ok.json"]})), [])

    def test_the_schema_holds_the_loaders_ranges(self):
        """An editor refuses the numbers the game refuses: the schema is written from the
        loader's field tables (tools/scene_schema.py), ranges included."""
        v = jsonschema.Draft7Validator(json.loads((ROOT / "scenes" / "scene.schema.json").read_text()))
        animated = {"name": "a", "sprite": {"image": "a.svg"}, "animator": {"frames": ["a.svg"]}}
        for animator, ok in [({"fps": 0}, False), ({"fps": 0.09}, False), ({"fps": 0.1}, True),
                             ({"fps": 240}, True), ({"fps": 241}, False)]:
            with self.subTest(animator=animator):
                scene = {"objects": [{**animated, "animator": {**animated["animator"], **animator}}]}
                self.assertEqual(not list(v.iter_errors(scene)), ok)
        for part, ok in [({"particles": {"rate": 10000}}, True),
                         ({"particles": {"rate": 10001}}, False),
                         ({"collider": {"size": [0, 1]}}, False),
                         ({"position": [1001, 0]}, False),
                         ({"behaviours": [{"type": "x", "fields": {"n": 2e9}}]}, False)]:
            with self.subTest(part=part):
                self.assertEqual(not list(v.iter_errors({"objects": [{"name": "a", **part}]})), ok)
        self.assertIn("at most 256 of them with a collider", v.schema["description"])
        self.assertEqual(v.schema["properties"]["objects"]["maxItems"], 10000)

    def test_the_formatter_keeps_every_value_and_is_stable(self):
        for f in sorted((ROOT / "tests" / "fixtures" / "scene_reformat" / "before").glob("*.json")):
            with self.subTest(file=f.name):
                text = f.read_text()
                once = format_scenes.format_text(text)
                self.assertEqual(typed(json.loads(once)), typed(json.loads(text)))
                self.assertEqual(format_scenes.format_text(once), once)
                self.assertIn('"position": [', once)
                for line in once.splitlines():
                    self.assertLessEqual(len(line), format_scenes.WIDTH, line)

    def test_the_formatter_refuses_what_is_not_json(self):
        for text in ['{"a": NaN}', '{"a": [1,', '{"a": Infinity}']:
            with self.subTest(text=text), self.assertRaises(json.JSONDecodeError):
                format_scenes.format_text(text)


if __name__ == "__main__":
    unittest.main()
