// Scene 4, cloth cleaning, played on the real scene file.
#include "behaviours/Drag.hpp"
#include "behaviours/button_effects.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class ClothStageTest : public StageFixture {
  protected:
    void SetUp() override { boot(4); }
    void takeCloth() {
        waitForTool("cloth");
        grab("cloth");
    }
    std::vector<std::string> soundLog() {
        std::vector<std::string> out;
        for (const auto& l : logLines())
            if (l == "playing" || l == "stoping") out.push_back(l);
        return out;
    }
};

TEST_F(ClothStageTest, TheClothArrivesWithoutTouchingTheMud) {
    frames(1);
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"stoping", "stoping"}));
    EXPECT_EQ(obj("cloth").get<Drag>(), nullptr);
    waitForTool("cloth");
    EXPECT_EQ(count("audio", "itemcome play"), 1u);
    EXPECT_NE(obj("cloth").get<ScaleBtnEffect>(), nullptr);
    hold(1);
    EXPECT_NEAR(at("cloth").x, -3.34f, 1e-3f);
    // The elastic arrival overshoots; it must not rub the mud on its way in.
    EXPECT_EQ(soundLog().size(), 2u);
    EXPECT_EQ(alpha("dusttire2"), 0.5f);
}

TEST_F(ClothStageTest, Tire1CannotBeCleanedBeforeTire2) {
    takeCloth();
    EXPECT_TRUE(obj("tire1ind").sprite().rendererOn);  // shown by the drag, but at alpha 0
    EXPECT_EQ(obj("tire1ind").sprite().color.a, 0);
    rub("dusttire1", 2);
    EXPECT_EQ(alpha("dusttire1"), 0.5f);
    EXPECT_EQ(count("audio", "dusting play"), 0u);
    EXPECT_EQ(soundLog().size(), 2u);
}

TEST_F(ClothStageTest, TheRubbingSoundFollowsEachMudBodysSleepStateEdgeByEdge) {
    takeCloth();
    rub("dusttire2", 1);
    EXPECT_EQ(obj("tire2ind").sprite().color.a, 0);  // hidden while the cloth is on it
    hold(1.5);                                       // cloth and mud fall asleep together
    const float still = alpha("dusttire2");
    hold(1);
    EXPECT_EQ(alpha("dusttire2"), still);  // no rubbing while held still
    rub("dusttire2", 0.5);
    EXPECT_LT(alpha("dusttire2"), still);
    moveTo(at("dusttire2") + Vec3{0, 2.5f, 0});  // off the tire: its indicator shows again
    frames(3);
    EXPECT_EQ(obj("tire2ind").sprite().color.a, 1);
    hold(1.5);
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"stoping", "stoping", "playing", "stoping",
                                                    "playing", "stoping"}));
    EXPECT_EQ(count("audio", "dusting play"), 2u);
}

TEST_F(ClothStageTest, BothTiresCleanLeadToTheNextSceneAndEachFinishesOnce) {
    takeCloth();
    // Half the mud is left from the washing: 250 stays at 50 a second.
    EXPECT_NEAR(rubUntil("dusttire2", 0), 5, 0.3);
    EXPECT_TRUE(obj("dusttire2").collider().enabled());  // the next stay finishes it
    rub("dusttire2", 0.1);
    EXPECT_FALSE(obj("dusttire2").collider().enabled());
    EXPECT_TRUE(obj("dusttire1").collider().enabled());
    EXPECT_EQ(obj("tire1ind").sprite().color.a, 1);
    EXPECT_NEAR(rubUntil("dusttire1", 0), 5, 0.3);
    while (obj("dusttire1").collider().enabled() && alpha("dusttire1") <= 0) rub("dusttire1", kDt);
    EXPECT_FALSE(obj("dusttire1").collider().enabled());
    EXPECT_EQ(obj("cloth").get<Drag>(), nullptr);
    const double done = engine.time();  // within a frame of the stay that finished it
    rub("dusttire1", 0.3);              // the cloth leaves whatever the hand does
    release();
    runUntil(done + 0.6);
    EXPECT_NEAR(at("cloth").x, 5.41f, 1e-3f);
    runUntil(done + 4.2);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(count("particles", "taskparticles play"), 1u);
    EXPECT_NEAR(when("audio excellent play") - done, 1, 0.04);
    EXPECT_NEAR(when(nextLine()) - when("audio excellent play"), 3, 0.02);
    EXPECT_EQ(traced("scene"), scenesToNext());
}

class ClothStageLeftovers : public ClothStageTest, public ::testing::WithParamInterface<float> {};

TEST_P(ClothStageLeftovers, MudPlacedAtOrBelowZeroIsFinishedByItsFirstStay) {
    const float left = GetParam();
    obj("dusttire2").sprite().color.a = left;
    obj("dusttire1").sprite().color.a = left;
    takeCloth();
    rub("dusttire2", 0.2);
    EXPECT_FALSE(obj("dusttire2").collider().enabled());
    rub("dusttire1", 0.2);
    EXPECT_FALSE(obj("dusttire1").collider().enabled());
    EXPECT_EQ(alpha("dusttire1"), left);  // finished, not faded further
    release();
    runUntil(engine.time() + 4.1);
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
}

INSTANTIATE_TEST_SUITE_P(AtAndBelowZero, ClothStageLeftovers, ::testing::Values(0.0f, -0.3f),
                         [](const ::testing::TestParamInfo<float>& left) {
                             return left.param == 0 ? "AtZero" : "BelowZero";
                         });

}  // namespace
}  // namespace tw::test
