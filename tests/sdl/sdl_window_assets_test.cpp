// The window with assets or a machine that fail it: it starts and plays, each failure one line
// naming its file, never silent, and --stats counts the sounds that failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// A second of the menu in a small window, on SDL's offscreen video driver. Under the
// sanitizers the GL driver's own allocations, made by a library unloaded before exit, are
// reported as leaks of an unknown module: that check is not what these tests are about.
std::string runWindow(const fs::path& data, const std::string& audioDriver, int& code) {
    return shell("ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=" +
                     audioDriver + " " + std::string(TW_GAME_EXE) +
                     " --quit-after 1 --size 320x180 --stats --data " + data.string(),
                 code);
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(WindowAssets, WithoutASoundDriverTheGameRunsSilentAndSaysSo) {
    for (const char* driver : {"none", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        int code = 0;
        const std::string out = runWindow(TW_GAME_DATA, driver, code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(count(out, "no sound ("), 1) << out;
        EXPECT_EQ(count(out, "the game runs silent"), 1) << out;
    }
    int code = 0;
    const std::string out = runWindow(TW_GAME_DATA, "dummy", code);  // a device that plays nowhere
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(count(out, "no sound"), 0) << out;
    EXPECT_EQ(count(out, " 0 failed to load"), 1) << out;
}

// A copy of the game's data with the menu's music, door sound and two pictures broken.
TEST(WindowAssets, EachBadSoundOrPictureIsOneLineNamingItsFile) {
    TempDir dir{"bad_assets"};
    fs::create_directory_symlink(fs::path(TW_GAME_DATA) / "scenes", dir / "scenes");
    fs::copy(fs::path(TW_GAME_DATA) / "assets", dir / "assets", fs::copy_options::recursive);
    std::ofstream(dir / "assets/sounds/music_loop.ogg") << "OggS, and then garbage";
    std::ofstream(dir / "assets/sounds/door_open.ogg", std::ios::trunc).close();
    std::ofstream(dir / "assets/art/door_left.svg", std::ios::trunc).close();
    {
        // Cut off half way, as a failed copy leaves it.
        std::ifstream in(fs::path(TW_GAME_DATA) / "assets/art/menu_facade.svg");
        std::string svg((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(dir / "assets/art/menu_facade.svg") << svg.substr(0, svg.size() / 2);
    }
    {
        // Far bigger than any picture of the game: refused unread.
        std::ofstream big(dir / "assets/art/title_board.svg");
        big << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">";
        const std::string rect = "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>\n";
        for (std::size_t n = 0; n < (2u << 20) / rect.size(); ++n) big << rect;
        big << "</svg>\n";
    }
    int code = 0;
    const std::string out = runWindow(dir.path(), "dummy", code);
    EXPECT_EQ(code, 0) << out;
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"assets/sounds/music_loop.ogg", "cannot be decoded"},
        {"assets/sounds/door_open.ogg", "cannot be decoded: the file is empty"},
        {"assets/art/door_left.svg", "is empty"},
        {"assets/art/menu_facade.svg", "is cut off"},
        {"assets/art/title_board.svg", "is 2097222 bytes, more than the 1048576 a picture may be"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(count(out, c.file), 1) << c.file << "\n" << out;
        EXPECT_EQ(count(out, std::string(c.file) + ": " + c.says), 1) << c.file << "\n" << out;
    }
    EXPECT_EQ(count(out, " 2 failed to load"), 1) << out;
}

}  // namespace
}  // namespace tw::test
