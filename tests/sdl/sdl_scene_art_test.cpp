// Holding at most three screens of art: a background under another one is held only where the
// upper one's holes show it (with the same pixels), the warm-up of the next scene gives way to
// the scene on screen, and after a resize the old sizes go as soon as the new ones are in.
#include <algorithm>
#include <cstring>
#include <regex>
#include <string>

#include <tw/autoplay.hpp>
#include <tw/engine.hpp>
#include <tw/scene_loader.hpp>
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/art/hidden_part.hpp"
#include "platform/sdl/art/opacity.hpp"
#include "platform/sdl/art/prerasterize.hpp"
#include "platform/sdl/art/scene_art.hpp"
#include "platform/sdl/draw/scene_renderer.hpp"
#include "run_command.hpp"
#include "sdl_test_support.hpp"

namespace tw::test {
namespace {

// The mask of a solid w x h raster with a transparent hole.
sdl::Opacity maskWithHole(int w, int h, SDL_Rect hole) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699u);
    if (hole.w > 0) SDL_FillRect(s, &hole, 0x00000000u);
    sdl::Opacity mask = sdl::opacityOf(s);
    SDL_FreeSurface(s);
    return mask;
}

// A 1280x720 background whose part 320,160 640x384 covers a 640x360 screen, its top left
// corner at (-320, -180) on the screen.
constexpr sdl::PixelSize kShown{1280, 720, 320, 160, 640, 384};
const sdl::PlacedRaster kBelow{kShown, {-320, -180}};
const Vec2 kScreen{640, 360};

TEST(HiddenPart, ABackgroundIsKeptOnlyWhereTheHolesAboveShowItWithAMarginOnTheGrid) {
    // A hole at screen (200, 80) - (300, 180) in an upper background placed as the lower one.
    const sdl::Opacity mask = maskWithHole(640, 384, {200, 100, 100, 100});
    const sdl::PixelSize part = sdl::partShownUnder(kBelow, kBelow, mask, kScreen);
    ASSERT_TRUE(part.cropped());
    EXPECT_EQ(part.whole(), kShown.whole());
    // In picture pixels the hole is (520, 260) - (620, 360); around it lie a screen tile and the
    // covering's two pixels, snapped out to the 32 px grid.
    for (int edge : {part.cropX, part.cropY, part.cropW, part.cropH}) EXPECT_EQ(edge % 32, 0);
    EXPECT_LE(part.cropX, 520 - 18);
    EXPECT_LE(part.cropY, 260 - 18);
    EXPECT_GE(part.cropX + part.cropW, 620 + 18);
    EXPECT_GE(part.cropY + part.cropH, 360 + 18);
    EXPECT_LT(part.cropW * part.cropH, kShown.cropW * kShown.cropH / 4);
    // Cut out of the part the screen shows, made as that part.
    EXPECT_EQ(part.fromX, 320);
    EXPECT_EQ(part.fromY, 160);
    EXPECT_EQ(part.fromW, 640);
    EXPECT_EQ(part.fromH, 384);

    // No hole: a token part; an upper one that stops short of the screen's left edge leaves
    // that strip to be seen, and its holes too.
    const sdl::PixelSize none =
        sdl::partShownUnder(kBelow, kBelow, maskWithHole(640, 384, {}), kScreen);
    EXPECT_LE(none.cropW * none.cropH, 32 * 32);
    const sdl::PlacedRaster shifted{kShown, {-270, -180}};  // its part starts at x 50
    const sdl::PixelSize strip =
        sdl::partShownUnder(kBelow, shifted, maskWithHole(640, 384, {}), kScreen);
    EXPECT_EQ(strip.cropX, 320);
    EXPECT_GE(strip.cropW, 50);
    EXPECT_EQ(strip.cropH, 384);
    // A mask of another size is not this raster's: nothing is cut.
    EXPECT_EQ(sdl::partShownUnder(kBelow, kBelow, maskWithHole(64, 64, {}), kScreen), kShown);
}

// The menu's interior lies behind its facade, which hides all of it but the doorway.
class MenuFrames : public OffscreenSdl {};

TEST_F(MenuFrames, TheInteriorIsHeldOnlyThroughTheDoorwayAndTheFrameStaysTheSame) {
    const SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    for (const auto& [w, h] : {std::pair{960, 540}, {1200, 540}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        sdl::OffscreenTarget cut(w, h), whole(w, h);
        sdl::SceneRenderer cutView(cut.renderer, openGameData(TW_GAME_DATA));
        sdl::SceneRenderer wholeView(whole.renderer, openGameData(TW_GAME_DATA));
        wholeView.cutUnderCovers(false);
        Engine engine;
        engine.camera().screen = {static_cast<float>(w), static_cast<float>(h)};
        bootScene(engine, catalog, 0);
        // At the start, with the doors opening, and with the truck in.
        for (int frame = 0; frame <= 480 && engine.sceneIndex() == 0; ++frame) {
            engine.frame(1.0f / 60);
            if (frame != 1 && frame % 120 != 0) continue;
            cutView.draw(engine, nullptr);
            wholeView.draw(engine, nullptr);
            SDL_RenderPresent(cut.renderer);
            SDL_RenderPresent(whole.renderer);
            ASSERT_EQ(cut.surface->pitch, whole.surface->pitch);
            const auto bytes = static_cast<std::size_t>(cut.surface->pitch) * cut.surface->h;
            EXPECT_EQ(std::memcmp(cut.surface->pixels, whole.surface->pixels, bytes), 0)
                << "frame " << frame;
            EXPECT_LT(cutView.heldBytes() + static_cast<std::size_t>(w * h), wholeView.heldBytes());
        }
        // The warm-up lists the part the renderer drew, once the facade is made.
        const sdl::PictureList listed =
            sdl::picturesOf(*catalog.find(0), engine.camera(), cutView.rasters());
        const auto interior = std::find_if(listed.begin(), listed.end(), [](const auto& p) {
            return p.first == "menu_interior.svg";
        });
        ASSERT_NE(interior, listed.end());
        EXPECT_TRUE(cutView.rasters().has(interior->first, interior->second));
    }
}

// Before the window shows, the menu's stand-ins are queued for its first frame and, behind them
// for later, its full pictures and the part of the interior its cut is copied from. The first
// frame waits for the stand-ins alone and leaves the rest on its way; once it is up, all of it is
// asked for, and with every worker paused the thread that waits makes it, the interior's cut
// included: nothing waits for a picture no worker will make.
TEST_F(MenuFrames, TheFirstFrameWaitsForItsStandInsWhileTheFullPicturesAreQueuedBehindThem) {
    const SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    const SceneData& menu = *catalog.find(0);
    Camera camera;
    camera.screen = {480, 270};
    sdl::RasterCache cache(nullptr, openGameData(TW_GAME_DATA));  // no renderer yet
    cache.pauseWorkers(true);
    sdl::queueFirstFrame(menu, camera, cache);

    sdl::PictureList undecided;
    const sdl::PictureList full = sdl::picturesToRasterize(menu, camera, cache, &undecided);
    ASSERT_EQ(undecided.size(), 1u);  // the interior, until the facade is made
    sdl::PictureList all = full;
    all.insert(all.end(), undecided.begin(), undecided.end());
    sdl::OffscreenTarget target(480, 270);
    cache.attach(target.renderer);
    cache.warm(sdl::quarterSize(all));  // the first frame
    for (const auto& [image, size] : sdl::quarterSize(all)) EXPECT_TRUE(cache.has(image, size));
    for (const auto& [image, size] : full) EXPECT_FALSE(cache.has(image, size)) << image;
    EXPECT_TRUE(cache.warmingInBackground());  // queued before the window showed

    // The first frame is up: everything at once, the interior's base first.
    cache.warmBases(undecided, /*urgent=*/true);
    cache.warmInBackground(full, /*urgent=*/true);
    cache.warm(full);
    for (const auto& [image, size] : full) EXPECT_TRUE(cache.has(image, size)) << image;
    sdl::PictureList stillUndecided;
    const sdl::PictureList cut = sdl::picturesToRasterize(menu, camera, cache, &stillUndecided);
    EXPECT_TRUE(stillUndecided.empty());  // the facade's mask is in
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut.front().first, "menu_interior.svg");
    EXPECT_GT(cut.front().second.fromW, 0);  // copied out of the part made beside the facade
    EXPECT_EQ(cache.warm(cut), 1);
    EXPECT_FALSE(cache.warmingInBackground());
}

// The most art the headless run held, in screens, from its --stats lines.
double heldScreens(const std::string& args) {
    int code = 0;
    const std::string out = shell(
        std::string(TW_HEADLESS_EXE) + " --data " TW_GAME_DATA " " + args + " --autoplay --stats",
        code);
    EXPECT_EQ(code, 0) << out;
    std::smatch m;
    const std::regex held("art held at most: [0-9.]+ MiB \\(([0-9.]+) screens, scene");
    if (!std::regex_search(out, m, held)) {
        ADD_FAILURE() << out;
        return 0;
    }
    return std::stod(m[1]);
}

// The menu (3.27 screens at 1080p before its interior was cut) and its change to the loading
// scene, at ten frames a second; the battery scene, whose battery swells and shrinks while
// the next scene is warmed beside it (it passed the budget by the swelling battery's raster).
TEST(SceneArt, AtMostThreeScreensAreHeldAtTheThreeShapes) {
    for (const char* size : {"1920x1080", "2400x1080", "2048x1536"}) {
        SCOPED_TRACE(size);
        const std::string at = std::string(" --size ") + size;
        EXPECT_LE(heldScreens("--scene 0 --seconds 11 --fps 10" + at), 3.0);
        EXPECT_LE(heldScreens("--scene 9 --seconds 2" + at), 3.0);
    }
}

class WindowArt : public OffscreenSdl {
  protected:
    static constexpr int kW = 960, kH = 540;
    WindowArt() {
        view.useStandIns(true);
        engine.camera().screen = {kW, kH};
    }
    // One window frame: finished work collected, what is not needed let go, drawn.
    void frame() {
        engine.frame(1.0f / 60);
        art.warmNext(engine, 1e9);
        art.letGo();
        view.draw(engine, nullptr);
        most = std::max(most, view.heldBytes());
    }
    sdl::OffscreenTarget target{kW, kH};
    sdl::SceneRenderer view{target.renderer, openGameData(TW_GAME_DATA)};
    SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    Engine engine;
    sdl::SceneArt art{view.rasters(), catalog};
    std::size_t most = 0;
};

TEST_F(WindowArt, AfterAResizeTheOldSizesGoAsTheNewOnesComeAndTheWarmUpWaits) {
    bootScene(engine, catalog, 0);
    art.sceneChanged(engine);
    for (int i = 0; i < 30; ++i) {
        frame();
        view.rasters().finishBackground();
    }
    const std::size_t before = view.heldBytes();
    most = 0;
    engine.camera().screen = {800, 450};
    view.screenChanged();
    art.resized(engine);
    const int made = view.rasters().rasterizations();
    view.draw(engine, nullptr);  // the old sizes stand in: nothing is made on this thread
    EXPECT_EQ(view.rasters().rasterizations(), made);
    for (int i = 0; i < 30; ++i) {
        view.rasters().finishBackground();
        frame();
    }
    // All that is held now is kept for the menu and its next scene at the new size.
    for (const auto& key : view.rasters().keys())
        EXPECT_TRUE(art.kept().count(key)) << key.first << " " << key.second.w;
    // Never more than before meanwhile: each old size went as its new one came.
    EXPECT_LE(most, before);
    EXPECT_LT(view.heldBytes(), before);
}

TEST_F(WindowArt, TheEndSceneWarmsWhatBothItsButtonsLeadTo) {
    engine.camera().screen = {1920, 1080};
    bootScene(engine, catalog, 13);
    engine.frame(0);
    ASSERT_EQ(engine.sceneIndex(), 13);
    art.sceneChanged(engine);
    art.warmNext(engine, 1e9);
    const Camera& camera = engine.camera();
    // Neither the menu (home) nor the loading scene (replay) fits beside it in full at 1080p
    // (it lists a truck of each colour): each has its stand-ins, so either draws at once.
    for (int next : {0, 1}) {
        const sdl::PictureList full = sdl::picturesOf(*catalog.find(next), camera, view.rasters());
        const sdl::PictureList quarters = sdl::quarterSize(full);
        for (std::size_t i = 0; i < full.size(); ++i)
            EXPECT_TRUE(art.kept().count(full[i]) || art.kept().count(quarters[i]))
                << "scene " << next << " " << full[i].first;
    }
    EXPECT_LE(sdl::bytesOf(sdl::PictureList(art.kept().begin(), art.kept().end())),
              3u * 1920 * 1080 * 4);
}

}  // namespace
}  // namespace tw::test
