#include <tw/scene_format.hpp>

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace tw::format {

namespace {

// World units: the design area is about 11 by 6; nothing sensible lies a thousand units away.
constexpr double kWorld = 1000;
constexpr double kDegrees = 1e6;  // rotations may wind many turns
constexpr double kSize = 1000;
constexpr double kColor = 1000;      // a tint is stored unclamped (an alpha of 1.5 fades later)
constexpr double kFieldLimit = 1e9;  // any number a behaviour field takes; a Field may narrow it
constexpr std::array<double, 4> kWhite{1, 1, 1, 1};

const std::string_view kSchemaAbout = "the schema, for editors; the game ignores it";
const std::string_view kIncludePattern = R"(^(?![/\\])(?!.*(^|/)\.\.(/|$))(?![A-Za-z]:)[^\\]*\.json$)";

std::vector<Part> makeParts() {
    using K = Kind;
    return {
        {"scene",
         "scenes/NN_name.json: the objects of one scene index",
         {
             {"$schema", K::Text, kSchemaAbout},
             {"include", K::Include,
              "files under scenes/ (such as common/workshop.json) whose objects and paths this "
              "scene takes in"},
             {"objects", K::Objects, "the scene's objects, drawn and updated in this order", 0, 0,
              {}, true},
             {"paths", K::Paths, "tween paths: name -> points; they replace included paths of "
                                 "the same name", -kWorld, kWorld},
         }},
        {"common",
         "a file under scenes/common/ that scenes include; it includes no others",
         {
             {"$schema", K::Text, kSchemaAbout},
             {"objects", K::Objects, "stock objects for the scenes that include the file"},
             {"paths", K::Paths, "tween paths: name -> points", -kWorld, kWorld},
         }},
        {"object",
         "an object; naming an included object takes it here with these keys over its own (null "
         "removes a key)",
         {
             {"name", K::Name, "unique in the scene; behaviours find objects by it", 0, 0, {},
              true},
             {"tag", K::Text, "a group name, for findTagged"},
             {"active", K::Flag, "false: the object starts inactive (not drawn, no updates)", 0,
              0, {1}},
             {"position", K::Vec3, "local position in world units", -kWorld, kWorld},
             {"rotation", K::Vec3, "local Euler angles in degrees, never wrapped", -kDegrees,
              kDegrees},
             {"scale", K::Vec3, "local scale", -kSize, kSize, kWhite},
             {"parent", K::Text, "the name of another object of the scene"},
             {"sprite", K::Part, "an SVG picture with a tint", 0, 0, {}, false, false, "sprite"},
             {"collider", K::Part, "a box for triggers and the pointer", 0, 0, {}, false, false,
              "collider"},
             {"body", K::Part, "the collider's body (needs a collider)", 0, 0, {}, false, false,
              "body"},
             {"audio", K::Part, "a sound source", 0, 0, {}, false, false, "audio"},
             {"particles", K::Part, "a particle emitter", 0, 0, {}, false, false, "particles"},
             {"button", K::Part, "a toolkit button", 0, 0, {}, false, false, "button"},
             {"animator", K::Part, "plays frames on the sprite (needs a sprite)", 0, 0, {}, false,
              false, "animator"},
             {"text", K::Part, "a text widget", 0, 0, {}, false, false, "text"},
             {"image", K::Part, "an image widget", 0, 0, {}, false, false, "image"},
             {"behaviours", K::Behaviours, "behaviours attached to the object, in order"},
         }},
        {"sprite",
         "",
         {
             {"image", K::Image, "a file under assets/art/", 0, 0, {}, true},
             {"color", K::Color, "tint, normally 0..1 (drawing clamps)", -kColor, kColor, kWhite},
             {"order", K::Whole, "draw order; higher draws on top and is hit first", -10000,
              10000},
             {"visible", K::Flag, "renderer on", 0, 0, {1}},
             {"size", K::Vec2, "world size; 0 0 is the image's own size", 0, kSize},
             {"collection", K::ImageMap, "sprite name -> image under assets/art/"},
         }},
        {"collider",
         "",
         {
             {"size", K::Vec2, "world size", 0, kSize, {1, 1}, false, true},
             {"offset", K::Vec2, "from the object, scaled with it", -kWorld, kWorld},
             {"trigger", K::Flag, "a trigger raises enter, stay and exit"},
             {"enabled", K::Flag, "", 0, 0, {1}},
         }},
        {"body",
         "",
         {
             {"type", K::Choice, "", 0, 0, {}, false, false, {}, {"kinematic", "dynamic"}},
             {"asleep", K::Flag, "created asleep"},
         }},
        {"audio",
         "",
         {
             {"clip", K::Sound, "a file under assets/sounds/", 0, 0, {}, true},
             {"loop", K::Flag, ""},
             {"playOnStart", K::Flag, ""},
             {"volume", K::Number, "", 0, 1, {1}},
             {"music", K::Flag, "played on the music channel"},
         }},
        {"particles",
         "",
         {
             {"playOnStart", K::Flag, ""},
             {"rate", K::Number, "particles per second while playing", 0, 10000, {30}},
             {"burst", K::Whole, "particles at once when play starts", 0, 10000},
             {"duration", K::Number, "seconds of emission per play, unless looping", 0.001, 3600,
              {1}},
             {"loop", K::Flag, ""},
             {"lifetime", K::Number, "seconds", 0.001, 60, {1}},
             {"speed", K::Number, "world units per second", 0, kWorld, {2}},
             {"spread", K::Number, "degrees around the direction", 0, 360, {360}},
             {"direction", K::Number, "degrees, 90 is up", -3600, 3600, {90}},
             {"gravity", K::Number, "world units per second squared, downwards", -kWorld, kWorld},
             {"sizeStart", K::Number, "world units", 0, 100, {0.2}},
             {"sizeEnd", K::Number, "world units", 0, 100, {0.05}},
             {"colorStart", K::Color, "", -kColor, kColor, kWhite},
             {"colorEnd", K::Color, "", -kColor, kColor, {1, 1, 1, 0}},
             {"image", K::Image, "a file under assets/art/; a soft dot when absent"},
         }},
        {"button",
         "",
         {
             {"target", K::Text, "the object whose behaviour is called; this object when absent"},
             {"behaviour", K::Name, "a behaviour type", 0, 0, {}, true},
             {"method", K::Name, "a button method of that behaviour", 0, 0, {}, true},
             {"argument", K::Text, "text for a method that takes text"},
             {"enabled", K::Flag, "", 0, 0, {1}},
         }},
        {"animator",
         "",
         {
             {"frames", K::Images, "images under assets/art/, in order", 0, 0, {}, true},
             {"fps", K::Number, "frames per second", 0.1, 240, {12}},
             {"loop", K::Flag, ""},
             {"playOnStart", K::Flag, ""},
         }},
        {"text",
         "",
         {
             {"text", K::Text, ""},
             {"color", K::Color, "", -kColor, kColor, kWhite},
             {"size", K::Number, "line height in world units", 0.01, 100, {0.5}},
         }},
        {"image",
         "",
         {
             {"texture", K::Image, "a file under assets/art/"},
             {"color", K::Color, "", -kColor, kColor, kWhite},
             {"size", K::Vec2, "world size", 0, kSize, {1, 1}},
         }},
        {"behaviour",
         "a behaviour type with its settings",
         {
             {"type", K::Name, "a registered behaviour type", 0, 0, {}, true},
             {"enabled", K::Flag, "", 0, 0, {1}},
             {"fields", K::Settings,
              "the behaviour's public fields; a behaviour may narrow a number's range",
              -kFieldLimit, kFieldLimit},
         }},
    };
}

using nlohmann::json;
using nlohmann::ordered_json;

ordered_json numberItem(const Field& f) {
    ordered_json n{{"type", "number"}};
    if (f.aboveLo)
        n["exclusiveMinimum"] = f.lo;
    else
        n["minimum"] = f.lo;
    n["maximum"] = f.hi;
    return n;
}

ordered_json numbers(const Field& f, int least, int most) {
    ordered_json a{{"type", "array"}, {"items", numberItem(f)}, {"minItems", least},
                   {"maxItems", most}};
    std::vector<double> def(f.def.begin(), f.def.begin() + most);
    a["default"] = def;
    return a;
}

ordered_json includeName() {
    return {{"type", "string"}, {"pattern", std::string(kIncludePattern)}};
}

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
            s = {{"type", "integer"}, {"minimum", f.lo}, {"maximum", f.hi},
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
            Field point = f;
            point.def = {};
            s = {{"type", "object"},
                 {"additionalProperties",
                  {{"type", "array"}, {"minItems", 1}, {"items", numbers(point, 2, 3)}}}};
            s["additionalProperties"]["items"].erase("default");
            break;
        }
        case Kind::Include:
            s = {{"oneOf", {includeName(), {{"type", "array"}, {"items", includeName()}}}}};
            break;
        case Kind::Behaviours:
            s = {{"type", "array"}, {"items", {{"$ref", "#/definitions/behaviour"}}}};
            break;
        case Kind::Settings:
            s = {{"type", "object"},
                 {"additionalProperties",
                  {{"oneOf",
                    {numberItem(f), {{"type", "boolean"}}, {{"type", "string"}}}}}}};
            break;
    }
    if (!f.about.empty()) s["description"] = std::string(f.about);
    return s;
}

ordered_json partSchema(const Part& p) {
    ordered_json s{{"type", "object"}, {"additionalProperties", false}};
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
        case Kind::Flag: return "true/false";
        case Kind::Number: return "number";
        case Kind::Whole: return "whole number";
        case Kind::Text: return "text";
        case Kind::Name: return "text, not empty";
        case Kind::Image: return "image";
        case Kind::Sound: return "sound";
        case Kind::Choice: {
            std::string s;
            for (std::string_view c : f.choices) s += (s.empty() ? "" : " | ") + ("`" + std::string(c) + "`");
            return s;
        }
        case Kind::Vec2: return "[x, y]";
        case Kind::Vec3: return "[x, y] or [x, y, z]";
        case Kind::Color: return "[r, g, b] or [r, g, b, a]";
        case Kind::Part: return "`" + std::string(f.part) + "` part";
        case Kind::Images: return "list of images";
        case Kind::ImageMap: return "name -> image";
        case Kind::Objects: return "list of `object` parts";
        case Kind::Paths: return "name -> list of [x, y] or [x, y, z]";
        case Kind::Include: return "file name or list of them";
        case Kind::Behaviours: return "list of type names or `behaviour` parts";
        case Kind::Settings: return "name -> number, true/false or text";
    }
    return "";
}

std::string rangeText(const Field& f) {
    switch (f.kind) {
        case Kind::Number:
        case Kind::Whole:
        case Kind::Vec2:
        case Kind::Vec3:
        case Kind::Color:
        case Kind::Paths:
        case Kind::Settings:
            return (f.aboveLo ? "above " : "") + number(f.lo) + " to " + number(f.hi);
        case Kind::Objects:
            return "at most " + std::to_string(kMaxObjects);
        default:
            return "";
    }
}

std::string defaultText(const Field& f) {
    auto list = [&](int n) {
        std::string s = "[";
        for (int i = 0; i < n; ++i) s += (i ? ", " : "") + number(f.def[static_cast<std::size_t>(i)]);
        return s + "]";
    };
    switch (f.kind) {
        case Kind::Flag: return f.def[0] != 0 ? "true" : "false";
        case Kind::Number:
        case Kind::Whole: return number(f.def[0]);
        case Kind::Choice: return "`" + std::string(f.choices.front()) + "`";
        case Kind::Vec2: return list(2);
        case Kind::Vec3: return list(3);
        case Kind::Color: return list(4);
        default: return "";
    }
}

}  // namespace

std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

const Field* Part::find(std::string_view key) const {
    for (const Field& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

const std::vector<Part>& parts() {
    static const std::vector<Part> all = makeParts();
    return all;
}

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
    for (auto& [key, value] : top.items()) schema[key] = value;
    ordered_json definitions = ordered_json::object();
    for (const Part& p : parts())
        if (p.name != "scene") definitions[std::string(p.name)] = partSchema(p);
    // A behaviour is its type's name, or the type with its settings.
    definitions["behaviour"] = {{"description", "a behaviour type, or the type with its settings"},
                                {"oneOf", {{{"type", "string"}, {"minLength", 1}},
                                           definitions["behaviour"]}}};
    schema["definitions"] = definitions;
    // For the project's tools (the fault sweep); editors ignore a keyword they do not know.
    schema["x-limits"] = {{"objects", kMaxObjects},
                          {"colliders", kMaxColliders},
                          {"parentDepth", kMaxParentDepth},
                          {"fileBytes", kMaxFileBytes}};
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
        if (!p.about.empty()) o << p.about << ".\n\n";
        o << "| key | kind | range | default | what it is |\n"
             "| --- | --- | --- | --- | --- |\n";
        for (const Field& f : p.fields)
            o << "| `" << f.key << "`" << (f.required ? " (required)" : "") << " | "
              << kindText(f) << " | " << rangeText(f) << " | " << defaultText(f) << " | "
              << f.about << " |\n";
    }
    return o.str();
}

}  // namespace tw::format
