// Scene 14, the taapa fitting outside the chain, played on the real scene file.
#include <algorithm>

#include "behaviours/Drag.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class TaapaStageTest : public StageFixture {
  protected:
    void SetUp() override { boot(14); }
    // Game time of the first trace line `kind what` (-1 when there is none).
    double when(const std::string& kind, const std::string& what) const {
        return tracedAt(kind + " " + what);
    }
    bool touched() { return !obj("taapaspot").collider().enabled(); }
    // Carries the held plate towards the spot until it touches; returns the time of the touch.
    double carryToSpot() {
        const Vec3 from = at("taapa"), goal = at("taapaspot");
        for (int i = 1; i <= 90 && !touched(); ++i) {
            moveTo(from + (goal - from) * (static_cast<float>(std::min(i, 60)) / 60));
            frames(1);
        }
        EXPECT_TRUE(touched());
        return engine.time();
    }
};

TEST_F(TaapaStageTest, ThePlateGlidesIntoPlaceKeepingItsDepthAndTheNextSceneFollows) {
    frames(1);
    ASSERT_NE(obj("taapa").get<Drag>(), nullptr);  // draggable from the start
    EXPECT_TRUE(obj("taapaind").sprite().rendererOn);
    Vec3 p = at("taapa");
    p.z = 0.25f;
    obj("taapa").transform().setPosition(p);
    grab("taapa");
    EXPECT_TRUE(obj("taapaind").sprite().rendererOn);  // this scene's drag shows nothing more
    const double touch = carryToSpot();
    EXPECT_FALSE(obj("taapaind").sprite().rendererOn);
    EXPECT_EQ(obj("taapa").get<Drag>(), nullptr);
    // Whatever the player does meanwhile changes nothing.
    moveTo({-4, -2, 0});
    frames(5);
    release();
    frames(1);
    EXPECT_EQ(count("audio", "mouseup play"), 0u);
    grab("taapa");
    moveTo({-4, -2, 0});
    frames(5);
    release();
    runUntil(touch + 1.01);
    EXPECT_NEAR(at("taapa").x, 0.82f, 1e-3f);
    EXPECT_NEAR(at("taapa").y, 0.4f, 1e-3f);
    EXPECT_EQ(at("taapa").z, 0.25f);
    const double cue = when("particles", "task_particles play");
    EXPECT_NEAR(cue, touch + 1, 0.02);
    EXPECT_EQ(when("audio", "excellent play"), cue);
    EXPECT_EQ(when("audio", "complete play"), cue);
    runUntil(touch + 3.55);
    EXPECT_NEAR(when("scene", std::to_string(nextIndex())), touch + 3.5, 0.02);
    EXPECT_EQ(traced("scene"), scenesToNext());
}

// An enter delivered before the trigger went off starts the sequence a second time; that start
// ends at once.
TEST_F(TaapaStageTest, ASecondEnterChangesNothing) {
    frames(1);
    grab("taapa");
    const double touch = carryToSpot();
    Behaviour* spot = obj("taapaspot").findBehaviour("attachtaapa");
    ASSERT_NE(spot, nullptr);
    const std::size_t tweens = engine.tweens().count(obj("taapa"));  // the glide, the paused pulse
    spot->enter(obj("taapa").collider());  // it carries no Drag any more: accepted
    frames(1);
    EXPECT_EQ(engine.tweens().count(obj("taapa")), tweens);  // no second glide
    runUntil(touch + 4);
    EXPECT_EQ(count("particles", "task_particles play"), 1u);
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(count("audio", "complete play"), 1u);
    EXPECT_EQ(traced("scene"), scenesToNext());
}

}  // namespace
}  // namespace tw::test
