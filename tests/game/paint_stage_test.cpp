// Scene 12, paint, played on the real scene file.
#include <algorithm>
#include <cmath>

#include "behaviours/button_effects.hpp"
#include "behaviours/textblink.hpp"
#include "chain/scene_table.hpp"
#include "flow/gamamanger.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class PaintStageTest : public StageFixture {
  protected:
    void SetUp() override { boot(12); }
    void TearDown() override {
        StageFixture::TearDown();
        gamamanger::truck.reset();
    }
    // Taps at the test's frame length (a test sets `dt` to play as a slower or faster phone).
    void tap(const std::string& name, Where where = Where()) { StageFixture::tap(name, dt, where); }
    // Until the colour buttons can be pressed (the arrival takes about 5 s).
    void waitForButtons() {
        const double until = engine.time() + 8;
        while (!obj("pinkbtn").button().enabled() && engine.time() < until) frames(1, dt);
        ASSERT_TRUE(obj("pinkbtn").button().enabled());
    }
    // Holds the gun down for `counted` frames of holding: the press is taken after the frame's
    // update, and the release after it, so the release's own frame counts.
    void holdGun(int counted) {
        pressAt(at("gun"));
        frames(1, dt);
        frames(counted - 1, dt);
        release();
        frames(1, dt);
    }
    // Holds it for at least `steps` sixtieths of a second, in whole frames of the rate.
    void holdGunFor(int steps) {
        holdGun(static_cast<int>(std::ceil(steps / 60.0 / static_cast<double>(dt) - 1e-3)));
    }
    bool nextShown() {
        return obj("nextbtn").button().enabled() && obj("nextbtn").sprite().rendererOn;
    }
    std::size_t buttonEffects(const std::string& name) {
        std::size_t n = 0;
        for (const auto& b : obj(name).behaviours())
            n += !b->removed() && b->typeName() == ButtonEffect::kTypeName;
        return n;
    }
    float dt = kDt;
};

// Holding is counted in sixtieths of a second, so a 30 Hz phone and a 144 Hz tablet paint as
// fast as a 60 Hz screen (at 30 Hz it took 20 s, at 120 Hz 5 s): 601 steps, 10 s of holding.
TEST_F(PaintStageTest, APaintingTakes601SixtiethsOfASecondOfHoldingAcrossPressesAtAnyFrameRate) {
    for (float rate : {60.0f, 30.0f, 120.0f, 144.0f}) {
        SCOPED_TRACE(rate);
        dt = 1 / rate;
        if (rate != 60) {  // a fresh visit at another rate
            engine.loadScene(scenes::paint);
            frames(1, dt);
        }
        waitForButtons();
        tap("pinkbtn");
        holdGunFor(300);
        frames(40, dt);  // let go: nothing is lost, nothing goes on
        EXPECT_NEAR(alpha("bus"), 1 - 300 * 0.002f, 1e-3);
        holdGunFor(300);
        EXPECT_FALSE(nextShown());
        EXPECT_NEAR(alpha("bus"), 1 - 600 * 0.002f, 1e-3);
        holdGunFor(1);
        EXPECT_TRUE(nextShown());
        // Unclamped: the plain truck and its lid end about 0.2 below 0; the colour stopped
        // rising one step above 1.
        EXPECT_NEAR(alpha("bus"), -0.202f, 1e-3);
        EXPECT_NEAR(alpha("batterylid"), -0.202f, 1e-3);
        EXPECT_GT(alpha("pinktruck"), 1);
        EXPECT_LE(alpha("pinktruck"), 1.0021f);
        EXPECT_FALSE(obj("gun").collider().enabled());
        EXPECT_EQ(obj("painterind").sprite().color.a, 0);
        EXPECT_EQ(obj("gun").get<ScaleBtnEffect>(), nullptr);
        EXPECT_EQ(engine.tweens().count(obj("gun")), 0u);
        for (const char* b : {"pinkbtn", "redbtn", "greenbtn"})
            EXPECT_TRUE(obj(b).button().enabled()) << b;
    }
    EXPECT_EQ(count("audio", "spray play"), 12u);
    EXPECT_EQ(count("particles", "pink_paint play"), 12u);
}

// The cans are what to touch first: they pulse from the moment they can be pressed until a colour
// is picked, and then stand still at their full size (also when they come back for another
// colour).
TEST_F(PaintStageTest, TheCansPulseUntilAColourIsPicked) {
    waitForButtons();
    frames(10);
    float least = 10, most = 0;
    for (int i = 0; i < 40; ++i, frames(1)) {
        least = std::min(least, obj("redbtn").transform().localScale().x);
        most = std::max(most, obj("redbtn").transform().localScale().x);
    }
    EXPECT_GT(most - least, 0.03f) << "the cans stand still";
    for (const char* b : {"pinkbtn", "redbtn", "greenbtn"})
        EXPECT_NE(obj(b).get<ScaleBtnEffect>(), nullptr) << b;
    tap("greenbtn");
    frames(30);
    for (const char* b : {"pinkbtn", "redbtn", "greenbtn"}) {
        EXPECT_EQ(obj(b).get<ScaleBtnEffect>(), nullptr) << b;
        EXPECT_EQ(obj(b).transform().localScale().x, 1) << b;
        EXPECT_EQ(obj(b).transform().localScale().y, 1) << b;
        EXPECT_EQ(engine.tweens().count(obj(b)), 0u) << b;
    }
}

TEST_F(PaintStageTest, TheColourIsStoredAtThePickAndTheGunCanOnlyBePressedAfterOne) {
    frames(1);
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0"), lines.end());  // the pink truck's alpha
    runUntil(4.5);
    tap("pinkbtn");  // not yet: the buttons are still coming in
    EXPECT_FALSE(gamamanger::gettruck());
    pressAt(at("gun"));  // arrived, but its collider is off
    frames(20);
    release();
    frames(1);
    EXPECT_EQ(count("audio", "spray play"), 0u);
    EXPECT_EQ(alpha("bus"), 1);
    waitForButtons();
    // A pick in the tenth of a second before the prompt starts blinking: the prompt goes, the
    // buttons still get their full size.
    tap("greenbtn");
    EXPECT_EQ(gamamanger::gettruck(), "green");
    EXPECT_TRUE(obj("greentruck").sprite().rendererOn);
    EXPECT_FALSE(obj("pinktruck").sprite().rendererOn);
    EXPECT_TRUE(obj("gun").collider().enabled());
    EXPECT_NE(obj("gun").get<ScaleBtnEffect>(), nullptr);
    EXPECT_EQ(engine.scene().tryFind("colortext"), nullptr);
    EXPECT_EQ(count("audio", "spray play"), 0u);  // stored before any paint is sprayed
    frames(10);
    for (const char* b : {"pinkbtn", "redbtn", "greenbtn"}) {
        EXPECT_FALSE(obj(b).button().enabled()) << b;
        EXPECT_EQ(obj(b).collider().size.x, 1) << b;
    }
}

TEST_F(PaintStageTest, TheFirstPaintingPlaysTheCueAndASecondColourHidesNextUntilItIsDone) {
    waitForButtons();
    runUntil(engine.time() + 0.2);
    ASSERT_NE(obj("colortext").get<textblink>(), nullptr);
    tap("pinkbtn");
    holdGun(601);
    runUntil(engine.time() + 3);
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(count("particles", "taskparticles play"), 1u);
    EXPECT_EQ(buttonEffects("nextbtn"), 1u);
    EXPECT_EQ(gamamanger::gettruck(), "pink");

    tap("redbtn");
    EXPECT_EQ(gamamanger::gettruck(), "red");
    EXPECT_FALSE(nextShown());
    EXPECT_FALSE(obj("nextbtn").sprite().rendererOn);
    holdGun(501);
    EXPECT_GT(alpha("redtruck"), 1);
    EXPECT_NEAR(alpha("pinktruck"), 1.002f - 501 * 0.002f, 2e-3);
    EXPECT_FALSE(nextShown());
    holdGun(100);
    EXPECT_TRUE(nextShown());
    // The first colour fell from just above 1 to about -0.002 in 502 frames and stopped there.
    EXPECT_LE(alpha("pinktruck"), 0);
    EXPECT_GE(alpha("pinktruck"), -0.0025f);
    EXPECT_LE(alpha("redtruck"), 1.0021f);
    EXPECT_NEAR(alpha("bus"), -0.202f - 1.202f, 3e-3);
    runUntil(engine.time() + 3);
    EXPECT_EQ(count("audio", "excellent play"), 1u);  // the cue is the first painting's only
    EXPECT_EQ(buttonEffects("nextbtn"), 1u);

    tap("nextbtn");
    frames(2);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
    EXPECT_TRUE(obj("redtruck").sprite().rendererOn);
    EXPECT_FALSE(obj("pinktruck").sprite().rendererOn);
}

TEST_F(PaintStageTest, HoldingTheGunWhenThePaintingCompletesStopsTheSprayAtOnce) {
    waitForButtons();
    tap("redbtn");
    pressAt(at("gun"));
    frames(1);
    EXPECT_TRUE(obj("red_paint").particles().playing);
    EXPECT_FALSE(obj("pink_paint").particles().playing);
    frames(601);  // the 601st frame of holding completes it, the pointer still down
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(count("audio", "spray stop"), 1u);
    EXPECT_FALSE(obj("red_paint").particles().playing);
    const float bus = alpha("bus");
    frames(30);
    EXPECT_EQ(alpha("bus"), bus);  // held, but no longer painting
    release();
    frames(1);
    EXPECT_EQ(count("audio", "spray stop"), 2u);  // stopped again, harmlessly
    EXPECT_EQ(engine.tweens().count(obj("gun")), 0u);
    // The gun stays where it was let go; it was not moved, so on its side it faces the truck.
    EXPECT_GT(at("gun").x, 1.196f);
    EXPECT_EQ(obj("gun").transform().localScale().x, 1);
}

TEST_F(PaintStageTest, TheGunSlidesAlongTheTruckAndTurnsItsJetsWhenItCrossesTheMiddle) {
    waitForButtons();
    tap("pinkbtn");
    const float y = at("gun").y;
    pressAt(at("gun"));
    frames(1);
    for (int i = 1; i <= 60; ++i) {
        moveTo(at("gun") + Vec3{-0.06f, 0.5f, 0});
        frames(1);
    }
    EXPECT_NEAR(at("gun").y, y, 1e-5);
    EXPECT_LT(at("gun").x, 1.196f);
    EXPECT_EQ(obj("gun").transform().localScale().x, -1);
    // The jet sits at the nozzle, on the truck's side of the mirrored gun.
    EXPECT_GT(at("pink_paint").x, at("gun").x);
    EXPECT_EQ(obj("pink_paint").transform().localEulerAngles().y, 30.5f);
    release();
    frames(1);
    EXPECT_LT(at("gun").x, 1.196f);  // no spring back here
}

}  // namespace
}  // namespace tw::test
