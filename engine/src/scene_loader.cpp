#include <tw/scene_loader.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include <tw/engine.hpp>

namespace tw {

using nlohmann::json;

const std::map<std::string, std::vector<std::string>>& sceneFileKeys() {
    static const std::map<std::string, std::vector<std::string>> keys = {
        {"scene", {"$schema", "include", "objects", "paths"}},
        {"common", {"$schema", "objects", "paths"}},
        {"object",
         {"name", "tag", "active", "position", "rotation", "scale", "parent", "sprite", "collider",
          "body", "audio", "particles", "button", "animator", "text", "image", "behaviours"}},
        {"sprite", {"image", "color", "order", "visible", "size", "collection"}},
        {"collider", {"size", "offset", "trigger", "enabled"}},
        {"body", {"type", "asleep"}},
        {"audio", {"clip", "loop", "playOnStart", "volume", "music"}},
        {"particles",
         {"playOnStart", "rate", "burst", "duration", "loop", "lifetime", "speed", "spread",
          "direction", "gravity", "sizeStart", "sizeEnd", "colorStart", "colorEnd", "image"}},
        {"button", {"target", "behaviour", "method", "argument", "enabled"}},
        {"animator", {"frames", "fps", "loop", "playOnStart"}},
        {"text", {"text", "color", "size", "box"}},
        {"image", {"texture", "color", "size"}},
        {"behaviour", {"type", "enabled", "fields"}},
    };
    return keys;
}

namespace {

std::string number(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

std::string range(double lo, double hi) {
    return "from " + number(lo) + " to " + number(hi);
}

// World units: the design area is about 11 by 6; nothing sensible lies a thousand units away.
constexpr double kWorld = 1000;
constexpr double kDegrees = 1e6;  // rotations may wind many turns
constexpr double kSize = 1000;
constexpr double kColor = 1000;      // a tint is stored unclamped (an alpha of 1.5 fades later)
constexpr double kFieldLimit = 1e9;  // any number a behaviour field takes; a Field may narrow it

// Reads fields of one JSON object, naming file, object and field in every complaint.
class Reader {
  public:
    Reader(const std::string& file, std::string where, const json& j)
        : file_(file), where_(std::move(where)), j_(j) {
        if (!j_.is_object()) fail("", "must be an object");
    }

    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        std::string msg = file_;
        if (!where_.empty()) msg += ": " + where_;
        if (!field.empty()) msg += ": field \"" + field + "\"";
        throw SceneFileError(msg + ": " + problem);
    }

    void allow(const char* section) const {
        const std::vector<std::string>& keys = sceneFileKeys().at(section);
        for (const auto& [key, value] : j_.items())
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) fail(key, "unknown field");
    }

    bool has(const char* key) const { return j_.contains(key); }
    const json& raw(const char* key) const { return j_.at(key); }

    std::string str(const char* key, std::string fallback = {}) const {
        if (!has(key)) return fallback;
        if (!j_[key].is_string()) fail(key, "must be a string");
        return j_[key].get<std::string>();
    }
    std::string requiredStr(const char* key) const {
        if (!has(key)) fail(key, "is missing");
        std::string s = str(key);
        if (s.empty()) fail(key, "must not be empty");
        return s;
    }
    // Every number is checked against a range before it is converted: a value beyond float range
    // would be undefined behaviour to convert, and one beyond sense (a collider at 1e30) only
    // fails later, far from its file.
    float num(const char* key, float fallback, double lo, double hi) const {
        if (!has(key)) return fallback;
        if (!j_[key].is_number()) fail(key, "must be a number");
        const double d = j_[key].get<double>();
        if (!(d >= lo && d <= hi)) fail(key, "must be a number " + range(lo, hi));
        return static_cast<float>(d);
    }
    int integer(const char* key, int fallback, int lo, int hi) const {
        if (!has(key)) return fallback;
        if (!j_[key].is_number_integer()) fail(key, "must be a whole number");
        const double d = j_[key].get<double>();
        if (!(d >= lo && d <= hi)) fail(key, "must be a whole number " + range(lo, hi));
        return static_cast<int>(j_[key].get<long long>());
    }
    bool flag(const char* key, bool fallback) const {
        if (!has(key)) return fallback;
        if (!j_[key].is_boolean()) fail(key, "must be true or false");
        return j_[key].get<bool>();
    }
    std::vector<float> numbers(const char* key, std::size_t minCount, std::size_t maxCount,
                               double lo, double hi) const {
        const json& a = j_[key];
        if (!a.is_array() || a.size() < minCount || a.size() > maxCount)
            fail(key, "must be a list of " + std::to_string(minCount) +
                          (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) +
                          " numbers");
        std::vector<float> out;
        for (const json& v : a) {
            if (!v.is_number()) fail(key, "must hold only numbers");
            const double d = v.get<double>();
            if (!(d >= lo && d <= hi)) fail(key, "must hold numbers " + range(lo, hi));
            out.push_back(static_cast<float>(d));
        }
        return out;
    }
    Vec3 vec3(const char* key, Vec3 fallback, double limit) const {
        if (!has(key)) return fallback;
        auto n = numbers(key, 2, 3, -limit, limit);
        return {n[0], n[1], n.size() > 2 ? n[2] : fallback.z};
    }
    Vec2 vec2(const char* key, Vec2 fallback, double lo, double hi) const {
        if (!has(key)) return fallback;
        auto n = numbers(key, 2, 2, lo, hi);
        return {n[0], n[1]};
    }
    Color color(const char* key, Color fallback) const {
        if (!has(key)) return fallback;
        auto n = numbers(key, 3, 4, -kColor, kColor);  // stored as written; drawing clamps
        return {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
    }
    Reader sub(const char* key) const { return Reader(file_, where_, j_.at(key), key); }
    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }

  private:
    Reader(const std::string& file, const std::string& where, const json& j, const char* key)
        : file_(file), where_(where + (where.empty() ? "" : ": ") + "\"" + key + "\""), j_(j) {
        if (!j_.is_object()) fail("", "must be an object");
    }
    const std::string& file_;
    std::string where_;
    const json& j_;
};

void requireAsset(const Reader& r, const char* key, const std::string& name,
                  const std::set<std::string>& known, const char* folder) {
    if (!known.count(name)) r.fail(key, "names " + name + ", which is not in assets/" + folder);
}

Sprite readSprite(const Reader& r, const AssetIndex& assets) {
    r.allow("sprite");
    Sprite s;
    s.image = r.requiredStr("image");
    requireAsset(r, "image", s.image, assets.images, "art/");
    s.color = r.color("color", s.color);
    s.order = r.integer("order", 0, -10000, 10000);
    s.rendererOn = r.flag("visible", true);
    s.size = r.vec2("size", {}, 0, kSize);
    if (r.has("collection")) {
        const json& c = r.raw("collection");
        if (!c.is_object()) r.fail("collection", "must map sprite names to images");
        for (const auto& [name, image] : c.items()) {
            if (!image.is_string()) r.fail("collection", "sprite " + name + " needs an image name");
            requireAsset(r, "collection", image.get<std::string>(), assets.images, "art/");
            s.collection[name] = image.get<std::string>();
        }
    }
    return s;
}

BoxCollider readCollider(const Reader& r) {
    r.allow("collider");
    BoxCollider c;
    c.size = r.vec2("size", c.size, 0, kSize);
    if (c.size.x <= 0 || c.size.y <= 0) r.fail("size", "must be above 0");
    c.offset = r.vec2("offset", {}, -kWorld, kWorld);
    c.trigger = r.flag("trigger", false);
    c.enabled_ = r.flag("enabled", true);
    return c;
}

Body readBody(const Reader& r) {
    r.allow("body");
    Body b;
    const std::string type = r.str("type", "kinematic");
    if (type == "dynamic")
        b.type = BodyType::Dynamic;
    else if (type != "kinematic")
        r.fail("type", "must be \"kinematic\" or \"dynamic\"");
    b.startAsleep = r.flag("asleep", false);
    return b;
}

AudioSource readAudio(const Reader& r, const AssetIndex& assets) {
    r.allow("audio");
    AudioSource a;
    a.clip = r.requiredStr("clip");
    requireAsset(r, "clip", a.clip, assets.sounds, "sounds/");
    a.loop = r.flag("loop", false);
    a.playOnStart = r.flag("playOnStart", false);
    a.volume = r.num("volume", 1, 0, 1);
    a.music = r.flag("music", false);
    return a;
}

ParticleEmitter readParticles(const Reader& r, const AssetIndex& assets) {
    r.allow("particles");
    ParticleEmitter p;
    ParticleSettings& s = p.settings;
    p.playOnStart = r.flag("playOnStart", false);
    s.rate = r.num("rate", s.rate, 0, 10000);
    s.burst = r.integer("burst", s.burst, 0, 10000);
    s.duration = r.num("duration", s.duration, 0.001, 3600);
    s.loop = r.flag("loop", s.loop);
    s.lifetime = r.num("lifetime", s.lifetime, 0.001, 60);
    s.speed = r.num("speed", s.speed, 0, kWorld);
    s.spread = r.num("spread", s.spread, 0, 360);
    s.direction = r.num("direction", s.direction, -3600, 3600);
    s.gravity = r.num("gravity", s.gravity, -kWorld, kWorld);
    s.sizeStart = r.num("sizeStart", s.sizeStart, 0, 100);
    s.sizeEnd = r.num("sizeEnd", s.sizeEnd, 0, 100);
    s.colorStart = r.color("colorStart", s.colorStart);
    s.colorEnd = r.color("colorEnd", s.colorEnd);
    s.image = r.str("image");
    if (!s.image.empty()) requireAsset(r, "image", s.image, assets.images, "art/");
    return p;
}

Button readButton(const Reader& r) {
    r.allow("button");
    Button b;
    b.targetObject = r.str("target");
    b.behaviour = r.requiredStr("behaviour");
    b.method = r.requiredStr("method");
    if (r.has("argument")) b.argument = r.str("argument");
    const BehaviourType* type = BehaviourRegistry::instance().find(b.behaviour);
    if (!type) r.fail("behaviour", "names unknown behaviour " + b.behaviour);
    if (b.argument && !type->textMethods.count(b.method))
        r.fail("method", b.behaviour + " has no button method " + b.method + " taking text");
    if (!b.argument && !type->methods.count(b.method))
        r.fail("method", b.behaviour + " has no button method " + b.method +
                             (type->textMethods.count(b.method) ? " without an argument" : ""));
    b.enabled_ = r.flag("enabled", true);
    return b;
}

SpriteAnimator readAnimator(const Reader& r, const AssetIndex& assets) {
    r.allow("animator");
    SpriteAnimator a;
    if (!r.has("frames") || !r.raw("frames").is_array() || r.raw("frames").empty())
        r.fail("frames", "must be a list of images");
    for (const json& f : r.raw("frames")) {
        if (!f.is_string()) r.fail("frames", "must hold image names");
        requireAsset(r, "frames", f.get<std::string>(), assets.images, "art/");
        a.frames.push_back(f.get<std::string>());
    }
    a.fps = r.num("fps", a.fps, 0.1, 240);
    a.loop = r.flag("loop", false);
    a.playOnStart = r.flag("playOnStart", false);
    return a;
}

TextWidget readText(const Reader& r) {
    r.allow("text");
    TextWidget t;
    t.text = r.str("text");
    t.color = r.color("color", t.color);
    t.size = r.num("size", t.size, 0.01, 100);
    t.box = r.vec2("box", t.box, 0, kSize);
    return t;
}

ImageWidget readImage(const Reader& r, const AssetIndex& assets) {
    r.allow("image");
    ImageWidget i;
    i.texture = r.str("texture");
    if (!i.texture.empty()) requireAsset(r, "texture", i.texture, assets.images, "art/");
    i.color = r.color("color", i.color);
    i.size = r.vec2("size", i.size, 0, kSize);
    return i;
}

BehaviourData readBehaviour(const Reader& owner, const json& j) {
    BehaviourData data;
    if (j.is_string()) {
        data.type = j.get<std::string>();
    } else {
        Reader r(owner.file(), owner.where() + ": behaviour", j);
        r.allow("behaviour");
        data.type = r.requiredStr("type");
        data.enabled = r.flag("enabled", true);
        if (r.has("fields")) {
            if (!r.raw("fields").is_object()) r.fail("fields", "must be an object");
            for (const auto& [key, v] : r.raw("fields").items()) {
                if (v.is_number() && !(std::abs(v.get<double>()) <= kFieldLimit))
                    r.fail(key, "must be a number " + range(-kFieldLimit, kFieldLimit));
                if (v.is_boolean())
                    data.fields[key] = v.get<bool>();
                else if (v.is_number_integer())
                    data.fields[key] = static_cast<int>(v.get<long long>());
                else if (v.is_number())
                    data.fields[key] = static_cast<float>(v.get<double>());
                else if (v.is_string())
                    data.fields[key] = v.get<std::string>();
                else
                    r.fail(key, "must be a number, true/false or a string");
            }
        }
    }
    if (!BehaviourRegistry::instance().find(data.type))
        owner.fail("behaviours", "unknown behaviour " + data.type);
    return data;
}

// Sets a behaviour's public fields; the same code checks a file and builds its scene.
void applyFields(Behaviour& b, const BehaviourData& data, const std::string& context) {
    auto fields = b.fields();
    for (const auto& field : data.fields) {
        // Named references, not a structured binding: clang 14 cannot capture a binding.
        const std::string& name = field.first;
        const auto& value = field.second;
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&](const Field& f) { return f.name == name; });
        if (it == fields.end())
            throw SceneFileError(context + ": field \"" + name + "\": " + data.type +
                                 " has no such field");
        const double given = std::visit(
            [](const auto& v) -> double {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, float> || std::is_same_v<V, int>)
                    return static_cast<double>(v);
                else
                    return 0;
            },
            value);
        if (!(given >= it->min && given <= it->max))
            throw SceneFileError(context + ": field \"" + name + "\": must be " +
                                 range(it->min, it->max) + " for " + data.type);
        const bool ok = std::visit(
            [&](auto* target) {
                using T = std::remove_pointer_t<decltype(target)>;
                if (auto* v = std::get_if<T>(&value)) {
                    *target = *v;
                    return true;
                }
                if constexpr (std::is_same_v<T, float>) {
                    if (auto* i = std::get_if<int>(&value)) {
                        *target = static_cast<float>(*i);
                        return true;
                    }
                }
                return false;
            },
            it->target);
        if (!ok)
            throw SceneFileError(context + ": field \"" + name + "\": wrong type for " + data.type);
    }
}

ObjectData readObject(const Reader& r, const AssetIndex& assets) {
    r.allow("object");
    ObjectData o;
    o.name = r.requiredStr("name");
    o.tag = r.str("tag");
    o.parent = r.str("parent");
    o.active = r.flag("active", true);
    o.position = r.vec3("position", {}, kWorld);
    o.rotation = r.vec3("rotation", {}, kDegrees);
    o.scale = r.vec3("scale", {1, 1, 1}, kSize);
    if (r.has("sprite")) o.sprite = readSprite(r.sub("sprite"), assets);
    if (r.has("collider")) o.collider = readCollider(r.sub("collider"));
    if (r.has("body")) {
        if (!o.collider) r.fail("body", "needs a collider");
        o.body = readBody(r.sub("body"));
    }
    if (r.has("audio")) o.audio = readAudio(r.sub("audio"), assets);
    if (r.has("particles")) o.particles = readParticles(r.sub("particles"), assets);
    if (r.has("button")) o.button = readButton(r.sub("button"));
    if (r.has("animator")) {
        if (!o.sprite) r.fail("animator", "needs a sprite");
        o.animator = readAnimator(r.sub("animator"), assets);
    }
    if (r.has("text")) o.text = readText(r.sub("text"));
    if (r.has("image")) o.image = readImage(r.sub("image"), assets);
    if (r.has("behaviours")) {
        if (!r.raw("behaviours").is_array()) r.fail("behaviours", "must be a list");
        for (const json& b : r.raw("behaviours")) {
            o.behaviours.push_back(readBehaviour(r, b));
            auto probe = BehaviourRegistry::instance().find(o.behaviours.back().type)->make();
            applyFields(*probe, o.behaviours.back(), r.file() + ": " + r.where());
        }
    }
    return o;
}

template <class C>
void place(GameObject& obj, const std::optional<C>& proto) {
    if (!proto) return;
    C& c = obj.addComponent<C>();
    c = *proto;
    c.owner = &obj;
}

}  // namespace

AssetIndex AssetIndex::scan(const std::filesystem::path& assetsDir) {
    AssetIndex index;
    std::error_code ec;
    for (auto [folder, set] :
         {std::pair{"art", &index.images}, std::pair{"sounds", &index.sounds}}) {
        const auto dir = assetsDir / folder;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec))
            if (entry.is_regular_file())
                // Lexically: relative() would resolve every link of both paths, file by file.
                set->insert(entry.path().lexically_relative(dir).generic_string());
    }
    return index;
}

namespace {

void readPaths(const Reader& r, SceneData& data) {
    if (!r.has("paths")) return;
    const json& paths = r.raw("paths");
    if (!paths.is_object()) r.fail("paths", "must map path names to points");
    for (const auto& [name, points] : paths.items()) {
        if (!points.is_array() || points.empty()) r.fail("paths", name + " needs a list of points");
        std::vector<Vec3> out;
        for (const json& p : points) {
            if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() ||
                !p[1].is_number() || (p.size() == 3 && !p[2].is_number()))
                r.fail("paths", name + " has a point that is not [x, y] or [x, y, z]");
            for (const json& c : p)
                if (!(std::abs(c.get<double>()) <= kWorld))
                    r.fail("paths", name + " has a point beyond " + number(kWorld) + " units");
            out.push_back({static_cast<float>(p[0].get<double>()),
                           static_cast<float>(p[1].get<double>()),
                           p.size() == 3 ? static_cast<float>(p[2].get<double>()) : 0.0f});
        }
        data.paths[name] = std::move(out);
    }
}

// An include names a file under scenes/ by a relative path: no root, no "..", no backslash.
void checkIncludePath(const Reader& r, const std::string& name) {
    const std::filesystem::path p(name);
    bool escapes = name.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory() ||
                   name.find('\\') != std::string::npos;
    for (const auto& part : p) escapes = escapes || part == "..";
    if (escapes) r.fail("include", name + " must be a path inside scenes/, such as common/x.json");
    if (p.extension() != ".json") r.fail("include", name + " must name a .json file");
}

struct StockObject {
    json data;
    std::string from;  // the file that holds it, for messages
    bool placed = false;
};

// Reads the files a scene includes: their paths into `data`, their objects into `stock`.
void readIncludes(const Reader& r, const SceneIncludeReader& readInclude, SceneData& data,
                  std::vector<StockObject>& stock) {
    if (!r.has("include")) return;
    std::vector<std::string> names;
    const json& inc = r.raw("include");
    if (inc.is_string()) {
        names.push_back(inc.get<std::string>());
    } else if (inc.is_array()) {
        for (const json& n : inc) {
            if (!n.is_string()) r.fail("include", "must hold only file names");
            names.push_back(n.get<std::string>());
        }
    } else {
        r.fail("include", "must be a file name or a list of file names");
    }
    for (const std::string& name : names) {
        checkIncludePath(r, name);
        if (!readInclude) r.fail("include", name + ": includes are read only from a scenes folder");
        const std::string label = "scenes/" + name;
        std::string text;
        try {
            text = readInclude(name);
        } catch (const SceneFileError& e) {
            r.fail("include", e.what());
        }
        json root;
        try {
            root = json::parse(text);
        } catch (const json::exception& e) {
            throw SceneFileError(label + " (included by " + r.file() +
                                 "): not valid JSON: " + e.what());
        }
        const std::string by = label + " (included by " + r.file() + ")";
        Reader common(by, "", root);
        if (common.has("include")) common.fail("include", "an included file includes no others");
        common.allow("common");
        common.str("$schema");
        readPaths(common, data);
        if (!common.has("objects")) continue;
        if (!common.raw("objects").is_array()) common.fail("objects", "must be a list");
        std::size_t i = 0;
        for (const json& o : common.raw("objects")) {
            if (!o.is_object() || !o.contains("name") || !o["name"].is_string())
                Reader(by, "object #" + std::to_string(i), o).fail("name", "is missing");
            const std::string objName = o["name"].get<std::string>();
            for (const StockObject& s : stock)
                if (s.data["name"] == objName)
                    common.fail("objects", "object " + objName + " is also in " + s.from);
            stock.push_back({o, label});
            ++i;
        }
    }
}

// Parents resolve by name to the first object of that name, as the scene is built. A chain must
// end (an object that is its own ancestor would hang every walk up the tree) and stay within
// reach: scales and offsets multiply down a chain, and a world position beyond float range stops
// the physics.
void checkParents(const SceneData& data) {
    std::map<std::string, const ObjectData*> byName;
    for (const ObjectData& o : data.objects) byName.emplace(o.name, &o);
    constexpr double kReach = 1e5, kScaleReach = 1e4;
    for (const ObjectData& o : data.objects) {
        std::vector<std::string> chain{o.name};
        double reach = 0, scale = 1;
        for (const ObjectData* at = &o;;) {
            const double s = std::max(
                {std::abs(at->scale.x), std::abs(at->scale.y), std::abs(at->scale.z), 1.0f});
            const double offset = std::max(
                {std::abs(at->position.x), std::abs(at->position.y), std::abs(at->position.z)});
            reach = reach * s + offset * 1.7320508;  // the offset, turned any way
            scale *= s;
            if (at->parent.empty()) break;
            at = byName.at(at->parent);
            chain.push_back(at->name);
            if (at == &o || chain.size() > data.objects.size() + 1) {
                std::string path;
                for (const std::string& n : chain) path += (path.empty() ? "" : " -> ") + n;
                throw SceneFileError(data.file + ": object \"" + o.name +
                                     "\": field \"parent\": the parents go round in a circle (" +
                                     path + ")");
            }
        }
        if (reach > kReach || scale > kScaleReach)
            throw SceneFileError(data.file + ": object \"" + o.name +
                                 "\": field \"parent\": under its parents it lies more than " +
                                 number(kReach) + " units out or is scaled more than " +
                                 number(kScaleReach) + " times");
    }
}

}  // namespace

SceneData parseScene(const std::string& text, const std::string& file, const AssetIndex& assets,
                     const SceneIncludeReader& readInclude) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        throw SceneFileError(file + ": not valid JSON: " + e.what());
    }
    Reader r(file, "", root);
    r.allow("scene");
    r.str("$schema");  // for editors; only its type is checked
    SceneData data;
    data.file = file;
    std::vector<StockObject> stock;
    readIncludes(r, readInclude, data, stock);
    {
        // The file's own paths replace included ones of the same name.
        SceneData own;
        readPaths(r, own);
        for (auto& [name, points] : own.paths) data.paths[name] = std::move(points);
    }
    if (!r.has("objects") || !r.raw("objects").is_array()) r.fail("objects", "must be a list");

    // An object of the file that names an included object is that object with the file's keys
    // over it (a null removes a key), in the file's place; the included objects the file does
    // not name come first, in their files' order.
    struct Entry {
        json data;
        std::string from;
    };
    std::vector<Entry> own;
    for (const json& o : r.raw("objects")) {
        StockObject* base = nullptr;
        if (o.is_object() && o.contains("name") && o["name"].is_string())
            for (StockObject& s : stock)
                if (!s.placed && s.data["name"] == o["name"]) base = &s;
        if (!base) {
            own.push_back({o, ""});
            continue;
        }
        base->placed = true;
        json merged = base->data;
        merged.merge_patch(o);
        own.push_back({std::move(merged), base->from});
    }
    std::vector<Entry> entries;
    for (const StockObject& s : stock)
        if (!s.placed) entries.push_back({s.data, s.from});
    for (Entry& e : own) entries.push_back(std::move(e));

    std::set<std::string> names;
    std::size_t i = 0;
    for (const Entry& e : entries) {
        const json& o = e.data;
        std::string label = o.is_object() && o.contains("name") && o["name"].is_string()
                                ? "object \"" + o["name"].get<std::string>() + "\""
                                : "object #" + std::to_string(i);
        if (!e.from.empty()) label += " (from " + e.from + ")";
        data.objects.push_back(readObject(Reader(file, label, o), assets));
        names.insert(data.objects.back().name);
        ++i;
    }
    for (const ObjectData& o : data.objects) {
        if (!o.parent.empty() && !names.count(o.parent))
            throw SceneFileError(file + ": object \"" + o.name +
                                 "\": field \"parent\": no object named " + o.parent);
        if (o.button && !o.button->targetObject.empty() && !names.count(o.button->targetObject))
            throw SceneFileError(file + ": object \"" + o.name +
                                 "\": \"button\": field \"target\": no object named " +
                                 o.button->targetObject);
        for (const BehaviourData& b : o.behaviours) {
            const auto& copies = BehaviourRegistry::instance().find(b.type)->copies;
            if (std::find(copies.begin(), copies.end(), o.name) != copies.end())
                throw SceneFileError(file + ": object \"" + o.name +
                                     "\": field \"behaviours\": " + b.type +
                                     " copies the object it is on, and each copy would copy again");
        }
    }
    checkParents(data);
    return data;
}

SceneIncludeReader includesFrom(const std::filesystem::path& scenesDir) {
    return [scenesDir](const std::string& name) {
        std::error_code ec;
        const auto root = std::filesystem::weakly_canonical(scenesDir, ec);
        const auto path = std::filesystem::weakly_canonical(scenesDir / name, ec);
        const auto rel = path.lexically_relative(root);
        if (ec || rel.empty() || *rel.begin() == "..")
            throw SceneFileError(name + " lies outside scenes/");
        std::ifstream in(path);
        if (!in) throw SceneFileError(name + ": no such file in scenes/");
        std::stringstream text;
        text << in.rdbuf();
        if (in.bad()) throw SceneFileError(name + ": cannot be read");
        return text.str();
    };
}

SceneCatalog SceneCatalog::loadDirectory(const std::filesystem::path& dir,
                                         const AssetIndex& assets) {
    SceneCatalog catalog;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        throw SceneFileError(dir.string() + ": no such folder of scenes");
    const std::regex pattern(R"((\d+)_[A-Za-z0-9_\-]+\.json)");
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, pattern)) continue;
        const int index = std::stoi(m[1]);
        const std::string label = "scenes/" + name;
        if (catalog.find(index))
            throw SceneFileError(label + ": scene index " + std::to_string(index) +
                                 " is given twice");
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        if (!in) throw SceneFileError(label + ": cannot be read");
        catalog.add(index, parseScene(text.str(), label, assets, includesFrom(dir)));
    }
    return catalog;
}

const SceneData* SceneCatalog::find(int index) const {
    auto it = scenes_.find(index);
    return it == scenes_.end() ? nullptr : &it->second;
}

bool SceneCatalog::build(Engine& engine, int index) const {
    const SceneData* data = find(index);
    if (!data) return false;
    instantiateScene(engine, *data);
    return true;
}

void instantiateScene(Engine& engine, const SceneData& data) {
    Scene& scene = engine.scene();
    for (const auto& [name, points] : data.paths) scene.setPath(name, points);
    std::vector<GameObject*> made;
    std::map<std::string, GameObject*> byName;
    for (const ObjectData& o : data.objects) {
        GameObject& obj = scene.createPending(o.name);
        obj.setTag(o.tag);
        obj.setActive(o.active);
        obj.transform().setLocalPosition(o.position);
        obj.transform().setLocalEulerAngles(o.rotation);
        obj.transform().setLocalScale(o.scale);
        place(obj, o.sprite);
        place(obj, o.collider);
        if (o.collider) place(obj, std::optional<Body>(o.body.value_or(Body{})));
        place(obj, o.audio);
        place(obj, o.particles);
        place(obj, o.button);
        place(obj, o.animator);
        place(obj, o.text);
        place(obj, o.image);
        for (const BehaviourData& b : o.behaviours) {
            auto behaviour = BehaviourRegistry::instance().find(b.type)->make();
            applyFields(*behaviour, b, data.file);
            behaviour->setEnabled(b.enabled);
            obj.addBehaviour(std::move(behaviour));
        }
        made.push_back(&obj);
        byName.emplace(o.name, &obj);
    }
    for (std::size_t i = 0; i < data.objects.size(); ++i)
        if (!data.objects[i].parent.empty())
            made[i]->transform().setParent(&byName.at(data.objects[i].parent)->transform());
    engine.activate(made);
}

}  // namespace tw
