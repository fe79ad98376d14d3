// Scene 10, tire inflation, played on the real scene file.
#include <algorithm>
#include <cmath>

#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class InflationStageTest : public StageFixture {
  protected:
    void SetUp() override {
        boot(10);
        waitForTool("pumpbody");
        frames(5);  // its arrival tween has ended too
        grab("pumpbody");
    }
    // Carries the held pump in small steps so that `part` (of the pump) comes to `target`'s place
    // plus `offset`.
    void carry(const std::string& part, const std::string& target, Vec3 offset = {}) {
        for (int i = 0; i < 120; ++i) {
            const Vec2 s = engine.pointer().screenPosition();
            const Vec3 finger = engine.camera().screenToWorld({s.x, s.y, 0});
            const Vec3 gap = at(target) + offset - at(part);
            if (gap.length() < 0.01f || !obj("pumpbody").findBehaviour("Drag")) return;
            moveTo(finger + gap * std::min(1.0f, 0.15f / gap.length()));
            frames(1);
        }
    }
    // The hose end onto a tire; returns the time of the contact.
    double hoseOn(const std::string& tire) {
        carry("pipe", tire);
        EXPECT_EQ(obj("pumpbody").findBehaviour("Drag"), nullptr) << "the pump was not taken";
        return engine.time();
    }
    // The handle's strokes while it runs for `seconds`: each time it turns back down at the top.
    int strokes(double seconds) {
        int turns = 0;
        float last = obj("pumphandle").transform().localPosition().y;
        bool rising = false;
        for (const double end = engine.time() + seconds; engine.time() < end;) {
            frames(1);
            const float y = obj("pumphandle").transform().localPosition().y;
            if (rising && y < last) ++turns;
            if (y != last) rising = y > last;
            last = y;
        }
        return turns;
    }
};

TEST_F(InflationStageTest, OnlyTheHoseEndCountsAndTire1WaitsForTire2) {
    // The pump's body over tire 2 from above, with the hose end beside it.
    carry("pumpbody", "tire2", {0.9f, 2, 0});
    carry("pumpbody", "tire2", {0.9f, 0, 0});
    frames(10);
    EXPECT_LT(std::abs(at("pumpbody").x - at("tire2").x), 1.0f);  // the boxes overlap
    // The hose end on tire 1 before tire 2 is full.
    carry("pipe", "tire1");
    frames(10);
    EXPECT_NE(obj("pumpbody").findBehaviour("Drag"), nullptr);
    EXPECT_TRUE(obj("tire2").collider().enabled());
    EXPECT_FALSE(obj("tire1").collider().enabled());
    EXPECT_EQ(count("audio", "airsound play"), 0u);
    release();
    frames(2);
    EXPECT_NEAR(at("pumpbody").x, -4.22f, 1e-3f);  // sprang back to its place
}

// The finger that brought the hose to the first tire and stayed down through the pumping
// carries the pump on to the second one.
TEST_F(InflationStageTest, TheFingerStillOnThePumpAfterTheFirstTireCarriesItToTheSecond) {
    hoseOn("tire2");
    hold(7.1);  // seated, pumped, handed back; the finger never lifted
    ASSERT_NE(obj("pumpbody").findBehaviour("Drag"), nullptr);
    const Vec3 handedBack = at("pumpbody");
    carry("pipe", "tire1");
    EXPECT_EQ(obj("pumpbody").findBehaviour("Drag"), nullptr)
        << "the pump stayed at " << handedBack.x << " instead of following the finger";
    release();
    frames(1);
    EXPECT_NE(at("pumpbody").x, handedBack.x);  // taken at tire1: no spring back
}

TEST_F(InflationStageTest, BothTiresInOrderThenTheTruckLeavesAndOnlyThePressLoadsTheWash) {
    const double first = hoseOn("tire2");
    EXPECT_FALSE(obj("tire2").collider().enabled());
    EXPECT_FALSE(obj("tire2ind").sprite().rendererOn);
    EXPECT_EQ(obj("pumpbody").findBehaviour("ScaleBtnEffect"), nullptr);
    EXPECT_EQ(engine.tweens().count(obj("pumpbody")), 1u);  // the seating move; the pulse is gone
    release();
    runUntil(first + 0.9);
    EXPECT_NEAR(at("pumpbody").x, -2.51f, 1e-3f);
    EXPECT_NEAR(at("pumpbody").y, -2.27f, 1e-3f);
    EXPECT_EQ(count("audio", "airsound play"), 0u);
    runUntil(first + 1.05);
    EXPECT_EQ(count("audio", "airsound play"), 1u);
    EXPECT_TRUE(obj("tire2").animator().playing);
    EXPECT_NEAR(strokes(5.85), 6, 1);  // about six strokes in 6 s
    EXPECT_FALSE(obj("tire1").collider().enabled());
    runUntil(first + 7.05);
    EXPECT_EQ(count("audio", "airsound stop"), 1u);
    EXPECT_EQ(obj("tire2").sprite().image, "wheel.svg");  // full
    EXPECT_EQ(obj("pumphandle").findBehaviour("pumpeffect"), nullptr);
    EXPECT_NE(obj("pumpbody").findBehaviour("Drag"), nullptr);  // given back where it stands
    EXPECT_NEAR(at("pumpbody").x, -2.51f, 1e-3f);
    EXPECT_EQ(alpha("tire2ind"), 0);
    EXPECT_EQ(alpha("tire1ind"), 1);
    EXPECT_TRUE(obj("tire1").collider().enabled());
    frames(40);  // a stroke under way ends, and no other follows
    const float y = obj("pumphandle").transform().localPosition().y;
    EXPECT_TRUE(std::abs(y - 0.49f) < 1e-3f || std::abs(y - 0.94f) < 1e-3f) << y;
    frames(40);
    EXPECT_EQ(obj("pumphandle").transform().localPosition().y, y);

    grab("pumpbody");
    const double second = hoseOn("tire1");
    release();
    runUntil(second + 0.9);
    EXPECT_NEAR(at("pumpbody").x, 2.39f, 1e-3f);
    EXPECT_NEAR(at("pumpbody").y, -2.22f, 1e-3f);
    runUntil(second + 7.05);
    EXPECT_EQ(obj("pumpbody").findBehaviour("Drag"), nullptr);  // not given back
    EXPECT_EQ(alpha("tire1ind"), 0);
    runUntil(second + 7.45);
    EXPECT_EQ(count("audio", "trucksound play"), 0u);
    runUntil(second + 7.55);
    EXPECT_NEAR(at("pumpbody").x, 6.33f, 1e-3f);
    EXPECT_EQ(count("audio", "trucksound play"), 1u);
    EXPECT_NE(obj("tire1").findBehaviour("Rightrotation"), nullptr);
    EXPECT_NE(obj("tire2").findBehaviour("Rightrotation"), nullptr);
    runUntil(second + 10.55);
    EXPECT_NEAR(at("truck").x, 9.43f, 1e-3f);
    EXPECT_EQ(count("audio", "trucksound stop"), 1u);
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(count("particles", "taskparticles play"), 1u);
    EXPECT_FALSE(obj("nextbtn").button().enabled());
    runUntil(second + 13.55);
    EXPECT_TRUE(obj("nextbtn").button().enabled());
    EXPECT_TRUE(obj("nextbtn").sprite().rendererOn);
    EXPECT_NE(obj("nextbtn").findBehaviour("ButtonEffect"), nullptr);
    runUntil(second + 20);
    EXPECT_EQ(engine.sceneIndex(), 10);  // waits for the press
    pressAt(at("nextbtn"));
    frames(2);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
}

}  // namespace
}  // namespace tw::test
