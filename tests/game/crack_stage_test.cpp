// Scene 5, crack drilling, played on the real scene file.
#include <algorithm>

#include "behaviours/Drag.hpp"
#include "behaviours/button_effects.hpp"
#include "behaviours/spins.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class CrackStageTest : public StageFixture {
  protected:
    void SetUp() override { boot(5); }

    bool locked() { return obj("revdrill").get<Drag>() == nullptr; }
    // Picks the drill up by its grip and carries it, in small steps, so that its wheel comes
    // onto the crack; stops as soon as the drill has taken over.
    void carryWheelOnto(const std::string& crack) {
        waitForTool("revdrill");
        const Vec3 from = at("revdrill");
        const Vec3 aim = at(crack) + (at("revdrill") - at("wheel"));
        grab("revdrill");
        for (int i = 1; i <= 40 && !locked(); ++i) {
            moveTo(from + (aim - from) * (static_cast<float>(i) / 40));
            frames(1);
        }
    }
    // The x of the drill, sampled every frame for `seconds`, with the times at which it turned.
    struct Run {
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        std::vector<double> turns;
    };
    Run watchRun(double seconds) {
        Run run;
        float last = at("revdrill").x, dir = 0;
        const double end = engine.time() + seconds;
        while (engine.time() < end) {
            frames(1);
            const Vec3 p = at("revdrill");
            run.minX = std::min(run.minX, p.x);
            run.maxX = std::max(run.maxX, p.x);
            run.minY = std::min(run.minY, p.y);
            run.maxY = std::max(run.maxY, p.y);
            const float d = p.x - last;
            if (d != 0) {
                if (dir != 0 && (d > 0) != (dir > 0)) run.turns.push_back(engine.time());
                dir = d;
            }
            last = p.x;
        }
        return run;
    }
    // Runs until the crack's collider turns off (the stay that finishes it); false on timeout.
    bool drillUntilGone(const std::string& crack, double limit = 15) {
        const double end = engine.time() + limit;
        while (obj(crack).collider().enabled() && engine.time() < end) frames(1);
        return !obj(crack).collider().enabled();
    }
};

TEST_F(CrackStageTest, TheDrillArrivesPulsingWithoutTouchingACrack) {
    frames(1);
    EXPECT_EQ(obj("revdrill").get<Drag>(), nullptr);
    EXPECT_FALSE(obj("revdrill").findBehaviour("revdrillruns")->enabled());
    waitForTool("revdrill");
    EXPECT_EQ(count("audio", "itemcome play"), 1u);
    EXPECT_NE(obj("revdrill").get<ScaleBtnEffect>(), nullptr);
    hold(1);
    EXPECT_NEAR(at("revdrill").x, 3.39f, 1e-3f);
    EXPECT_EQ(count("audio", "revsound play"), 0u);  // the elastic overshoot found no crack
    EXPECT_EQ(alpha("rightcrack"), 1);
}

TEST_F(CrackStageTest, TheLeftCrackDoesNotReactBeforeTheRightOneIsGone) {
    // Over the top of the truck and down until the drill's nose lies on the left crack, but
    // clear of the right one.
    waitForTool("revdrill");
    grab("revdrill");
    const Vec3 from = at("revdrill");
    for (const Vec3 to : {Vec3{1.0f, from.y, 0}, Vec3{1.0f, 0.1f, 0}}) {
        const Vec3 start = at("revdrill");
        for (int i = 1; i <= 20; ++i) {
            moveTo(start + (to - start) * (static_cast<float>(i) / 20));
            frames(1);
        }
    }
    EXPECT_FALSE(locked());
    // The drag shows both indicators; the left one is still at alpha 0.
    EXPECT_TRUE(obj("leftcrackind").sprite().rendererOn);
    EXPECT_EQ(obj("leftcrackind").sprite().color.a, 0);
    hold(1);
    EXPECT_EQ(alpha("leftcrack"), 1);
    EXPECT_EQ(count("audio", "revsound play"), 0u);
    // It was on the left crack all along: opened, the crack takes the drill at once.
    obj("leftcrack").collider().setEnabled(true);
    moveTo({1.02f, 0.1f, 0});  // a stir of the hand wakes the contact
    frames(2);
    EXPECT_TRUE(locked());
    EXPECT_EQ(count("audio", "revsound play"), 1u);
}

TEST_F(CrackStageTest, OnTheRightCrackTheDrillTakesOverUntilTheCrackIsGone) {
    carryWheelOnto("rightcrack");
    ASSERT_TRUE(locked());
    const double lock = engine.time();
    EXPECT_EQ(count("audio", "revsound play"), 1u);
    EXPECT_EQ(obj("revdrill").get<ScaleBtnEffect>(), nullptr);
    EXPECT_NE(obj("wheel").get<leftfastrotation>(), nullptr);
    EXPECT_TRUE(obj("revdrill").findBehaviour("revdrillruns")->enabled());
    EXPECT_FALSE(obj("rightcrackind").sprite().rendererOn);
    EXPECT_FALSE(obj("leftcrackind").sprite().rendererOn);

    // The hand wanders off: the drill does not follow; it runs its legs over the crack.
    moveTo({-3, 2, 0});
    frames(2);
    watchRun(1.3);  // from where it touched onto its two legs
    const float spinFrom = obj("wheel").transform().localEulerAngles().z;
    const Run run = watchRun(3.6);
    EXPECT_NEAR(run.minX, 3.46f, 0.02f);
    EXPECT_NEAR(run.maxX, 3.69f, 0.02f);
    EXPECT_NEAR(run.minY, -1.08f, 1e-3f);
    EXPECT_NEAR(run.maxY, -1.08f, 1e-3f);
    ASSERT_GE(run.turns.size(), 5u);
    for (std::size_t i = 1; i < run.turns.size(); ++i)
        EXPECT_NEAR(run.turns[i] - run.turns[i - 1], 0.6, 0.02);
    EXPECT_GT(obj("wheel").transform().localEulerAngles().z - spinFrom, 3000);  // spinning fast
    EXPECT_NEAR(when("particles sparkParticles play") - lock, 1, 0.04);
    EXPECT_LT(alpha("rightcrack"), 0.7f);
    EXPECT_GT(alpha("rightcrack"), 0);
    release();  // the drill is not the player's: nothing springs back
    frames(2);
    EXPECT_LT(at("revdrill").y, -1);

    // About 500 stays at 50 a second from the touch.
    ASSERT_TRUE(drillUntilGone("rightcrack"));
    EXPECT_NEAR(engine.time() - lock, 10, 0.3);
    EXPECT_LE(alpha("rightcrack"), 0);
    EXPECT_EQ(count("particles", "sparkParticles stop"), 1u);
    EXPECT_EQ(count("audio", "revsound stop"), 1u);
    EXPECT_TRUE(obj("leftcrack").collider().enabled());
    EXPECT_NE(obj("revdrill").get<Drag>(), nullptr);
    EXPECT_EQ(obj("revdrill").findBehaviour("revdrillruns"), nullptr);
    EXPECT_EQ(obj("wheel").get<leftfastrotation>(), nullptr);
    EXPECT_EQ(obj("leftcrackind").sprite().color.a, 1);
    EXPECT_TRUE(obj("leftcrackind").sprite().rendererOn);
    EXPECT_EQ(obj("rightcrackind").sprite().color.a, 0);

    // Handed back where it stands: the leg under way runs out, then it stays, pulsing.
    const float wheelAt = obj("wheel").transform().localEulerAngles().z;
    hold(0.7);
    const Vec3 stands = at("revdrill");
    EXPECT_TRUE(std::fabs(stands.x - 3.46f) < 0.02f || std::fabs(stands.x - 3.69f) < 0.02f)
        << stands.x;
    hold(1);
    EXPECT_EQ(at("revdrill").x, stands.x);
    EXPECT_EQ(obj("wheel").transform().localEulerAngles().z, wheelAt);  // the wheel stopped
    EXPECT_NE(obj("revdrill").transform().localScale().x, 1);           // pulsing again
    EXPECT_EQ(count("audio", "revsound play"), 1u);                     // locked on once
}

// A child who keeps the finger on the drill through the right crack goes straight on to the
// left one: the drill handed back follows that finger (it used to stay put until the finger
// was lifted, pulsing while the hint pointed at the left crack).
TEST_F(CrackStageTest, TheFingerStillOnTheDrillWhenTheRightCrackIsGoneCarriesItToTheLeft) {
    carryWheelOnto("rightcrack");
    ASSERT_TRUE(locked());
    ASSERT_TRUE(drillUntilGone("rightcrack"));  // the finger stays down all along
    frames(1);
    ASSERT_FALSE(locked());
    const Vec3 handedBack = at("revdrill");
    const Vec2 s = engine.pointer().screenPosition();
    const Vec3 finger = engine.camera().screenToWorld({s.x, s.y, 0});
    const Vec3 aim = at("leftcrack") + (at("revdrill") - at("wheel"));
    for (int i = 1; i <= 40 && !locked(); ++i) {
        moveTo(finger + (aim - handedBack) * (static_cast<float>(i) / 40));
        frames(1);
    }
    EXPECT_TRUE(locked()) << "the drill stayed at " << at("revdrill").x;
    EXPECT_NE(obj("revdrill").findBehaviour("revdrillruns_leftcrack"), nullptr);
}

TEST_F(CrackStageTest, TheLeftCrackSendsTheDrillAwayAndLeadsToTheNextScene) {
    carryWheelOnto("rightcrack");
    ASSERT_TRUE(drillUntilGone("rightcrack"));
    release();
    hold(0.7);
    carryWheelOnto("leftcrack");
    ASSERT_TRUE(locked());
    const double lock = engine.time();
    EXPECT_NE(obj("revdrill").findBehaviour("revdrillruns_leftcrack"), nullptr);
    EXPECT_FALSE(obj("leftcrackind").sprite().rendererOn);
    release();
    watchRun(1.3);
    const Run run = watchRun(2.5);
    EXPECT_NEAR(run.minX, 2.23f, 0.02f);
    EXPECT_NEAR(run.maxX, 2.41f, 0.02f);
    EXPECT_NEAR(run.minY, -1.02f, 0.02f);
    EXPECT_NEAR(run.maxY, -0.84f, 0.02f);
    EXPECT_NEAR(when("particles sparkParticles2 play") - lock, 1, 0.04);

    ASSERT_TRUE(drillUntilGone("leftcrack"));
    const double gone = engine.time();
    EXPECT_NEAR(gone - lock, 10, 0.3);
    EXPECT_EQ(count("particles", "sparkParticles2 stop"), 1u);
    EXPECT_EQ(count("audio", "revsound stop"), 2u);
    EXPECT_EQ(obj("revdrill").findBehaviour("revdrillruns_leftcrack"), nullptr);
    EXPECT_EQ(obj("wheel").get<leftfastrotation>(), nullptr);
    EXPECT_EQ(obj("revdrill").get<Drag>(), nullptr);  // not the player's again
    runUntil(gone + 0.62);
    EXPECT_NEAR(at("revdrill").x, -6.74f, 1e-3f);
    runUntil(gone + 3.7);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(count("particles", "taskparticles play"), 1u);
    EXPECT_NEAR(when("audio excellent play") - gone, 0.6, 0.04);
    EXPECT_NEAR(when(nextLine()) - when("audio excellent play"), 3, 0.02);
    EXPECT_EQ(traced("scene"), scenesToNext());
}

TEST_F(CrackStageTest, CracksPlacedNearlyGoneFinishOnTheirFirstStayAndOnlyOnce) {
    obj("rightcrack").sprite().color.a = 0.002f;
    obj("leftcrack").sprite().color.a = 0.001f;
    carryWheelOnto("rightcrack");
    frames(3);
    EXPECT_FALSE(obj("rightcrack").collider().enabled());
    EXPECT_NE(obj("revdrill").get<Drag>(), nullptr);
    release();
    hold(0.7);
    carryWheelOnto("leftcrack");
    frames(3);
    EXPECT_FALSE(obj("leftcrack").collider().enabled());
    hold(4);
    EXPECT_EQ(count("audio", "revsound stop"), 2u);
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
}

}  // namespace
}  // namespace tw::test
