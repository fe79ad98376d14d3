/*
 * Holds the scene format as one table of parts and fields, and writes both the JSON schema and the
 * Markdown description from it. makeParts builds the table, parts() shares it, and part() and
 * Part::find look things up in it. schemaJson turns the parts into schemas through partSchema and
 * schemaOf, while describe prints the same rows through kindText, rangeText and defaultText. For
 * these two outputs a new field needs only a row in the table, but a new kind also needs a place
 * in the switches of those functions.
 */
#include <tw/scene_format.hpp>

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace tw::format {

namespace {

// World units: the design area is about 11 by 6; nothing sensible lies a thousand units away.
constexpr double kWorld = 1000;
constexpr double kDegrees = 1e6;  // rotations may wind many turns
// Bounds sizes and scales alike; a size starts at 0, while a scale may be negative, which mirrors.
constexpr double kSize = 1000;
constexpr double kColor = 1000;      // a tint is stored unclamped (an alpha of 1.5 fades later)
constexpr double kFieldLimit = 1e9;  // any number a behaviour field takes; a Field may narrow it
// Also the default scale, for which only the first three numbers are used.
constexpr std::array<double, 4> kWhite{1, 1, 1, 1};

const std::string_view kSchemaAbout = "the schema, for editors; the game ignores it";
// Refuses a leading slash, a drive letter, a backslash anywhere and .. as a whole path component:
// common/workshop.json matches, ../x.json and C:x.json do not, while a..b.json does, as its dots
// are part of a name.
const std::string_view kIncludePattern =
    R"(^(?![/\\])(?!.*(^|/)\.\.(/|$))(?![A-Za-z]:)[^\\]*\.json$)";

// One maker per kind of field, so that each table row reads as what it says.
using Def = std::array<double, 4>;
// The default goes into the number array as 1 or 0, and the functions below test it with != 0.
Field flag(std::string_view key, bool def, std::string_view about = {}) {
    return {.key = key, .kind = Kind::Flag, .about = about, .def = {def ? 1.0 : 0.0}};
}
// Nothing here compares the default with the range, so a row has to keep def between lo and hi
// itself.
Field num(std::string_view key, double lo, double hi, double def, std::string_view about = {}) {
    return {.key = key, .kind = Kind::Number, .about = about, .lo = lo, .hi = hi, .def = {def}};
}
// The default must be a whole number too: the schema casts it to an integer and would drop a
// fraction.
Field whole(std::string_view key, double lo, double hi, double def, std::string_view about = {}) {
    return {.key = key, .kind = Kind::Whole, .about = about, .lo = lo, .hi = hi, .def = {def}};
}
// One pair of bounds serves each number of the list, and def holds up to four values; those left
// out are 0.
Field list(std::string_view key, Kind kind, double lo, double hi, Def def,
           std::string_view about = {}) {
    return {.key = key, .kind = kind, .about = about, .lo = lo, .hi = hi, .def = def};
}
Field color(std::string_view key, Def def, std::string_view about = {}) {
    return list(key, Kind::Color, -kColor, kColor, def, about);
}
// Leaves the bounds and the default as Field declares them, for kinds whose schema does not use
// them.
Field other(std::string_view key, Kind kind, std::string_view about = {}) {
    return {.key = key, .kind = kind, .about = about};
}
// The key doubles as the name of the part, so a part of exactly that name must stand in the table,
// or the schema's reference leads nowhere.
Field holds(std::string_view key, std::string_view about) {
    return {.key = key, .kind = Kind::Part, .about = about, .part = key};
}
// Takes the field by value, so it can wrap another maker in a table row.
Field required(Field f) {
    f.required = true;
    return f;
}

// The order of the rows is the order of the keys in the schema and of the sections and lines in
// the description. A part with an empty text gets no description in either.
std::vector<Part> makeParts() {
    using K = Kind;
    return {
        {"scene",
         "scenes/NN_name.json: the objects of one scene index",
         {
             other("$schema", K::Text, kSchemaAbout),
             other("include", K::Include,
                   "files under scenes/ (such as common/workshop.json) whose objects and paths "
                   "this scene takes in"),
             required(other("objects", K::Objects,
                            "the scene's objects, drawn and updated in this order")),
             list("paths", K::Paths, -kWorld, kWorld, {},
                  "tween paths: name -> points; they replace included paths of the same name"),
         }},
        {"common",
         "a file under scenes/common/ that scenes include; it includes no others",
         {
             other("$schema", K::Text, kSchemaAbout),
             other("objects", K::Objects, "stock objects for the scenes that include the file"),
             list("paths", K::Paths, -kWorld, kWorld, {}, "tween paths: name -> points"),
         }},
        {"object",
         "an object; naming an included object takes it here with these keys over its own (null "
         "removes a key)",
         {
             required(other("name", K::Name, "unique in the scene; behaviours find objects by it")),
             other("tag", K::Text, "a group name, for findTagged"),
             flag("active", true, "false: the object starts inactive (not drawn, no updates)"),
             list("position", K::Vec3, -kWorld, kWorld, {}, "local position in world units"),
             list("rotation", K::Vec3, -kDegrees, kDegrees, {},
                  "local Euler angles in degrees, never wrapped"),
             list("scale", K::Vec3, -kSize, kSize, kWhite, "local scale"),
             other("parent", K::Text, "the name of another object of the scene"),
             holds("sprite", "an SVG picture with a tint"),
             holds("collider", "a box for triggers and the pointer"),
             holds("body", "the collider's body (needs a collider)"),
             holds("audio", "a sound source"),
             holds("particles", "a particle emitter"),
             holds("button", "a toolkit button"),
             holds("animator", "plays frames on the sprite (needs a sprite)"),
             holds("text", "a text widget"),
             holds("image", "an image widget"),
             other("behaviours", K::Behaviours, "behaviours attached to the object, in order"),
         }},
        {"sprite",
         "",
         {
             required(other("image", K::Image, "a file under assets/art/")),
             color("color", kWhite, "tint, normally 0..1 (drawing clamps)"),
             whole("order", -10000, 10000, 0, "draw order; higher draws on top and is hit first"),
             flag("visible", true, "renderer on"),
             list("size", K::Vec2, 0, kSize, {}, "world size; 0 0 is the image's own size"),
             other("collection", K::ImageMap, "sprite name -> image under assets/art/"),
         }},
        {"collider",
         "",
         {
             [] {
                 // The maker has no parameter for an open lower bound, so the row is built by a
                 // function called on the spot: the schema refuses a width of 0 and takes 0.001.
                 Field size = list("size", K::Vec2, 0, kSize, {1, 1}, "world size");
                 size.aboveLo = true;
                 return size;
             }(),
             list("offset", K::Vec2, -kWorld, kWorld, {}, "from the object, scaled with it"),
             flag("trigger", false, "a trigger raises enter, stay and exit"),
             flag("enabled", true),
         }},
        {"body",
         "",
         {
             [] {
                 // The first choice is also the default, so putting dynamic first would change
                 // what a body without a type is said to be.
                 Field type = other("type", K::Choice);
                 type.choices = {"kinematic", "dynamic"};
                 return type;
             }(),
             flag("asleep", false, "created asleep"),
         }},
        {"audio",
         "",
         {
             required(other("clip", K::Sound, "a file under assets/sounds/")),
             flag("loop", false),
             flag("playOnStart", false),
             num("volume", 0, 1, 1),
             flag("music", false, "played on the music channel"),
         }},
        {"particles",
         "",
         {
             flag("playOnStart", false),
             num("rate", 0, 10000, 30, "particles per second while playing"),
             whole("burst", 0, 10000, 0, "particles at once when play starts"),
             num("duration", 0.001, 3600, 1, "seconds of emission per play, unless looping"),
             flag("loop", false),
             num("lifetime", 0.001, 60, 1, "seconds"),
             num("speed", 0, kWorld, 2, "world units per second"),
             num("spread", 0, 360, 360, "degrees around the direction"),
             num("direction", -3600, 3600, 90, "degrees, 90 is up"),
             num("gravity", -kWorld, kWorld, 0, "world units per second squared, downwards"),
             num("sizeStart", 0, 100, 0.2, "world units"),
             num("sizeEnd", 0, 100, 0.05, "world units"),
             color("colorStart", kWhite),
             color("colorEnd", {1, 1, 1, 0}),
             other("image", K::Image, "a file under assets/art/; a soft dot when absent"),
         }},
        {"button",
         "",
         {
             other("target", K::Text,
                   "the object whose behaviour is called; this object when absent"),
             required(other("behaviour", K::Name, "a behaviour type")),
             required(other("method", K::Name, "a button method of that behaviour")),
             other("argument", K::Text, "text for a method that takes text"),
             flag("enabled", true),
         }},
        {"animator",
         "",
         {
             required(other("frames", K::Images, "images under assets/art/, in order")),
             num("fps", 0.1, 240, 12, "frames per second"),
             flag("loop", false),
             flag("playOnStart", false),
         }},
        {"text",
         "",
         {
             other("text", K::Text),
             color("color", kWhite),
             num("size", 0.01, 100, 0.5, "line height in world units"),
             list("box", K::Vec2, 0, kSize, {0, 0},
                  "the panel it stays inside, world units: wrapped at its width, set smaller "
                  "if need be; none when absent"),
         }},
        {"image",
         "",
         {
             other("texture", K::Image, "a file under assets/art/"),
             color("color", kWhite),
             list("size", K::Vec2, 0, kSize, {1, 1}, "world size"),
         }},
        {"behaviour",
         "a behaviour type with its settings",
         {
             required(other("type", K::Name, "a registered behaviour type")),
             flag("enabled", true),
             list("fields", K::Settings, -kFieldLimit, kFieldLimit, {},
                  "the behaviour's public fields; a behaviour may narrow a number's range"),
         }},
    };
}

using nlohmann::json;
using nlohmann::ordered_json;

// Draft-07 writes an open bound as a number of its own in exclusiveMinimum, in place of minimum:
// the collider's size gets exclusiveMinimum 0 and maximum 1000.
ordered_json numberItem(const Field& f) {
    ordered_json n{{"type", "number"}};
    if (f.aboveLo)
        n["exclusiveMinimum"] = f.lo;
    else
        n["minimum"] = f.lo;
    n["maximum"] = f.hi;
    return n;
}

// least and most differ where the last number may be left out, such as a z or an alpha.
ordered_json numbers(const Field& f, int least, int most) {
    ordered_json a{
        {"type", "array"}, {"items", numberItem(f)}, {"minItems", least}, {"maxItems", most}};
    // Takes the longest form as the default, so a scale gets [1, 1, 1] and a collider's size [1,
    // 1]; most must not exceed the four numbers def holds.
    std::vector<double> def(f.def.begin(), f.def.begin() + most);
    a["default"] = def;
    return a;
}

// Shared by the two forms of Include, the single name and the list, so both hold names to the same
// pattern.
ordered_json includeName() {
    return {{"type", "string"}, {"pattern", std::string(kIncludePattern)}};
}

// Each case assigns the whole of s, so the description, which goes for any kind, is added after
// the switch. A kind without a case would come out with no type at all.
ordered_json schemaOf(const Field& f) {
    ordered_json s;
    switch (f.kind) {
        case Kind::Flag:
            s = {{"type", "boolean"}, {"default", f.def[0] != 0}};
            break;
        case Kind::Number:
            s = numberItem(f);
            s["default"] = f.def[0];
            break;
        case Kind::Whole:
            // The cast makes the default an integer in the JSON, 0 and not 0.0.
            s = {{"type", "integer"},
                 {"minimum", f.lo},
                 {"maximum", f.hi},
                 {"default", static_cast<long long>(f.def[0])}};
            break;
        case Kind::Text:
            s = {{"type", "string"}};
            break;
        case Kind::Name:
        case Kind::Sound:
            s = {{"type", "string"}, {"minLength", 1}};
            break;
        case Kind::Image:
            s = {{"type", "string"}};
            // An optional image may be the empty string; a required one, such as a sprite's, may
            // not.
            if (f.required) s["minLength"] = 1;
            break;
        case Kind::Choice:
            s = {{"enum", std::vector<std::string>(f.choices.begin(), f.choices.end())},
                 {"default", std::string(f.choices.front())}};
            break;
        case Kind::Vec2:
            s = numbers(f, 2, 2);
            break;
        case Kind::Vec3:
            s = numbers(f, 2, 3);
            break;
        case Kind::Color:
            s = numbers(f, 3, 4);
            break;
        case Kind::Part:
            // Points at the definition that schemaJson writes under the same name.
            s = {{"$ref", "#/definitions/" + std::string(f.part)}};
            break;
        case Kind::Images:
            s = {{"type", "array"}, {"minItems", 1}, {"items", {{"type", "string"}}}};
            break;
        case Kind::ImageMap:
            s = {{"type", "object"}, {"additionalProperties", {{"type", "string"}}}};
            break;
        case Kind::Objects:
            s = {{"type", "array"},
                 {"maxItems", kMaxObjects},
                 {"items", {{"$ref", "#/definitions/object"}}}};
            break;
        case Kind::Paths: {
            // The bounds of the paths field apply to each coordinate of a point.
            Field point = f;
            point.def = {};
            s = {{"type", "object"},
                 {"additionalProperties",
                  {{"type", "array"}, {"minItems", 1}, {"items", numbers(point, 2, 3)}}}};
            // numbers writes a default in any case, but a point inside a path has none, so it is
            // taken out again.
            s["additionalProperties"]["items"].erase("default");
            break;
        }
        case Kind::Include:
            // A value is either a string or an array, so no more than one of the two forms can
            // match, as oneOf demands.
            s = {{"oneOf", {includeName(), {{"type", "array"}, {"items", includeName()}}}}};
            break;
        case Kind::Behaviours:
            // The definition named here takes a bare type name as well, since schemaJson widens
            // it.
            s = {{"type", "array"}, {"items", {{"$ref", "#/definitions/behaviour"}}}};
            break;
        case Kind::Settings:
            // The keys are free, as they depend on the behaviour type, and the numbers get only
            // the wide general bounds; a range narrowed by one behaviour does not show in the
            // schema.
            s = {{"type", "object"},
                 {"additionalProperties",
                  {{"oneOf", {numberItem(f), {{"type", "boolean"}}, {{"type", "string"}}}}}}};
            break;
    }
    if (!f.about.empty()) s["description"] = std::string(f.about);
    return s;
}

ordered_json partSchema(const Part& p) {
    // Forbidding other keys lets an editor mark a misspelled one.
    ordered_json s{{"type", "object"}, {"additionalProperties", false}};
    // Starts as an empty object because a default-constructed value is null and would be written
    // so for a part without fields.
    ordered_json properties = ordered_json::object();
    std::vector<std::string> required;
    for (const Field& f : p.fields) {
        properties[std::string(f.key)] = schemaOf(f);
        if (f.required) required.emplace_back(f.key);
    }
    s["properties"] = properties;
    if (!required.empty()) s["required"] = required;
    if (!p.about.empty()) s["description"] = std::string(p.about);
    return s;
}

// Used by both the schema and the description, so the two name the same limits.
std::string limitsText() {
    std::ostringstream o;
    o << "A scene holds at most " << kMaxObjects << " objects (its included ones too), at most "
      << kMaxColliders << " of them with a collider, and no object has more than "
      << kMaxParentDepth << " parents above it; a scene or included file is at most "
      << kMaxFileBytes << " bytes. The game refuses a file past any of these.";
    return o.str();
}

std::string kindText(const Field& f) {
    switch (f.kind) {
        case Kind::Flag:
            return "true/false";
        case Kind::Number:
            return "number";
        case Kind::Whole:
            return "whole number";
        case Kind::Text:
            return "text";
        case Kind::Name:
            return "text, not empty";
        case Kind::Image:
            return "image";
        case Kind::Sound:
            return "sound";
        case Kind::Choice: {
            std::string s;
            for (std::string_view c : f.choices)
                s += (s.empty() ? "" : " | ") + ("`" + std::string(c) + "`");
            return s;
        }
        case Kind::Vec2:
            return "[x, y]";
        case Kind::Vec3:
            return "[x, y] or [x, y, z]";
        case Kind::Color:
            return "[r, g, b] or [r, g, b, a]";
        case Kind::Part:
            return "`" + std::string(f.part) + "` part";
        case Kind::Images:
            return "list of images";
        case Kind::ImageMap:
            return "name -> image";
        case Kind::Objects:
            return "list of `object` parts";
        case Kind::Paths:
            return "name -> list of [x, y] or [x, y, z]";
        case Kind::Include:
            return "file name or list of them";
        case Kind::Behaviours:
            return "list of type names or `behaviour` parts";
        case Kind::Settings:
            return "name -> number, true/false or text";
    }
    return "";
}

// A new kind with bounds has to be listed here, since the default label gives it an empty cell
// without notice.
std::string rangeText(const Field& f) {
    switch (f.kind) {
        case Kind::Number:
        case Kind::Whole:
        case Kind::Vec2:
        case Kind::Vec3:
        case Kind::Color:
        case Kind::Paths:
        case Kind::Settings:
            // Gives "-1000 to 1000" for a position and "above 0 to 1000" for a collider's size.
            return (f.aboveLo ? "above " : "") + number(f.lo) + " to " + number(f.hi);
        case Kind::Objects:
            return "at most " + std::to_string(kMaxObjects);
        default:
            return "";
    }
}

// Prints as many numbers as the longest form of the kind takes, matching the default in the
// schema: a scale shows [1, 1, 1], a white colour [1, 1, 1, 1].
std::string defaultText(const Field& f) {
    auto list = [&](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i)
            s += (i ? ", " : "") + number(f.def[static_cast<std::size_t>(i)]);
        return s + "]";
    };
    switch (f.kind) {
        case Kind::Flag:
            return f.def[0] != 0 ? "true" : "false";
        case Kind::Number:
        case Kind::Whole:
            return number(f.def[0]);
        case Kind::Choice:
            return "`" + std::string(f.choices.front()) + "`";
        case Kind::Vec2:
            return list(2);
        case Kind::Vec3:
            return list(3);
        case Kind::Color:
            return list(4);
        // Kinds such as names, parts and lists of objects have no default, which leaves the cell
        // empty.
        default:
            return "";
    }
}

}  // namespace

std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Returns null for an unknown key; the pointer leads into fields and holds only as long as the
// part does.
const Field* Part::find(std::string_view key) const {
    for (const Field& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

const std::vector<Part>& parts() {
    // Built on the first call and kept to the end of the program, so references to its parts stay
    // valid.
    static const std::vector<Part> all = makeParts();
    return all;
}

// A part's name comes from the code, as in schemaJson, so an unknown one throws a logic error,
// where Part::find returns null for a key.
const Part& part(std::string_view name) {
    for (const Part& p : parts())
        if (p.name == name) return p;
    throw std::logic_error("the scene format has no part " + std::string(name));
}

std::string schemaJson() {
    ordered_json schema{{"$schema", "http://json-schema.org/draft-07/schema#"},
                        {"title", "Truck Workshop scene file"}};
    ordered_json top = partSchema(part("scene"));
    top["description"] = std::string(part("scene").about) +
                         ". scenes/scene_format.md describes the format. " + limitsText();
    // The scene part's keys are copied to the root, so a scene file is checked against the schema
    // itself. ordered_json keeps the order of insertion, which leaves $schema and title on top.
    for (auto& [key, value] : top.items()) schema[key] = value;
    ordered_json definitions = ordered_json::object();
    // The loop stores the plain schema of a behaviour, and the assignment after it wraps that in
    // the choice between a name and an object, so the loop has to run first.
    for (const Part& p : parts())
        if (p.name != "scene") definitions[std::string(p.name)] = partSchema(p);
    // A behaviour is its type's name, or the type with its settings.
    definitions["behaviour"] = {
        {"description", "a behaviour type, or the type with its settings"},
        {"oneOf", {{{"type", "string"}, {"minLength", 1}}, definitions["behaviour"]}}};
    schema["definitions"] = definitions;
    // For the project's tools (the fault sweep); editors ignore a keyword they do not know.
    schema["x-limits"] = {{"objects", kMaxObjects},
                          {"colliders", kMaxColliders},
                          {"parentDepth", kMaxParentDepth},
                          {"fileBytes", kMaxFileBytes}};
    // Without an indent, dump gives the whole schema on one line.
    return schema.dump();
}

std::string describe() {
    std::ostringstream o;
    o << "# Scene files\n\n"
         "Written by `python3 tools/scene_schema.py` from the loader's field tables "
         "(`engine/src/scene_format.cpp`); edit those, not this file.\n\n"
         "`scenes/NN_name.json` holds the objects of scene index NN. Every file is read and "
         "checked when the game starts, so a broken scene stops the game before it shows "
         "anything, with a message naming the file, the object and the field. "
         "`scenes/scene.schema.json` says the same for editors (each file names it with "
         "`\"$schema\"`), and `python3 tools/format_scenes.py` writes a file in the house "
         "layout.\n\n"
      << limitsText()
      << "\n\n"
         "Includes share the stock objects every stage repeats. An included file lives under "
         "`scenes/` (`scenes/common/` by convention, which the catalog never takes for a scene "
         "index), is named by a path relative to `scenes/` (never absolute, never through "
         "`..`), holds `objects` and `paths` and includes nothing itself. Its objects join the "
         "scene ahead of the file's own, in include order; an object of the file with the name "
         "of an included object is that object with the file's keys merged over it (objects "
         "merge key by key, anything else is replaced, null removes a key), and it stands where "
         "the file lists it: `{ \"name\": \"taskparticles\", \"position\": [1, 0] }` moves the "
         "stock particles; `{ \"name\": \"itemcome\" }` only places the stock sound there. The "
         "file's own paths replace included paths of the same name.\n\n"
         "A behaviour's numeric field may narrow its range on its declaration "
         "(`{\"maxtime\", &maxtime, 1, 600}`). Images are named as files under `assets/art/`, "
         "sounds under `assets/sounds/`, and each must be there.\n";
    for (const Part& p : parts()) {
        o << "\n## `" << p.name << "`\n\n";
        // The about texts of the parts carry no full stop of their own; it is added here, and in
        // schemaJson before the next sentence.
        if (!p.about.empty()) o << p.about << ".\n\n";
        // The columns named here must keep the order in which the loop below writes its cells.
        o << "| key | kind | range | default | what it is |\n"
             "| --- | --- | --- | --- | --- |\n";
        for (const Field& f : p.fields)
            o << "| `" << f.key << "`" << (f.required ? " (required)" : "") << " | " << kindText(f)
              << " | " << rangeText(f) << " | " << defaultText(f) << " | " << f.about << " |\n";
    }
    return o.str();
}

}  // namespace tw::format
