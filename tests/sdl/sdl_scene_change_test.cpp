// The frame that changes scene makes no picture at its full size: the GL driver lets the old
// scene's textures go only once that frame is presented, so a full-size picture made in it sat
// beside the whole old scene's art (the menu's end made the loading scene's backdrop so, a
// screen's surface and texture at once on top of the menu's art). A picture of which no size
// is held gets its quarter-size stand-in there, and its own size after the present.
// Runs the demo's window in a fresh process (SDL once per process, on its offscreen driver).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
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

constexpr int kW = 480, kH = 270;

// Each frame's hook runs before the frame, so it sees what the frame before made: textures
// are made only on this thread (a worker's surface becomes one in a later frame's collect).
TEST(SceneChangeChild, TheChangingFrameMakesOnlyStandInsOfPicturesWithNothingHeld) {
    if (!std::getenv("TW_CHANGE_CHILD")) GTEST_SKIP() << "run by SceneChange.*";
    const SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    sdl::WindowOptions o;
    o.data = openGameData(TW_GAME_DATA);
    o.width = kW;
    o.height = kH;
    o.autoplay = true;
    int last = -1, changes = 0, fresh = 0;
    std::set<std::string> heldBefore;  // the images of which some size was held
    o.eachFrame = [&](long frame, const Engine& engine, sdl::RasterCache& rasters) {
        const int scene = engine.sceneIndex();
        if (last >= 0 && scene != last) {
            ++changes;
            SCOPED_TRACE("scene " + std::to_string(last) + " to " + std::to_string(scene));
            for (const auto& [image, size] :
                 sdl::picturesOf(*catalog.find(scene), engine.camera(), rasters)) {
                if (heldBefore.count(image)) continue;
                ++fresh;
                EXPECT_FALSE(rasters.has(image, size)) << image << " made in the changing frame";
                EXPECT_TRUE(rasters.hasAnySize(image)) << image << " drawn from nothing";
            }
        }
        last = scene;
        heldBefore.clear();
        for (const auto& key : rasters.keys()) heldBefore.insert(key.first);
        return changes < 1 && frame < 6000;  // the menu's end, about 11 s in
    };
    std::ostringstream err;
    EXPECT_EQ(sdl::runWindowed(o, err), 0) << err.str();
    EXPECT_EQ(changes, 1);
    EXPECT_GT(fresh, 0) << "no change had a picture with nothing to stand in for it";
}

TEST(SceneChange, TheChangingFrameMakesOnlyStandInsOfPicturesWithNothingHeld) {
    runChildTest(std::string("TW_CHANGE_CHILD=1 ") + kOffscreenWindow, "SceneChangeChild.*");
}

}  // namespace
}  // namespace tw::test
