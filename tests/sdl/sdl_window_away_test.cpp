// A window that has lost the focus to another one still shows its scene: the pictures the
// workers finish become textures there too, so the scene does not stay drawn from its stand-ins
// until the focus comes back (beside two other windows it never came back, and the window showed
// the menu's stand-ins for good). The game itself holds still meanwhile, but for the demo,
// which plays on for whoever watches.
// Each case runs the window in a fresh process (SDL once per process, on its offscreen driver).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include <tw/engine.hpp>
#include "child_test.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/art/prerasterize.hpp"
#include "platform/sdl/art/raster_cache.hpp"
#include "platform/sdl/window/window_game.hpp"

namespace tw::test {
namespace {

constexpr int kW = 320, kH = 180;

SDL_Event focusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = 1;
    return e;
}

// The menu's window loses the focus after its first frame. Once the workers have finished every
// picture the menu lists at its full size, each frame makes at least one of them a texture:
// within as many frames as there are pictures (and two for frames that load a scene) all are in.
TEST(WindowAwayChild, TheMenuComesWholeWhileTheWindowIsUnfocused) {
    const char* mode = std::getenv("TW_AWAY_CHILD");
    if (!mode) GTEST_SKIP() << "run by WindowAway.TheMenuComesWholeWhileTheWindowIsUnfocused";
    const bool demo = std::string(mode) == "demo";
    const SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    Camera camera;
    camera.screen = {kW, kH};
    sdl::WindowOptions o;
    o.data = openGameData(TW_GAME_DATA);
    o.width = kW;
    o.height = kH;
    o.autoplay = demo;
    bool whole = false;
    double timeAway = -1, timeAtEnd = -1;
    std::optional<long> finishedAt;  // the frame from which the workers had made all listed
    o.eachFrame = [&](long frame, const Engine& engine, sdl::RasterCache& rasters) {
        if (frame == 1) {
            SDL_Event e = focusLost();
            SDL_PushEvent(&e);
        }
        if (frame < 3) return true;
        if (timeAway < 0) timeAway = engine.time();
        timeAtEnd = engine.time();
        if (engine.sceneIndex() != 0) return false;
        // The interior behind the facade is listed once the facade's mask says what shows.
        sdl::PictureList undecided;
        const sdl::PictureList full =
            sdl::picturesOf(*catalog.find(0), camera, rasters, &undecided);
        const bool in = std::all_of(full.begin(), full.end(), [&](const auto& picture) {
            return rasters.has(picture.first, picture.second);
        });
        if (in && undecided.empty()) {
            whole = true;
            return frame < 10;  // a few frames more, for the game time
        }
        // (Until the facade is in, the interior is undecided and left out of `full`.)
        if (!rasters.rasterized(full)) {
            finishedAt.reset();   // the workers are still at it
            return frame < 1200;  // a bound for workers that never finish, not reached otherwise
        }
        if (!finishedAt) finishedAt = frame;
        return frame - *finishedAt <= static_cast<long>(full.size()) + 2;
    };
    std::ostringstream err;
    EXPECT_EQ(sdl::runWindowed(o, err), 0) << err.str();
    EXPECT_TRUE(whole) << "the menu was still drawn from stand-ins";
    if (demo)
        EXPECT_GT(timeAtEnd, timeAway) << "the demo stopped with the focus";
    else
        EXPECT_EQ(timeAtEnd, timeAway) << "the game ran on without the focus";
}

TEST(WindowAway, TheMenuComesWholeWhileTheWindowIsUnfocused) {
    for (const char* mode : {"game", "demo"}) {
        SCOPED_TRACE(mode);
        runChildTest(std::string("TW_AWAY_CHILD=") + mode + " " + kOffscreenWindow,
                     "WindowAwayChild.*");
    }
}

}  // namespace
}  // namespace tw::test
