// The grown-up's gate as a phone shows it, open in the menu and in the end scene: its keys big
// enough for a finger, all of it clear of the banner by 8 dp, its words readable and inside the
// card, and no text of the scene (which draws above every sprite, the dim too) on the card.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tw/banner.hpp>

#include "platform/sdl/art/text_cache.hpp"
#include "platform/sdl/overlay/text_fit.hpp"
#include "sdl_test_support.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

struct Box {
    float left, right, bottom, top;  // world units
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
    bool inside(const Box& o) const {
        return left >= o.left && right <= o.right && bottom >= o.bottom && top <= o.top;
    }
};

Box around(Vec3 centre, Vec2 size) {
    return {centre.x - size.x / 2, centre.x + size.x / 2, centre.y - size.y / 2,
            centre.y + size.y / 2};
}

// The longest line the gate can ask for: the four longest names of different digits.
const char* const kLongestTask = "three, seven, eight, zero";

class GateLayout : public StageFixture {
  protected:
    GateLayout() {
        target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        text = std::make_unique<sdl::TextCache>(renderer, openFolder(TW_GAME_DATA),
                                                "assets/fonts/DejaVuSans-Bold.ttf");
    }
    ~GateLayout() override {
        text.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // Opens the gate from the scene's rate button once it can be pressed.
    void openGate(int scene) {
        boot(scene);
        runUntil(scene == 0 ? 10.8 : 4.5);
        pressAt(at("ratebtn"));
        frames(1);
        release();
        frames(1);
        ASSERT_TRUE(obj("gatepanel").active());
    }
    Box colliderBox(const std::string& name) {
        const GameObject& o = obj(name);
        const Vec2 s = o.transform().worldScale2D();
        return around(o.transform().position(),
                      {o.collider().size.x * std::fabs(s.x), o.collider().size.y * std::fabs(s.y)});
    }
    // Where a text widget's text lands at the camera's screen, and its line height in pixels.
    std::pair<Box, float> drawn(const std::string& name, const std::string& line) {
        const GameObject& o = obj(name);
        TextWidget w = o.component<TextWidget>();
        w.text = line;
        const float ppu = engine.camera().pixelsPerUnit();
        const float scale = std::fabs(o.transform().worldScale2D().y);
        const sdl::FittedText t = sdl::fitWidgetText(*text, w, w.size * scale * ppu);
        return {around(o.transform().position(), {t.w / ppu, t.h / ppu}), t.lineHeight};
    }
    void atScreen(Vec2 size) { engine.camera().screen = size; }
    void check(int scene);

    sdl::SdlContext sdl{sdl::SdlContext::Mode::Offscreen};
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::TextCache> text;
};

const Vec2 kShapes[] = {{1920, 1080}, {2400, 1080}, {2048, 1536}, {2520, 1080}};

// Open in `scene`, the gate keeps its keys and words to its card and all of it clear of the
// banner and of the scene's texts.
void GateLayout::check(int scene) {
    {
        ASSERT_NO_FATAL_FAILURE(openGate(scene));
        if (scene == 13) {
            ASSERT_TRUE(obj("adcard").active()) << "the native ad's texts show";
        }
        const Box card = colliderBox("parentalgate");

        // A 6.4-inch 20:9 phone held sideways: each key at least 48 dp on each side.
        atScreen({2400, 1080});
        const float dpPerUnit =
            engine.camera().pixelsPerUnit() / phonePixelsPerDp(engine.camera().screen);
        for (int d = 0; d < 10; ++d) {
            const std::string key = "gatekey" + std::to_string(d);
            const Box b = colliderBox(key);
            EXPECT_GE((b.right - b.left) * dpPerUnit, 48) << key;
            EXPECT_GE((b.top - b.bottom) * dpPerUnit, 48) << key;
            EXPECT_TRUE(b.inside(card)) << key << " off the card";
        }

        for (Vec2 shape : kShapes) {
            atScreen(shape);
            SCOPED_TRACE(std::to_string(static_cast<int>(shape.x)) + "x" +
                         std::to_string(static_cast<int>(shape.y)));
            // 8 dp below the banner's lowest edge, at a phone's density and where the banner
            // takes the largest share of the screen.
            for (float perDp : {phonePixelsPerDp(shape), shape.y / 360, shape.y / 401}) {
                const ScreenArea banner = bannerArea(shape, perDp);
                const float limit = engine.camera().screenToWorld({0, banner.h + 8 * perDp, 0}).y;
                EXPECT_LE(card.top, limit) << shape.y / perDp << " dp high";
            }
            // The gate's words inside the card, readable on the phone (11 dp).
            const float perDp = phonePixelsPerDp(shape);
            for (auto [name, line] :
                 {std::pair<std::string, std::string>{"gateprompt", obj("gateprompt").text().text},
                  {"gatetask", kLongestTask}}) {
                const auto [box, lineHeight] = drawn(name, line);
                EXPECT_TRUE(box.inside(card)) << name;
                EXPECT_GE(lineHeight / perDp, 11) << name << " set too small";
            }
            // No text of the scene on the card: text draws over the dim.
            for (const auto& o : engine.scene().objects()) {
                const TextWidget* w = o->findComponent<TextWidget>();
                if (!w || w->text.empty() || !o->activeInHierarchy() ||
                    &o->transform() == &obj("gatepanel").transform() ||
                    o->transform().parent() == &obj("gatepanel").transform())
                    continue;
                EXPECT_FALSE(drawn(o->name(), w->text).first.overlaps(card))
                    << "\"" << o->name() << "\" lies on the gate's card";
            }
        }
    }
}

TEST_F(GateLayout, InTheMenu) {
    check(0);
}

TEST_F(GateLayout, InTheEndSceneBesideTheNativeAd) {
    check(13);
}

}  // namespace
}  // namespace tw::test
