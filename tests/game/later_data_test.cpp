// The browser's data in two packages (web/split_data.py, platform/archive/later_data.hpp): the
// game's own data split as the page build splits it. Before the later package is in, every scene
// file still loads and checks, the first scenes are ready and the others wait; a file still to
// come is listed but cannot be read. Once it is in, everything reads as from the whole folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/archive/later_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

class LaterDataTest : public ::testing::Test {
  protected:
    LaterDataTest() {
        int code = 0;
        const std::string out =
            shell("python3 " + std::string(TW_GAME_DATA) + "/web/split_data.py " + TW_GAME_DATA +
                      " 0,1 " + first.string() + " " + later.string(),
                  code);
        EXPECT_EQ(code, 0) << out;
    }
    std::shared_ptr<const LaterData> open() const {
        return std::dynamic_pointer_cast<const LaterData>(withLaterData(openFolder(first)));
    }
    void laterPackageArrives() const {
        fs::copy(later, first, fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
    TempDir dir{"later_data"};
    fs::path first = dir / "first", later = dir / "later";
};

TEST_F(LaterDataTest, TheFirstScenesAreReadyAndTheOthersWaitForTheLaterPackage) {
    const auto data = open();
    ASSERT_NE(data, nullptr) << "no later.txt in the first package";
    // The menu's pictures and short sounds come first, the dust stage's later; so do the
    // menu's loops (its music), which hold no scene up: the sound starts them when they come.
    EXPECT_EQ(data->stat("assets/art/menu_facade.svg").kind, EntryKind::file);
    EXPECT_TRUE(fs::exists(first / "assets/sounds/button_press.ogg"));
    EXPECT_TRUE(fs::exists(later / "assets/art/cloth.svg"));
    EXPECT_FALSE(fs::exists(first / "assets/art/cloth.svg"));
    for (const char* loop : {"assets/sounds/music_loop.ogg", "assets/sounds/truck_engine.ogg"}) {
        EXPECT_TRUE(fs::exists(later / loop)) << loop;
        EXPECT_FALSE(fs::exists(first / loop)) << loop;
        EXPECT_TRUE(data->onItsWay(loop)) << loop;
    }
    EXPECT_FALSE(data->onItsWay("assets/sounds/button_press.ogg"));

    // Every scene file loads and checks against the listing, before the rest is there.
    const SceneCatalog catalog = loadCatalog(*data);
    EXPECT_EQ(catalog.scenes().size(), loadCatalog(TW_GAME_DATA).scenes().size());
    EXPECT_FALSE(data->arrived());
    EXPECT_TRUE(data->sceneReady(0));
    EXPECT_TRUE(data->sceneReady(1));
    EXPECT_FALSE(data->sceneReady(2));
    EXPECT_FALSE(data->sceneReady(13));
    const AssetEntry coming = data->stat("assets/art/cloth.svg");
    EXPECT_EQ(coming.kind, EntryKind::file);
    EXPECT_EQ(coming.size, fs::file_size(later / "assets/art/cloth.svg"));
    try {
        data->read("assets/art/cloth.svg");
        ADD_FAILURE() << "a file still to come was read";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("assets/art/cloth.svg: still on its way"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(data->staysInside("assets/art", "assets/art/cloth.svg"));

    laterPackageArrives();
    EXPECT_TRUE(data->arrived());
    EXPECT_FALSE(data->onItsWay("assets/sounds/music_loop.ogg"));
    EXPECT_TRUE(data->sceneReady(2));
    EXPECT_TRUE(data->sceneReady(13));
    EXPECT_EQ(data->read("assets/art/cloth.svg").size(), coming.size);
    // Listed once, as the whole folder lists it.
    const auto art = data->list("assets/art");
    EXPECT_EQ(std::count_if(art.begin(), art.end(),
                            [](const AssetEntry& e) { return e.name == "cloth.svg"; }),
              1);
}

TEST_F(LaterDataTest, ABadListingLineIsNamedWithItsFile) {
    dir.write("first/later.txt", "scene 2\nfile assets/art/cloth.svg many\n");
    try {
        open();
        ADD_FAILURE() << "a bad listing was taken";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("later.txt: line 2 "), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace tw::test
