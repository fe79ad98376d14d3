// Scene 2, dust wiping, played on the real scene file.
#include "behaviours/Drag.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

// Plays scene 2 by waiting for the cloth to arrive, grabbing it and rubbing it over the dust, then
// checks sprite alpha, the collider, traced audio and the scene reached. Each test waits before it
// grabs, since the cloth has no Drag until it has arrived.
class DustStageTest : public StageFixture {
  protected:
    void SetUp() override { boot(2); }
    // Keeps just the two sleep-state messages, in log order; the odd spelling has to match the
    // logged text exactly.
    std::vector<std::string> soundLog() {
        std::vector<std::string> out;
        for (const auto& l : logLines())
            if (l == "playing" || l == "stoping") out.push_back(l);
        return out;
    }
};

TEST_F(DustStageTest, RubbingFadesTheDustAndLeadsToTheNextScene) {
    frames(1);
    EXPECT_EQ(soundLog(), (std::vector<std::string>{"stoping"}));  // asleep from the first frame
    EXPECT_EQ(obj("cloth").get<Drag>(), nullptr);                  // not before it has arrived
    waitForTool("cloth");
    ASSERT_NE(obj("cloth").get<Drag>(), nullptr);
    grab("cloth");
    EXPECT_TRUE(obj("dustind").sprite().rendererOn);
    rub("dust", 3);
    const float partly = alpha("dust");
    EXPECT_LT(partly, 1);
    EXPECT_GT(partly, 0);
    // Hidden through alpha alone: the renderer that the grab switched on is a separate switch,
    // cleared on release.
    EXPECT_EQ(obj("dustind").sprite().color.a, 0);  // hidden while rubbing
    // Until the dust is done with (about 1000 stays at 50 a second), however long it takes.
    rubUntilDone("dust", [&] { return !obj("dust").collider().enabled(); });
    EXPECT_LE(alpha("dust"), 0);
    EXPECT_FALSE(obj("dust").collider().enabled());
    EXPECT_EQ(obj("cloth").get<Drag>(), nullptr);
    release();
    runUntil(engine.time() + 4.1);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(count("particles", "taskparticles play"), 1u);
    EXPECT_EQ(traced("scene"), scenesToNext());
}

TEST_F(DustStageTest, HoldingStillPausesTheFadingAndTheSoundWhichFollowTheSleepStateEdgeByEdge) {
    waitForTool("cloth");
    grab("cloth");
    rub("dust", 1);
    EXPECT_EQ(count("audio", "dusting play"), 1u);
    hold(1.5);  // both bodies fall asleep
    // Sampled after the bodies have had time to fall asleep, so the exact comparison after two
    // more seconds holds.
    const float still = alpha("dust");
    hold(2);
    EXPECT_EQ(alpha("dust"), still);
    EXPECT_EQ(count("audio", "dusting stop"), 2u);  // the first frame's, and this one
    rub("dust", 1);
    EXPECT_LT(alpha("dust"), still);
    hold(1.5);
    const auto lines = soundLog();
    // One line from the first frame, then one per change: rub, hold, rub, hold. Even indices are
    // therefore "stoping" and odd ones "playing".
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], i % 2 ? "playing" : "stoping");
}

TEST_F(DustStageTest, LeavingTheDustShowsTheIndicatorAgain) {
    waitForTool("cloth");
    grab("cloth");
    rub("dust", 0.5);
    EXPECT_EQ(obj("dustind").sprite().color.a, 0);
    // Three units below the dust with the finger still down, so the indicator returns by alpha
    // before the release turns its renderer off.
    moveTo(at("dust") + Vec3{0, -3, 0});
    frames(3);
    EXPECT_EQ(obj("dustind").sprite().color.a, 1);
    release();
    frames(1);
    EXPECT_FALSE(obj("dustind").sprite().rendererOn);
}

TEST_F(DustStageTest, DustPlacedAtAlphaZeroEndsOnTheFirstStayAndOnlyOnce) {
    // Set before the first contact, so no fading is needed; the rub then goes on for a second,
    // which would expose a repeated ending.
    obj("dust").sprite().color.a = 0;
    waitForTool("cloth");
    grab("cloth");
    rub("dust", 1);
    EXPECT_FALSE(obj("dust").collider().enabled());
    release();
    runUntil(engine.time() + 4.1);
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
}

}  // namespace
}  // namespace tw::test
