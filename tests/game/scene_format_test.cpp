// The hand-written scene format: includes of stock objects with overrides, the schema that editors
// read, and the reformatted game files loading exactly as the files they replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include <tw/asset_source.hpp>
#include <tw/scene_format.hpp>
#include <tw/scene_loader.hpp>
#include "game_fixture_behaviours.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"
#include "test_paths.hpp"

namespace tw::test {
namespace {

// The game's scene files as they were before the format change, and as it left them.
const std::filesystem::path kReformat = std::filesystem::path(TW_TEST_FIXTURES) / "scene_reformat";

std::string str(Vec3 v) {
    std::ostringstream o;
    o << v.x << "," << v.y << "," << v.z;
    return o.str();
}
// Goes through the three-part form with z as 0, so a size of 1 by 2 reads 1,2,0.
std::string str(Vec2 v) {
    return str(Vec3{v.x, v.y, 0});
}
std::string str(Color c) {
    return str(Vec3{c.r, c.g, c.b}) + "," + std::to_string(c.a);
}

// Every value the loader read, one line per object, so a difference shows where it is.
std::vector<std::string> describe(const SceneData& d) {
    // Objects stay in the order the loader gave them, so two scenes with equal objects in a
    // different order also compare as different.
    std::vector<std::string> out;
    for (const auto& [name, points] : d.paths) {
        std::string line = "path " + name;
        for (Vec3 p : points) line += " " + str(p);
        out.push_back(line);
    }
    for (const ObjectData& o : d.objects) {
        std::ostringstream s;
        // Nine significant digits tell apart any two floats written straight into this stream.
        // Vectors and colours arrive already turned into text by str.
        s.precision(9);
        s << o.name << " tag=" << o.tag << " parent=" << o.parent << " active=" << o.active
          << " p=" << str(o.position) << " r=" << str(o.rotation) << " s=" << str(o.scale);
        // An absent part writes nothing, so a part gained or lost changes the line even when its
        // values are all defaults.
        if (o.sprite) {
            s << " sprite=" << o.sprite->image << "," << str(o.sprite->color) << ","
              << o.sprite->rendererOn << "," << o.sprite->order << "," << str(o.sprite->size);
            for (const auto& [k, v] : o.sprite->collection) s << "," << k << "=" << v;
        }
        if (o.collider)
            s << " collider=" << str(o.collider->size) << "," << str(o.collider->offset) << ","
              << o.collider->trigger << o.collider->enabled_;
        if (o.body) s << " body=" << int(o.body->type) << o.body->startAsleep;
        if (o.audio)
            s << " audio=" << o.audio->clip << "," << o.audio->loop << o.audio->playOnStart
              << o.audio->music << "," << o.audio->volume;
        if (o.particles) {
            const ParticleSettings& p = o.particles->settings;
            s << " particles=" << o.particles->playOnStart << "," << p.rate << "," << p.burst << ","
              << p.duration << "," << p.loop << "," << p.lifetime << "," << p.speed << ","
              << p.spread << "," << p.direction << "," << p.gravity << "," << p.sizeStart << ","
              << p.sizeEnd << "," << str(p.colorStart) << "," << str(p.colorEnd) << "," << p.image;
        }
        // A button without an argument prints (none), which keeps it apart from one whose argument
        // is an empty string.
        if (o.button)
            s << " button=" << o.button->targetObject << "," << o.button->behaviour << ","
              << o.button->method << "," << o.button->argument.value_or("(none)") << ","
              << o.button->enabled_;
        if (o.animator) {
            s << " animator=" << o.animator->fps << o.animator->loop << o.animator->playOnStart;
            for (const auto& f : o.animator->frames) s << "," << f;
        }
        if (o.text)
            s << " text=" << o.text->text << "," << str(o.text->color) << "," << o.text->size;
        if (o.image)
            s << " image=" << o.image->texture << "," << str(o.image->color) << ","
              << str(o.image->size);
        for (const BehaviourData& b : o.behaviours) {
            s << " behaviour=" << b.type << "," << b.enabled;
            for (const auto& [k, v] : b.fields)  // (clang 14 captures no structured binding)
                std::visit(
                    [&, &key = k, &value = v](const auto& x) {
                        // The variant's index follows the value, so two settings that print alike
                        // but are held as different types still show as a difference.
                        s << "," << key << "=" << x << "#" << value.index();
                    },
                    v);
        }
        out.push_back(s.str());
    }
    return out;
}

// The frozen copies name art and sounds that may since have been renamed: every file name they
// hold counts as present.
void collectAssetNames(const nlohmann::json& j, AssetIndex& into) {
    // Picks names by their ending wherever they stand in the file, without knowing which key holds
    // them. Both index members are filled by insert, so the walk can be repeated over many files
    // into one index.
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.ends_with(".svg")) into.images.insert(s);
        if (s.ends_with(".ogg") || s.ends_with(".wav")) into.sounds.insert(s);
    }
    // Covers arrays and objects alike. Iterating a JSON object this way yields its values, so keys
    // are not taken for file names, and the recursion ends at plain values.
    if (j.is_structured())
        for (const auto& item : j) collectAssetNames(item, into);
}

TEST(SceneFormat, ReformattedGameScenesLoadExactlyAsTheirOldText) {
    AssetIndex assets;
    // Goes through the old and the new copies together, so both are parsed against the same index
    // and a missing asset cannot be what makes them differ.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kReformat))
        if (entry.is_regular_file())
            collectAssetNames(nlohmann::json::parse(readWhole(entry.path())), assets);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kReformat / "before")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const auto after = kReformat / "after" / name;
        // Fatal, since without the new copy there is nothing to read for the comparison below.
        ASSERT_TRUE(std::filesystem::exists(after));
        // The old text is parsed without an include reader, so it must hold all its objects
        // itself. The new text may draw some from included files, and the merged result has to
        // come out the same.
        const SceneData before = parseScene(readWhole(entry.path()), "scenes/" + name, assets);
        const SceneData now = parseScene(readWhole(after), "scenes/" + name, assets,
                                         includesFrom(kReformat / "after"));
        EXPECT_EQ(describe(now), describe(before));
        ++compared;
    }
    // Keeps the test from passing on an empty folder, where the loop would compare nothing.
    EXPECT_GE(compared, 5);
}

// Serves included files from memory, so each test sees exactly the stock objects listed here and
// needs no scene folder on disk. Only the asset index comes from the fixture tree.
class SceneIncludes : public ::testing::Test {
  protected:
    AssetIndex assets = AssetIndex::scan(std::filesystem::path(TW_TEST_FIXTURES) / "game/assets");
    // The stock file holds the objects and paths to override. The others each serve one case: a
    // second source of objects, a name that clashes with the stock file, an include inside an
    // include, text cut off in mid-list, and a sprite without its image.
    std::map<std::string, std::string> files = {
        {"common/stock.json", R"({"objects": [
            {"name": "bg", "sprite": {"image": "box.svg", "order": 0}},
            {"name": "pop", "position": [1, 2], "collider": {"size": [1, 1], "trigger": true},
             "sprite": {"image": "box.svg", "order": 3}},
            {"name": "ding", "audio": {"clip": "beep.ogg"}}],
            "paths": {"p": [[0, 0], [1, 1]], "q": [[5, 5]]}})"},
        {"common/more.json", R"({"objects": [{"name": "extra"}]})"},
        {"common/again.json", R"({"objects": [{"name": "ding"}]})"},
        {"common/nested.json", R"({"include": "common/more.json", "objects": []})"},
        {"common/broken.json", R"({"objects": [)"},
        {"common/badobject.json", R"({"objects": [{"name": "oops", "sprite": {"order": 1}}]})"},
    };
    // The returned function keeps a pointer to the fixture and must not outlive it. An unknown
    // name throws the loader's own error type, and the loader puts the including file and the
    // field in front of that message.
    SceneIncludeReader reader() const {
        return [this](const std::string& name) {
            auto it = files.find(name);
            if (it == files.end()) throw SceneFileError(name + ": no such file in scenes/");
            return it->second;
        };
    }
    // The file name given here is the one the expected messages quote as the including scene.
    SceneData parse(const std::string& text) const {
        return parseScene(text, "scenes/04_x.json", assets, reader());
    }
};

TEST_F(SceneIncludes, StockObjectsComeFirstAndAnObjectNamingOneOverridesItInPlace) {
    const SceneData d = parse(R"({"include": ["common/stock.json", "common/more.json"],
        "objects": [
            {"name": "truck"},
            {"name": "pop", "position": [3, 4], "collider": {"trigger": null}, "sprite": null},
            {"name": "ding"}],
        "paths": {"q": [[7, 7], [8, 8]]}})");
    std::vector<std::string> names;
    for (const ObjectData& o : d.objects) names.push_back(o.name);
    // The stock objects that nobody overrides come first, in include order. An overridden one
    // leaves that group and stands where the scene's own list names it, which is why pop and ding
    // follow truck.
    EXPECT_EQ(names, (std::vector<std::string>{"bg", "extra", "truck", "pop", "ding"}));
    const ObjectData& pop = d.objects[3];
    EXPECT_EQ(pop.position, (Vec3{3, 4, 0}));
    ASSERT_TRUE(pop.collider);
    EXPECT_FALSE(pop.collider->trigger);  // a null removes the key: back to the default
    // The override is merged key by key: the scene's collider mentions only the trigger, so the
    // size still comes from the stock file.
    EXPECT_EQ(pop.collider->size, (Vec2{1, 1}));
    // A null for a whole part takes the part away, where a null inside a part only drops that one
    // key.
    EXPECT_FALSE(pop.sprite);
    // The scene gives ding nothing but its name, and that keeps everything the stock object had.
    EXPECT_EQ(d.objects[4].audio->clip, "beep.ogg");
    EXPECT_EQ(d.paths.at("p").size(), 2u);
    EXPECT_EQ(d.paths.at("q").front(), (Vec3{7, 7, 0}));  // the file's own path wins
}

TEST_F(SceneIncludes, BadIncludesAreRejectedNamingTheFileAndTheField) {
    // The include is raw JSON, quotes and all, so a case can also hold a number or a list. The
    // message is a piece of the expected text, not the whole of it.
    struct Case {
        std::string include, message;
    };
    // Paths that leave the folder or are malformed come first, then values of the wrong type, then
    // trouble found in the included file itself. The path common/../../x.json starts inside the
    // folder and still climbs out of it, so looking at its first step would not be enough.
    const Case cases[] = {
        {R"("../outside.json")", "field \"include\": ../outside.json must be a path inside"},
        {R"("common/../../x.json")", "must be a path inside scenes/"},
        {R"("/etc/passwd.json")", "/etc/passwd.json must be a path inside scenes/"},
        {R"("common\\stock.json")", "must be a path inside scenes/"},
        {R"("")", "must be a path inside scenes/"},
        {R"("common/stock.txt")", "must name a .json file"},
        {R"(3)", "field \"include\": must be a file name or a list"},
        {R"(["common/stock.json", 4])", "must hold only file names"},
        {R"("common/none.json")", "field \"include\": common/none.json: no such file"},
        {R"("common/nested.json")",
         "scenes/common/nested.json (included by scenes/04_x.json): field \"include\": an "
         "included file includes no others"},
        {R"("common/broken.json")",
         "scenes/common/broken.json (included by scenes/04_x.json): "
         "not valid JSON"},
        {R"(["common/stock.json", "common/again.json"])",
         "object ding is also in scenes/common/stock.json"},
        {R"("common/badobject.json")",
         "scenes/04_x.json: object \"oops\" (from scenes/common/badobject.json): \"sprite\": "
         "field \"image\": is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.include);
        try {
            parse(R"({"include": )" + c.include + R"(, "objects": []})");
            // Non-fatal, so the remaining cases are still tried after one is wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // Every message opens with the file at fault. For an error in the text of an included
            // file, that is the included file, with the including scene named after it.
            EXPECT_EQ(std::string(e.what()).rfind("scenes/", 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(parseScene(R"({"include": "common/stock.json", "objects": []})",
                            "scenes/04_x.json", assets),
                 SceneFileError);  // no folder to read from
}

TEST(SceneIncludesOnDisk, TheCatalogTakesNoCommonFileForASceneAndNoLinkLeavesTheFolder) {
    TempDir dir("scene_includes");
    std::filesystem::create_directories(dir / "scenes/common");
    dir.write("secret.json", R"({"objects": [{"name": "stolen"}]})");
    // Named like a scene with index 5 on purpose. If the catalog looked into common as well, it
    // would hold two scenes and the count below would show it.
    dir.write("scenes/common/05_stock.json", R"({"objects": [{"name": "stock"}]})");
    dir.write("scenes/02_a.json", R"({"include": "common/05_stock.json", "objects": []})");
    // An empty index is enough, because no object in these files names an image or a sound.
    const AssetIndex none;
    const SceneCatalog catalog = SceneCatalog::loadDirectory(dir / "scenes", none);
    EXPECT_EQ(catalog.scenes().size(), 1u);
    ASSERT_NE(catalog.find(2), nullptr);
    EXPECT_EQ(catalog.find(2)->objects.at(0).name, "stock");

    // By its name the link lies inside scenes, and its text holds no step upwards. Its target is
    // one folder above, so refusing it takes a look at where the link leads.
    std::filesystem::create_symlink(dir / "secret.json", dir / "scenes/common/link.json");
    try {
        parseScene(R"({"include": "common/link.json", "objects": []})", "scenes/03_b.json", none,
                   includesFrom(dir / "scenes"));
        ADD_FAILURE() << "followed a link out of scenes/";
    } catch (const SceneFileError& e) {
        EXPECT_NE(std::string(e.what()).find("common/link.json lies outside scenes/"),
                  std::string::npos)
            << e.what();
    }
}

// Every part of the schema lists exactly the keys the loader accepts there.
TEST(SceneSchema, ListsTheKeysTheLoaderAccepts) {
    std::ifstream in(kGame / "scenes" / "scene.schema.json");
    const nlohmann::json schema = nlohmann::json::parse(in);
    // Sorted on both sides, so the order in which the schema or the loader lists its keys does not
    // matter.
    auto keysOf = [](const nlohmann::json& part) {
        std::vector<std::string> keys;
        for (const auto& [k, v] : part.at("properties").items()) keys.push_back(k);
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    std::set<std::string> described;
    for (const auto& [section, accepted] : sceneFileKeys()) {
        SCOPED_TRACE(section);
        std::vector<std::string> expected = accepted;
        std::sort(expected.begin(), expected.end());
        const nlohmann::json* part = nullptr;
        // The scene itself is described by the root of the schema, and the other sections by
        // entries under definitions.
        if (section == "scene") {
            part = &schema;
        } else {
            // Fatal, because the schema is const and reading a missing key of a const JSON object
            // with square brackets is undefined.
            ASSERT_TRUE(schema.at("definitions").contains(section));
            part = &schema["definitions"][section];
            if (section == "behaviour") part = &(*part)["oneOf"][1];  // the form with settings
        }
        EXPECT_EQ(keysOf(*part), expected);
        // JSON Schema lets unknown keys through when this word is absent, so an absent one is read
        // as true and fails the check.
        EXPECT_EQ(part->value("additionalProperties", true), false);
        described.insert(section);
    }
    // The other direction: a definition with keys of its own that the loader does not know would
    // offer an editor something the game refuses. Definitions without properties or oneOf are
    // passed over.
    for (const auto& [name, def] : schema.at("definitions").items()) {
        if (def.contains("properties") || def.contains("oneOf")) {
            EXPECT_TRUE(described.count(name)) << name << " is in the schema, not the loader";
        }
    }
}

// The loader reads every number by the format's table: each bound is taken, and the nearest
// number past it is refused naming the field. The schema is written from the same table
// (tools/scene_schema.py --check), so an editor refuses what the game refuses.
TEST(SceneFormatTables, TheLoaderTakesEachBoundOfTheTableAndRefusesPastIt) {
    const AssetIndex assets =
        AssetIndex::scan(std::filesystem::path(TW_TEST_FIXTURES) / "game/assets");
    using nlohmann::json;
    // The least object that has the part, for each part holding numbers.
    const std::map<std::string, json> hosts = {
        {"object", json::object()},
        {"sprite", {{"sprite", {{"image", "box.svg"}}}}},
        {"collider", {{"collider", json::object()}}},
        {"audio", {{"audio", {{"clip", "beep.ogg"}}}}},
        {"particles", {{"particles", json::object()}}},
        {"animator", {{"sprite", {{"image", "box.svg"}}}, {"animator", {{"frames", {"box.svg"}}}}}},
        {"text", {{"text", json::object()}}},
        {"image", {{"image", json::object()}}},
    };
    int checked = 0;
    for (const auto& entry : hosts) {
        // Named references, not a structured binding: clang 14 cannot capture a binding.
        const std::string& partName = entry.first;
        const json& host = entry.second;
        for (const format::Field& f : format::part(partName).fields) {
            const bool whole = f.kind == format::Kind::Whole;
            // How many numbers the field takes as a list. Zero stands for a single number or for a
            // kind that is not numeric, and the next check tells those two apart.
            const int count = f.kind == format::Kind::Vec2    ? 2
                              : f.kind == format::Kind::Vec3  ? 3
                              : f.kind == format::Kind::Color ? 4
                                                              : 0;
            if (f.kind != format::Kind::Number && !whole && !count) continue;
            // Builds a scene with one object whose field holds v. A list field gets v in every
            // place, so a colour tried with 2 becomes 2, 2, 2, 2.
            auto scene = [&](double v) {
                // A whole-number field is written as a JSON integer, so that it is judged by its
                // range and not by its form.
                json value = whole ? json(static_cast<long long>(v)) : json(v);
                if (count) value = json(std::vector<double>(static_cast<std::size_t>(count), v));
                // Works on a copy, so one field's value does not stay in the host for the next. A
                // field of the object part goes on the object itself, the others inside their
                // part.
                json o = host;
                o["name"] = "a";
                (partName == "object" ? o : o[partName])[std::string(f.key)] = value;
                return json{{"objects", {o}}}.dump();
            };
            SCOPED_TRACE(std::string(partName) + "." + std::string(f.key));
            // For a whole number the nearest value outside is one away, so a lower bound of 0 is
            // tried with -1. For the rest it is the neighbouring double, which leaves no gap in
            // which a slightly wrong bound could hide.
            const double below = whole ? f.lo - 1 : std::nextafter(f.lo, -1e300);
            const double above = whole ? f.hi + 1 : std::nextafter(f.hi, 1e300);
            // With aboveLo set the lower bound is itself excluded, which makes it the nearest bad
            // value.
            for (double bad : {f.aboveLo ? f.lo : below, above}) {
                try {
                    parseScene(scene(bad), "scenes/05_x.json", assets);
                    ADD_FAILURE() << "took " << bad;
                } catch (const SceneFileError& e) {
                    EXPECT_NE(std::string(e.what()).find("scenes/05_x.json: object \"a\": "),
                              std::string::npos)
                        << e.what();
                    EXPECT_NE(std::string(e.what()).find("field \"" + std::string(f.key) + "\""),
                              std::string::npos)
                        << e.what();
                }
            }
            // An excluded lower bound was already tried above as a bad value and must not be
            // expected to load.
            if (!f.aboveLo) {
                EXPECT_NO_THROW(parseScene(scene(f.lo), "scenes/05_x.json", assets));
            }
            EXPECT_NO_THROW(parseScene(scene(f.hi), "scenes/05_x.json", assets));
            ++checked;
        }
    }
    EXPECT_GE(checked, 25);  // every number field of every part above
}

// A part left empty in a file is the component as code makes it: the table's defaults and the
// components' own cannot drift apart.
TEST(SceneFormatTables, AnEmptyPartIsTheComponentAsCodeMakesIt) {
    const AssetIndex assets =
        AssetIndex::scan(std::filesystem::path(TW_TEST_FIXTURES) / "game/assets");
    // Gives only the keys a part cannot do without: the image, the clip and the frames. Everything
    // else has to come from the format's defaults.
    const SceneData data = parseScene(
        R"({"objects": [{"name": "a", "sprite": {"image": "box.svg"}, "collider": {},
                         "audio": {"clip": "beep.ogg"}, "particles": {},
                         "animator": {"frames": ["box.svg"]}, "text": {}, "image": {}}]})",
        "scenes/05_x.json", assets);
    const ObjectData& o = data.objects.at(0);
    // p is the settings as code makes them and read is what the loader filled in. The floats below
    // are compared exactly, so a default that is merely close fails.
    const ParticleSettings p{}, read = o.particles->settings;
    EXPECT_EQ(std::vector<float>({read.rate, read.duration, read.lifetime, read.speed, read.spread,
                                  read.direction, read.gravity, read.sizeStart, read.sizeEnd}),
              std::vector<float>({p.rate, p.duration, p.lifetime, p.speed, p.spread, p.direction,
                                  p.gravity, p.sizeStart, p.sizeEnd}));
    EXPECT_EQ(read.burst, p.burst);
    EXPECT_EQ(read.loop, p.loop);
    EXPECT_EQ(read.colorStart, p.colorStart);
    EXPECT_EQ(read.colorEnd, p.colorEnd);
    EXPECT_EQ(o.particles->playOnStart, ParticleEmitter{}.playOnStart);
    const Sprite sprite{};
    EXPECT_EQ(o.sprite->color, sprite.color);
    EXPECT_EQ(o.sprite->order, sprite.order);
    EXPECT_EQ(o.sprite->rendererOn, sprite.rendererOn);
    EXPECT_EQ(o.sprite->size, sprite.size);
    const BoxCollider collider{};
    EXPECT_EQ(o.collider->size, collider.size);
    EXPECT_EQ(o.collider->offset, collider.offset);
    EXPECT_EQ(o.collider->trigger, collider.trigger);
    EXPECT_EQ(o.collider->enabled(), collider.enabled());
    const AudioSource audio{};
    EXPECT_EQ(o.audio->volume, audio.volume);
    EXPECT_EQ(o.audio->loop, audio.loop);
    EXPECT_EQ(o.audio->music, audio.music);
    EXPECT_EQ(o.animator->fps, SpriteAnimator{}.fps);
    EXPECT_EQ(o.text->size, TextWidget{}.size);
    EXPECT_EQ(o.text->color, TextWidget{}.color);
    EXPECT_EQ(o.image->size, ImageWidget{}.size);
    EXPECT_EQ(o.image->color, ImageWidget{}.color);
    // Scale and the active flag belong to the object and not to a component, so their defaults are
    // stated here directly.
    EXPECT_EQ(o.scale, (Vec3{1, 1, 1}));
    EXPECT_TRUE(o.active);
}

// Sizes past the format's limits are refused with exit 2, naming the file, before they cost
// the game its memory or its frames.
TEST(SceneFormatLimits, AFilePastALimitIsRefusedNamingIt) {
    const AssetIndex assets;
    using nlohmann::json;
    // Makes n objects named o0, o1 and so on, and lets the second argument add to each one before
    // it is stored.
    auto objects = [](std::size_t n, auto&& each) {
        json list = json::array();
        for (std::size_t i = 0; i < n; ++i) {
            json o{{"name", "o" + std::to_string(i)}};
            each(i, o);
            list.push_back(o);
        }
        return json{{"objects", list}}.dump();
    };
    auto plain = [](std::size_t, json&) {};
    auto collider = [](std::size_t, json& o) { o["collider"] = json::object(); };
    // Hangs each object under the one before it, so object number i has i parents above it and o0
    // has none.
    auto chain = [](std::size_t i, json& o) {
        if (i) o["parent"] = "o" + std::to_string(i - 1);
    };
    // The chain needs two objects more than the limit: 66 objects end in o65 with 65 parents, one
    // past 64. In the last case the JSON around the padding is 15 characters, which gives 1048576
    // + 15 = 1048591 bytes.
    const std::pair<std::string, std::string> refused[] = {
        {objects(format::kMaxObjects + 1, plain),
         "scenes/05_x.json: field \"objects\": 10001 objects with the included ones, more than "
         "the 10000 a scene may hold"},
        {objects(format::kMaxColliders + 1, collider),
         "scenes/05_x.json: field \"objects\": 257 objects with a collider, more than the 256 a "
         "scene may hold"},
        {objects(format::kMaxParentDepth + 2, chain),
         "scenes/05_x.json: object \"o65\": field \"parent\": it has 65 parents above it, more "
         "than 64"},
        {R"({"objects": [])" + std::string(format::kMaxFileBytes, ' ') + "}",
         "scenes/05_x.json: 1048591 bytes, more than the 1048576 a scene file may hold"},
    };
    for (const auto& [text, message] : refused) {
        SCOPED_TRACE(message);
        try {
            parseScene(text, "scenes/05_x.json", assets);
            ADD_FAILURE() << "accepted";
        } catch (const SceneFileError& e) {
            // Compared whole, so the counts and limits in the messages are checked along with the
            // wording.
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // At each limit a file still loads.
    EXPECT_EQ(parseScene(objects(format::kMaxObjects, plain), "s", assets).objects.size(),
              format::kMaxObjects);
    EXPECT_NO_THROW(parseScene(objects(format::kMaxColliders, collider), "s", assets));
    // One object more than the limit is right here: 65 objects end in o64, which has exactly 64
    // parents.
    EXPECT_NO_THROW(parseScene(objects(format::kMaxParentDepth + 1, chain), "s", assets));
    // Included objects count too, and an included file is held to the size limit.
    const std::string many = objects(format::kMaxObjects, plain);
    // Any name but the huge one gets the file of 10000 objects. The huge file is nothing but
    // spaces and so no JSON at all, and being refused for its size shows that the size is checked
    // before the text is parsed.
    auto reader = [&](const std::string& name) {
        return name == "common/huge.json" ? std::string(format::kMaxFileBytes + 1, ' ') : many;
    };
    try {
        // The name extra matches no included object, so it adds one to the 10000 and overrides
        // nothing.
        parseScene(R"({"include": "common/many.json", "objects": [{"name": "extra"}]})",
                   "scenes/05_x.json", assets, reader);
        ADD_FAILURE() << "accepted";
    } catch (const SceneFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "scenes/05_x.json: field \"objects\": 10001 objects with the included ones, "
                  "more than the 10000 a scene may hold");
    }
    try {
        parseScene(R"({"include": "common/huge.json", "objects": []})", "scenes/05_x.json", assets,
                   reader);
        ADD_FAILURE() << "accepted";
    } catch (const SceneFileError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/common/huge.json (included by "
                                             "scenes/05_x.json): 1048577 bytes, more than"),
                  std::string::npos)
            << e.what();
    }
}

// A scene file past the size limit is refused by its size, before a byte of it is read: an
// 8 GiB file would otherwise take the memory and the time it claims before being refused.
TEST(SceneLimits, AHugeSceneFileIsRefusedBeforeItIsRead) {
    // A source whose one scene file claims 8 GiB without any such data existing. A read is
    // reported as a failure, so the refusal has to rest on the size alone.
    struct HugeFile : AssetSource {
        std::vector<AssetEntry> list(const std::string&) const override {
            // The shift is done in 64 bits, since 8 shifted by 30 does not fit a 32-bit int. The
            // result is the 8589934592 in the expected message.
            return {{"05_x.json", EntryKind::file, std::uint64_t{8} << 30}};
        }
        // Gives the same size as the listing, so the outcome does not depend on which of the two
        // the loader asks.
        AssetEntry stat(const std::string& path) const override {
            if (path == "scenes") return {"scenes", EntryKind::folder, 0};
            return {"05_x.json", EntryKind::file, std::uint64_t{8} << 30};
        }
        std::string read(const std::string& path) const override {
            ADD_FAILURE() << path << " was read";
            // Valid JSON, so after the reported failure the load can go on.
            return "{}";
        }
        std::string name(const std::string& path) const override { return path; }
        // Answers yes for every path, so the file cannot be refused for where it lies.
        bool staysInside(const std::string&, const std::string&) const override { return true; }
    };
    try {
        SceneCatalog::load(HugeFile{}, AssetIndex{}, "scenes");
        ADD_FAILURE() << "accepted";
    } catch (const SceneFileError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "scenes/05_x.json: 8589934592 bytes, more than the 1048576 a scene file may hold");
    }
}

}  // namespace
}  // namespace tw::test
