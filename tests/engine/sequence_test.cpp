// Sequences: first step inside the call, later steps on the frame their wait has passed, and
// ending with their behaviour or scene.
#include "engine_fixture.hpp"

namespace tw::test {
namespace {

class Stepper : public Behaviour {
    TW_BEHAVIOUR(Stepper)
    std::vector<std::pair<int, std::uint64_t>> steps;  // (step, frame it ran in)
    Sequence run(float first, float second) {
        mark(1);
        co_await wait(first);
        mark(2);
        co_await wait(second);
        mark(3);
    }
    // A loop: starts a new run of itself as its last step.
    Sequence loop() {
        mark(1);
        co_await wait(0.5f);
        mark(2);
        loop();
    }
    // Looks up a missing object in its second step.
    Sequence lookup() {
        mark(10);
        co_await wait(0.1f);
        find("nothing-here");
        mark(11);
    }
    void mark(int step) { steps.push_back({step, engine().frameNumber()}); }
};

class SequenceTest : public EngineFixture {};

TEST_F(SequenceTest, FirstStepRunsInsideTheCallAndLaterStepsAfterTheirWaits) {
    GameObject& obj = make("a");
    auto& s = obj.add<Stepper>();
    frames(3);  // frame 3
    s.run(0.5f, 1.0f);
    ASSERT_EQ(s.steps.size(), 1u);
    EXPECT_EQ(s.steps[0].second, 3u);
    frames(29);  // frame 32: 0.483 s after the wait
    EXPECT_EQ(s.steps.size(), 1u);
    frames(1);  // frame 33: 0.5 s passed
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[1].second, 33u);
    frames(60);
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[2].second, 93u);
    EXPECT_EQ(engine.sequences().live(), 0u);
}

TEST_F(SequenceTest, ZeroWaitResumesOnTheNextFrame) {
    auto& s = make("a").add<Stepper>();
    frames(1);
    s.run(0, 0);
    EXPECT_EQ(s.steps.size(), 1u);
    frames(1);
    EXPECT_EQ(s.steps.size(), 2u);
    frames(1);
    EXPECT_EQ(s.steps.size(), 3u);
}

TEST_F(SequenceTest, ALoopRepeatsUntilItsBehaviourIsRemoved) {
    GameObject& obj = make("a");
    auto& s = obj.add<Stepper>();
    frames(1);
    s.loop();
    runUntil(2.05);  // steps at 0, 0.5 (then 1 of the new run), 1.0, 1.5, 2.0
    const auto before = s.steps.size();
    EXPECT_EQ(before, 9u);
    obj.remove<Stepper>();
    EXPECT_EQ(obj.get<Stepper>(), nullptr);
    frames(120);
    EXPECT_EQ(engine.sequences().live(), 0u);
}

TEST_F(SequenceTest, SequencesEndWithTheirSceneButNotWithAKeptObject) {
    GameObject& gone = make("gone");
    GameObject& kept = make("kept");
    kept.keepAcrossLoads();
    auto& a = gone.add<Stepper>();
    auto& b = kept.add<Stepper>();
    frames(1);
    a.run(0.2f, 0.2f);
    b.run(0.2f, 0.2f);
    engine.loadScene(5);
    frames(1);  // the load happens at the end of this frame
    EXPECT_EQ(engine.sceneIndex(), 5);
    EXPECT_EQ(engine.scene().tryFind("gone"), nullptr);
    ASSERT_EQ(&engine.scene().find("kept"), &kept);
    runUntil(1);
    EXPECT_EQ(b.steps.size(), 3u);
    EXPECT_EQ(engine.sequences().live(), 0u);
}

TEST_F(SequenceTest, AMissingObjectEndsOnlyThatSequence) {
    GameObject& obj = make("a");
    auto& s = obj.add<Stepper>();
    frames(1);
    s.lookup();
    s.run(0.2f, 0.2f);
    runUntil(1);
    // lookup ran its first step only; run went on to the end.
    std::vector<int> order;
    for (auto [step, frame] : s.steps) order.push_back(step);
    EXPECT_EQ(order, (std::vector<int>{10, 1, 2, 3}));
    EXPECT_EQ(engine.sequences().live(), 0u);
    EXPECT_TRUE(logLines().empty());  // nothing reported
}

}  // namespace
}  // namespace tw::test
