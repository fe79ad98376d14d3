// The game's data from one archive (what an app package ships), made by the project's own
// script: the same scenes and the same play as from the folder, and every error naming the
// archive and its member.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include <tw/settings.hpp>
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

// A whole archive read into memory, as the phone's entry point reads its asset.
constexpr FileCap kArchiveCap{"an archive of game data", 64 << 20};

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

// An archive of the test game with changes zip -r never makes (tests/support/make_zip.py): a
// member that declares more than it holds, a link, a member deep in folders, many members.
fs::path hostile(const TempDir& dir, const std::string& name, const std::string& changes) {
    fs::path zip = dir / name;
    int code = 0;
    const std::string out =
        shell("python3 " + std::string(TW_GAME_DATA) + "/tests/support/make_zip.py " +
                  zip.string() + " " + TW_TEST_FIXTURES + "/game " + changes,
              code);
    EXPECT_EQ(code, 0) << out;
    return zip;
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
    const std::string bytes = readLocalFile(dir / "game.zip", kArchiveCap);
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
    play(openArchiveInMemory(readLocalFile(other / "broken.zip", kArchiveCap), "game-data.zip"), 0,
         1, &err);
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

// What an archive declares is checked before anything is mounted or allocated: each member's
// size against the cap of its kind, the folders above it, the number of members, links.
TEST(DataArchive, WhatTheArchiveDeclaresIsHeldToTheGamesLimits) {
    TempDir dir{"archive_hostile"};
    const struct {
        const char* changes;
        std::string says;  // after "ARCHIVE: "
    } cases[] = {
        // A settings.json inflating to 5 GiB; a sound, a font, a picture and a scene past theirs.
        {"text:settings.json={} declare:settings.json=5368709120",
         "settings.json: 5368709120 bytes, more than the 65536 a settings file may hold"},
        {"declare:assets/sounds/beep.ogg=3221225472",
         "assets/sounds/beep.ogg: 3221225472 bytes, more than the 8388608 a sound may hold"},
        {"text:assets/fonts/f.ttf=x declare:assets/fonts/f.ttf=4194305",
         "assets/fonts/f.ttf: 4194305 bytes, more than the 4194304 a font may hold"},
        {"declare:assets/art/box.svg=1048577",
         "assets/art/box.svg: 1048577 bytes, more than the 1048576 a picture may hold"},
        {"declare:scenes/02_rub.json=1048577",
         "scenes/02_rub.json: 1048577 bytes, more than the 1048576 a scene file may hold"},
        {"text:notes.txt=x declare:notes.txt=1048577",
         "notes.txt: 1048577 bytes, more than the 1048576 a file of the game's data may hold"},
        // Data that runs on past what its member declares is cut there, and fails its sum.
        {"text:settings.json={} declare:settings.json=1",
         "settings.json: damaged: its bytes do not match the archive's check sum"},
        {"deep:15",
         "assets/art/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/deep.svg: 17 folders deep, more "
         "than the 16 a member may lie"},
        {"deep:30000", "a name of 60019 bytes, more than the 512 a member's may have"},
        {"text:assets/art/d//x.svg=x", "assets/art/d//x.svg: a path with an empty part"},
        {"text:assets/art/./x.svg=x", "assets/art/./x.svg: a path with an empty part"},
        {"text:/settings.json={}", "/settings.json: a path with an empty part"},
        {"text:scenes/../x.json={}", "scenes/../x.json: a path with an empty part"},
        {"many:9996", "10001 members, more than the 10000 an archive of game data may hold"},
        {"many:70000", "70005 members, more than the 10000"},  // counted in zip64's record
        {"link:settings.json=other.json",
         "settings.json: is stored as a link; the game's data holds files and folders only"},
        {"link:scenes/03_menu.json=02_rub.json", "scenes/03_menu.json: is stored as a link"},
        {"twice:scenes/02_rub.json", "scenes/02_rub.json: is in the archive twice"},
        {"cut:10", "not an archive that can be read (its table of members is cut short"},
        {"cut:40", "not an archive that can be read (no zip table of members at its end"},
        {"text:scenes/99999999999_x.json={}",
         "scenes/99999999999_x.json: scene index 99999999999 is more than the 1000000 a scene "
         "may have"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changes);
        const fs::path zip = hostile(dir, std::to_string(n++) + ".zip", c.changes);
        std::string err;
        play(zip, 0, 1, &err);
        EXPECT_EQ(err.rfind(zip.string() + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // Up to the limits the archive plays, and its folders are listed in linear time (a folder
    // of 200,000 members took 48 s: PhysicsFS's sorted list grows by inserting in place).
    for (const char* within : {"deep:14", "many:9995"}) {
        SCOPED_TRACE(within);
        const fs::path zip = hostile(dir, std::to_string(n++) + ".zip", within);
        play(zip, 0, 1);
        EXPECT_EQ(AssetIndex::scan(*openGameData(zip)).images.size(),
                  std::string(within) == "deep:14" ? 2u : 9996u);
    }
    // A long scene number in a folder, and a folder named like an archive.
    fs::copy(fs::path(TW_TEST_FIXTURES) / "game", dir / "data", fs::copy_options::recursive);
    dir.write("data/scenes/99999999999_x.json", "{}");
    fs::create_directory(dir / "dir.zip");
    const std::pair<fs::path, std::string> folders[] = {
        {dir / "data", "scenes/99999999999_x.json: scene index 99999999999 is more than"},
        {dir / "dir.zip", (dir / "dir.zip").string() +
                              ": a folder with no scenes/ folder in it (an archive is one file)"},
    };
    for (const auto& [data, says] : folders) {
        std::string err;
        play(data, 0, 1, &err);
        EXPECT_EQ(err.rfind(says, 0), 0u) << err;
    }
}

// A settings file in a folder is held to its cap too, and so is one named by --settings.
TEST(DataArchive, ASettingsFilePastItsCapIsRefusedUnread) {
    TempDir dir{"settings_cap"};
    fs::copy(fs::path(TW_TEST_FIXTURES) / "game", dir / "data", fs::copy_options::recursive);
    dir.write("data/settings.json", "{" + std::string(65536, ' ') + "}");
    std::string err;
    play(dir / "data", 0, 1, &err);
    EXPECT_EQ(err, "settings.json: 65538 bytes, more than the 65536 a settings file may hold\n");
    try {
        Settings::load(dir / "data/settings.json", false);
        ADD_FAILURE() << "accepted";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("65538 bytes, more than the 65536"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace tw::test
