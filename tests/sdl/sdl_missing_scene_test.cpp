// A window whose scene cannot be loaded says so in one line, shows its error picture instead of
// a blank game, and exits non-zero when closed.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

TEST(WindowMissingScene, SaysSoInOneLineAndExitsNonZeroWhenClosed) {
    // A test's folder (the start-up check of the whole table is off) that lacks scene 0, which
    // the window boots into.
    TempDir dir("window_missing_scene");
    const std::filesystem::path plain = std::filesystem::path(TW_TEST_FIXTURES) / "plain";
    std::filesystem::create_directory_symlink(plain / "assets", dir / "assets");
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::copy(plain / "scenes" / "04_next.json", dir / "scenes" / "04_next.json");
    dir.write("scenes/some_scenes_only.txt", "a test's scenes\n");
    int code = 0;
    // No leak check: the window's driver libraries leak at exit under the dev build, and the
    // test is about the line and the exit code.
    const std::string out =
        shell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                  std::string(TW_GAME_EXE) + " --quit-after 0.5 --size 320x180 --data " +
                  dir.path().string(),
              code);
    EXPECT_EQ(out, "error: scene index 0 has no scene file; close the window to quit\n");
    EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace tw::test
