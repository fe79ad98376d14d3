// Drawing each pixel about once: what solid parts of later draws hide is skipped, and the
// picture stays the one a plain renderer draws layer by layer. Checked pixel by pixel, on
// made-up layers and on the game's own scenes, and counted (filled pixels, held bytes).
#include <regex>
#include <string>

#include <tw/autoplay.hpp>
#include <tw/engine.hpp>
#include <tw/scene_loader.hpp>
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/art/opacity.hpp"
#include "platform/sdl/draw/draw_counts.hpp"
#include "platform/sdl/draw/draw_list.hpp"
#include "platform/sdl/draw/scene_renderer.hpp"
#include "run_command.hpp"
#include "sdl_test_support.hpp"

namespace tw::test {
namespace {

// The number of colour channels that differ by more than `tolerance` between two surfaces.
long differing(SDL_Surface* a, SDL_Surface* b, int tolerance = 2) {
    long off = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const auto p = rgbAt(a, x, y), q = rgbAt(b, x, y);
            for (int i = 0; i < 3; ++i) off += std::abs(p[i] - q[i]) > tolerance;
        }
    return off;
}

// A w x h picture: `fill` everywhere, with a hole of alpha `holeAlpha` at [hx, hx + hw) x
// [hy, hy + hh).
SDL_Surface* picture(int w, int h, Uint32 argb, SDL_Rect hole = {}, Uint8 holeAlpha = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inHole =
                x >= hole.x && x < hole.x + hole.w && y >= hole.y && y < hole.y + hole.h;
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] =
                inHole ? (argb & 0xFFFFFFu) | (Uint32{holeAlpha} << 24) : argb;
        }
    return s;
}

TEST(Opacity, TilesAreSolidOrEmptyOnlyWithTheirNeighbouringPixels) {
    // 64x32: opaque, with a clear hole over x 16..47, y 0..15.
    SDL_Surface* s = picture(64, 32, 0xFF336699u, {16, 0, 32, 16});
    const sdl::Opacity o = sdl::opacityOf(s);
    SDL_FreeSurface(s);
    ASSERT_EQ(o.cols, 4);
    ASSERT_EQ(o.rows, 2);
    EXPECT_FALSE(o.all);
    // Tile (0, 0) is opaque, but its right neighbour column is not: filtering would read it.
    EXPECT_FALSE(o.at(0, 0));
    EXPECT_FALSE(o.emptyAt(1, 0));  // empty, but touches opaque pixels beside and below
    EXPECT_FALSE(o.at(0, 1));       // the pixel row above it is half clear
    SDL_Surface* big = picture(64, 64, 0xFF336699u, {0, 0, 32, 64});
    const sdl::Opacity half = sdl::opacityOf(big);
    SDL_FreeSurface(big);
    EXPECT_TRUE(half.emptyAt(0, 2));
    EXPECT_FALSE(half.emptyAt(1, 2));
    EXPECT_FALSE(half.at(2, 2));
    EXPECT_TRUE(half.at(3, 2));
    EXPECT_TRUE(half.solidOver(49, 0, 64, 64));
    EXPECT_FALSE(half.solidOver(40, 0, 64, 64));
    EXPECT_FALSE(half.solidOver(49, 0, 65, 64));  // beyond the raster
}

class Layers : public OffscreenSdl {
  protected:
    static constexpr int kW = 160, kH = 96;
    struct Layer {
        SDL_Texture* culled;
        SDL_Texture* plain;
        sdl::Opacity opacity;
    };
    Layer add(SDL_Surface* s) {
        Layer l{SDL_CreateTextureFromSurface(culled.renderer, s),
                SDL_CreateTextureFromSurface(plain.renderer, s), sdl::opacityOf(s)};
        SDL_FreeSurface(s);
        layers.push_back(l);
        return l;
    }
    void draw(std::size_t layer, SDL_FRect dst, double angle = 0, Uint8 alpha = 255) {
        const Layer& l = layers[layer];
        sdl::DrawOp op;
        op.dst = dst;
        op.angle = angle;
        op.a = alpha;
        op.opacity = &l.opacity;
        SDL_QueryTexture(l.culled, nullptr, nullptr, &op.texW, &op.texH);
        op.texture = l.culled;
        culledList.add(op);
        op.texture = l.plain;
        plainList.add(op);
    }
    // Draws both lists; returns the pixels the culled one filled.
    double issue() {
        const double filled = culledList.issue(culled.renderer, kW, kH, {0, 0, 0, 255});
        plainFill = plainList.issue(plain.renderer, kW, kH, {0, 0, 0, 255}, /*cull=*/false);
        SDL_RenderPresent(culled.renderer);
        SDL_RenderPresent(plain.renderer);
        return filled;
    }
    ~Layers() override {
        for (Layer& l : layers) {
            SDL_DestroyTexture(l.culled);
            SDL_DestroyTexture(l.plain);
        }
    }
    sdl::OffscreenTarget culled{kW, kH}, plain{kW, kH};
    sdl::DrawList culledList, plainList;
    std::vector<Layer> layers;
    double plainFill = 0;
};

TEST_F(Layers, WhatSolidPartsHideIsNotDrawnAndThePictureIsTheLayeredOne) {
    add(picture(kW, kH, 0xFF204060u));                       // 0: a solid background
    add(picture(kW, kH, 0xFFC08040u, {48, 32, 64, 40}));     // 1: a facade with a hole
    add(picture(40, 40, 0x80FF0000u));                       // 2: see-through everywhere
    add(picture(48, 32, 0xFF00FF00u, {0, 0, 8, 32}, 0x40));  // 3: solid, a faint edge
    draw(0, {0, 0, kW, kH});
    draw(2, {60, 20, 40, 40});           // half behind the facade
    draw(3, {20.5f, 10.25f, 48, 32});    // at a fractional place, behind the facade
    draw(3, {70, 50, 48, 32}, 30);       // turned, in the hole
    draw(3, {100, 40, 48, 24}, 0, 128);  // scaled and faded
    draw(1, {0, 0, kW, kH});
    draw(2, {-10, 70, 40, 40});       // partly off the screen
    draw(3, {-6.5f, 60.5f, 48, 32});  // fractional and partly off: drawn whole
    const double filled = issue();
    EXPECT_EQ(differing(culled.surface, plain.surface), 0);
    // The background is drawn only around the hole, and the clear not at all.
    EXPECT_LT(filled, plainFill * 0.7);
}

TEST_F(Layers, ASolidScreenOnTopIsAllThatIsDrawn) {
    add(picture(kW, kH, 0xFF204060u));
    add(picture(64, 64, 0xFFFFFFFFu));
    draw(1, {10, 10, 64, 64});
    draw(1, {30.5f, 20.5f, 64, 64}, 15);
    draw(0, {0, 0, kW, kH});
    EXPECT_DOUBLE_EQ(issue(), kW * kH);
    EXPECT_DOUBLE_EQ(plainFill, kW * kH * 2 + 64 * 64 * 2);
    EXPECT_EQ(differing(culled.surface, plain.surface), 0);
}

TEST_F(Layers, AStackAtAFractionalPlaceDrawsOnlyTheEdgesOfThoseBelowTheTop) {
    add(picture(kW, kH, 0xFF204060u));
    add(picture(64, 64, 0xFFFFFFFFu));
    draw(0, {0, 0, kW, kH});
    for (int i = 0; i < 8; ++i) draw(1, {40.5f, 20.5f, 64, 64});  // particles on one spot
    const double filled = issue();
    EXPECT_EQ(differing(culled.surface, plain.surface), 0);
    // Of the seven below the top one, the four middle tiles are hidden (its edge tiles each
    // touch a screen tile the top one does not cover in full): drawn whole, they are 45824.
    EXPECT_LE(filled, kW * kH + 64 * 64 + 7 * (64 * 64 - 4 * 16 * 16));
}

// A draw whose texels land one to one on whole pixels is sampled nearest: what linear sampling
// gives there is each texel itself. The rest stay linear.
TEST(DrawList, OnlyADrawOfOneTexelAPixelIsSampledNearest) {
    const struct {
        const char* what;
        SDL_FRect dst;
        double angle;
        bool gl;  // a renderer that places draws exactly, else SDL's software one
        bool nearest;
    } cases[] = {
        {"at its size on whole pixels", {12, -7, 64, 32}, 0, true, true},
        {"a rounding's slip off its size and place",
         {12.0004f, 7, 64.0009f, 31.9995f},
         0,
         true,
         true},
        {"a hundredth of a pixel bigger", {12, 7, 64.01f, 32}, 0, true, false},
        {"between two pixels", {12.5f, 7, 64, 32}, 0, true, false},
        {"a stand-in, scaled up", {12, 7, 128, 64}, 0, true, false},
        {"turned", {12, 7, 64, 32}, 30, true, false},
        {"turned a full half", {12, 7, 64, 32}, 180, true, false},
        // The software renderer copies a draw of the texture's size unscaled wherever it lands,
        // and truncates a size: a slip under it scales.
        {"software: between two pixels", {12.5f, 7.25f, 64, 32}, 0, false, true},
        {"software: a slip under its size", {12, 7, 63.9995f, 32}, 0, false, false},
    };
    for (const auto& c : cases) {
        sdl::DrawOp op;
        op.texW = 64;
        op.texH = 32;
        op.dst = c.dst;
        op.angle = c.angle;
        EXPECT_EQ(sdl::samplesOneToOne(op, c.gl), c.nearest) << c.what;
    }
}

TEST_F(Layers, OneToOneDrawsAreSampledNearestAndThePictureStaysTheLayeredOne) {
    add(picture(kW, kH, 0xFF204060u));                    // 0: a background at its size
    add(picture(48, 32, 0xFF00FF00u, {8, 8, 16, 8}));     // 1: a sign between two pixels
    add(picture(24, 16, 0xC0FF8000u, {0, 0, 4, 16}, 9));  // 2: scaled up: a stand-in
    add(picture(40, 40, 0x80FF00FFu));                    // 3: turned
    draw(0, {0, 0, kW, kH});
    draw(1, {20.5f, 10.25f, 48, 32});
    draw(2, {90, 30, 48, 32});
    draw(3, {60, 40, 40, 40}, 20);
    issue();
    EXPECT_EQ(differing(culled.surface, plain.surface, 0), 0);
    const SDL_ScaleMode want[] = {SDL_ScaleModeNearest, SDL_ScaleModeNearest, SDL_ScaleModeLinear,
                                  SDL_ScaleModeLinear};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SDL_ScaleMode mode{};
        ASSERT_EQ(SDL_GetTextureScaleMode(layers[i].culled, &mode), 0);
        EXPECT_EQ(mode, want[i]) << "layer " << i;
        ASSERT_EQ(SDL_GetTextureScaleMode(layers[i].plain, &mode), 0);
        EXPECT_EQ(mode, SDL_ScaleModeLinear) << "the layered reference, layer " << i;
    }
    // Drawn scaled on the next frame, the background is sampled linearly again.
    culledList.clear();
    plainList.clear();
    draw(0, {-8, -4, kW + 16, kH + 8});
    issue();
    EXPECT_EQ(differing(culled.surface, plain.surface, 0), 0);
    SDL_ScaleMode mode{};
    SDL_GetTextureScaleMode(layers[0].culled, &mode);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
}

// The game's scenes, played by the built-in player, drawn both ways side by side.
class GameFrames : public OffscreenSdl {
  protected:
    static constexpr int kW = 480, kH = 270;
    GameFrames() {
        culledView.rasters().attach(culled.renderer);
        plainView.cullHidden(false);
        engine.camera().screen = {kW, kH};
    }
    sdl::OffscreenTarget culled{kW, kH}, plain{kW, kH};
    sdl::SceneRenderer culledView{culled.renderer, openGameData(TW_GAME_DATA)};
    sdl::SceneRenderer plainView{plain.renderer, openGameData(TW_GAME_DATA)};
    SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    Engine engine;
};

TEST_F(GameFrames, EverySceneDrawnCulledMatchesItDrawnLayerByLayer) {
    for (const auto& [index, data] : catalog.scenes()) {
        SCOPED_TRACE("scene " + std::to_string(index));
        bootScene(engine, catalog, index);
        Autoplayer player(engine);
        double culledFill = 0, plainFill = 0;
        for (int frame = 0; frame <= 240 && engine.sceneIndex() == index; ++frame) {
            player.feed();
            engine.frame(1.0f / 60);
            if (frame % 60 != 0) continue;
            culledView.draw(engine, nullptr);
            plainView.draw(engine, nullptr);
            SDL_RenderPresent(culled.renderer);
            SDL_RenderPresent(plain.renderer);
            EXPECT_EQ(differing(culled.surface, plain.surface), 0) << "frame " << frame;
            culledFill += culledView.lastFill();
            plainFill += plainView.lastFill();
        }
        EXPECT_LT(culledFill, plainFill);
    }
}

TEST(DrawCounts, MedianMostAndHeldComeInScreensWithTheirScenes) {
    sdl::DrawCounts counts;
    const double screen = 100 * 50;
    counts.frame(0, 1.0 * screen, 2 << 20, screen);
    counts.frame(0, 3.0 * screen, 1 << 20, screen);
    counts.frame(2, 1.5 * screen, 3 << 20, screen);
    counts.frame(2, 1.2 * screen, 0, screen);
    const auto all = counts.summary();
    EXPECT_EQ(all.frames, 4);
    EXPECT_DOUBLE_EQ(all.medianScreens, 1.2);  // the lower middle of an even count
    EXPECT_DOUBLE_EQ(all.mostScreens, 3.0);
    EXPECT_EQ(all.mostScene, 0);
    EXPECT_DOUBLE_EQ(all.heldMiB, 3.0);
    EXPECT_DOUBLE_EQ(all.heldScreens, static_cast<double>(3 << 20) / (screen * 4));
    EXPECT_EQ(all.heldScene, 2);
    EXPECT_DOUBLE_EQ(counts.summary(2).mostScreens, 1.5);
    std::ostringstream out;
    counts.print(out);
    EXPECT_NE(out.str().find("drawn per frame: median 1.20 screens, most 3.00 screens (scene 0)\n"
                             "art held at most: 3.0 MiB (157.29 screens, scene 2)\n"),
              std::string::npos)
        << out.str();
}

TEST(DrawCounts, TheHeadlessRunnerCountsItsRunAtTheSizeAsked) {
    int code = 0;
    const std::string out =
        shell(std::string(TW_HEADLESS_EXE) + " --data " TW_GAME_DATA
                                             " --scene 1 --seconds 1 --stats --size 320x180",
              code);
    EXPECT_EQ(code, 0) << out;
    const std::regex lines(
        "drawn per frame: median [0-9.]+ screens, most [0-9.]+ screens \\(scene 1\\)\n"
        "art held at most: [0-9.]+ MiB \\([0-9.]+ screens, scene 1\\)\n");
    EXPECT_TRUE(std::regex_search(out, lines)) << out;
}

// A screen is the area the scene is drawn on: held upright the window draws the turn picture,
// not the scene, and a frame of it counts nothing (it printed the menu's stand-ins as 5496
// screens of a screen of no area). Held upright all along, nothing is printed.
TEST(DrawCounts, TheWindowCountsOnlyTheFramesThatDrawTheScene) {
    for (const auto& [size, counted] : {std::pair{"180x320", false}, {"320x180", true}}) {
        SCOPED_TRACE(size);
        int code = 0;
        // No leak check: the window's driver libraries leak at exit under the dev build.
        const std::string out = shell(
            std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                        "ASAN_OPTIONS=detect_leaks=0 ") +
                TW_GAME_EXE + " --data " TW_GAME_DATA " --quit-after 0.5 --stats --size " + size,
            code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_NE(out.find("frames: "), std::string::npos) << out;
        const std::regex lines(
            "drawn per frame: median [0-9.]+ screens, most [0-9.]+ screens \\(scene 0\\)\n"
            "art held at most: [0-9.]+ MiB \\([0-3][.][0-9]+ screens, scene 0\\)\n");
        EXPECT_EQ(std::regex_search(out, lines), counted) << out;
        EXPECT_EQ(out.find("screens") != std::string::npos, counted) << out;
    }
}

}  // namespace
}  // namespace tw::test
