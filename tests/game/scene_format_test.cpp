// The hand-written scene format: includes of stock objects with overrides, the schema that editors
// read, and the reformatted game files loading exactly as the files they replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include <tw/scene_loader.hpp>
#include "game_fixture_behaviours.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

const bool registered = registerBehaviour<StayCounter>({{"reset", &StayCounter::reset}});

const std::filesystem::path kGame = TW_GAME_DATA;
// The game's scene files as they were before the format change, and as it left them.
const std::filesystem::path kReformat = std::filesystem::path(TW_TEST_FIXTURES) / "scene_reformat";

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string str(Vec3 v) {
    std::ostringstream o;
    o << v.x << "," << v.y << "," << v.z;
    return o.str();
}
std::string str(Vec2 v) {
    return str(Vec3{v.x, v.y, 0});
}
std::string str(Color c) {
    return str(Vec3{c.r, c.g, c.b}) + "," + std::to_string(c.a);
}

// Every value the loader read, one line per object, so a difference shows where it is.
std::vector<std::string> describe(const SceneData& d) {
    std::vector<std::string> out;
    for (const auto& [name, points] : d.paths) {
        std::string line = "path " + name;
        for (Vec3 p : points) line += " " + str(p);
        out.push_back(line);
    }
    for (const ObjectData& o : d.objects) {
        std::ostringstream s;
        s.precision(9);
        s << o.name << " tag=" << o.tag << " parent=" << o.parent << " active=" << o.active
          << " p=" << str(o.position) << " r=" << str(o.rotation) << " s=" << str(o.scale);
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
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s.ends_with(".svg")) into.images.insert(s);
        if (s.ends_with(".ogg") || s.ends_with(".wav")) into.sounds.insert(s);
    }
    if (j.is_structured())
        for (const auto& item : j) collectAssetNames(item, into);
}

TEST(SceneFormat, ReformattedGameScenesLoadExactlyAsTheirOldText) {
    AssetIndex assets;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kReformat))
        if (entry.is_regular_file())
            collectAssetNames(nlohmann::json::parse(readFile(entry.path())), assets);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kReformat / "before")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const auto after = kReformat / "after" / name;
        ASSERT_TRUE(std::filesystem::exists(after));
        const SceneData before = parseScene(readFile(entry.path()), "scenes/" + name, assets);
        const SceneData now = parseScene(readFile(after), "scenes/" + name, assets,
                                         includesFrom(kReformat / "after"));
        EXPECT_EQ(describe(now), describe(before));
        ++compared;
    }
    EXPECT_GE(compared, 5);
}

class SceneIncludes : public ::testing::Test {
  protected:
    AssetIndex assets = AssetIndex::scan(std::filesystem::path(TW_TEST_FIXTURES) / "game/assets");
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
    SceneIncludeReader reader() const {
        return [this](const std::string& name) {
            auto it = files.find(name);
            if (it == files.end()) throw SceneFileError(name + ": no such file in scenes/");
            return it->second;
        };
    }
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
    EXPECT_EQ(names, (std::vector<std::string>{"bg", "extra", "truck", "pop", "ding"}));
    const ObjectData& pop = d.objects[3];
    EXPECT_EQ(pop.position, (Vec3{3, 4, 0}));
    ASSERT_TRUE(pop.collider);
    EXPECT_FALSE(pop.collider->trigger);  // a null removes the key: back to the default
    EXPECT_EQ(pop.collider->size, (Vec2{1, 1}));
    EXPECT_FALSE(pop.sprite);
    EXPECT_EQ(d.objects[4].audio->clip, "beep.ogg");
    EXPECT_EQ(d.paths.at("p").size(), 2u);
    EXPECT_EQ(d.paths.at("q").front(), (Vec3{7, 7, 0}));  // the file's own path wins
}

TEST_F(SceneIncludes, BadIncludesAreRejectedNamingTheFileAndTheField) {
    struct Case {
        std::string include, message;
    };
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
            ADD_FAILURE() << "accepted";
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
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
    dir.write("scenes/common/05_stock.json", R"({"objects": [{"name": "stock"}]})");
    dir.write("scenes/02_a.json", R"({"include": "common/05_stock.json", "objects": []})");
    const AssetIndex none;
    const SceneCatalog catalog = SceneCatalog::loadDirectory(dir / "scenes", none);
    EXPECT_EQ(catalog.scenes().size(), 1u);
    ASSERT_NE(catalog.find(2), nullptr);
    EXPECT_EQ(catalog.find(2)->objects.at(0).name, "stock");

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
        if (section == "scene") {
            part = &schema;
        } else {
            ASSERT_TRUE(schema.at("definitions").contains(section));
            part = &schema["definitions"][section];
            if (section == "behaviour") part = &(*part)["oneOf"][1];  // the form with settings
        }
        EXPECT_EQ(keysOf(*part), expected);
        EXPECT_EQ(part->value("additionalProperties", true), false);
        described.insert(section);
    }
    for (const auto& [name, def] : schema.at("definitions").items()) {
        if (def.contains("properties") || def.contains("oneOf")) {
            EXPECT_TRUE(described.count(name)) << name << " is in the schema, not the loader";
        }
    }
}

}  // namespace
}  // namespace tw::test
