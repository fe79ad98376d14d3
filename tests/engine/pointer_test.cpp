// The pointer: press, drag and release routing, hit order, toolkit buttons and the camera.
#include "engine_fixture.hpp"

namespace tw::test {
namespace {

// Drives the pointer through the engine fixture, with behaviours that write each call to the log
// for the tests to compare. Presses, moves and releases are queued by the fixture and take effect
// when a frame runs, so most checks follow frames(). Hit tests are asked directly and need no
// frame. The camera tests at the end use a Camera alone, without an engine, and check its mapping
// between screen pixels and world units.
class PointerLog : public Behaviour {
    TW_BEHAVIOUR(PointerLog)
    int drags = 0;
    void press() override { log(object().name() + " press"); }
    void drag() override { ++drags; }
    void release() override { log(object().name() + " release"); }
};

class Clicker : public Behaviour {
    TW_BEHAVIOUR(Clicker)
    void play() { log("play pressed"); }
    void reward(const std::string& label) { log("reward " + label); }
};
// The initializer runs before the tests start, so buttons can find Clicker and its methods by
// these strings. Methods without an argument and methods taking text are registered in separate
// lists.
const bool pointerTestRegistered =
    registerBehaviour<Clicker>({{"play", &Clicker::play}}, {{"reward", &Clicker::reward}});

class PointerTest : public EngineFixture {
  protected:
    // The order given here decides which of several overlapping tools takes a press.
    GameObject& tool(const std::string& name, Vec3 at, int order) {
        GameObject& obj = makeCollider(name, at, {1, 1}, false);
        obj.addComponent<Sprite>().order = order;
        obj.add<PointerLog>();
        return obj;
    }
};

TEST_F(PointerTest, PressDragOffTheColliderAndReleaseElsewhere) {
    GameObject& cloth = tool("cloth", {0, 0, 0}, 1);
    frames(1);
    pressAt({0.2f, 0.1f, 0});
    frames(1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"cloth press"}));
    // The frame that delivers the press raises no drag; drags begin with the next one.
    EXPECT_EQ(cloth.get<PointerLog>()->drags, 0);
    moveTo({4, 2, 0});  // far off the collider
    frames(5);
    // One move, five drags: holding is enough, and the held object keeps the pointer even outside
    // its collider.
    EXPECT_EQ(cloth.get<PointerLog>()->drags, 5);  // drag every frame while held
    release();
    frames(1);
    EXPECT_EQ(logLines().back(), "cloth release");
    frames(3);
    EXPECT_EQ(cloth.get<PointerLog>()->drags, 5);
}

TEST_F(PointerTest, TheTopmostSpriteTakesThePressAndOnlyOnePointerIsHeld) {
    tool("under", {0, 0, 0}, 1);
    tool("over", {0.3f, 0, 0}, 5);
    tool("beside", {3, 0, 0}, 9);
    frames(1);
    // Both boxes cover x 0.1: "under" reaches from -0.5 to 0.5 and "over" from -0.2 to 0.8. Order
    // 5 beats order 1.
    pressAt({0.1f, 0, 0});
    // "beside" has the highest order of all, so its missing press shows that the second finger is
    // ignored, not outranked.
    pressAt({3, 0, 0});  // a second finger: not a new press
    frames(1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"over press"}));
    release();
    frames(1);
    pressAt({10, 10, 0});  // on nothing
    frames(1);
    release();
    frames(1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"over press", "over release"}));
}

TEST_F(PointerTest, HitTestingFollowsRotationScaleAndDisabledColliders) {
    GameObject& bar = makeCollider("bar", {0, 0, 0}, {4, 0.5f}, false);
    bar.transform().setLocalEulerAngles({0, 0, 90});  // now tall, not wide
    // Turned by 90 degrees, the 4 by 0.5 box reaches 2 up and down but only 0.25 to each side, so
    // 1.8 hits along y and misses along x.
    EXPECT_EQ(engine.pointer().hitTest({0, 1.8f, 0}), &bar);
    EXPECT_EQ(engine.pointer().hitTest({1.8f, 0, 0}), nullptr);
    // A z scale of 0 cannot be inverted, so the hit test must work without dividing by it.
    bar.transform().setLocalScale({-1, 1, 0});  // mirrored and flattened: still hit
    EXPECT_EQ(engine.pointer().hitTest({0, 1.8f, 0}), &bar);
    bar.collider().setEnabled(false);
    EXPECT_EQ(engine.pointer().hitTest({0, 1.8f, 0}), nullptr);
}

// A box with no area catches nothing, wherever the press lands, and what lies under it still
// gets the press: a button that grows in from scale 0, or a box of size 0, is not there yet.
TEST_F(PointerTest, ABoxWithNoAreaCatchesNoPress) {
    struct Case {
        const char* what;
        Vec3 scale;
        Vec2 size;
        bool parentFlat;
    };
    const Case cases[] = {
        {"scale 0 on x and y", {0, 0, 1}, {1, 1}, false},
        {"scale 0 on x", {0, 1, 1}, {1, 1}, false},
        {"scale 0 on y", {1, 0, 1}, {1, 1}, false},
        {"its parent at scale 0", {1, 1, 1}, {1, 1}, true},
        {"size 0", {1, 1, 1}, {0, 0}, false},
        {"size 0 on y", {1, 1, 1}, {1, 0}, false},
    };
    GameObject& under = tool("under", {3, 0, 0}, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& flat = makeCollider("flat", {0, 0, 0}, c.size, false);
        flat.addComponent<Sprite>().order = 9;
        flat.transform().setLocalScale(c.scale);
        if (c.parentFlat) {
            GameObject& parent = make("parent");
            parent.transform().setLocalScale({0, 0, 1});
            flat.transform().setParent(&parent.transform());
        }
        frames(1);
        for (Vec3 at : {Vec3{0, 0, 0}, Vec3{-4, 2, 0}, Vec3{3, 0, 0}})
            EXPECT_NE(engine.pointer().hitTest(at), &flat) << at.x << "," << at.y;
        EXPECT_EQ(engine.pointer().hitTest({3, 0, 0}), &under);
        engine.scene().destroy(flat);
        frames(1);
    }
}

TEST_F(PointerTest, AToolkitButtonFiresOnlyWhileEnabled) {
    GameObject& btn = makeCollider("playbtn", {0, 0, 0}, {1, 1}, false);
    btn.add<Clicker>();
    Button& button = btn.addComponent<Button>();
    // Behaviour and method are named by text and must match the registration of Clicker above.
    button.behaviour = "Clicker";
    button.method = "play";
    button.setEnabled(false);
    frames(1);
    pressAt({0, 0, 0});
    frames(1);
    release();
    frames(1);
    EXPECT_TRUE(logLines().empty());
    button.setEnabled(true);
    pressAt({0, 0, 0});
    frames(1);
    // The button fires on the press; no release has been sent since it was enabled.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"play pressed"}));
    EXPECT_EQ(traced("button"), (std::vector<std::string>{"playbtn disabled", "playbtn enabled"}));
}

TEST_F(PointerTest, AButtonCanHandItsTextToTheMethod) {
    GameObject& btn = makeCollider("rewardbtn", {0, 0, 0}, {1, 1}, false);
    btn.add<Clicker>();
    Button& button = btn.addComponent<Button>();
    button.behaviour = "Clicker";
    button.method = "reward";
    // The text reaches reward() as its label, which is why the log line ends in it.
    button.argument = "100 coins";
    frames(1);
    pressAt({0, 0, 0});
    frames(1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"reward 100 coins"}));
}

TEST_F(PointerTest, ACardOverTheGameLetsGoOfTheHeldObjectAndStopsTime) {
    GameObject& cloth = tool("cloth", {0, 0, 0}, 1);
    frames(1);
    pressAt({0, 0, 0});
    frames(1);
    moveTo({1, 1, 0});  // queued, never delivered: the card comes first
    bool closed = false;
    ASSERT_TRUE(engine.overlay().show({"Test ad", "", 3, [&] { closed = true; }}));
    EXPECT_FALSE(engine.overlay().show({"Second", "", 3, {}}));
    // No frame has run since show(), so the release must have been raised inside that call. The
    // refused second card changes nothing.
    EXPECT_FALSE(engine.pointer().held());
    EXPECT_EQ(logLines(), (std::vector<std::string>{"cloth press", "cloth release"}));
    const double t = engine.time();
    const int drags = cloth.get<PointerLog>()->drags;
    frames(30);
    // Compared exactly, because time must not advance at all while the card is up, even over 30
    // frames.
    EXPECT_EQ(engine.time(), t);
    engine.overlay().close();
    // The callback runs inside close(), before the next frame.
    EXPECT_TRUE(closed);
    frames(1);
    EXPECT_GT(engine.time(), t);
    // The move queued before the card must not turn into a drag once time runs again.
    EXPECT_EQ(cloth.get<PointerLog>()->drags, drags);
}

TEST(Camera, KeepsTheDesignAreaVisibleAtEveryAspect) {
    struct Case {
        Vec2 screen;
        float halfWidth, halfHeight;
    };
    // The scale is the smaller of the two that fit. On the tablet, 2048 px over 32/3 units gives
    // 192 px a unit, against 256 by height, so 1536 px show 8 units: a half height of 4.
    const Case cases[] = {
        {{1280, 720}, 16.0f / 3, 3},   // 16:9: exactly the design area
        {{2400, 1080}, 20.0f / 3, 3},  // 20:9 phone: more at the sides
        {{2048, 1536}, 16.0f / 3, 4},  // 4:3 tablet: more above and below
    };
    for (const Case& c : cases) {
        Camera cam;
        cam.screen = c.screen;
        EXPECT_NEAR(cam.halfWidth(), c.halfWidth, 1e-4);
        EXPECT_NEAR(cam.halfHeight(), c.halfHeight, 1e-4);
        const Vec3 corner = cam.screenToWorld({0, 0, 0});
        EXPECT_NEAR(corner.x, -c.halfWidth, 1e-4);
        // Screen y grows downwards and world y upwards, so pixel (0, 0) is the corner with
        // negative x and positive y.
        EXPECT_NEAR(corner.y, c.halfHeight, 1e-4);
        EXPECT_NEAR(corner.z, -10, 1e-6);  // depth 0 in front of the camera
        const Vec3 p{1.25f, -0.4f, 0};
        const Vec2 s = cam.worldToScreen(p);
        const Vec3 back = cam.screenToWorld({s.x, s.y, 0});
        EXPECT_NEAR(back.x, p.x, 1e-4);
        EXPECT_NEAR(back.y, p.y, 1e-4);
    }
}

TEST(Camera, FitsTheDesignAreaInsideTheInsetsAndStillCoversTheScreen) {
    struct Case {
        Vec2 screen;
        Camera::Insets insets;
    };
    // In the first case 1080 - 129 = 951 px remain for 6 units, so a unit is 158.5 px and the
    // height limits the fit. In the second the width does, with 192 px a unit against 226.
    const Case cases[] = {
        {{2400, 1080}, {0, 129, 0, 0}},      // a banner along the top of a 20:9 phone
        {{2048, 1536}, {0, 180, 0, 0}},      // and of a 4:3 tablet
        {{2532, 1170}, {141, 96, 141, 63}},  // a notched phone sideways, with a banner
    };
    for (const Case& c : cases) {
        Camera cam;
        cam.screen = c.screen;
        cam.insets = c.insets;
        const Vec2 topLeft =
            cam.worldToScreen({-Camera::kDesignHalfWidth, Camera::kDesignHalfHeight, 0});
        const Vec2 bottomRight =
            cam.worldToScreen({Camera::kDesignHalfWidth, -Camera::kDesignHalfHeight, 0});
        // The insets are in screen pixels; the 0.01 only absorbs float rounding.
        EXPECT_GE(topLeft.x, c.insets.left - 0.01f);
        EXPECT_GE(topLeft.y, c.insets.top - 0.01f);
        EXPECT_LE(bottomRight.x, c.screen.x - c.insets.right + 0.01f);
        EXPECT_LE(bottomRight.y, c.screen.y - c.insets.bottom + 0.01f);
        // The design area touches the inner part on two sides at least: fitted, not shrunk.
        const bool wide = std::abs(topLeft.x - c.insets.left) < 0.5f;
        const bool tall = std::abs(topLeft.y - c.insets.top) < 0.5f;
        EXPECT_TRUE(wide || tall);
        const Vec3 corner = cam.screenToWorld({0, 0, 0});
        const Vec2 back = cam.worldToScreen(corner);
        EXPECT_NEAR(back.x, 0, 1e-2);
        EXPECT_NEAR(back.y, 0, 1e-2);
        // The half height spans the whole screen, insets included, so that what is drawn behind a
        // banner still fills it. In the first case that is 1080 / 158.5 / 2, about 3.41 units
        // rather than 3.
        EXPECT_NEAR(cam.pixelsPerUnit() * 2 * cam.halfHeight(), c.screen.y, 1e-2);
    }
}

}  // namespace
}  // namespace tw::test
