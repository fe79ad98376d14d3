// Scenes 6 and 7, mirror removal and mirror fitting, played on the real scene files.
#include <algorithm>

#include "behaviours/Drag.hpp"
#include "behaviours/button_effects.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class MirrorStage : public StageFixture {
  protected:
    // Game time of the first trace line `kind what` (-1 when there is none).
    double when(const std::string& kind, const std::string& what) const {
        return tracedAt(kind + " " + what);
    }
    // Carries the held tool in small steps towards `goal` until `contact` is traced; returns
    // the game time of the contact.
    double carryUntil(Vec3 from, Vec3 goal, const std::string& contact) {
        for (int i = 1; i <= 120 && when("audio", contact) < 0 && !touched(); ++i) {
            moveTo(from + (goal - from) * (static_cast<float>(std::min(i, 60)) / 60));
            frames(1);
        }
        return engine.time();
    }
    virtual bool touched() const { return false; }
    void expectNear(Vec3 got, Vec3 want, float eps = 1e-3f) {
        EXPECT_NEAR(got.x, want.x, eps);
        EXPECT_NEAR(got.y, want.y, eps);
    }
};

// --- scene 6 ---

class MirrorRemovalTest : public MirrorStage {
  protected:
    void SetUp() override { boot(6); }
};

TEST_F(MirrorRemovalTest, TheDrillRunsItsPathTheMirrorDropsAndTheNextSceneFollowsWithoutACue) {
    runUntil(0.6);
    pressAt(at("drill"));  // not yet arrived: nothing to pick up
    frames(2);
    release();
    frames(1);
    EXPECT_EQ(count("audio", "mousedown play"), 0u);
    waitForTool("drill");
    runUntil(1.5);
    expectNear(at("drill"), {2.28f, -2.0f, 0});
    EXPECT_TRUE(obj("mirrorbolts").collider().enabled());  // the arrival did not touch it
    grab("drill");
    EXPECT_TRUE(obj("mirrorind").sprite().rendererOn);
    const double contact = carryUntil(at("drill"), at("mirrorbolts"), "drillsound play");
    EXPECT_NEAR(when("audio", "drillsound play"), contact, 0.02);
    EXPECT_FALSE(obj("mirrorind").sprite().rendererOn);
    EXPECT_FALSE(obj("mirrorbolts").collider().enabled());
    EXPECT_EQ(obj("drill").get<Drag>(), nullptr);
    EXPECT_EQ(obj("drill").get<ScaleBtnEffect>(), nullptr);
    EXPECT_EQ(engine.tweens().count(obj("drill")), 1u);  // the path; the pulse is gone

    // The pointer no longer has it; letting go neither sounds nor puts it back.
    moveTo({-4, 2, 0});
    frames(30);
    EXPECT_GT(at("drill").x, 1.5f);
    release();
    frames(1);
    EXPECT_EQ(count("audio", "mouseup play"), 0u);
    EXPECT_EQ(obj("drill").transform().localScale(), (Vec3{1, 1, 0}));  // no pulse any more

    // A tween first steps on the frame after its request, and the next one cuts it off: the
    // drill and the mirror come to within two frames' travel of their targets.
    const std::vector<Vec3>& path = engine.scene().path("path");
    runUntil(contact + 4 - kDt);
    expectNear(at("drill"), path.back(), 0.06f);  // 1.75 a second on the last section
    runUntil(contact + 4.01);
    EXPECT_NEAR(when("audio", "drillsound stop"), contact + 4, 0.02);
    runUntil(contact + 5 - kDt);
    expectNear(at("mirror"), {1.85f, -3.71f, 0}, 0.12f);        // 3.44 a second
    expectNear(at("drill"), {4.92f, path.back().y, 0}, 0.06f);  // 1.62 a second
    runUntil(contact + 5.05);
    EXPECT_NEAR(when("scene", std::to_string(nextIndex())), contact + 5, 0.02);
    EXPECT_EQ(traced("scene"), scenesToNext());
    EXPECT_EQ(count("audio", "excellent play"), 0u);
    EXPECT_EQ(count("particles", "taskparticles play"), 0u);
}

TEST_F(MirrorRemovalTest, TheDrillFollowsThePathTheSceneHolds) {
    engine.scene().setPath("path", {{-1, 1, 0}, {-2, 1.5f, 0}});
    waitForTool("drill");
    grab("drill");
    const double contact = carryUntil(at("drill"), at("mirrorbolts"), "drillsound play");
    runUntil(contact + 4 - kDt);
    expectNear(at("drill"), {-2, 1.5f, 0}, 0.02f);  // within two frames of the end
}

TEST_F(MirrorRemovalTest, AnyColliderEndsTheStageOnceAndTheDrillStillDoesTheWork) {
    waitForTool("drill");
    GameObject& stray = makeCollider("stray", {-4, 2, 0}, {0.4f, 0.4f}, false);
    frames(1);
    stray.transform().setPosition(at("mirrorbolts"));
    frames(2);
    const double contact = when("audio", "drillsound play");
    ASSERT_GT(contact, 0);
    EXPECT_NE(obj("drill").get<Drag>(), nullptr);  // only the entering object loses its drag
    // The drill, brought there too, finds the fixing point off.
    grab("drill");
    carryUntil(at("drill"), at("mirrorbolts"), "never");
    runUntil(contact + 5.05);
    EXPECT_EQ(count("audio", "drillsound play"), 1u);
    EXPECT_EQ(traced("scene"), scenesToNext());
}

// --- scene 7 ---

class MirrorFittingTest : public MirrorStage, public ::testing::WithParamInterface<Vec3> {
  protected:
    void SetUp() override { boot(7); }
    bool touched() const override {
        return !engine.scene().find("mirrormount").collider().enabled();
    }
};

// The mirror is brought to the mount from several sides (the offset of the pointer's goal from
// the mount): it always ends in the same seat.
TEST_P(MirrorFittingTest, WhereverTheMirrorTouchesTheMountItSeatsAtTheSamePlace) {
    runUntil(0.6);
    pressAt(at("mirrorfine"));
    frames(2);
    EXPECT_EQ(count("audio", "mousedown play"), 0u);  // not yet arrived
    release();
    waitForTool("mirrorfine");
    runUntil(1.5);
    expectNear(at("mirrorfine"), {3.39f, -1.95f, 0});
    EXPECT_TRUE(obj("mirrormount").collider().enabled());  // the arrival did not touch it
    grab("mirrorfine");
    EXPECT_TRUE(obj("mirrorind").sprite().rendererOn);
    const double contact = carryUntil(at("mirrorfine"), at("mirrormount") + GetParam(), "never");
    ASSERT_TRUE(touched());
    EXPECT_FALSE(obj("mirrorind").sprite().rendererOn);
    EXPECT_EQ(obj("mirrorfine").get<Drag>(), nullptr);
    EXPECT_EQ(obj("mirrorfine").get<ScaleBtnEffect>(), nullptr);
    moveTo({-4, 2, 0});
    frames(10);
    release();
    runUntil(contact + 1.01);
    expectNear(at("mirrorfine"), {1.85f, -0.27f, 0});
    EXPECT_EQ(count("audio", "mouseup play"), 0u);
    EXPECT_NEAR(when("audio", "excellent play"), contact + 1, 0.02);
    EXPECT_NEAR(when("particles", "taskparticles play"), contact + 1, 0.02);
    runUntil(contact + 4 - kDt);
    expectNear(at("mirrorfine"), {1.85f, -0.27f, 0});
    EXPECT_EQ(obj("mirrorfine").transform().localScale(), (Vec3{1, 1, 0}));  // no pulse any more
    runUntil(contact + 4.05);
    EXPECT_NEAR(when("scene", std::to_string(nextIndex())), contact + 4, 0.02);
    EXPECT_EQ(count("audio", "excellent play"), 1u);
}

std::string sideName(const ::testing::TestParamInfo<Vec3>& side) {
    static const char* const names[] = {"Straight", "FromUpperLeft", "FromBelow", "FromFarLeft",
                                        "FromFarAbove"};
    return names[side.index];
}

INSTANTIATE_TEST_SUITE_P(FromAnySide, MirrorFittingTest,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{-0.5f, 0.6f, 0},
                                           Vec3{0.1f, -0.5f, 0}, Vec3{-1.2f, -0.2f, 0},
                                           Vec3{0.3f, 1.2f, 0}),
                         sideName);

}  // namespace
}  // namespace tw::test
