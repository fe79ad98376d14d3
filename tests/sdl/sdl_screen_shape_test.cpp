// What the player sees at each shape of screen: held upright, the turn picture over the whole
// screen (and the run itself unchanged); held sideways from 4:3 to 21:9, the scene's backgrounds
// out to every edge.
#include <SDL_image.h>

#include <string>

#include "run_command.hpp"
#include "sdl_test_support.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

// The share of pixels left in the clear colour, pure black (no art uses it).
double blackShare(SDL_Surface* s) {
    long black = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (rgbAt(s, x, y) == std::array<int, 3>{0, 0, 0}) ++black;
    return static_cast<double>(black) / (static_cast<double>(s->w) * s->h);
}

// Pure black pixels on the outermost rows and columns.
int blackAtEdges(SDL_Surface* s) {
    int black = 0;
    auto count = [&](int x, int y) { black += rgbAt(s, x, y) == std::array<int, 3>{0, 0, 0}; };
    for (int x = 0; x < s->w; ++x) count(x, 0), count(x, s->h - 1);
    for (int y = 0; y < s->h; ++y) count(0, y), count(s->w - 1, y);
    return black;
}

class ScreenShape : public OffscreenSdl {
  protected:
    // Scene `scene` at game time `at` and that size; null when the run failed.
    // Scene `scene` at game time `at` and that size, played by the input script `input` if
    // given; null when the run failed.
    SDL_Surface* shot(int scene, double at, const std::string& size,
                      const std::string& input = "") {
        const std::string png = (folder / ("s" + std::to_string(scene) + "_" + size +
                                           (input.empty() ? "" : "_input") + ".png"))
                                    .string();
        const std::string script =
            input.empty() ? "" : " --input " + folder.write("input.txt", input);
        int code = 0;
        const std::string out =
            shell(std::string(TW_HEADLESS_EXE) + " --data " TW_GAME_DATA + " --scene " +
                      std::to_string(scene) + " --seconds " + std::to_string(at) + " --size " +
                      size + " --screenshot-at " + std::to_string(at) + ":" + png + script,
                  code);
        EXPECT_EQ(code, 0) << out;
        return code == 0 ? IMG_Load(png.c_str()) : nullptr;
    }
    TempDir folder{"shapes"};
};

TEST_F(ScreenShape, UprightEveryKindOfSceneShowsTheTurnPicture) {
    // The menu, a stage and the end scene, at a 20:9 phone's upright size.
    for (int scene : {0, 2, 13}) {
        SDL_Surface* s = shot(scene, 4, "1080x2400");
        ASSERT_NE(s, nullptr);
        EXPECT_LE(blackShare(s), 0.15) << "scene " << scene;
        // The wall colour at the corners and the picture's faded phone above the middle.
        EXPECT_TRUE(near(rgbAt(s, 5, 5), {0xF6, 0xDF, 0xC0})) << "scene " << scene;
        EXPECT_TRUE(near(rgbAt(s, 1070, 2390), {0xF6, 0xDF, 0xC0})) << "scene " << scene;
        EXPECT_FALSE(near(rgbAt(s, 540, 1600), {0xF6, 0xDF, 0xC0}, 20)) << "the sideways phone";
        SDL_FreeSurface(s);
    }
}

TEST_F(ScreenShape, TheRunDoesNotDependOnTheShotsSize) {
    auto trace = [&](const std::string& size) {
        int code = 0;
        std::string out =
            shell(std::string(TW_HEADLESS_EXE) + " --data " TW_GAME_DATA +
                      " --scene 0 --seconds 12 --autoplay --trace - --size " + size +
                      " --screenshot-at 11:" + (folder / ("t" + size + ".png")).string(),
                  code);
        EXPECT_EQ(code, 0) << out;
        return out;
    };
    const std::string sideways = trace("640x360");
    EXPECT_NE(sideways.find("scene 1"), std::string::npos) << "the autoplay pressed play";
    EXPECT_EQ(trace("360x800"), sideways);
}

TEST_F(ScreenShape, SidewaysTheBackgroundsReachEveryEdge) {
    // 4:3, 16:9, 20:9 and 21:9, small; a moment into each scene, when its background stands.
    for (const char* size : {"640x480", "640x360", "800x360", "840x360"})
        for (int scene = 0; scene <= 14; ++scene) {
            SDL_Surface* s = shot(scene, 0.5, size);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(blackAtEdges(s), 0) << "scene " << scene << " at " << size;
            SDL_FreeSurface(s);
        }
}

TEST_F(ScreenShape, TheGrownUpsGateDimsTheWholeScreenAtEveryShape) {
    for (const char* size : {"640x480", "840x360"}) {
        SDL_Surface* open = shot(13, 6.5, size, "4.5 tap ratebtn\n");
        SDL_Surface* plain = shot(13, 6.5, size);
        ASSERT_NE(open, nullptr);
        ASSERT_NE(plain, nullptr);
        auto light = [](std::array<int, 3> c) { return c[0] + c[1] + c[2]; };
        // Along the left, right and bottom edges (the banner's strip is drawn over the dim),
        // wherever the scene is not already as dark as the dim itself.
        const int w = open->w, h = open->h;
        int looked = 0;
        for (int k = 1; k < 20; ++k) {
            const std::pair<int, int> spots[] = {
                {1, h / 4 + k * h / 30}, {w - 2, h / 4 + k * h / 30}, {k * w / 20, h - 2}};
            for (auto [x, y] : spots) {
                if (light(rgbAt(plain, x, y)) < 300) continue;
                ++looked;
                // 60% of the outline colour over the scene.
                const double dimmed = 0.4 * light(rgbAt(plain, x, y)) + 0.6 * (0x3B + 0x2F + 0x4A);
                EXPECT_NEAR(light(rgbAt(open, x, y)), dimmed, 20)
                    << "not dimmed at (" << x << ", " << y << ") at " << size;
            }
        }
        EXPECT_GE(looked, 20) << size;
        SDL_FreeSurface(open);
        SDL_FreeSurface(plain);
    }
}

}  // namespace
}  // namespace tw::test
