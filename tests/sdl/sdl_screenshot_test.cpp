// What the screenshot path draws: known sprites at known places, read back from the PNG.
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdl_test_support.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

// At 320x180 a world unit is 30 px and the world point (x, y) lands at
// ((x / 5.333 + 1) * 160, (1 - y / 3) * 90).
struct Probe {
    const char* what;
    int x, y;
    std::array<int, 3> rgb;
};

const std::array<int, 3> kBlue{0x3a, 0x86, 0xff}, kRed{255, 0, 0}, kGreen{0, 255, 0},
    kBlack{0, 0, 0};

class Screenshot : public OffscreenSdl {
  protected:
    // truck-workshop-headless hands a run with shots over to truck-workshop --headless.
    int shoot(const std::string& shots, const std::string& png,
              const std::string& exe = std::string(TW_GAME_EXE) + " --headless") {
        const std::string cmd = exe + " --scene 1 --seconds 0 --size 320x180 --data " +
                                kShotFixtures.string() + " " + shots + " 2>" + png + ".err";
        std::remove(png.c_str());
        return std::system(cmd.c_str());
    }
    TempDir folder{"shots"};
};

TEST_F(Screenshot, ShowsEachSpriteWithItsTintMirrorAndOrder) {
    const std::string png = (folder / "probe.png").string();
    ASSERT_EQ(shoot("--screenshot-at 0:" + png, png), 0);
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    ASSERT_EQ(shot->w, 320);
    ASSERT_EQ(shot->h, 180);
    const Probe probes[] = {
        {"alpha 1", 70, 60, kBlue},
        {"alpha 0.5 over black", 160, 60, {0x1d, 0x43, 0x80}},
        {"alpha 1.7 drawn as 1", 250, 60, kBlue},
        {"left half", 58, 135, kRed},
        {"right half", 82, 135, kGreen},
        {"mirrored: left shows the right half", 148, 135, kGreen},
        {"mirrored: right shows the left half", 172, 135, kRed},
        {"higher order on top, though earlier in the scene", 238, 135, kRed},
        {"same order: later in the scene on top", 58, 15, kBlue},
        {"nothing drawn", 160, 100, kBlack},
        {"1 px outside the box (edge at x 85)", 86, 60, kBlack},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near(rgbAt(shot, p.x, p.y), p.rgb)) << p.what;
    SDL_FreeSurface(shot);
}

TEST_F(Screenshot, TakesEveryRequestedTimeAndRejectsBadRequests) {
    const std::string a = (folder / "a.png").string(), b = (folder / "b.png").string();
    // The run goes on past --seconds 0 until the last shot is taken.
    const std::string headless = TW_HEADLESS_EXE;
    EXPECT_EQ(shoot("--screenshot-at 0.5:" + b + " --screenshot-at 0:" + a, a, headless), 0);
    EXPECT_TRUE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_NE(shoot("--screenshot-at 1.5", a, headless), 0);
    EXPECT_NE(shoot("--screenshot-at 1:" + (folder / "no_such_dir" / "x.png").string(), a), 0);
}

// A shot is a function of the game's state at its moment: the same moment is the same picture
// whether or not other moments were shot before it in the run. (Drawn as one frame among
// others, the pulsing gun of the paint stage took the stepped raster of a growing picture when
// it had grown since the last shot, and came out thousands of pixels apart.)
TEST_F(Screenshot, AMomentLooksTheSameWhateverWasShotBeforeIt) {
    const std::string input = (folder / "tap.txt").string();
    {
        std::FILE* f = std::fopen(input.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("6.00 tap redbtn\n", f);
        std::fclose(f);
    }
    auto shootPaint = [&](const std::string& shots) {
        const std::string cmd = std::string(TW_GAME_EXE) +
                                " --headless --scene 12 --seconds 6.5 --size 640x360 --input " +
                                input + " --data " + TW_GAME_DATA + " " + shots + " 2>&1";
        return std::system(cmd.c_str());
    };
    const std::string alone = (folder / "alone.png").string(),
                      after = (folder / "after.png").string();
    ASSERT_EQ(shootPaint("--screenshot-at 6.45:" + alone), 0);
    ASSERT_EQ(shootPaint("--screenshot-at 3:" + (folder / "x.png").string() +
                         " --screenshot-at 5.5:" + (folder / "y.png").string() +
                         " --screenshot-at 6.45:" + after),
              0);
    SDL_Surface* a = IMG_Load(alone.c_str());
    SDL_Surface* b = IMG_Load(after.c_str());
    ASSERT_NE(a, nullptr) << IMG_GetError();
    ASSERT_NE(b, nullptr) << IMG_GetError();
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    int differ = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) differ += rgbAt(a, x, y) != rgbAt(b, x, y);
    EXPECT_EQ(differ, 0) << "pixels that differ";
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

}  // namespace
}  // namespace tw::test
