// Scene files: a good file builds its scene; a broken one is rejected naming file, object, field.
#include <tw/scene_loader.hpp>

#include <filesystem>

#include "engine_fixture.hpp"
#include "game_fixture_behaviours.hpp"

namespace tw::test {
namespace {

// Checks both directions of scene loading against the game folder among the test fixtures. The
// good path goes through the whole chain: the asset index is scanned, the catalog reads the scenes
// folder with it, and the engine builds a scene from the catalog by number. The bad path hands
// short JSON texts straight to parseScene and compares the error's wording. Both need the asset
// index, since image and clip names are checked against it.
const std::filesystem::path kGame = std::filesystem::path(TW_TEST_FIXTURES) / "game";

class SceneLoaderTest : public EngineFixture {
  protected:
    // Scanned anew for each test, because the test framework constructs a fresh fixture every
    // time.
    AssetIndex assets = AssetIndex::scan(kGame / "assets");
};

TEST_F(SceneLoaderTest, AGoodFileBuildsItsObjectsComponentsFieldsAndPaths) {
    SceneCatalog catalog = SceneCatalog::loadDirectory(kGame / "scenes", assets);
    ASSERT_NE(catalog.find(0), nullptr);
    ASSERT_NE(catalog.find(2), nullptr);
    // Scene numbers may have gaps: 0 and 2 exist here, and looking up 1 gives null instead of
    // throwing.
    EXPECT_EQ(catalog.find(1), nullptr);
    // The lambda holds the local catalog by reference while the engine belongs to the fixture, so
    // scenes may be built only while this test body runs. loadNow below does it at once.
    engine.setSceneBuilder([&](Engine& e, int i) { return catalog.build(e, i); });
    engine.loadNow(2);
    Scene& scene = engine.scene();
    GameObject& dust = scene.find("dust");
    EXPECT_EQ(dust.transform().parent(), &scene.find("truck").transform());
    EXPECT_NEAR(dust.transform().position().y, 0, 1e-6);  // 0.5 under a parent scaled by 2 at -1
    EXPECT_TRUE(dust.collider().trigger);
    // No frame has run since the load, so the body was created asleep rather than having dozed
    // off.
    EXPECT_TRUE(dust.body().isSleeping());
    // An ASSERT, since the next lines dereference the pointer and would crash on a missing
    // behaviour.
    ASSERT_NE(dust.get<StayCounter>(), nullptr);
    EXPECT_EQ(dust.get<StayCounter>()->limit, 40);
    EXPECT_EQ(dust.get<StayCounter>()->label, "dust gone");
    EXPECT_EQ(scene.find("cloth").sprite().order, 5);
    EXPECT_FALSE(scene.find("cloth").body().isSleeping());
    EXPECT_EQ(scene.path("path").size(), 2u);
    EXPECT_EQ(scene.find("playbtn").button().method, "reset");
}

TEST_F(SceneLoaderTest, ABrokenFileIsRejectedWithFileObjectAndField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is only a part of the expected text: some entries spell out the file name,
    // others just the object or field. The good scene's button uses "reset" without text, while
    // here the same method with an argument is refused, because the two kinds of button method are
    // looked up apart.
    const Case cases[] = {
        {R"({"objects": [)", "scenes/02_x.json: not valid JSON"},
        {R"({"objects": [], "camera": 1})", "scenes/02_x.json: field \"camera\": unknown field"},
        {R"({"objects": [{"tag": "x"}]})",
         "scenes/02_x.json: object #0: field \"name\": is missing"},
        {R"({"objects": [{"name": "a", "colour": 1}]})",
         "object \"a\": field \"colour\": unknown field"},
        {R"({"objects": [{"name": "a", "position": [1, "up"]}]})",
         "object \"a\": field \"position\": must hold only numbers"},
        {R"({"objects": [{"name": "a", "sprite": {"image": "nope.svg"}}]})",
         "object \"a\": \"sprite\": field \"image\": names nope.svg, which is not in assets/art/"},
        {R"({"objects": [{"name": "a", "audio": {"clip": "gone.ogg"}}]})",
         "field \"clip\": names gone.ogg"},
        {R"({"objects": [{"name": "a", "behaviours": ["NoSuchThing"]}]})",
         "object \"a\": field \"behaviours\": unknown behaviour NoSuchThing"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "StayCounter", "fields": {"limit": "x"}}]}]})",
         "field \"limit\": wrong type for StayCounter"},
        {R"({"objects": [{"name": "a", "behaviours": [{"type": "StayCounter", "fields": {"lmit": 3}}]}]})",
         "field \"lmit\": StayCounter has no such field"},
        {R"({"objects": [{"name": "a", "collider": {"size": [0, 1]}}]})",
         "\"collider\": field \"size\": must be above 0"},
        {R"({"objects": [{"name": "a", "body": {}}]})", "field \"body\": needs a collider"},
        {R"({"objects": [{"name": "a", "button": {"behaviour": "StayCounter", "method": "explode"}}]})",
         "field \"method\": StayCounter has no button method explode"},
        {R"({"objects": [{"name": "a", "button": {"behaviour": "StayCounter", "method": "reset", "argument": "x"}}]})",
         "field \"method\": StayCounter has no button method reset taking text"},
        {R"({"objects": [{"name": "a", "button": {"target": "ghost", "behaviour": "StayCounter", "method": "reset"}}]})",
         "object \"a\": \"button\": field \"target\": no object named ghost"},
        {R"({"objects": [{"name": "a", "parent": "ghost"}]})",
         "object \"a\": field \"parent\": no object named ghost"},
        {R"({"objects": [], "paths": {"p": [[1]]}})", "field \"paths\": p has a point that is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The path is only a label for the messages; the JSON comes from the text, so no such
            // file has to exist.
            parseScene(c.text, "scenes/02_x.json", assets);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SceneFileError& e) {
            // Searches for the fragment anywhere in the message and prints the full text on a
            // mismatch. An exception of another type is not caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneLoaderTest, AMissingScenesFolderIsAnError) {
    // A missing folder must throw rather than give an empty catalog, which would only show up
    // later as scenes that cannot be found.
    EXPECT_THROW(SceneCatalog::loadDirectory(kGame / "nowhere", assets), SceneFileError);
}

}  // namespace
}  // namespace tw::test
