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

}  // namespace
}  // namespace tw::test
