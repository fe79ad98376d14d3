#pragma once
// The scene file format as data: each part of a file ("object", "sprite", ...) with its fields,
// and for each field its kind, range, default and meaning. The loader reads every field through
// these tables, and `tw-scene-format` writes scenes/scene.schema.json and scenes/scene_format.md
// from them (python3 tools/scene_schema.py), so the game, the editors' schema and the
// description cannot disagree.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tw::format {

// Sizes no real scene comes near (the largest has 32 objects, 12 colliders, parents 2 deep and
// 6.4 kB); past them a file is refused, naming it, before it can cost the game its memory or its
// frames. A collider's body meets every other on its spot, so colliders cost by pairs.
inline constexpr std::size_t kMaxObjects = 10000;      // objects in a scene, included ones too
inline constexpr std::size_t kMaxColliders = 256;      // objects with a collider in a scene
inline constexpr std::size_t kMaxParentDepth = 64;     // parents above any object
inline constexpr std::size_t kMaxFileBytes = 1 << 20;  // one scene or included file
inline constexpr int kMaxSceneIndex = 1000000;         // the NN of a scene file's name

enum class Kind {
    Flag,        // true or false
    Number,      // within [lo, hi] (above lo when aboveLo)
    Whole,       // a whole number within [lo, hi]
    Text,        // any text
    Name,        // text that must not be empty
    Image,       // a file under assets/art/ (may be left out unless required)
    Sound,       // a file under assets/sounds/
    Choice,      // one of `choices`; the first is the default
    Vec2,        // [x, y], each within [lo, hi]
    Vec3,        // [x, y] or [x, y, z], each within [lo, hi]; a missing z keeps the default
    Color,       // [r, g, b] or [r, g, b, a], each within [lo, hi]; alpha defaults to 1
    Part,        // another part of the file, named by `part`
    Images,      // a list of at least one image
    ImageMap,    // sprite name -> image
    Objects,     // the list of objects (at most kMaxObjects)
    Paths,       // tween paths: name -> a list of points, each within [lo, hi]
    Include,     // a file under scenes/, or a list of them
    Behaviours,  // a list of behaviours: a type name, or a "behaviour" part
    Settings,    // a behaviour's fields: name -> a number within [lo, hi], true/false or text
};

struct Field {
    std::string_view key;
    Kind kind;
    std::string_view about;       // what it is, for people
    double lo = 0, hi = 0;        // numbers, and each number of a list
    std::array<double, 4> def{};  // the default of a Flag, Number, Whole or list of numbers
    bool required = false;
    bool aboveLo = false;                     // lo itself is refused
    std::string_view part{};                  // Kind::Part: the part it holds
    std::vector<std::string_view> choices{};  // Kind::Choice
};

struct Part {
    std::string_view name;
    std::string_view about;
    std::vector<Field> fields;
    const Field* find(std::string_view key) const;
};

// Every part, the file's top ("scene", "common" for an included file) first.
const std::vector<Part>& parts();
// The part of that name; a name the format lacks is a programming error (std::logic_error).
const Part& part(std::string_view name);

// scenes/scene.schema.json as compact JSON text (the formatter gives it the house layout).
std::string schemaJson();
// scenes/scene_format.md: the format described for people, every field with its range and
// default.
std::string describe();
// A number as the messages, the schema and the description write it: 0.1, 1000, 1e+06.
std::string number(double v);

}  // namespace tw::format
