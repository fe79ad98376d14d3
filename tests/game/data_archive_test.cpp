// The game's data from one archive (what an app package ships), made by the project's own
// script: the same scenes and the same play as from the folder, and every error naming the
// archive and its member.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Packs `data` with tools/make_data_archive.sh into `zip`.
void pack(const fs::path& data, const fs::path& zip) {
    int code = 0;
    const std::string out =
        shell(std::string(TW_GAME_DATA) + "/tools/make_data_archive.sh --data " + data.string() +
                  " " + zip.string(),
              code);
    ASSERT_EQ(code, 0) << out;
}

// A run of the built-in player on the data, opened as the program opens it.
std::string play(std::shared_ptr<const AssetSource> data, int scene, double seconds,
                 std::string* err = nullptr) {
    RunOptions o;
    o.scene = scene;
    o.seconds = seconds;
    o.autoplay = true;
    o.traceFile = "-";
    o.data = std::move(data);
    std::ostringstream out, errors;
    EXPECT_EQ(runHeadless(o, out, errors), err ? 2 : 0) << errors.str();
    if (err) *err = errors.str();
    return out.str();
}

std::string play(const fs::path& data, int scene, double seconds, std::string* err = nullptr) {
    std::shared_ptr<const AssetSource> source;
    try {
        source = openGameData(data);
    } catch (const AssetError& e) {  // what the program says before any run (openData)
        EXPECT_TRUE(err) << e.what();
        if (err) *err = std::string(e.what()) + "\n";
        return {};
    }
    return play(std::move(source), scene, seconds, err);
}

TEST(DataArchive, PlaysAsTheFolderDoes) {
    TempDir dir{"archive"};
    pack(TW_GAME_DATA, dir / "game.zip");
    const auto folder = openGameData(TW_GAME_DATA);
    const auto archive = openGameData(dir / "game.zip");
    const SceneCatalog fromFolder = loadCatalog(*folder), fromArchive = loadCatalog(*archive);
    ASSERT_EQ(fromFolder.scenes().size(), fromArchive.scenes().size());
    for (const auto& [index, scene] : fromFolder.scenes())
        EXPECT_EQ(fromArchive.find(index)->objects.size(), scene.objects.size()) << index;
    std::set<std::string> pictures = AssetIndex::scan(*folder).images;
    std::erase_if(pictures, [](const std::string& n) { return n.ends_with(".md"); });  // notes
    EXPECT_EQ(AssetIndex::scan(*archive).images, pictures);
    EXPECT_EQ(archive->read("assets/sounds/drop.ogg"), folder->read("assets/sounds/drop.ogg"));
    // The menu into the loading scene and the first stage, and a stage played through.
    EXPECT_EQ(play(dir / "game.zip", 0, 30), play(TW_GAME_DATA, 0, 30));
    EXPECT_EQ(play(dir / "game.zip", 5, 40), play(TW_GAME_DATA, 5, 40));
    // Two sources of one archive at once (a screenshot run opens it again): both read, and
    // the one left reads on when the other goes.
    {
        const auto again = openGameData(dir / "game.zip");
        EXPECT_EQ(again->stat("scenes").kind, EntryKind::folder);
    }
    EXPECT_EQ(archive->stat("scenes/02_dust.json").kind, EntryKind::file);
}

// As the Android build reads it: the package's archive read whole into memory and mounted from
// there. The chain plays as from the folder, and messages name the archive by its name.
TEST(DataArchive, InMemoryPlaysTheChainAsTheFolderDoes) {
    TempDir dir{"archive_memory"};
    pack(TW_GAME_DATA, dir / "game.zip");
    const std::string bytes = readLocalFile(dir / "game.zip");
    fs::remove(dir / "game.zip");  // nothing is read from the file any more
    std::shared_ptr<const AssetSource> memory = openArchiveInMemory(bytes, "game-data.zip");
    EXPECT_EQ(memory->name("scenes/00_menu.json"), "game-data.zip: scenes/00_menu.json");
    // Past the paint stage and the end scene, into the second round.
    EXPECT_EQ(play(memory, 0, 240), play(TW_GAME_DATA, 0, 240));
    // Two archives of one name side by side, each its own.
    TempDir other{"archive_memory_other"};
    fs::copy(fs::path(TW_TEST_FIXTURES) / "game", other / "data", fs::copy_options::recursive);
    other.write("data/scenes/03_broken.json", R"({"objects": [{"name": 5}]})");
    pack(other / "data", other / "broken.zip");
    std::string err;
    play(openArchiveInMemory(readLocalFile(other / "broken.zip"), "game-data.zip"), 0, 1, &err);
    EXPECT_NE(err.find("game-data.zip: scenes/03_broken.json: object #0: field \"name\""),
              std::string::npos)
        << err;
    EXPECT_EQ(memory->stat("scenes/03_broken.json").kind, EntryKind::missing);
    EXPECT_EQ(memory->stat("scenes/02_dust.json").kind, EntryKind::file);
    EXPECT_THROW(openArchiveInMemory("plain text", "game-data.zip"), AssetError);
}

TEST(DataArchive, ErrorsNameTheArchiveAndTheMember) {
    TempDir dir{"archive_bad"};
    fs::copy(fs::path(TW_TEST_FIXTURES) / "game", dir / "data", fs::copy_options::recursive);
    dir.write("data/scenes/03_broken.json", R"({"objects": [{"name": 5}]})");
    pack(dir / "data", dir / "broken.zip");
    fs::remove(dir / "data/scenes/03_broken.json");
    dir.write("data/scenes/03_includes.json",
              R"({"include": ["common/none.json"], "objects": []})");
    pack(dir / "data", dir / "include.zip");
    dir.write("not.zip", "plain text");

    const fs::path broken = dir / "broken.zip", include = dir / "include.zip";
    const struct {
        fs::path data;
        std::string says;
    } cases[] = {
        {broken, broken.string() + ": scenes/03_broken.json: object #0: field \"name\""},
        {include,
         broken.parent_path().string() + "/include.zip: scenes/common/none.json: no such member"},
        {dir / "not.zip", (dir / "not.zip").string() + ": not an archive that can be read"},
        {dir / "none.zip", (dir / "none.zip").string() + ": no such folder or archive"},
    };
    for (const auto& c : cases) {
        std::string err;
        play(c.data, 0, 1, &err);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
}  // namespace tw::test
