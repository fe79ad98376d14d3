// What a phone's screen asks of every scene's layout, checked over each scene as the built-in
// player plays it: nothing the player touches, neither its picture nor its hit area, comes
// within 8 dp of the banner ad along the top at any screen shape from 4:3 to 21:9 (a button at
// the widest its wobble or pulse takes it), the paint stage's prompt shows whole below the
// banner, and everything the player touches is big enough for a child's finger on a 6.4-inch
// 20:9 phone held sideways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tw/banner.hpp>
#include <tw/easing.hpp>
#include <tw/engine.hpp>

#include "behaviours/button_effects.hpp"
#include "drawn_boxes.hpp"
#include "flow/gamamanger.hpp"
#include "platform/archive/game_data.hpp"
#include "platform/headless/headless_runner.hpp"
#include "platform/sdl/art/text_cache.hpp"
#include "platform/sdl/overlay/text_fit.hpp"
#include "sdl_test_support.hpp"

namespace tw::test {
namespace {

constexpr float kBannerMarginDp = 8;

// A pose the object takes: its own scale and turn, the rest of its transform as it stands.
struct Pose {
    Vec3 scale, euler;
};

// The box around the corners of `local` (a rectangle of the object's own space) in the world,
// with the object in that pose.
Rect worldBox(const Transform& t, const Rect& local, const Pose& pose) {
    Rect b{1e9f, -1e9f, 1e9f, -1e9f};
    for (float x : {local.left, local.right})
        for (float y : {local.bottom, local.top}) {
            const Vec3 scaled{x * pose.scale.x, y * pose.scale.y, 0};
            Vec3 p = rotationFromEuler(pose.euler) * scaled + t.localPosition();
            if (t.parent()) p = t.parent()->toWorld(p);
            b = {std::min(b.left, p.x), std::max(b.right, p.x), std::min(b.bottom, p.y),
                 std::max(b.top, p.y)};
        }
    return b;
}

// The furthest a pulse swells past its start, as a share of the swell: the curve overshoots.
float pulseReach() {
    float most = 1;
    for (int i = 0; i <= 1000; ++i)
        most = std::max(most, ease(ScaleBtnEffect::kCurve, static_cast<float>(i) / 1000));
    return most;
}

// What the player can touch now: an enabled button, or a tool that can be picked up (the one in
// the hand goes where the finger takes it).
bool touchable(const GameObject& obj, const Engine& engine) {
    const BoxCollider* c = obj.findComponent<BoxCollider>();
    if (obj.destroyed() || !c || !c->enabled() || !obj.activeInHierarchy()) return false;
    if (engine.pointer().pressedObject() == &obj) return false;
    const Button* b = obj.findComponent<Button>();
    return (b && b->enabled()) || obj.findBehaviour("Drag") || obj.findBehaviour("horizontaldrag");
}

struct Seen {
    double since = -1;          // game time it became touchable
    float smallestSide = 1e9f;  // of the hit area, world units, once settled
    float pictureTop = -1e9f;   // world units
    float hitTop = -1e9f;
};

// Watches one scene as it is played, until it hands over to the next.
class LayoutWatch : public RunObserver {
  public:
    explicit LayoutWatch(int scene) : scene_(scene) {}
    void frameDone(Engine& engine) override {
        if (engine.sceneIndex() != scene_) return;
        for (const auto& o : engine.scene().objects()) {
            notePulse(*o);
            if (!touchable(*o, engine)) {
                seen_[o->name()].since = -1;
                continue;
            }
            Seen& s = seen_[o->name()];
            if (s.since < 0) s.since = engine.time();
            const BoxCollider& c = o->collider();
            const Rect hit{c.offset.x - c.size.x / 2, c.offset.x + c.size.x / 2,
                           c.offset.y - c.size.y / 2, c.offset.y + c.size.y / 2};
            const Sprite* sprite = DrawnBoxes::drawn(*o) ? o->findComponent<Sprite>() : nullptr;
            const auto picture = sprite ? boxes_.part(*sprite) : std::nullopt;
            for (const Pose& pose : poses(*o, engine)) {
                s.hitTop = std::max(s.hitTop, worldBox(o->transform(), hit, pose).top);
                if (picture)
                    s.pictureTop =
                        std::max(s.pictureTop, worldBox(o->transform(), *picture, pose).top);
            }
            // A button gets its full hit area a moment after it becomes pressable.
            const Rect now =
                worldBox(o->transform(), hit,
                         {o->transform().localScale(), o->transform().localEulerAngles()});
            if (engine.time() - s.since >= kSettle)
                s.smallestSide =
                    std::min({s.smallestSide, now.right - now.left, now.top - now.bottom});
        }
    }
    const std::map<std::string, Seen>& seen() const { return seen_; }
    static constexpr double kSettle = 0.25;

  private:
    // A pulse swells from the scale its object has when the pulse starts.
    void notePulse(const GameObject& obj) {
        const Behaviour* pulse = obj.findBehaviour("ScaleBtnEffect");
        if (pulse && pulses_[&obj].first != pulse)
            pulses_[&obj] = {pulse, obj.transform().localScale()};
    }
    // The object as it stands, and at the ends of its wobble and its pulse: tilted either way,
    // and swollen to the most its pulse's curve reaches.
    std::vector<Pose> poses(const GameObject& obj, Engine& engine) const {
        const Transform& t = obj.transform();
        std::vector<Pose> out{{t.localScale(), t.localEulerAngles()}};
        std::vector<Vec3> scales{t.localScale()};
        auto pulse = pulses_.find(&obj);
        // A pulse goes on after its behaviour is removed, until the object's tweens stop.
        if (pulse != pulses_.end() && engine.tweens().count(obj) > 0) {
            const Vec3 from = pulse->second.second;
            const float swell = ScaleBtnEffect::kSwell * pulseReach();
            scales.push_back({from.x + swell, from.y + swell, from.z});
        }
        std::vector<Vec3> turns{t.localEulerAngles()};
        if (obj.findBehaviour("ButtonEffect"))
            for (float tilt : {-ButtonEffect::kTiltDegrees, ButtonEffect::kTiltDegrees})
                turns.push_back({turns[0].x, turns[0].y, tilt});
        for (Vec3 scale : scales)
            for (Vec3 turn : turns) out.push_back({scale, turn});
        return out;
    }

    int scene_;
    std::map<std::string, Seen> seen_;
    std::map<const GameObject*, std::pair<const Behaviour*, Vec3>> pulses_;  // only keys
    DrawnBoxes boxes_;
};

// What the player could touch in each scene (0 to 14) as the built-in player plays it, once per
// test run.
const std::map<int, std::map<std::string, Seen>>& everyScene() {
    static const auto seen = [] {
        std::map<int, std::map<std::string, Seen>> all;
        for (int scene = 0; scene <= 14; ++scene) {
            LayoutWatch w(scene);
            RunOptions o;
            o.scene = scene;
            o.seconds = 60;
            o.autoplay = true;
            o.data = openGameData(TW_GAME_DATA);
            o.observer = &w;
            std::ostringstream out, err;
            EXPECT_EQ(runHeadless(o, out, err), 0) << err.str();
            gamamanger::truck.reset();
            for (const auto& [name, s] : w.seen())
                if (s.hitTop > -1e8f) all[scene].emplace(name, s);
        }
        return all;
    }();
    return seen;
}

struct Screen {
    std::string what;
    Vec2 size;
    float pixelsPerDp;
    // The banner's lowest edge in the world, and how many dp a world unit is on this screen.
    float bannerBottom() const {
        Camera camera;
        camera.screen = size;
        return camera.screenToWorld({0, bannerArea(size, pixelsPerDp).h, 0}).y;
    }
    float dpPerUnit() const {
        Camera camera;
        camera.screen = size;
        return camera.pixelsPerUnit() / pixelsPerDp;
    }
};

// 4:3, 16:10, 16:9, 20:9 and 21:9, each at a 6.4-inch phone's density and at the screen
// heights (in dp) where the banner takes the largest share: just above 400 and 720 dp, and 360.
std::vector<Screen> everyShape() {
    std::vector<Screen> screens;
    for (auto [what, size] :
         {std::pair{"4:3", Vec2{2048, 1536}}, std::pair{"16:10", Vec2{2560, 1600}},
          std::pair{"16:9", Vec2{1920, 1080}}, std::pair{"20:9", Vec2{2400, 1080}},
          std::pair{"21:9", Vec2{2520, 1080}}}) {
        screens.push_back({std::string(what) + " 6.4-inch", size, phonePixelsPerDp(size)});
        for (float dpHigh : {360.0f, 401.0f, 721.0f})
            screens.push_back({std::string(what) + " " + std::to_string(int(dpHigh)) + " dp high",
                               size, size.y / dpHigh});
    }
    return screens;
}

TEST(ScreenLayout, NothingToTouchComesWithin8DpOfTheBanner) {
    ASSERT_FALSE(everyScene().empty());
    std::size_t pictures = 0;
    for (const auto& [scene, touched] : everyScene())
        for (const auto& [name, s] : touched) pictures += s.pictureTop > -1e8f;
    EXPECT_GE(pictures, 20u) << "the pictures of every scene's buttons and tools";
    for (const Screen& screen : everyShape()) {
        const float bottom = screen.bannerBottom(), dpPerUnit = screen.dpPerUnit();
        float closest = 1e9f;
        for (const auto& [scene, touched] : everyScene())
            for (const auto& [name, s] : touched)
                for (auto [what, top] :
                     {std::pair{"picture", s.pictureTop}, std::pair{"hit area", s.hitTop}}) {
                    if (top < -1e8f) continue;
                    const float gapDp = (bottom - top) * dpPerUnit;
                    closest = std::min(closest, gapDp);
                    EXPECT_GE(gapDp, kBannerMarginDp)
                        << "scene " << scene << ": the " << what << " of \"" << name
                        << "\" comes within " << gapDp << " dp of the banner at " << screen.what;
                }
        std::cout << "closest to the banner at " << screen.what << ": " << closest << " dp\n";
    }
}

TEST(ScreenLayout, EverythingToTouchIsAtLeast48DpOnEachSide) {
    // A 6.4-inch 20:9 phone held sideways.
    const Vec2 size{2400, 1080};
    const float dpPerUnit = Screen{"20:9", size, phonePixelsPerDp(size)}.dpPerUnit();
    std::size_t measured = 0;
    for (const auto& [scene, touched] : everyScene())
        for (const auto& [name, s] : touched) {
            if (s.smallestSide > 1e8f) continue;  // touchable only for a moment
            ++measured;
            EXPECT_GE(s.smallestSide * dpPerUnit, 48.0f)
                << "scene " << scene << ": \"" << name << "\" is " << s.smallestSide * dpPerUnit
                << " dp across";
        }
    EXPECT_GE(measured, 20u) << "the buttons and tools of every scene";
}

// The paint stage's prompt, "Pick a colour!", as the renderer sets it: whole on the screen and
// below the banner at every shape, for as long as it shows.
class PaintPrompt : public OffscreenSdl, public RunObserver {
  protected:
    void frameDone(Engine& engine) override {
        if (engine.sceneIndex() != 12) return;
        GameObject* text = engine.scene().tryFind("colortext");
        if (!text || !text->activeInHierarchy()) return;
        const TextWidget& w = text->component<TextWidget>();
        // The widget's world size at a raster of 100 texels to its line.
        const sdl::FittedText t = sdl::fitWidgetText(*cache, w, 100);
        ASSERT_NE(t.texture, nullptr);
        const float perTexel = w.size / 100;
        const Rect own{-t.w * perTexel / 2, t.w * perTexel / 2, -t.h * perTexel / 2,
                       t.h * perTexel / 2};
        const Transform& tr = text->transform();
        const Rect b = worldBox(tr, own, {tr.localScale(), tr.localEulerAngles()});
        box = seenFrames++ == 0 ? b : box.joined(b);
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::unique_ptr<sdl::TextCache> cache = std::make_unique<sdl::TextCache>(
        renderer, openFolder(TW_GAME_DATA), "assets/fonts/DejaVuSans-Bold.ttf");
    Rect box{};
    int seenFrames = 0;
    ~PaintPrompt() override {
        cache.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
};

TEST_F(PaintPrompt, ShowsWholeBelowTheBannerAtEveryShape) {
    RunOptions o;
    o.scene = 12;
    o.seconds = 9;  // the built-in player picks a colour once the cans can be pressed
    o.data = openGameData(TW_GAME_DATA);
    o.observer = this;
    std::ostringstream out, err;
    ASSERT_EQ(runHeadless(o, out, err), 0) << err.str();
    gamamanger::truck.reset();
    ASSERT_GT(seenFrames, 0) << "the prompt never showed";
    for (const Screen& screen : everyShape()) {
        Camera camera;
        camera.screen = screen.size;
        EXPECT_LE(box.top, screen.bannerBottom()) << "under the banner at " << screen.what;
        EXPECT_GE(box.bottom, -camera.halfHeight()) << screen.what;
        EXPECT_LE(box.right, camera.halfWidth()) << "past the right edge at " << screen.what;
        EXPECT_GE(box.left, -camera.halfWidth()) << "past the left edge at " << screen.what;
    }
}

}  // namespace
}  // namespace tw::test
