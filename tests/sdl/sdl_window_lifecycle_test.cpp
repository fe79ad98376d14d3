// The window through a phone's life, its events pushed as SDL's activity sends them on Android:
// nothing is drawn, presented or made a texture in the background; a device that lost its
// textures gets them all again, and the next frame is the same; short of memory, the game keeps
// only what the scene on screen draws and plays on; Back quits from the menu only.
// Each case runs the window in a fresh process (SDL once per process, on its offscreen driver).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <tw/engine.hpp>
#include "child_test.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/art/prerasterize.hpp"
#include "platform/sdl/art/raster_cache.hpp"
#include "platform/sdl/window/window_game.hpp"

namespace tw::test {
namespace {

constexpr int kLifeW = 320, kLifeH = 180;
// The front end knows no scene names: the menu, and the first repair stage.
constexpr int kMenu = 0, kDustWiping = 2;

void pushEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

void pushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = 1;
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.windowID = 1;
    SDL_PushEvent(&e);
}

sdl::WindowOptions windowAt(int scene = 0) {
    sdl::WindowOptions o;
    o.data = openGameData(TW_GAME_DATA);
    o.scene = scene;
    o.width = kLifeW;
    o.height = kLifeH;
    return o;
}

// A scene's pictures at their full size, and whether all of them are in (and what an upper
// background hides of one under it is known).
struct SceneArtOf {
    int scene;
    SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    Camera camera;
    explicit SceneArtOf(int index) : scene(index) { camera.screen = {kLifeW, kLifeH}; }
    sdl::PictureList full(sdl::RasterCache& rasters, bool* decided = nullptr) const {
        sdl::PictureList undecided;
        sdl::PictureList all = sdl::picturesOf(*catalog.find(scene), camera, rasters, &undecided);
        if (decided) *decided = undecided.empty();
        return all;
    }
    bool whole(sdl::RasterCache& rasters) const {
        bool decided = false;
        const sdl::PictureList all = full(rasters, &decided);
        return decided && std::all_of(all.begin(), all.end(), [&](const auto& p) {
                   return rasters.has(p.first, p.second);
               });
    }
};

// What the renderer holds in the frame being presented.
std::vector<Uint8> readBack(SDL_Renderer* renderer) {
    std::vector<Uint8> pixels(static_cast<std::size_t>(kLifeW) * kLifeH * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kLifeW * 4);
    return pixels;
}

bool lifecycleChild(const char* name) {
    const char* which = std::getenv("TW_LIFECYCLE_CHILD");
    return which && std::string(which) == name;
}

// Sent to the background right after the first frame, while the workers are still making the
// menu's pictures: none is presented and none becomes a texture until the game is back, and
// then the menu comes whole.
TEST(WindowLifecycleChild, NothingIsDrawnInTheBackground) {
    if (!lifecycleChild("background"))
        GTEST_SKIP() << "run by WindowLifecycle.EachCaseInAFreshProcess";
    const SceneArtOf menu(kMenu);
    sdl::WindowOptions o = windowAt();
    long presents = 0, presentsAway = -1, backAt = -1;
    int texturesAway = 0;
    bool grew = false, whole = false;
    o.presenting = [&](SDL_Renderer*) { ++presents; };
    o.eachFrame = [&](long frame, const Engine&, sdl::RasterCache& rasters) {
        if (frame == 1) {  // handled in this frame's events
            pushEvent(SDL_APP_WILLENTERBACKGROUND);
            presentsAway = presents;
            texturesAway = rasters.rasterizations();
        }
        if (frame < 2) return true;
        if (backAt < 0) {
            grew = grew || rasters.rasterizations() != texturesAway;
            // Once the workers have made every picture, a few frames more in the background.
            static long doneAt = -1;
            if (rasters.rasterized(menu.full(rasters)) && doneAt < 0) doneAt = frame;
            if (doneAt < 0 || frame < doneAt + 5) return frame < 1200;
            presentsAway = presents - presentsAway;
            pushEvent(SDL_APP_DIDENTERFOREGROUND);
            backAt = frame;
            return true;
        }
        whole = menu.whole(rasters);
        return !whole && frame < backAt + 100;
    };
    std::ostringstream err;
    EXPECT_EQ(sdl::runWindowed(o, err), 0) << err.str();
    ASSERT_GE(backAt, 0) << "the workers never finished";
    EXPECT_EQ(presentsAway, 0) << "frames were presented in the background";
    EXPECT_FALSE(grew) << "textures were made in the background";
    EXPECT_TRUE(whole) << "the menu did not come back whole";
}

// Held still (unfocused) in a stage, whole and with the next stage's art warmed: a device reset,
// then a reset of the render targets, makes every raster again and the next frame the same; low
// memory keeps only the stage's own rasters, the frame the same; then the game plays on.
TEST(WindowLifecycleChild, ResetsAndLowMemoryKeepTheFrame) {
    if (!lifecycleChild("resets")) GTEST_SKIP() << "run by WindowLifecycle.EachCaseInAFreshProcess";
    const SceneArtOf stage(kDustWiping);
    sdl::WindowOptions o = windowAt(kDustWiping);
    std::vector<Uint8> last, reference;
    o.presenting = [&](SDL_Renderer* r) { last = readBack(r); };
    enum Step { Settling, Reference, Reset, TargetsReset, LowMemory, Back, Done };
    Step step = Settling;
    long at = 0;
    int made = 0;
    std::vector<sdl::RasterCache::Key> held;
    double timeBack = 0;
    std::vector<std::string> failures;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    };
    o.eachFrame = [&](long frame, const Engine& engine, sdl::RasterCache& rasters) {
        if (frame == 1) pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
        switch (step) {
            case Settling:
                if (frame > 2 && stage.whole(rasters) && !rasters.warmingInBackground()) {
                    step = Reference;
                    at = frame;
                }
                return frame < 1200;
            case Reference:  // a frame drawn wholly from the menu's full pictures
                if (frame < at + 2) return true;
                reference = last;
                held = rasters.keys();
                made = rasters.rasterizations();
                pushEvent(SDL_RENDER_DEVICE_RESET);
                step = Reset;
                return true;
            case Reset:
                expect(last == reference, "the frame after the device reset differs");
                expect(rasters.keys() == held, "the rasters held changed with the reset");
                expect(rasters.rasterizations() >= made + static_cast<int>(held.size()),
                       "the rasters were not made again");
                pushEvent(SDL_RENDER_TARGETS_RESET);
                step = TargetsReset;
                return true;
            case TargetsReset:
                expect(last == reference, "the frame after the targets' reset differs");
                expect(rasters.keys() == held, "the rasters held changed with the targets' reset");
                pushEvent(SDL_APP_LOWMEMORY);
                step = LowMemory;
                return true;
            case LowMemory: {
                expect(last == reference, "the frame after low memory differs");
                const sdl::PictureList own = stage.full(rasters);
                const std::set<sdl::RasterCache::Key> ownKeys(own.begin(), own.end());
                const auto now = rasters.keys();
                expect(now.size() < held.size(), "nothing was let go");
                for (const auto& key : now)
                    expect(ownKeys.count(key) != 0, key.first + " is held, not the stage's own");
                pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
                timeBack = engine.time();
                step = Back;
                at = frame;
                return true;
            }
            case Back:
                if (frame < at + 30) return true;
                expect(engine.time() > timeBack + 0.1, "the game did not play on");
                step = Done;
                return false;
            case Done:
                return false;
        }
        return false;
    };
    std::ostringstream err;
    EXPECT_EQ(sdl::runWindowed(o, err), 0) << err.str();
    EXPECT_EQ(step, Done) << "stopped at step " << step;
    for (const std::string& f : failures) ADD_FAILURE() << f;
}

// Back (and Escape) quits from the menu; in the middle of a repair it is ignored, and the
// system does not see it either (SDL's activity then hands it to the game alone).
TEST(WindowLifecycleChild, BackQuitsFromTheMenuOnly) {
    if (!lifecycleChild("back")) GTEST_SKIP() << "run by WindowLifecycle.EachCaseInAFreshProcess";
    const struct {
        int scene;
        SDL_Keycode key;
        bool quits;
    } cases[] = {
        {kMenu, SDLK_AC_BACK, true},
        {kMenu, SDLK_ESCAPE, true},
        {kDustWiping, SDLK_AC_BACK, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        sdl::WindowOptions o = windowAt(c.scene);
        long last = 0;
        bool trapped = false;
        o.eachFrame = [&](long frame, const Engine&, sdl::RasterCache&) {
            last = frame;
            trapped = SDL_GetHintBoolean(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, SDL_FALSE);
            if (frame == 3) pushKey(c.key);
            return frame < 20;
        };
        std::ostringstream err;
        EXPECT_EQ(sdl::runWindowed(o, err), 0) << err.str();
        EXPECT_EQ(last, c.quits ? 3 : 20);
        EXPECT_TRUE(trapped) << "Back would reach the system too";
    }
}

TEST(WindowLifecycle, EachCaseInAFreshProcess) {
    for (const char* which : {"background", "resets", "back"}) {
        SCOPED_TRACE(which);
        runChildTest(std::string("TW_LIFECYCLE_CHILD=") + which + " " + kOffscreenWindow,
                     "WindowLifecycleChild.*");
    }
}

}  // namespace
}  // namespace tw::test
