// Every text over the game stays inside its panel: the ad cards' title, text and close label,
// and the native ad panel's texts, with the longest texts the simulated networks serve, from
// the narrowest screen up.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tw/asset_source.hpp>
#include <tw/banner.hpp>
#include <tw/camera.hpp>
#include <tw/overlay.hpp>

#include "ads/simulation_support.hpp"
#include "platform/sdl/art/text_cache.hpp"
#include "platform/sdl/overlay/overlay_view.hpp"
#include "platform/sdl/overlay/text_fit.hpp"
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

// The game's font on a small software renderer: texts measured as the renderer sets them.
struct SoftwareText {
    SoftwareText()
        : target(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(target)),
          cache(std::make_unique<sdl::TextCache>(renderer, openFolder(TW_GAME_DATA), kFont)) {}
    ~SoftwareText() {
        cache.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    SoftwareText(const SoftwareText&) = delete;
    SoftwareText& operator=(const SoftwareText&) = delete;
    SDL_Surface* target;
    SDL_Renderer* renderer;
    std::unique_ptr<sdl::TextCache> cache;
};

class TextFit : public OffscreenSdl {
  protected:
    SoftwareText soft;
    std::unique_ptr<sdl::TextCache>& text = soft.cache;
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
            const sdl::OverlayLayout l = sdl::layoutOverlay(*text, card, screen, 1);
            EXPECT_TRUE(inside(l.title, l.panel)) << "title";
            EXPECT_TRUE(inside(l.body, l.panel)) << "body";
            EXPECT_TRUE(inside(l.closeLabel, l.closeButton)) << "close label";
            EXPECT_LE(l.title.y + l.title.h, l.body.y) << "the title stands above the text";
            EXPECT_LE(l.title.x + l.title.w, l.closeButton.x + 0.5f) << "title beside the X";
            // Still readable: fitted, not shrunk to nothing.
            EXPECT_GE(l.bodyText.lineHeight, 0.04f * screen.y) << "body set too small";
        }
}

// A finger's width at the least, on every phone: the page's shapes in CSS pixels (a dp each,
// the smallest phones 360 dp high), and the window's at a 6.4-inch phone's density.
TEST_F(TextFit, TheCardsCloseBoxIsAtLeast48DpOnEachSide) {
    const OverlayCard card = ads::sim::testCard("primary", "interstitial");
    std::vector<std::pair<Vec2, float>> screens;  // pixels, pixels per dp
    for (Vec2 page : {Vec2{640, 360}, Vec2{740, 360}, Vec2{800, 360}, Vec2{873, 393},
                      Vec2{915, 412}, Vec2{1024, 768}})
        for (float perCss : {1.0f, 2.75f})
            screens.push_back({{page.x * perCss, page.y * perCss}, perCss});
    for (Vec2 window : {Vec2{1920, 1080}, Vec2{2400, 1080}, Vec2{2520, 1080}, Vec2{2048, 1536}})
        screens.push_back({window, phonePixelsPerDp(window)});
    for (auto [screen, perDp] : screens) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y) + " at " +
                     std::to_string(perDp) + " px/dp");
        const SDL_FRect b = sdl::closeButtonArea(screen, perDp);
        EXPECT_GE(b.w / perDp, 48.0f);
        EXPECT_GE(b.h / perDp, 48.0f);
        const sdl::OverlayLayout l = sdl::layoutOverlay(*text, card, screen, perDp);
        EXPECT_TRUE(inside(l.closeButton, l.panel)) << "the close box within the card";
        EXPECT_TRUE(inside(l.closeLabel, l.closeButton));
        EXPECT_LE(l.title.x + l.title.w, l.closeButton.x + 0.5f) << "title beside the X";
        EXPECT_TRUE(sdl::onCloseButton({b.x + b.w / 2, b.y + b.h / 2}, screen, perDp));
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
class NativePanelText : public StageFixture {
  protected:
    ~NativePanelText() override { engine.shutdown(); }
    // The widget's text as the renderer sets it on the current screen, with `line` for its text.
    sdl::FittedText fitted(const std::string& name, const std::string& line) {
        TextWidget w = obj(name).component<TextWidget>();
        w.text = line;
        const float scale = std::fabs(obj(name).transform().worldScale2D().y);
        return sdl::fitWidgetText(*cache, w, w.size * scale * engine.camera().pixelsPerUnit());
    }
    static constexpr const char* kTexts[] = {"adbadge", "adheadline", "adadvertiser",
                                             "adcalltoaction"};
    sdl::SdlContext sdl{sdl::SdlContext::Mode::Offscreen};
    SoftwareText soft;
    std::unique_ptr<sdl::TextCache>& cache = soft.cache;
};

TEST_F(NativePanelText, EveryTextStaysInsideItsBoxAtEverySize) {
    boot(13);
    runUntil(3);
    ASSERT_TRUE(obj("adcard").active()) << "a native ad is on show";
    std::vector<std::pair<std::string, std::string>> texts;  // object, text
    for (const char* name : kTexts)
        texts.emplace_back(name, obj(name).component<TextWidget>().text);
    texts.emplace_back("adheadline", "Native ad failed to load: No fill.");
    for (Vec2 screen : kSizes) {
        engine.camera().screen = screen;
        const float ppu = engine.camera().pixelsPerUnit();
        for (const auto& [name, line] : texts) {
            SCOPED_TRACE(name + " \"" + line + "\" at " + std::to_string(screen.x));
            const TextWidget& w = obj(name).component<TextWidget>();
            ASSERT_GT(w.box.x, 0) << "a native text without a box to fit";
            const float scale = std::fabs(obj(name).transform().worldScale2D().y);
            const sdl::FittedText t = fitted(name, line);
            ASSERT_NE(t.texture, nullptr);
            EXPECT_LE(t.w, w.box.x * scale * ppu + 0.5f);
            EXPECT_LE(t.h, w.box.y * scale * ppu + 0.5f);
        }
    }
}

// On a 6.4-inch 20:9 phone held sideways the ad served reads and takes a finger: each of its
// texts set at least 11 dp tall, its call to action (plate and hit area) at least 48 dp on
// each side; and the whole card lies inside the design area, so it shows whole at every shape.
TEST_F(NativePanelText, OnAPhoneItsTextsAreAtLeast11DpAndItsCallToAction48Dp) {
    boot(13);
    runUntil(3);
    ASSERT_TRUE(obj("adcard").active()) << "a native ad is on show";
    engine.camera().screen = {2400, 1080};
    const float perDp = phonePixelsPerDp(engine.camera().screen);
    const float dpPerUnit = engine.camera().pixelsPerUnit() / perDp;
    for (const char* name : kTexts) {
        const sdl::FittedText t = fitted(name, obj(name).component<TextWidget>().text);
        ASSERT_NE(t.texture, nullptr) << name;
        EXPECT_GE(t.lineHeight / perDp, 11.0f) << name << " is set smaller than 11 dp";
    }
    auto dp = [&](const char* name, Vec2 size) {
        const Vec2 k = obj(name).transform().worldScale2D();
        return Vec2{std::fabs(size.x * k.x) * dpPerUnit, std::fabs(size.y * k.y) * dpPerUnit};
    };
    for (auto [what, side] :
         {std::pair{"hit area", dp("adcalltoaction", obj("adcalltoaction").collider().size)},
          std::pair{"plate", dp("adctaplate", obj("adctaplate").sprite().size)}}) {
        EXPECT_GE(side.x, 48.0f) << "the call to action's " << what << " is too narrow";
        EXPECT_GE(side.y, 48.0f) << "the call to action's " << what << " is too low";
    }
    const Vec3 c = obj("adcard").transform().position();
    const Vec2 card = dp("adcard", obj("adcard").sprite().size);
    const Vec2 half{card.x / dpPerUnit / 2, card.y / dpPerUnit / 2};
    EXPECT_GE(c.x - half.x, -Camera::kDesignHalfWidth);
    EXPECT_LE(c.x + half.x, Camera::kDesignHalfWidth);
    EXPECT_GE(c.y - half.y, -Camera::kDesignHalfHeight);
    EXPECT_LE(c.y + half.y, Camera::kDesignHalfHeight);
}

}  // namespace
}  // namespace tw::test
