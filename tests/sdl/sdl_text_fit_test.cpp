// Every text over the game stays inside its panel: the ad cards' title, text and close label,
// and the native ad panel's texts, with the longest texts the simulated networks serve, from
// the narrowest screen up.
#include <gtest/gtest.h>

#include <string>
#include <tw/asset_source.hpp>
#include <tw/overlay.hpp>

#include "ads/simulation_support.hpp"
#include "platform/sdl/overlay_view.hpp"
#include "platform/sdl/text_cache.hpp"
#include "platform/sdl/text_fit.hpp"
#include "sdl_test_support.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

// Lays texts out through a TextCache and checks the measured rectangles and line heights, not
// pixels, so an 8 x 8 software target serves even for a 3200x1440 screen. The TextFit cases give
// card texts and plain strings to layoutOverlay and fitText, while the native panel case boots
// scene 13 and takes text, box and scale from its live objects. In both, the cache is made after
// its renderer and must be gone before that renderer is destroyed.
const char* const kFont = "assets/fonts/DejaVuSans-Bold.ttf";

::testing::AssertionResult inside(SDL_FRect in, SDL_FRect box) {
    // An empty rectangle fails, so a text that was never laid out cannot pass. Each edge has half
    // a pixel of slack for rounding: a box at x 10, 100 wide, accepts a right edge up to 110.5.
    if (in.w > 0 && in.h > 0 && in.x >= box.x - 0.5f && in.y >= box.y - 0.5f &&
        in.x + in.w <= box.x + box.w + 0.5f && in.y + in.h <= box.y + box.h + 0.5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << in.x << ", " << in.y << ", " << in.w << " x " << in.h << ") is not inside ("
           << box.x << ", " << box.y << ", " << box.w << " x " << box.h << ")";
}

class TextFit : public OffscreenSdl {
  protected:
    TextFit() {
        target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        text = std::make_unique<sdl::TextCache>(renderer, openFolder(TW_GAME_DATA), kFont);
    }
    // The cache works on the renderer and the renderer draws into the surface, so they go in that
    // order. Left to its member destructor, the cache would outlive the renderer, since members
    // are destroyed after this body.
    ~TextFit() override {
        text.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::TextCache> text;
};

// Shapes from 4:3 to 20:9, with both 16:9 and 20:9 at a small and a large size.
const Vec2 kSizes[] = {{640, 360}, {800, 360}, {1024, 768}, {1920, 1080}, {3200, 1440}};

TEST_F(TextFit, EveryCardTextStaysInsideItsPanelAtEverySize) {
    const std::pair<const char*, const char*> cards[] = {{"primary", "interstitial"},
                                                         {"primary", "rewarded"},
                                                         {"primary", "rewarded-interstitial"},
                                                         {"secondary", "interstitial"},
                                                         {"secondary", "rewarded"}};
    for (Vec2 screen : kSizes)
        for (auto [network, kind] : cards) {
            SCOPED_TRACE(std::string(network) + " " + kind + " at " +
                         std::to_string(static_cast<int>(screen.x)) + "x" +
                         std::to_string(static_cast<int>(screen.y)));
            const OverlayCard card = ads::sim::testCard(network, kind);
            const sdl::OverlayLayout l = sdl::layoutOverlay(*text, card, screen);
            EXPECT_TRUE(inside(l.title, l.panel)) << "title";
            EXPECT_TRUE(inside(l.body, l.panel)) << "body";
            EXPECT_TRUE(inside(l.closeLabel, l.closeButton)) << "close label";
            EXPECT_LE(l.title.y + l.title.h, l.body.y) << "the title stands above the text";
            EXPECT_LE(l.title.x + l.title.w, l.closeButton.x + 0.5f) << "title beside the X";
            // Still readable: fitted, not shrunk to nothing.
            EXPECT_GE(l.bodyText.lineHeight, 0.04f * screen.y) << "body set too small";
        }
}

TEST_F(TextFit, AWordTooLongForItsPanelIsSetSmallerNotCut) {
    // A 24 px line fits the height of 30, so it is the width of 60 that forces the smaller size.
    const Vec2 box{60, 30};
    const sdl::FittedText t = sdl::fitText(*text, "Supercalifragilistic", 24, box);
    ASSERT_NE(t.texture, nullptr);
    EXPECT_LE(t.w, box.x);
    EXPECT_LE(t.h, box.y);
    EXPECT_LT(t.lineHeight, 24);
    const sdl::FittedText roomy = sdl::fitText(*text, "Install", 24, {600, 100});
    EXPECT_FLOAT_EQ(roomy.lineHeight, 24) << "text that fits keeps its size";
}

// The native panel on the real end scene, with the ad it is served (and the failure message
// the headline takes when none comes), measured at each size as the renderer sets it.
class NativePanelText : public StageFixture {};

TEST_F(NativePanelText, EveryTextStaysInsideItsBoxAtEverySize) {
    // StageFixture is used here in place of OffscreenSdl, so the test holds its own SDL context,
    // declared first to outlast the renderer and surface.
    sdl::SdlContext sdl{sdl::SdlContext::Mode::Offscreen};
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        sdl::TextCache cache(renderer, openFolder(TW_GAME_DATA), kFont);
        boot(13);
        runUntil(3);
        ASSERT_TRUE(obj("adcard").active()) << "a native ad is on show";
        std::vector<std::pair<std::string, std::string>> texts;  // object, text
        for (const char* name : {"adbadge", "adheadline", "adadvertiser", "adcalltoaction"})
            texts.emplace_back(name, obj(name).component<TextWidget>().text);
        // The headline object is listed twice, so its box is tried with the served text and with
        // this message.
        texts.emplace_back("adheadline", "Native ad failed to load: No fill.");
        for (Vec2 screen : kSizes) {
            engine.camera().screen = screen;
            // Read after the screen is set, because the scale from world units to pixels follows
            // the screen size.
            const float ppu = engine.camera().pixelsPerUnit();
            for (const auto& [name, line] : texts) {
                SCOPED_TRACE(name + " \"" + line + "\" at " + std::to_string(screen.x));
                // A copy, so putting another line into it leaves the scene's own widget as it was.
                TextWidget w = obj(name).component<TextWidget>();
                ASSERT_GT(w.box.x, 0) << "a native text without a box to fit";
                w.text = line;
                // A mirrored object has a negative scale, which would turn the sizes negative.
                // With scale 0.5 and 60 px to a unit, a box 4 units wide allows 120 px.
                const float scale = std::fabs(obj(name).transform().worldScale2D().y);
                const sdl::FittedText t = sdl::fitWidgetText(cache, w, w.size * scale * ppu);
                ASSERT_NE(t.texture, nullptr);
                EXPECT_LE(t.w, w.box.x * scale * ppu + 0.5f);
                EXPECT_LE(t.h, w.box.y * scale * ppu + 0.5f);
            }
        }
        engine.shutdown();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
}  // namespace tw::test
