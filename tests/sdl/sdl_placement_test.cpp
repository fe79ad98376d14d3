// Where a picture lands on screen, and how tints are clamped for drawing.
#include <gtest/gtest.h>

#include <tw/engine.hpp>
#include "platform/sdl/draw/sprite_placement.hpp"

namespace tw::test {
namespace {

// Compares sdl::place with centres, sizes and angles worked out by hand, for a picture on a child
// whose parent may be scaled or turned too; a second test checks sdl::channel, which turns a
// tint's float into 0 to 255. Each case builds a new parent and child in one shared engine and
// removes them before the next, so the camera stays the same and no transform carries over.
TEST(Placement, FollowsPositionScaleTurnsAndMirrors) {
    Engine engine;  // 1280x720: 120 px per world unit, world (0, 0) at (640, 360)
    // The first five vectors are the input; center and size are the expected result in pixels, and
    // angle is in degrees the way SDL counts them, clockwise.
    struct Case {
        const char* what;
        Vec3 parentScale, parentEuler, childPos, childScale, childEuler;
        Vec2 center, size;
        float angle;
        bool flipX;
    };
    // Screen y runs down, so a child at (1, 1) lands at 640 + 120, 360 - 120. Under the parent
    // turned by 90 the child's (1, 0) becomes (0, 1), hence (640, 240), and the turns add up to
    // 100, negated for SDL. A mirrored parent reverses the child's turn, so 30 stays 30. A turn
    // about y scales the width by its cosine without the sign: 180 degrees neither narrows the
    // picture nor sets flipX.
    const Case cases[] = {
        {"plain", {1, 1, 1}, {}, {1, 1, 0}, {1, 1, 1}, {}, {760, 240}, {120, 60}, 0, false},
        {"turned: SDL turns clockwise",
         {1, 1, 1},
         {},
         {},
         {1, 1, 1},
         {0, 0, 30},
         {640, 360},
         {120, 60},
         -30,
         false},
        {"mirrored itself",
         {1, 1, 1},
         {},
         {},
         {-2, 1, 1},
         {0, 0, 30},
         {640, 360},
         {240, 60},
         -30,
         true},
        {"under a mirrored parent: placed and turned the mirror way",
         {-1, 1, 1},
         {},
         {1, 0, 0},
         {1, 1, 1},
         {0, 0, 30},
         {520, 360},
         {120, 60},
         30,
         true},
        {"under a turned parent",
         {1, 1, 1},
         {0, 0, 90},
         {1, 0, 0},
         {1, 1, 1},
         {0, 0, 10},
         {640, 240},
         {120, 60},
         -100,
         false},
        {"y angle 60 halves the width",
         {1, 1, 1},
         {},
         {},
         {1, 1, 1},
         {0, 60, 0},
         {640, 360},
         {60, 60},
         0,
         false},
        {"y angle 180 keeps the width",
         {1, 1, 1},
         {0, 180, 0},
         {},
         {1, 1, 1},
         {},
         {640, 360},
         {120, 60},
         0,
         false},
    };
    for (const Case& c : cases) {
        GameObject& parent = engine.scene().create("parent");
        GameObject& child = engine.scene().create("child");
        parent.transform().setLocalScale(c.parentScale);
        parent.transform().setLocalEulerAngles(c.parentEuler);
        child.transform().setParent(&parent.transform());
        child.transform().setLocalPosition(c.childPos);
        child.transform().setLocalScale(c.childScale);
        child.transform().setLocalEulerAngles(c.childEuler);
        // The picture is 1 by 0.5 world units, which makes 120 by 60 pixels at scale 1.
        const sdl::Placement p = sdl::place(child.transform(), {1, 0.5f}, engine.camera());
        EXPECT_NEAR(p.center.x, c.center.x, 0.01) << c.what;
        EXPECT_NEAR(p.center.y, c.center.y, 0.01) << c.what;
        EXPECT_NEAR(p.size.x, c.size.x, 0.01) << c.what;
        EXPECT_NEAR(p.size.y, c.size.y, 0.01) << c.what;
        EXPECT_NEAR(p.angle, c.angle, 1e-3) << c.what;
        EXPECT_EQ(p.flipX, c.flipX) << c.what;
        EXPECT_FALSE(p.flipY) << c.what;
        // The child is detached first, so that each object is destroyed on its own.
        child.transform().setParent(nullptr);
        engine.scene().destroy(parent);
        engine.scene().destroy(child);
        engine.frame(0);
    }
}

TEST(Placement, TintChannelsAreClampedForDrawing) {
    EXPECT_EQ(sdl::channel(1.7f), 255);
    EXPECT_EQ(sdl::channel(1.0f), 255);
    // 0.5 * 255 is 127.5, so the channel is rounded rather than cut off to 127.
    EXPECT_EQ(sdl::channel(0.5f), 128);
    EXPECT_EQ(sdl::channel(-0.3f), 0);
    // NaN fails every ordered comparison and has no defined conversion to an integer, so it needs
    // a definite result of its own.
    EXPECT_EQ(sdl::channel(std::nanf("")), 0);
}

}  // namespace
}  // namespace tw::test
