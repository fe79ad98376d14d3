// The renderer's raster cache: scenes warmed before they show, and how often art is rasterized.
#include <tw/engine.hpp>
#include <tw/scene_loader.hpp>
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/art/prerasterize.hpp"
#include "platform/sdl/draw/scene_renderer.hpp"
#include "platform/sdl/overlay/overlay_view.hpp"
#include "run_command.hpp"
#include "sdl_test_support.hpp"

namespace tw::test {
namespace {

class Renderer : public OffscreenSdl {
  protected:
    Renderer() { engine.camera().screen = {320, 180}; }
    int warm() { return sdl::prerasterize(*catalog.find(1), engine.camera(), renderer.rasters()); }
    sdl::OffscreenTarget target{320, 180};
    sdl::SceneRenderer renderer{target.renderer, shotData()};
    SceneCatalog catalog = loadCatalog(kShotFixtures);
    Engine engine;
};

TEST_F(Renderer, AWarmedSceneDrawsWithoutRasterizing) {
    // box at 30 px, halves at 60x30 (its mirrored copy shares it); the box under a half-size
    // parent is drawn from the box's full-size raster, shrunk.
    EXPECT_EQ(warm(), 2);
    EXPECT_EQ(warm(), 0);
    bootScene(engine, catalog, 1);
    renderer.draw(engine, nullptr);
    EXPECT_EQ(renderer.rasters().rasterizations(), 2);
    EXPECT_FALSE(renderer.rasters().has("box.svg", {15, 15}));
    engine.loadNow(1);  // the same scene again: new objects, perhaps at the old ones' addresses
    renderer.draw(engine, nullptr);
    renderer.draw(engine, nullptr);
    EXPECT_EQ(renderer.rasters().rasterizations(), 2);
}

TEST_F(Renderer, TheNextScenesArtIsRasterizedInTheBackgroundAndCollectedLater) {
    const sdl::PictureList wanted =
        sdl::picturesToRasterize(*catalog.find(1), engine.camera(), renderer.rasters());
    ASSERT_EQ(wanted.size(), 2u);  // objects sharing a picture ask for it once
    renderer.rasters().warmInBackground(wanted);
    EXPECT_EQ(renderer.rasters().rasterizations(), 0);  // nothing made on this thread yet
    renderer.rasters().finishBackground();
    EXPECT_EQ(renderer.rasters().rasterizations(), 2);
    EXPECT_TRUE(renderer.rasters().has("box.svg", {30, 30}));
    EXPECT_EQ(warm(), 0);  // the scene finds it all ready
}

TEST_F(Renderer, ANewScreenSizeRasterizesAtTheNewScale) {
    bootScene(engine, catalog, 1);
    renderer.draw(engine, nullptr);
    engine.camera().screen = {640, 360};
    renderer.screenChanged();
    EXPECT_FALSE(renderer.rasters().has("box.svg", {30, 30}));
    renderer.draw(engine, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(renderer.rasters().texture("box.svg", {60, 60}), nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 60);
}

TEST_F(Renderer, AGrowingSpriteTakesAFewRastersAndEndsSharp) {
    bootScene(engine, catalog, 1);
    renderer.draw(engine, nullptr);
    const int before = renderer.rasters().rasterizations();
    Transform& solid = engine.scene().find("solid").transform();
    for (int i = 0; i <= 60; ++i) {  // 0.5 to 1.5 in a second, as a scale tween would
        const float s = 0.5f + static_cast<float>(i) / 60.0f;
        solid.setLocalScale({s, s, 1});
        renderer.draw(engine, nullptr);
    }
    renderer.draw(engine, nullptr);  // at rest at 1.5
    const int made = renderer.rasters().rasterizations() - before;
    EXPECT_LE(made, 8);
    EXPECT_GE(made, 3);
    EXPECT_TRUE(renderer.rasters().has("box.svg", {45, 45}));
}

// The renderer tells how many pictures it drew from a stand-in (--stats: the first frame at full
// resolution, and how long a scene change lasts).
TEST_F(Renderer, AfterAResizeTheOldRastersStandInUntilTheNewOnesAreMade) {
    renderer.useStandIns(true);
    bootScene(engine, catalog, 1);
    renderer.draw(engine, nullptr);
    EXPECT_EQ(renderer.lastStandIns(), 0);
    const int before = renderer.rasters().rasterizations();
    engine.camera().screen = {640, 360};
    renderer.screenChanged();
    renderer.rasters().warmInBackground(
        sdl::picturesToRasterize(*catalog.find(1), engine.camera(), renderer.rasters()),
        /*urgent=*/true);
    renderer.draw(engine, nullptr);  // nothing is rasterized on the drawing thread
    EXPECT_EQ(renderer.rasters().rasterizations(), before);
    EXPECT_EQ(renderer.lastStandIns(), 10);  // every sprite drawn
    renderer.rasters().finishBackground();
    EXPECT_TRUE(renderer.rasters().has("box.svg", {60, 60}));
    EXPECT_TRUE(renderer.rasters().has("halves.svg", {120, 60}));
    EXPECT_EQ(renderer.rasters().rasterizations(), before + 2);
    renderer.draw(engine, nullptr);
    EXPECT_EQ(renderer.lastStandIns(), 0);

    // Any size stands in for a growing picture; with none at all, it is made at once.
    sdl::RasterCache& rasters = renderer.rasters();
    EXPECT_NE(rasters.textureOrStandIn("box.svg", {7, 7}, nullptr, false), nullptr);
    EXPECT_FALSE(rasters.has("box.svg", {7, 7}));
    rasters.finishBackground();
    EXPECT_TRUE(rasters.has("box.svg", {7, 7}));
    rasters.clear();
    EXPECT_NE(rasters.textureOrStandIn("box.svg", {9, 9}, nullptr, false), nullptr);
    EXPECT_TRUE(rasters.has("box.svg", {9, 9}));
    EXPECT_EQ(rasters.textureOrStandIn("missing.svg", {7, 7}, nullptr, false), nullptr);
}

TEST_F(Renderer, RastersNeitherKeptNorDrawnLatelyAreLetGo) {
    sdl::RasterCache& rasters = renderer.rasters();
    ASSERT_NE(rasters.texture("box.svg", {30, 30}), nullptr);
    ASSERT_NE(rasters.texture("box.svg", {45, 45}), nullptr);
    ASSERT_NE(rasters.texture("halves.svg", {60, 30}), nullptr);
    EXPECT_EQ(rasters.textureBytes(), (30u * 30 + 45 * 45 + 60 * 30) * 4);
    for (int i = 0; i < 5; ++i) rasters.nextFrame();
    rasters.texture("box.svg", {45, 45});  // drawn just now
    EXPECT_EQ(rasters.evictUnused({{"halves.svg", {60, 30}}}, 2), 1);
    EXPECT_FALSE(rasters.has("box.svg", {30, 30}));
    EXPECT_TRUE(rasters.has("box.svg", {45, 45}));
    EXPECT_TRUE(rasters.has("halves.svg", {60, 30}));
    for (int i = 0; i < 5; ++i) rasters.nextFrame();
    EXPECT_EQ(rasters.evictUnused({}, 2), 2);
    EXPECT_EQ(rasters.size(), 0u);
    EXPECT_NE(rasters.texture("box.svg", {30, 30}), nullptr);  // needed again: made again
}

TEST_F(Renderer, WorkQueuedBeforeThereIsARendererBecomesTexturesOnceThereIsOne) {
    auto early = std::make_unique<sdl::RasterCache>(nullptr, shotData());
    early->warmInBackground({{"box.svg", {30, 30}}, {"halves.svg", {60, 30}}}, /*urgent=*/true);
    EXPECT_EQ(early->collect(), 0);  // no renderer to make textures with yet
    sdl::SceneRenderer late(target.renderer, shotData(), std::move(early));
    late.rasters().finishBackground();
    EXPECT_EQ(late.rasters().rasterizations(), 2);
    EXPECT_NE(late.rasters().texture("box.svg", {30, 30}), nullptr);
    EXPECT_EQ(late.rasters().rasterizations(), 2);

    // A cache that goes while its workers still have pictures queued drops them.
    sdl::RasterCache busy(target.renderer, shotData());
    for (int side = 100; side < 400; side += 10) busy.warmInBackground({{"box.svg", {side, side}}});
}

// The window's first frame pauses the workers: what it waits for is made on its own thread,
// nothing else starts until they go on.
TEST_F(Renderer, PausedWorkersStartNothingAndGoOnWhenLetGo) {
    sdl::RasterCache& rasters = renderer.rasters();
    rasters.pauseWorkers(true);
    const sdl::PictureList later{{"box.svg", {40, 40}}};
    rasters.warmInBackground(later, /*urgent=*/true);
    EXPECT_EQ(rasters.warm({{"halves.svg", {60, 30}}}), 1);
    EXPECT_TRUE(rasters.rasterized({{"halves.svg", {60, 30}}}));
    // Every worker has been woken by the box and looked at the queue since; each left it there.
    ASSERT_TRUE(waitUntil([&] { return rasters.queueSeen().notLooked == 0; }))
        << rasters.queueSeen().notLooked << " workers never looked at the queue";
    EXPECT_EQ(rasters.queueSeen().waiting, 1u);
    EXPECT_FALSE(rasters.rasterized(later));
    rasters.pauseWorkers(false);
    for (int i = 0; i < 1000 && !rasters.rasterized(later); ++i) SDL_Delay(5);
    EXPECT_TRUE(rasters.rasterized(later));  // made by a worker: nothing here collected it
    EXPECT_FALSE(rasters.has("box.svg", {40, 40}));
}

TEST_F(Renderer, APictureBiggerThanTheScreenIsRasterizedAsFarAsTheScreenShowsIt) {
    // The wall is 600x300 px, centred 80 px right of the screen's centre: the screen shows
    // its columns 80..400 and rows 60..240, its red-green border at screen x 220.
    const sdl::PixelSize part{600, 300, 64, 32, 352, 224};
    EXPECT_EQ(sdl::visiblePart({600, 300}, {220, 90}, {320, 180}), part);
    EXPECT_EQ(sdl::visiblePart({300, 150}, {160, 90}, {320, 180}), (sdl::PixelSize{300, 150}));
    EXPECT_EQ(sdl::picturesToRasterize(*catalog.find(2), engine.camera(), renderer.rasters()),
              (sdl::PictureList{{"halves.svg", part}}));
    bootScene(engine, catalog, 2);
    for (bool again : {false, true}) {
        renderer.draw(engine, nullptr);
        EXPECT_TRUE(renderer.rasters().has("halves.svg", part));
        EXPECT_FALSE(renderer.rasters().has("halves.svg", part.whole()));
        EXPECT_TRUE(near(rgbAt(target.surface, 2, 2), {255, 0, 0})) << again;
        EXPECT_TRUE(near(rgbAt(target.surface, 216, 90), {255, 0, 0})) << again;
        EXPECT_TRUE(near(rgbAt(target.surface, 224, 90), {0, 255, 0})) << again;
        EXPECT_TRUE(near(rgbAt(target.surface, 318, 178), {0, 255, 0})) << again;
    }
    // Once it moves it is drawn whole: a part would not cover where it goes.
    engine.scene().find("wall").transform().setPosition({1.9f, 0, 0});
    renderer.draw(engine, nullptr);
    EXPECT_TRUE(renderer.rasters().has("halves.svg", part.whole()));
    EXPECT_TRUE(near(rgbAt(target.surface, 219, 90), {0, 255, 0}));  // the border is at 217
}

TEST_F(Renderer, ACardCoversTheGameAndItsCloseButtonShowsWhenAsked) {
    bootScene(engine, catalog, 1);
    const OverlayCard card{"Test ad", "A test card", 3, {}};
    const Vec2 screen = engine.camera().screen;
    const SDL_FRect close = sdl::closeButtonArea(screen, 1);
    const int cx = static_cast<int>(close.x + close.w / 2),
              cy = static_cast<int>(close.y + close.h / 4);
    for (bool shown : {false, true}) {
        renderer.draw(engine, nullptr);
        sdl::drawOverlay(target.renderer, renderer.text(), card, screen, 1, shown);
        EXPECT_TRUE(near(rgbAt(target.surface, 100, 100), {0xFF, 0xF4, 0xDE})) << "the panel";
        EXPECT_TRUE(near(rgbAt(target.surface, 2, 2), {0, 0, 0})) << "the dimmed game";
        EXPECT_TRUE(
            near(rgbAt(target.surface, cx, cy), shown ? std::array<int, 3>{0xFF, 0xA2, 0x4C}
                                                      : std::array<int, 3>{0xFF, 0xF4, 0xDE}));
        EXPECT_EQ(sdl::onCloseButton({close.x + 1, close.y + 1}, screen, 1), true);
        EXPECT_EQ(sdl::onCloseButton({screen.x / 2, screen.y / 2}, screen, 1), false);
    }
}

}  // namespace
}  // namespace tw::test
