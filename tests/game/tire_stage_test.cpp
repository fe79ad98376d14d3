// Scene 3, tire washing, played on the real scene file.
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

// Plays the tire wash with the bottle already in hand, since the setup waits for that tool and
// grabs it before each test. Rubbing dusttire2 fades it and runs water and sound; finishing it
// opens dusttire1, and finishing that leads to the next scene. The tests therefore have to wash
// dusttire2 first.
class TireStageTest : public StageFixture {
  protected:
    void SetUp() override {
        boot(3);
        waitForTool("botel");
        grab("botel");
    }
};

TEST_F(TireStageTest, Tire1CannotBeWashedBeforeTire2) {
    // Two seconds is about 100 stays, so an alpha of exactly 1 shows that not one counted.
    rub("dusttire1", 2);
    EXPECT_EQ(alpha("dusttire1"), 1);
    EXPECT_EQ(count("audio", "watersound play"), 0u);
}

TEST_F(TireStageTest, LeavingATireStopsTheWaterAndShowsItsIndicator) {
    rub("dusttire2", 0.5);
    EXPECT_EQ(count("audio", "watersound play"), 1u);
    EXPECT_EQ(obj("tire2ind").sprite().color.a, 0);
    EXPECT_TRUE(obj("waterParticles").particles().playing);
    moveTo(at("dusttire2") + Vec3{0, 3, 0});
    frames(3);
    EXPECT_EQ(count("audio", "watersound stop"), 1u);
    EXPECT_FALSE(obj("waterParticles").particles().playing);
    EXPECT_EQ(obj("tire2ind").sprite().color.a, 1);
    EXPECT_GT(alpha("dusttire2"), 0.5f);  // not finished
    // Both rubs together make about 40 of the 125 stays, so the tire can still be entered.
    rub("dusttire2", 0.3);
    EXPECT_EQ(count("audio", "watersound play"), 2u);  // entering again restarts it
}

TEST_F(TireStageTest, BothTiresWashedLeadToTheNextSceneAndEachFinishesOnce) {
    EXPECT_EQ(obj("tire1ind").sprite().color.a, 0);
    EXPECT_NEAR(rubUntil("dusttire2", 0.5f), 2.5, 0.2);  // 125 stays at 50 a second
    rub("dusttire2", 0.1);                               // the stay that finds it washed
    // Five more stays at 0.004 each would reach 0.48, so this also shows that the fading has
    // ended.
    EXPECT_GT(alpha("dusttire2"), 0.49f);                // stays visible at about half
    EXPECT_FALSE(obj("dusttire2").collider().enabled());
    EXPECT_TRUE(obj("dusttire1").collider().enabled());
    EXPECT_EQ(obj("tire1ind").sprite().color.a, 1);
    EXPECT_NEAR(rubUntil("dusttire1", 0.5f), 2.5, 0.2);
    rub("dusttire1", 0.1);
    EXPECT_FALSE(obj("dusttire1").collider().enabled());
    release();
    runUntil(engine.time() + 0.6);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
    // A finish that fired twice would show here as an extra scene line.
    EXPECT_EQ(traced("scene"), scenesToNext());
}

}  // namespace
}  // namespace tw::test
