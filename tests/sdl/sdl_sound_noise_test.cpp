// A start on a machine without a sound card says so in the game's own one line; the page that
// the sound library (ALSA) prints about the card it did not find shows only with --verbose.
#include <gtest/gtest.h>

#include <string>

#include "run_command.hpp"

namespace tw::test {
namespace {

std::string startWindow(const std::string& options) {
    int code = 0;
    // No leak check: the window's driver libraries leak at exit under the dev build.
    std::string out = shell(
        std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa "
                    "ASAN_OPTIONS=detect_leaks=0 ") +
            TW_GAME_EXE + " --data " TW_GAME_DATA " --quit-after 0.5 --size 320x180" + options,
        code);
    EXPECT_EQ(code, 0) << out;
    return out;
}

TEST(SoundNoise, TheLibrarysMessagesOnlyWithVerbose) {
    const std::string verbose = startWindow(" --verbose");
    if (verbose.find("ALSA lib") == std::string::npos)
        GTEST_SKIP() << "ALSA has nothing to say here (a sound card, or no ALSA): " << verbose;
    const std::string normal = startWindow("");
    EXPECT_EQ(normal.find("ALSA lib"), std::string::npos) << normal;
    EXPECT_NE(normal.find("no sound ("), std::string::npos) << normal;
    EXPECT_NE(verbose.find("no sound ("), std::string::npos) << verbose;
}

}  // namespace
}  // namespace tw::test
