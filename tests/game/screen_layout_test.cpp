// What a phone's screen asks of every scene's layout, checked over each scene as the built-in
// player plays it: nothing the player must touch lies under the banner ad along the top, at any
// screen shape from 4:3 to 20:9, and everything the player touches is big enough for a child's
// finger on a 6.4-inch 20:9 phone held sideways.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <tw/banner.hpp>
#include <tw/engine.hpp>

#include "flow/gamamanger.hpp"
#include "platform/headless/headless_runner.hpp"

namespace tw::test {
namespace {

struct Box {
    float left, right, bottom, top;  // world units
};

// A collider's extent in the world, turned and scaled as its object is.
Box worldBox(const GameObject& obj) {
    const BoxCollider& c = obj.collider();
    Box b{1e9f, -1e9f, 1e9f, -1e9f};
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            const Vec3 p = obj.transform().toWorld(
                {c.offset.x + sx * c.size.x, c.offset.y + sy * c.size.y, 0});
            b = {std::min(b.left, p.x), std::max(b.right, p.x), std::min(b.bottom, p.y),
                 std::max(b.top, p.y)};
        }
    return b;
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
    float smallestSide = 1e9f;  // world units, once settled
    float highestTop = -1e9f;   // world units
};

// Watches one scene as it is played, until it hands over to the next.
class LayoutWatch : public RunObserver {
  public:
    explicit LayoutWatch(int scene) : scene_(scene) {}
    void frameDone(Engine& engine) override {
        if (engine.sceneIndex() != scene_) return;
        for (const auto& o : engine.scene().objects()) {
            if (!touchable(*o, engine)) {
                seen_[o->name()].since = -1;
                continue;
            }
            Seen& s = seen_[o->name()];
            if (s.since < 0) s.since = engine.time();
            const Box b = worldBox(*o);
            s.highestTop = std::max(s.highestTop, b.top);
            // A button gets its full hit area a moment after it becomes pressable.
            if (engine.time() - s.since >= kSettle)
                s.smallestSide = std::min({s.smallestSide, b.right - b.left, b.top - b.bottom});
        }
    }
    const std::map<std::string, Seen>& seen() const { return seen_; }
    static constexpr double kSettle = 0.25;

  private:
    int scene_;
    std::map<std::string, Seen> seen_;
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
            o.dataDir = TW_GAME_DATA;
            o.observer = &w;
            std::ostringstream out, err;
            EXPECT_EQ(runHeadless(o, out, err), 0) << err.str();
            gamamanger::truck.reset();
            for (const auto& [name, s] : w.seen())
                if (s.highestTop > -1e8f) all[scene].emplace(name, s);
        }
        return all;
    }();
    return seen;
}

struct Screen {
    const char* what;
    Vec2 size;
    float pixelsPerDp;
};

TEST(ScreenLayout, NothingToTouchLiesUnderTheBanner) {
    // 16:9, 20:9 and 4:3, each at a phone's density and at the screen heights (in dp) where
    // the banner takes the largest share: just above 400 and 720 dp, and at 360.
    std::vector<Screen> screens;
    for (auto [what, size] :
         {std::pair{"16:9", Vec2{1920, 1080}}, std::pair{"20:9", Vec2{2400, 1080}},
          std::pair{"4:3", Vec2{2048, 1536}}}) {
        screens.push_back({what, size, phonePixelsPerDp(size)});
        for (float dpHigh : {360.0f, 401.0f, 721.0f})
            screens.push_back({what, size, size.y / dpHigh});
    }
    ASSERT_FALSE(everyScene().empty());
    for (const Screen& screen : screens) {
        Camera camera;
        camera.screen = screen.size;
        const ScreenArea banner = bannerArea(screen.size, screen.pixelsPerDp);
        const float bannerBottom = camera.screenToWorld({0, banner.h, 0}).y;
        for (const auto& [scene, touched] : everyScene())
            for (const auto& [name, s] : touched)
                EXPECT_LT(s.highestTop, bannerBottom)
                    << "scene " << scene << ": \"" << name << "\" reaches under the banner at "
                    << screen.what << ", " << screen.size.y / screen.pixelsPerDp << " dp high";
    }
}

TEST(ScreenLayout, EverythingToTouchIsAtLeast48DpOnEachSide) {
    // A 6.4-inch 20:9 phone held sideways.
    Camera camera;
    camera.screen = {2400, 1080};
    const float perDp = phonePixelsPerDp(camera.screen);
    const float dpPerUnit = camera.pixelsPerUnit() / perDp;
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

}  // namespace
}  // namespace tw::test
