// The folder backend of the asset source: only regular files are read, and anything else found
// where a file is looked for is named for what it is (a FIFO would block a reader for ever; a
// folder named d.json is no JSON file).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <tw/asset_source.hpp>
#include <tw/scene_loader.hpp>
#include "temp_dir.hpp"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// These tests run over a small real folder tree that mixes regular files with a symlink, folders
// and FIFOs under file-like names. They work upwards: stat, list and read on the source, then the
// asset index scanned from it, then a scene catalog loaded through both, where an entry of the
// wrong kind must come back as an error naming that kind. The last test reads a local file by its
// path, without the fixture.
class FolderData : public ::testing::Test {
  protected:
    FolderData() {
        fs::create_directories(dir / "scenes/common");
        fs::create_directories(dir / "assets/art/nested");
        write("assets/art/box.svg", "<svg/>");
        write("assets/art/nested/deep.svg", "<svg/>");
        fs::create_directory(dir / "assets/art/folder.svg");
        EXPECT_EQ(mkfifo((dir / "assets/art/pipe.svg").c_str(), 0600), 0);
        write("scenes/common/stock.json", R"({"objects": [{"name": "stock"}]})");
        fs::create_directory(dir / "scenes/common/d.json");
        EXPECT_EQ(mkfifo((dir / "scenes/common/fifo.json").c_str(), 0600), 0);
        // A relative target would be resolved from assets/art and dangle, so the link is given the
        // path through dir.
        fs::create_symlink(dir / "assets/art/box.svg", dir / "assets/art/link.svg");
    }
    void write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text can be read back at
        // once. Writing to the same path again replaces the old text, but the parent folder must
        // exist already.
        std::ofstream(dir / path) << text;
    }
    // A scene file at index 1 that includes `include`.
    void scene(const std::string& include) {
        write("scenes/01_test.json",
              R"({"include": [")" + include + R"("], "objects": [{"name": "own"}]})");
    }
    // Scans and loads anew on each call, so it sees what the test has just changed on disk. An
    // exception not derived from SceneFileError escapes and fails the test.
    std::string catalogError() {
        try {
            SceneCatalog::load(*data, AssetIndex::scan(*data));
        } catch (const SceneFileError& e) {
            return e.what();
        }
        return "loaded";
    }
    TempDir dir{"folder_data"};
    // Must stay below dir, whose path it needs when it is initialised. It is opened before the
    // constructor's body fills the folder, so the tests count on it seeing entries made later.
    std::unique_ptr<AssetSource> data = openFolder(dir.path());
};

TEST_F(FolderData, SaysWhatEachEntryIsAndListsByName) {
    const struct {
        const char* path;
        EntryKind kind;
    } cases[] = {
        {"assets/art/box.svg", EntryKind::file},      {"assets/art/link.svg", EntryKind::file},
        {"assets/art/folder.svg", EntryKind::folder}, {"assets/art/pipe.svg", EntryKind::other},
        {"assets/art/none.svg", EntryKind::missing},  {"assets", EntryKind::folder},
    };
    for (const auto& c : cases) EXPECT_EQ(data->stat(c.path).kind, c.kind) << c.path;
    EXPECT_EQ(data->stat("assets/art/box.svg").size, 6u);
    std::vector<std::string> names;
    for (const AssetEntry& e : data->list("assets/art")) names.push_back(e.name);
    // One level only: "nested" is listed but not the deep.svg inside it, and entries of every kind
    // appear.
    EXPECT_EQ(names, (std::vector<std::string>{"box.svg", "folder.svg", "link.svg", "nested",
                                               "pipe.svg"}));
    EXPECT_TRUE(data->list("no/such/folder").empty());
}

TEST_F(FolderData, ReadsOnlyRegularFilesAndNamesWhatElseItFound) {
    EXPECT_EQ(data->read("assets/art/box.svg"), "<svg/>");
    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"assets/art/pipe.svg",
         "assets/art/pipe.svg: is a FIFO, a device or a socket, not a regular file"},
        {"assets/art/folder.svg", "assets/art/folder.svg: is a folder, not a regular file"},
        {"assets/art/none.svg", "assets/art/none.svg: no such file"},
    };
    for (const auto& c : cases) {
        try {
            data->read(c.path);  // a FIFO is never opened, so this returns at once
            ADD_FAILURE() << c.path << " was read";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(FolderData, TheAssetIndexHoldsOnlyFiles) {
    const AssetIndex index = AssetIndex::scan(*data);
    // Unlike list, the scan goes down into folders and names files relative to assets/art. The
    // symlink counts as the file it leads to.
    EXPECT_EQ(index.images, (std::set<std::string>{"box.svg", "link.svg", "nested/deep.svg"}));
}

TEST_F(FolderData, AnIncludeOrSceneThatIsNoFileIsRefusedSayingWhatItIs) {
    scene("common/stock.json");
    // Shows that the scene itself loads, so the refusals below come from the kind of the included
    // entry.
    EXPECT_EQ(catalogError(), "loaded");
    scene("common/d.json");
    EXPECT_NE(catalogError().find("scenes/common/d.json: is a folder, not a regular file"),
              std::string::npos)
        << catalogError();
    scene("common/fifo.json");
    EXPECT_NE(catalogError().find(
                  "scenes/common/fifo.json: is a FIFO, a device or a socket, not a regular file"),
              std::string::npos)
        << catalogError();
    // This scene still includes the FIFO, and its error could hide the one expected for the
    // folder.
    fs::remove(dir / "scenes/01_test.json");
    fs::create_directory(dir / "scenes/02_folder.json");
    EXPECT_NE(catalogError().find("scenes/02_folder.json: is a folder, not a regular file"),
              std::string::npos)
        << catalogError();
}

TEST(LocalFile, IsNamedAsGiven) {
    TempDir dir{"local"};
    std::ofstream(dir / "input.txt") << "0.5 release\n";
    EXPECT_EQ(readLocalFile(dir / "input.txt", caps::kInputScript), "0.5 release\n");
    try {
        readLocalFile(dir / "none.txt", caps::kInputScript);
        ADD_FAILURE();
    } catch (const AssetError& e) {
        // Compared whole: the message starts with the path exactly as the caller gave it.
        EXPECT_EQ(std::string(e.what()), (dir / "none.txt").string() + ": no such file");
    }
}

}  // namespace
}  // namespace tw::test
