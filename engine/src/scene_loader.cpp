/*
 * Turns JSON scene files into checked SceneData and builds live objects from that data. parseScene
 * merges included objects with the file's own, reads each one through a Reader tied to a table of
 * the scene format, then checks what objects say about one another. The problems it finds are
 * thrown as SceneFileError. instantiateScene leans on those checks and looks up behaviours and
 * parents without testing the result, so its data must have come through the parser. SceneCatalog
 * runs a folder of numbered files through the same parser and builds a scene by its number.
 */
#include <tw/scene_loader.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <unordered_map>

#include <tw/engine.hpp>
#include <tw/scene_format.hpp>
#include "json_text.hpp"

namespace tw {

using nlohmann::json;

// The map is built on the first call and shared from then on, so the returned reference stays
// good. A part without fields gets no entry, because an entry is made only when a key is added to
// it.
const std::map<std::string, std::vector<std::string>>& sceneFileKeys() {
    static const std::map<std::string, std::vector<std::string>> keys = [] {
        std::map<std::string, std::vector<std::string>> all;
        for (const format::Part& p : format::parts())
            for (const format::Field& f : p.fields) all[std::string(p.name)].emplace_back(f.key);
        return all;
    }();
    return keys;
}

namespace {

using format::Kind;
using format::number;

std::string range(double lo, double hi) {
    return "from " + number(lo) + " to " + number(hi);
}

// Reads the fields of one part of a file, naming file, object and field in every complaint.
// Every key, range and default comes from the part's table in the scene format.
class Reader {
  public:
    // Keeps references to the file name and the JSON value, so both must outlive the Reader; only
    // the where text is its own. Since anything but an object is refused here, the other methods
    // can look up keys straight away.
    Reader(const std::string& file, std::string where, const json& j)
        : file_(file), where_(std::move(where)), j_(j) {
        if (!j_.is_object()) fail("", "must be an object");
    }

    // Joins the pieces that are not empty: file a.json, place object "Door" and field tag give:
    // a.json: object "Door": field "tag": and then the problem. It never returns, and callers
    // count on that when they use a value right after the check that guards it.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        std::string msg = file_;
        if (!where_.empty()) msg += ": " + where_;
        if (!field.empty()) msg += ": field \"" + field + "\"";
        throw SceneFileError(msg + ": " + problem);
    }

    // Names the part this object is, and refuses any key its table lacks.
    void allow(const char* section) const {
        // The typed reads look their keys up in the part stored here, so this must run before
        // them; a Reader without a part throws logic_error on any typed read. part_ is mutable
        // because the read functions take their Reader as const.
        part_ = &format::part(section);
        for (const auto& item : j_.items())
            if (!part_->find(item.key())) fail(item.key(), "unknown field");
    }

    // A key whose value is null counts as present, so it meets the type checks and is refused
    // instead of reading as the default.
    bool has(const char* key) const { return j_.contains(key); }
    // Hands the value out unchecked. at throws the JSON library's own exception for a missing key,
    // so callers ask has first.
    const json& raw(const char* key) const { return j_.at(key); }

    // An absent key and an empty text are different things: a Name that is not required reads as
    // "" when left out, but is refused when written as "". An absent Choice takes the first entry
    // of its list, so the order of the choices in the table matters.
    std::string str(const char* key) const {
        const format::Field& f =
            spec(key, {Kind::Text, Kind::Name, Kind::Image, Kind::Sound, Kind::Choice});
        if (!has(key)) {
            if (f.required) fail(key, "is missing");
            return f.kind == Kind::Choice ? std::string(f.choices.front()) : std::string();
        }
        // On a const value the library's operator[] has no defined result for a missing key, so
        // the has test above must come first.
        if (!j_[key].is_string()) fail(key, "must be a string");
        std::string s = j_[key].get<std::string>();
        if (s.empty() && (f.kind == Kind::Name || f.required)) fail(key, "must not be empty");
        if (f.kind == Kind::Choice &&
            std::find(f.choices.begin(), f.choices.end(), s) == f.choices.end()) {
            // Two choices a and b come out as: must be "a" or "b".
            std::string all;
            for (std::string_view c : f.choices)
                all += (all.empty() ? "" : " or ") + ("\"" + std::string(c) + "\"");
            fail(key, "must be " + all);
        }
        return s;
    }
    // Every number is checked against a range before it is converted: a value beyond float range
    // would be undefined behaviour to convert, and one beyond sense (a collider at 1e30) only
    // fails later, far from its file.
    float num(const char* key) const {
        const format::Field& f = spec(key, {Kind::Number});
        if (!has(key)) return static_cast<float>(f.def[0]);
        if (!j_[key].is_number()) fail(key, "must be a number");
        const double d = j_[key].get<double>();
        // Written as a negated "inside the range" so that a NaN, which fails both comparisons, is
        // refused too.
        if (!(d >= f.lo && d <= f.hi)) fail(key, "must be a number " + range(f.lo, f.hi));
        // aboveLo makes the lower bound exclusive: with lo at 0, a 0 is refused and 0.5 passes.
        if (f.aboveLo && d == f.lo) fail(key, "must be above " + number(f.lo));
        return static_cast<float>(d);
    }
    int integer(const char* key) const {
        const format::Field& f = spec(key, {Kind::Whole});
        if (!has(key)) return static_cast<int>(f.def[0]);
        // The library stores 5.0 as a floating-point number, so it is refused here although its
        // value is whole; only 5 will do.
        if (!j_[key].is_number_integer()) fail(key, "must be a whole number");
        const double d = j_[key].get<double>();
        if (!(d >= f.lo && d <= f.hi)) fail(key, "must be a whole number " + range(f.lo, f.hi));
        // The range was tested above on the wider type, so this cast keeps the value as long as
        // the table's range fits in an int.
        return static_cast<int>(j_[key].get<long long>());
    }
    bool flag(const char* key) const {
        const format::Field& f = spec(key, {Kind::Flag});
        if (!has(key)) return f.def[0] != 0;
        if (!j_[key].is_boolean()) fail(key, "must be true or false");
        return j_[key].get<bool>();
    }
    Vec3 vec3(const char* key) const {
        const format::Field& f = spec(key, {Kind::Vec3});
        // Serves twice: as the whole value when the key is absent, and for z when the list has two
        // numbers. With a default of 1, 1, 1 the list [2, 3] reads as 2, 3, 1.
        const Vec3 fallback{static_cast<float>(f.def[0]), static_cast<float>(f.def[1]),
                            static_cast<float>(f.def[2])};
        if (!has(key)) return fallback;
        auto n = numbers(f, 2, 3);
        return {n[0], n[1], n.size() > 2 ? n[2] : fallback.z};
    }
    Vec2 vec2(const char* key) const {
        const format::Field& f = spec(key, {Kind::Vec2});
        if (!has(key)) return {static_cast<float>(f.def[0]), static_cast<float>(f.def[1])};
        auto n = numbers(f, 2, 2);
        // Compares the values after they became floats, so with lo at 0 a number as small as
        // 1e-60, which turns into 0, is refused as well.
        if (f.aboveLo && (n[0] == f.lo || n[1] == f.lo)) fail(key, "must be above " + number(f.lo));
        return {n[0], n[1]};
    }
    Color color(const char* key) const {
        const format::Field& f = spec(key, {Kind::Color});
        if (!has(key))
            return {static_cast<float>(f.def[0]), static_cast<float>(f.def[1]),
                    static_cast<float>(f.def[2]), static_cast<float>(f.def[3])};
        auto n = numbers(f, 3, 4);  // stored as written; drawing clamps
        // Three numbers mean an opaque colour: alpha becomes 1, not the table's fourth default,
        // which counts only when the key is absent.
        return {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
    }
    // The range of a number field, for the parts the loader reads by hand (paths, settings).
    const format::Field& field(const char* key) const { return spec(key, {}); }
    Reader sub(const char* key) const { return Reader(file_, where_, j_.at(key), key); }
    const std::string& file() const { return file_; }
    const std::string& where() const { return where_; }

  private:
    // Adds the key to the place, so object "Door" becomes object "Door": "sprite" and a complaint
    // shows the whole way down. The new Reader has no part yet and needs its own call to allow.
    Reader(const std::string& file, const std::string& where, const json& j, const char* key)
        : file_(file), where_(where + (where.empty() ? "" : ": ") + "\"" + key + "\""), j_(j) {
        if (!j_.is_object()) fail("", "must be an object");
    }
    // A key the part's table lacks, or read as the wrong kind, is the loader's own mistake.
    const format::Field& spec(const char* key, std::initializer_list<Kind> kinds) const {
        const format::Field* f = part_ ? part_->find(key) : nullptr;
        // An empty list of kinds skips the kind test, which is how field gets at an entry of any
        // kind. The part_ test also catches a read made before allow.
        if (!f || (kinds.size() && std::find(kinds.begin(), kinds.end(), f->kind) == kinds.end()))
            throw std::logic_error(std::string("the scene format's ") +
                                   (part_ ? std::string(part_->name) : "unnamed part") +
                                   " has no such field " + key);
        return *f;
    }
    std::vector<float> numbers(const format::Field& f, std::size_t minCount,
                               std::size_t maxCount) const {
        // The key is passed on as a C string, so the keys in the format's table must end in a null
        // character, as literals do.
        const char* key = f.key.data();
        const json& a = j_[key];
        if (!a.is_array() || a.size() < minCount || a.size() > maxCount)
            fail(key, "must be a list of " + std::to_string(minCount) +
                          (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) +
                          " numbers");
        std::vector<float> out;
        for (const json& v : a) {
            if (!v.is_number()) fail(key, "must hold only numbers");
            const double d = v.get<double>();
            // Each number is tested before it is narrowed, for the same reason as in num. One
            // range serves every position in the list.
            if (!(d >= f.lo && d <= f.hi)) fail(key, "must hold numbers " + range(f.lo, f.hi));
            out.push_back(static_cast<float>(d));
        }
        return out;
    }
    const std::string& file_;
    std::string where_;
    const json& j_;
    mutable const format::Part* part_ = nullptr;
};

// The name must match an index entry exactly, subfolder included. An empty name is looked up like
// any other, so callers whose image is optional test for empty first.
void requireAsset(const Reader& r, const char* key, const std::string& name,
                  const std::set<std::string>& known, const char* folder) {
    if (!known.count(name)) r.fail(key, "names " + name + ", which is not in assets/" + folder);
}

Sprite readSprite(const Reader& r, const AssetIndex& assets) {
    r.allow("sprite");
    Sprite s;
    s.image = r.str("image");
    requireAsset(r, "image", s.image, assets.images, "art/");
    s.color = r.color("color");
    s.order = r.integer("order");
    s.rendererOn = r.flag("visible");
    s.size = r.vec2("size");
    if (r.has("collection")) {
        const json& c = r.raw("collection");
        // items() would also walk a list, giving positions as keys, so a list has to be refused
        // before the loop.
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
    c.size = r.vec2("size");
    c.offset = r.vec2("offset");
    c.trigger = r.flag("trigger");
    c.enabled_ = r.flag("enabled");
    return c;
}

Body readBody(const Reader& r) {
    r.allow("body");
    Body b;
    // Any other value that str lets through leaves the type a new Body starts with.
    if (r.str("type") == "dynamic") b.type = BodyType::Dynamic;
    b.startAsleep = r.flag("asleep");
    return b;
}

AudioSource readAudio(const Reader& r, const AssetIndex& assets) {
    r.allow("audio");
    AudioSource a;
    a.clip = r.str("clip");
    requireAsset(r, "clip", a.clip, assets.sounds, "sounds/");
    a.loop = r.flag("loop");
    a.playOnStart = r.flag("playOnStart");
    a.volume = r.num("volume");
    a.music = r.flag("music");
    return a;
}

ParticleEmitter readParticles(const Reader& r, const AssetIndex& assets) {
    r.allow("particles");
    ParticleEmitter p;
    // A reference into p, so what is set through s ends up in the returned emitter.
    ParticleSettings& s = p.settings;
    p.playOnStart = r.flag("playOnStart");
    s.rate = r.num("rate");
    s.burst = r.integer("burst");
    s.duration = r.num("duration");
    s.loop = r.flag("loop");
    s.lifetime = r.num("lifetime");
    s.speed = r.num("speed");
    s.spread = r.num("spread");
    s.direction = r.num("direction");
    s.gravity = r.num("gravity");
    s.sizeStart = r.num("sizeStart");
    s.sizeEnd = r.num("sizeEnd");
    s.colorStart = r.color("colorStart");
    s.colorEnd = r.color("colorEnd");
    s.image = r.str("image");
    // An emitter may go without an image; only a name that was given has to be in the index.
    if (!s.image.empty()) requireAsset(r, "image", s.image, assets.images, "art/");
    return p;
}

Button readButton(const Reader& r) {
    r.allow("button");
    Button b;
    // Whether an object of this name exists is checked in parseScene, once all names are known;
    // the target may stand further down the file.
    b.targetObject = r.str("target");
    b.behaviour = r.str("behaviour");
    b.method = r.str("method");
    // Whether the key is present, not what it holds, decides which methods the button may call:
    // with an argument the method must be in textMethods, without one in methods.
    if (r.has("argument")) b.argument = r.str("argument");
    const BehaviourType* type = BehaviourRegistry::instance().find(b.behaviour);
    if (!type) r.fail("behaviour", "names unknown behaviour " + b.behaviour);
    if (b.argument && !type->textMethods.count(b.method))
        r.fail("method", b.behaviour + " has no button method " + b.method + " taking text");
    // When the method exists but takes text, the message ends in "without an argument", so the
    // author can tell a forgotten argument from a misspelt method.
    if (!b.argument && !type->methods.count(b.method))
        r.fail("method", b.behaviour + " has no button method " + b.method +
                             (type->textMethods.count(b.method) ? " without an argument" : ""));
    b.enabled_ = r.flag("enabled");
    return b;
}

SpriteAnimator readAnimator(const Reader& r, const AssetIndex& assets) {
    r.allow("animator");
    SpriteAnimator a;
    // Read by hand because the Reader has no typed read for a list of texts. An empty list is
    // refused, so an animator that gets through has at least one frame.
    if (!r.has("frames") || !r.raw("frames").is_array() || r.raw("frames").empty())
        r.fail("frames", "must be a list of images");
    for (const json& f : r.raw("frames")) {
        if (!f.is_string()) r.fail("frames", "must hold image names");
        requireAsset(r, "frames", f.get<std::string>(), assets.images, "art/");
        a.frames.push_back(f.get<std::string>());
    }
    a.fps = r.num("fps");
    a.loop = r.flag("loop");
    a.playOnStart = r.flag("playOnStart");
    return a;
}

TextWidget readText(const Reader& r) {
    r.allow("text");
    TextWidget t;
    t.text = r.str("text");
    t.color = r.color("color");
    t.size = r.num("size");
    t.box = r.vec2("box");
    return t;
}

ImageWidget readImage(const Reader& r, const AssetIndex& assets) {
    r.allow("image");
    ImageWidget i;
    i.texture = r.str("texture");
    if (!i.texture.empty()) requireAsset(r, "texture", i.texture, assets.images, "art/");
    i.color = r.color("color");
    i.size = r.vec2("size");
    return i;
}

// Takes two forms: a bare type name, which leaves enabled and fields as BehaviourData sets them,
// or an object that spells them out. Both end at the registry test, so the returned type is a
// registered one; readObject, parseScene and instantiateScene rely on that and use the registry's
// answer without a null test.
BehaviourData readBehaviour(const Reader& owner, const json& j) {
    BehaviourData data;
    if (j.is_string()) {
        data.type = j.get<std::string>();
    } else {
        Reader r(owner.file(), owner.where() + ": behaviour", j);
        r.allow("behaviour");
        data.type = r.str("type");
        data.enabled = r.flag("enabled");
        if (r.has("fields")) {
            if (!r.raw("fields").is_object()) r.fail("fields", "must be an object");
            for (const auto& [key, v] : r.raw("fields").items()) {
                // One range from the format covers all numbers here, since the behaviour's own
                // limits are known only to applyFields. It has to come before the casts below,
                // because turning a double beyond float range into a float is undefined.
                const format::Field& limit = r.field("fields");
                if (v.is_number() && !(v.get<double>() >= limit.lo && v.get<double>() <= limit.hi))
                    r.fail(key, "must be a number " + range(limit.lo, limit.hi));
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
    // Reported through owner, because the bare-name form has no Reader of its own.
    if (!BehaviourRegistry::instance().find(data.type))
        owner.fail("behaviours", "unknown behaviour " + data.type);
    return data;
}

// Sets a behaviour's public fields; the same code checks a file and builds its scene.
void applyFields(Behaviour& b, const BehaviourData& data, const std::string& context) {
    // Each entry carries a pointer to the value it describes, and writing through that pointer is
    // what sets the field. If this throws part way, the fields handled before the failure keep
    // their new values.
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
        // The range test runs before the type test and treats text and true/false as 0. The limits
        // of a text or true/false field must therefore include 0, or no value would be accepted
        // for it.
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
        // Picks the branch by the type of the field, not of the value. The types must match
        // exactly, with one exception: an int may go into a float field, so 3 is written as 3.0f.
        // A float for an int field ends as "wrong type".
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
    // Runs once all given values are in place, and over every text field with a check, so a
    // default the file left alone is tested as well. text points at the pointer stored in the
    // entry, hence the two stars.
    for (const Field& f : fields)
        if (auto* const* text = std::get_if<std::string*>(&f.target); text && f.check)
            if (const std::string wrong = f.check(**text); !wrong.empty())
                throw SceneFileError(context + ": field \"" + f.name + "\": " + wrong + " for " +
                                     data.type);
}

ObjectData readObject(const Reader& r, const AssetIndex& assets) {
    r.allow("object");
    ObjectData o;
    o.name = r.str("name");
    o.tag = r.str("tag");
    o.parent = r.str("parent");
    o.active = r.flag("active");
    o.position = r.vec3("position");
    o.rotation = r.vec3("rotation");
    o.scale = r.vec3("scale");
    // Sprite and collider are read before animator and body, because the tests for those two look
    // at what o already holds. A part the file leaves out stays an empty optional, and place later
    // skips it.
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
            // Sets the fields on a throwaway behaviour, so a wrong name, type or range is reported
            // while the file and object are known, not when the scene is built. The lookup cannot
            // give null, since readBehaviour has just checked the type.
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
    // Set last, because the assignment above overwrites the new component with the prototype,
    // which belongs to no object in the scene.
    c.owner = &obj;
}

}  // namespace

AssetIndex AssetIndex::scan(const AssetSource& source, const std::string& folder) {
    AssetIndex index;
    for (auto [sub, set] : {std::pair{"art", &index.images}, std::pair{"sounds", &index.sounds}}) {
        // Depth first, each folder's entries by name; a path is named relative to its folder.
        std::vector<std::string> pending{""};
        const std::string top = joinPath(folder, sub);
        // pending holds the folders still to be listed, starting with the top one as an empty
        // path. Working from a list instead of recursion keeps deep folders off the call stack.
        // Entries that are neither file nor folder are passed over.
        while (!pending.empty()) {
            const std::string at = pending.back();
            pending.pop_back();
            for (const AssetEntry& e : source.list(joinPath(top, at))) {
                // A name that is no step down (a backend's "" or ".") would be walked for ever.
                if (e.name.empty() || e.name == "." || e.name == "..") continue;
                if (e.kind == EntryKind::file) set->insert(joinPath(at, e.name));
                if (e.kind == EntryKind::folder) pending.push_back(joinPath(at, e.name));
            }
        }
    }
    return index;
}

// The opened source lasts until the end of this statement, which is long enough, as the index
// keeps only names.
AssetIndex AssetIndex::scan(const std::filesystem::path& assetsDir) {
    return scan(*openFolder(assetsDir), "");
}

namespace {

void readPaths(const Reader& r, SceneData& data) {
    if (!r.has("paths")) return;
    const json& paths = r.raw("paths");
    if (!paths.is_object()) r.fail("paths", "must map path names to points");
    // Only the upper bound is used, against the absolute value: with hi at 100 a coordinate may
    // run from -100 to 100.
    const double reach = r.field("paths").hi;
    for (const auto& [name, points] : paths.items()) {
        if (!points.is_array() || points.empty()) r.fail("paths", name + " needs a list of points");
        std::vector<Vec3> out;
        for (const json& p : points) {
            // The types of all coordinates are settled here, so the get calls below cannot meet
            // anything but numbers.
            if (!p.is_array() || p.size() < 2 || p.size() > 3 || !p[0].is_number() ||
                !p[1].is_number() || (p.size() == 3 && !p[2].is_number()))
                r.fail("paths", name + " has a point that is not [x, y] or [x, y, z]");
            for (const json& c : p)
                if (!(std::abs(c.get<double>()) <= reach))
                    r.fail("paths", name + " has a point beyond " + number(reach) + " units");
            // A point of two numbers lies at z 0.
            out.push_back({static_cast<float>(p[0].get<double>()),
                           static_cast<float>(p[1].get<double>()),
                           p.size() == 3 ? static_cast<float>(p[2].get<double>()) : 0.0f});
        }
        // A name already in data is replaced, so when two included files give the same path the
        // later one wins.
        data.paths[name] = std::move(out);
    }
}

// An include names a file under scenes/ by a relative path: no root, no "..", no backslash.
void checkIncludePath(const Reader& r, const std::string& name) {
    const std::filesystem::path p(name);
    // The root tests are not covered by is_absolute: on Windows neither /x nor C:x is absolute,
    // yet both leave the folder.
    bool escapes = name.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory() ||
                   name.find('\\') != std::string::npos;
    // Whole parts are compared, so ../x.json is refused while a..b.json passes.
    for (const auto& part : p) escapes = escapes || part == "..";
    if (escapes) r.fail("include", name + " must be a path inside scenes/, such as common/x.json");
    if (p.extension() != ".json") r.fail("include", name + " must name a .json file");
}

// An included object kept as raw JSON, because the scene may still lay keys over it. placed is set
// once the scene has done so; it keeps the object from being added a second time or merged twice.
struct StockObject {
    json data;
    std::string from;  // the file that holds it, for messages
    bool placed = false;
};

// The objects of the included files, with an index by name so that neither the check for a
// name given twice nor the merge of the file's objects costs a search of the whole stock.
struct Stock {
    std::vector<StockObject> objects;
    // Holds positions and not pointers, since objects may move its contents as it grows.
    std::unordered_map<std::string, std::size_t> byName;
};

// A file past the size limit is refused before it is parsed.
void checkSize(const std::string& file, const std::string& text) {
    if (text.size() > format::kMaxFileBytes)
        throw SceneFileError(file + ": " + std::to_string(text.size()) + " bytes, more than the " +
                             std::to_string(format::kMaxFileBytes) + " a scene file may hold");
}

// Reads the files a scene includes: their paths into `data`, their objects into `stock`.
void readIncludes(const Reader& r, const SceneIncludeReader& readInclude, SceneData& data,
                  Stock& stock) {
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
    // Files are read in the order they are listed, which sets the order of the included objects in
    // the scene.
    for (const std::string& name : names) {
        checkIncludePath(r, name);
        // An empty readInclude means the caller has nowhere to read from. That matters only when
        // the file does include something, so a scene without includes loads without one.
        if (!readInclude) r.fail("include", name + ": includes are read only from a scenes folder");
        const std::string label = "scenes/" + name;
        std::string text;
        try {
            // The reader knows only the name it was asked for; passing its error through r.fail
            // adds the file that did the including.
            text = readInclude(name);
        } catch (const SceneFileError& e) {
            r.fail("include", e.what());
        }
        // Messages about the included file's own text name both files. The shorter label is kept
        // with each object for messages after the merge.
        const std::string by = label + " (included by " + r.file() + ")";
        checkSize(by, text);
        json root;
        try {
            root = parseJsonText(text, by);
        } catch (const JsonTextError& e) {
            throw SceneFileError(e.what());
        }
        Reader common(by, "", root);
        // Asked before allow, so nesting gets this message whatever the table of keys says. With
        // one level only, files cannot include each other in a circle.
        if (common.has("include")) common.fail("include", "an included file includes no others");
        common.allow("common");
        common.str("$schema");
        readPaths(common, data);
        if (!common.has("objects")) continue;
        if (!common.raw("objects").is_array()) common.fail("objects", "must be a list");
        std::size_t i = 0;
        for (const json& o : common.raw("objects")) {
            // Only the name is checked now, since the stock is indexed by it. The rest is read in
            // parseScene after the merge, so an included object may lack keys that the scene
            // supplies. A value that is not an object is refused by the Reader's constructor
            // before this fail runs.
            if (!o.is_object() || !o.contains("name") || !o["name"].is_string())
                Reader(by, "object #" + std::to_string(i), o).fail("name", "is missing");
            const std::string objName = o["name"].get<std::string>();
            // The position stored is the one the push_back below will fill. If the name is taken,
            // emplace changes nothing and it leads to the earlier object, whose file the message
            // can then name.
            const auto [it, fresh] = stock.byName.emplace(objName, stock.objects.size());
            if (!fresh)
                common.fail("objects",
                            "object " + objName + " is also in " + stock.objects[it->second].from);
            // Tested before the push, so a long list of includes is stopped at the limit and not
            // after it has all been copied.
            if (stock.objects.size() >= format::kMaxObjects)
                common.fail("objects", "more than " + std::to_string(format::kMaxObjects) +
                                           " objects in the scene's includes");
            stock.objects.push_back({o, label});
            ++i;
        }
    }
}

// Parents resolve by name to the first object of that name, as the scene is built. A chain must
// end (an object that is its own ancestor would hang every walk up the tree), stay within
// format::kMaxParentDepth and stay within reach: scales and offsets multiply down a chain, and a
// world position beyond float range stops the physics. Each object's chain is worked out once,
// from its parent's, so a deep chain costs its length and not its square.
void checkParents(const SceneData& data) {
    const std::vector<ObjectData>& objects = data.objects;
    // none is n, a position no object can have, and stands for "no parent".
    const std::size_t n = objects.size(), none = n;
    // The keys are views of the names in data.objects, which must not change while the map is in
    // use. emplace keeps the first object of a repeated name.
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t i = 0; i < n; ++i) byName.emplace(objects[i].name, i);
    std::vector<std::size_t> parentOf(n, none);
    // at would throw on an unknown name; parseScene has already refused parents that do not exist,
    // so that check must stay ahead of this call.
    for (std::size_t i = 0; i < n; ++i)
        if (!objects[i].parent.empty()) parentOf[i] = byName.at(objects[i].parent);

    // Under its parents an object lies at most `reach` out and is scaled at most `scale` times:
    // the parent's bound of the object's own offset (turned any way) and scale.
    struct Chain {
        std::size_t depth = 0;
        double reach = 0, scale = 1;
    };
    // OnWalk marks objects of the climb now under way, so meeting one again means a circle. Done
    // marks chains already worked out, where a later climb can stop.
    enum class State : unsigned char { Unseen, OnWalk, Done };
    std::vector<State> state(n, State::Unseen);
    std::vector<Chain> chains(n);
    auto fail = [&](std::size_t i, const std::string& problem) {
        throw SceneFileError(data.file + ": object \"" + objects[i].name +
                             "\": field \"parent\": " + problem);
    };
    std::vector<std::size_t> walk;
    for (std::size_t start = 0; start < n; ++start) {
        walk.clear();
        std::size_t at = start;
        // Climbs from child to parent until it passes a root, meets a finished object or comes
        // back to one on this same walk.
        while (at != none && state[at] == State::Unseen) {
            state[at] = State::OnWalk;
            walk.push_back(at);
            at = parentOf[at];
        }
        if (at != none && state[at] == State::OnWalk) {
            std::string path;
            // If C hangs under A, and A and B are each other's parent, a walk from C reads: C -> A
            // -> B -> A.
            for (std::size_t i : walk) path += objects[i].name + " -> ";
            fail(start, "the parents go round in a circle (" + path + objects[at].name + ")");
        }
        // The walk runs from child to parent, so it is taken backwards: each object's parent is
        // then finished before the object itself needs its numbers.
        for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
            const ObjectData& o = objects[*it];
            // The largest axis counts, and never less than 1, so a parent that shrinks its
            // children does not lower the bound. The result may be too large but not too small.
            const double s =
                std::max({std::abs(o.scale.x), std::abs(o.scale.y), std::abs(o.scale.z), 1.0f});
            const double offset =
                std::max({std::abs(o.position.x), std::abs(o.position.y), std::abs(o.position.z)});
            Chain& c = chains[*it];
            // The factor is the square root of 3: a vector whose largest part is 10 is at most
            // 17.32 long, as (10, 10, 10) is.
            c.reach = offset * 1.7320508;
            c.scale = s;
            if (parentOf[*it] != none) {
                const Chain& up = chains[parentOf[*it]];
                c.depth = up.depth + 1;
                // A root with offset 10 and scale 2 reaches 17.32. A child with offset 5 and scale
                // 3 has 8.66 of its own, doubled to 17.32, plus the parent's 17.32, so it reaches
                // 34.64 and is scaled by up to 6.
                c.reach = up.scale * c.reach + up.reach;
                c.scale = up.scale * s;
            }
            state[*it] = State::Done;
        }
    }
    constexpr double kReach = 1e5, kScaleReach = 1e4;
    // Tested in list order after all chains are known, so the object named is the first over a
    // limit, which need not be the one whose scale or offset is to blame.
    for (std::size_t i = 0; i < n; ++i) {
        if (chains[i].depth > format::kMaxParentDepth)
            fail(i, "it has " + std::to_string(chains[i].depth) + " parents above it, more than " +
                        std::to_string(format::kMaxParentDepth));
        if (chains[i].reach > kReach || chains[i].scale > kScaleReach)
            fail(i, "under its parents it lies more than " + number(kReach) +
                        " units out or is scaled more than " + number(kScaleReach) + " times");
    }
}

}  // namespace

// Stops at the first problem, so a SceneData that is returned has passed every check here. The
// order matters: includes fill the stock, the file's objects are laid over it, the merged objects
// are read, and only then are names followed from one object to another.
SceneData parseScene(const std::string& text, const std::string& file, const AssetIndex& assets,
                     const SceneIncludeReader& readInclude) {
    checkSize(file, text);
    json root;
    try {
        root = parseJsonText(text, file);
    } catch (const JsonTextError& e) {
        throw SceneFileError(e.what());
    }
    Reader r(file, "", root);
    r.allow("scene");
    r.str("$schema");  // for editors; only its type is checked
    SceneData data;
    data.file = file;
    Stock stock;
    readIncludes(r, readInclude, data, stock);
    {
        // The file's own paths replace included ones of the same name.
        SceneData own;
        readPaths(r, own);
        for (auto& [name, points] : own.paths) data.paths[name] = std::move(points);
    }
    // The list is required even when all objects come from includes; an empty one will do.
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
        if (o.is_object() && o.contains("name") && o["name"].is_string()) {
            auto it = stock.byName.find(o["name"].get<std::string>());
            // An included object serves as a base once. A second object of the same name in the
            // file is not merged but added as it stands, so names can repeat within a scene.
            if (it != stock.byName.end() && !stock.objects[it->second].placed)
                base = &stock.objects[it->second];
        }
        if (!base) {
            // An object without a usable name comes here too; reading it below produces the
            // complaint.
            own.push_back({o, ""});
            continue;
        }
        base->placed = true;
        json merged = base->data;
        // Objects merge key by key at every depth and lists are replaced whole. A base sprite with
        // image x and order 1, under a sprite that gives only order 2, keeps image x and gets
        // order 2.
        merged.merge_patch(o);
        own.push_back({std::move(merged), base->from});
    }
    std::vector<Entry> entries;
    for (StockObject& s : stock.objects)
        if (!s.placed) entries.push_back({std::move(s.data), s.from});
    for (Entry& e : own) entries.push_back(std::move(e));
    // Counted after the merge, so an included object and the keys laid over it count as one.
    if (entries.size() > format::kMaxObjects)
        r.fail("objects", std::to_string(entries.size()) +
                              " objects with the included ones, more than the " +
                              std::to_string(format::kMaxObjects) + " a scene may hold");

    std::set<std::string> names;
    std::size_t i = 0;
    data.objects.reserve(entries.size());  // an ObjectData is copied, not moved, as a list grows
    for (const Entry& e : entries) {
        const json& o = e.data;
        // The label must work before the object is checked, so without a name it falls back to a
        // number. That number is the place in the merged list, where included objects come first,
        // and can differ from the place in the file.
        std::string label = o.is_object() && o.contains("name") && o["name"].is_string()
                                ? "object \"" + o["name"].get<std::string>() + "\""
                                : "object #" + std::to_string(i);
        if (!e.from.empty()) label += " (from " + e.from + ")";
        data.objects.push_back(readObject(Reader(file, label, o), assets));
        names.insert(data.objects.back().name);
        ++i;
    }
    const auto colliders =
        std::count_if(data.objects.begin(), data.objects.end(),
                      [](const ObjectData& o) { return o.collider.has_value(); });
    if (static_cast<std::size_t>(colliders) > format::kMaxColliders)
        r.fail("objects", std::to_string(colliders) + " objects with a collider, more than the " +
                              std::to_string(format::kMaxColliders) + " a scene may hold");
    // A second pass, because a parent or a button's target may stand later in the list than the
    // object that names it.
    for (const ObjectData& o : data.objects) {
        if (!o.parent.empty() && !names.count(o.parent))
            throw SceneFileError(file + ": object \"" + o.name +
                                 "\": field \"parent\": no object named " + o.parent);
        // An empty target is let through, as is a button without one.
        if (o.button && !o.button->targetObject.empty() && !names.count(o.button->targetObject))
            throw SceneFileError(file + ": object \"" + o.name +
                                 "\": \"button\": field \"target\": no object named " +
                                 o.button->targetObject);
        for (const BehaviourData& b : o.behaviours) {
            // copies lists object names. A behaviour that lists Bullet may not sit on an object
            // named Bullet, because its copy would carry the behaviour too.
            const auto& copies = BehaviourRegistry::instance().find(b.type)->copies;
            if (std::find(copies.begin(), copies.end(), o.name) != copies.end())
                throw SceneFileError(file + ": object \"" + o.name +
                                     "\": field \"behaviours\": " + b.type +
                                     " copies the object it is on, and each copy would copy again");
        }
    }
    // Comes after the loop above, which makes sure that every parent named exists.
    checkParents(data);
    return data;
}

namespace {

// A scene or included file, refused by its size before a byte of it is read (a huge file costs
// nothing), then by its kind (a folder or a FIFO of that name).
std::string readSceneText(const AssetSource& source, const std::string& path) {
    try {
        const AssetEntry entry = source.stat(path);
        if (entry.kind == EntryKind::file && entry.size > format::kMaxFileBytes)
            throw SceneFileError(source.name(path) + ": " + std::to_string(entry.size) +
                                 " bytes, more than the " + std::to_string(format::kMaxFileBytes) +
                                 " a scene file may hold");
        return source.read(path);
    } catch (const AssetError& e) {
        // Turned into the type that readIncludes catches, so a failed read of an included file
        // also gets the including file's name.
        throw SceneFileError(e.what());
    }
}

}  // namespace

SceneIncludeReader includesFrom(const AssetSource& source, const std::string& scenesFolder) {
    // The returned function refers to source without owning it, so source must outlive it; the
    // folder name is copied.
    return [&source, scenesFolder](const std::string& name) {
        const std::string path = joinPath(scenesFolder, name);
        // checkIncludePath judges only the written name; this asks the source about the joined
        // path, before anything is read from it.
        if (!source.staysInside(scenesFolder, path))
            throw SceneFileError(name + " lies outside scenes/");
        return readSceneText(source, path);
    };
}

SceneIncludeReader includesFrom(const std::filesystem::path& scenesDir) {
    std::shared_ptr<const AssetSource> source = openFolder(scenesDir, "scenes/");
    SceneIncludeReader read = includesFrom(*source, "");
    // read holds only a reference to the source, so the shared pointer is captured beside it to
    // keep the source open as long as the returned function exists.
    return [source, read](const std::string& name) { return read(name); };
}

SceneCatalog SceneCatalog::load(const AssetSource& source, const AssetIndex& assets,
                                const std::string& folder) {
    SceneCatalog catalog;
    if (source.stat(folder).kind != EntryKind::folder)
        throw SceneFileError(source.name(folder) + ": no such folder of scenes");
    // The whole name must match: 3_Boss-Room.json is scene 3, while notes.json is passed over
    // without a word.
    const std::regex pattern(R"((\d+)_[A-Za-z0-9_\-]+\.json)");
    const SceneIncludeReader includes = includesFrom(source, folder);
    for (const AssetEntry& entry : source.list(folder)) {
        std::smatch m;
        if (!std::regex_match(entry.name, m, pattern)) continue;
        const std::string path = joinPath(folder, entry.name);
        const std::string label = source.name(path);
        const std::string digits = m[1];
        int index = 0;
        // With too many digits for an int, from_chars reports an error and leaves index at 0,
        // which would pass the limit, so the error code has to be tested as well. No minus sign
        // can occur, as the pattern takes digits only.
        if (const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), index);
            ec != std::errc{} || index > format::kMaxSceneIndex)
            throw SceneFileError(label + ": scene index " + digits + " is more than the " +
                                 std::to_string(format::kMaxSceneIndex) + " a scene may have");
        // Numbers are compared, not their spelling: 1_a.json and 01_b.json are both scene 1.
        if (catalog.find(index))
            throw SceneFileError(label + ": scene index " + std::to_string(index) +
                                 " is given twice");
        // An error in one scene leaves this function as an exception, so a catalog comes back
        // complete or not at all.
        catalog.add(index, parseScene(readSceneText(source, path), label, assets, includes));
    }
    return catalog;
}

SceneCatalog SceneCatalog::loadDirectory(const std::filesystem::path& dir,
                                         const AssetIndex& assets) {
    // The opened folder lives until load returns, which covers the include reader made inside it.
    return load(*openFolder(dir, "scenes/"), assets, "");
}

// Gives null for an unknown number. The pointer leads into the catalog, so it must not be used
// after the catalog is gone.
const SceneData* SceneCatalog::find(int index) const {
    auto it = scenes_.find(index);
    return it == scenes_.end() ? nullptr : &it->second;
}

// False means only that no such scene exists. Nothing here empties the engine's scene, so the new
// objects join those already in it.
bool SceneCatalog::build(Engine& engine, int index) const {
    const SceneData* data = find(index);
    if (!data) return false;
    instantiateScene(engine, *data);
    return true;
}

// Works in two rounds: first all objects with their components and behaviours, then the links to
// parents. The objects stay pending until the single activate at the end, which therefore gets
// them with components, behaviours and parents in place.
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
        // A collider without a body gets a default one, so each collider placed here has a Body
        // beside it. Without a collider no body is placed, which matches the rule in readObject.
        if (o.collider) place(obj, std::optional<Body>(o.body.value_or(Body{})));
        place(obj, o.audio);
        place(obj, o.particles);
        place(obj, o.button);
        place(obj, o.animator);
        place(obj, o.text);
        place(obj, o.image);
        for (const BehaviourData& b : o.behaviours) {
            auto behaviour = BehaviourRegistry::instance().find(b.type)->make();
            // The same values passed on a probe in readObject; this time they go into the
            // behaviour that is kept.
            applyFields(*behaviour, b, data.file);
            // Set while the pointer is still held here; the next call gives the behaviour away.
            behaviour->setEnabled(b.enabled);
            obj.addBehaviour(std::move(behaviour));
        }
        made.push_back(&obj);
        // Keeps the first object of a repeated name, as checkParents does, so the tree built here
        // is the one that was checked.
        byName.emplace(o.name, &obj);
    }
    // Linked only now, because a child may stand before its parent in the list. made was filled in
    // the order of data.objects, so position i means the same object in both.
    for (std::size_t i = 0; i < data.objects.size(); ++i)
        if (!data.objects[i].parent.empty())
            made[i]->transform().setParent(&byName.at(data.objects[i].parent)->transform());
    engine.activate(made);
}

}  // namespace tw
