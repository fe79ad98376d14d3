// Sequences: first step inside the call, later steps on the frame their wait has passed, and
// ending with their behaviour or scene; a sequence awaiting another.
#include <functional>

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
    // Looks up a missing object in its first step.
    Sequence lookupNow() {
        mark(12);
        find("nothing-here");
        co_await wait(0.1f);
        mark(13);
    }
    // Ends by a bug in its second step.
    Sequence bug() {
        co_await wait(0.1f);
        throw ProgrammingError("a bug in a step");
    }
    // Finishes inside its call.
    Sequence instant() {
        mark(70);
        co_return;
    }

    // Awaiting: the step numbers after an awaited sequence are its awaiter's.
    Sequence awaitInstant() {
        co_await instant();
        mark(71);
    }
    Sequence awaitRun() {
        mark(20);
        co_await run(0.5f, 0.5f);
        mark(21);
    }
    Sequence middle() {
        mark(50);
        co_await run(0.5f, 0.5f);
        co_await wait(0.2f);
        mark(51);
    }
    Sequence nested() {
        mark(60);
        co_await middle();
        mark(61);
    }
    // Calls the sequence it awaits after a wait of its own, so that sequences started meanwhile
    // stand between the two in the scheduler.
    Sequence awaitLater() {
        co_await wait(0.1f);
        co_await run(0.5f, 0.5f);
        mark(31);
    }
    // Awaits `which` of another behaviour: the steps go to that one's list, 41 to this one's.
    Sequence awaitOther(Stepper& other, std::function<Sequence(Stepper&)> which) {
        mark(40);
        co_await which(other);
        mark(41);
    }
    void mark(int step) {
        steps.push_back({step, engine().frameNumber()});
        journal.push_back(object().name() + std::to_string(step));
    }
    static inline std::vector<std::string> journal;  // every behaviour's steps in turn
};

std::vector<int> stepsOf(const Stepper& s) {
    std::vector<int> order;
    for (auto [step, frame] : s.steps) order.push_back(step);
    return order;
}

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

TEST_F(SequenceTest, AnAwaitingSequenceGoesOnInTheFrameTheAwaitedOneFinishes) {
    auto& s = make("a").add<Stepper>();
    frames(1);  // frame 1
    s.nested();
    // nested awaits middle, which awaits run: all first steps inside the call.
    ASSERT_EQ(stepsOf(s), (std::vector<int>{60, 50, 1}));
    frames(30);  // frame 31: run's first wait has passed
    EXPECT_EQ(stepsOf(s), (std::vector<int>{60, 50, 1, 2}));
    frames(30);  // frame 61: run ends, middle goes on to its own wait
    EXPECT_EQ(stepsOf(s), (std::vector<int>{60, 50, 1, 2, 3}));
    frames(12);  // frame 73: middle ends, and nested goes on in that frame
    ASSERT_EQ(stepsOf(s), (std::vector<int>{60, 50, 1, 2, 3, 51, 61}));
    EXPECT_EQ(s.steps[5].second, 73u);
    EXPECT_EQ(s.steps[6].second, 73u);
    EXPECT_EQ(engine.sequences().live(), 0u);

    // One that is finished when it returns is no step: the awaiter goes on in the same call.
    s.steps.clear();
    s.awaitInstant();
    EXPECT_EQ(stepsOf(s), (std::vector<int>{70, 71}));
}

TEST_F(SequenceTest, AnAwaitedSequenceRunsInItsAwaitersPlaceAmongTheOthers) {
    // As if run's steps were written out in awaitLater: they come before those of a sequence
    // started after awaitLater but before awaitLater called run, on the frames both are due.
    auto& a = make("a").add<Stepper>();
    auto& b = make("b").add<Stepper>();
    frames(1);
    a.awaitLater();     // calls run at 0.117 s: its waits pass on frames 37 and 67
    b.run(0.6f, 0.5f);  // its waits pass on the same frames
    Stepper::journal.clear();
    runUntil(1.5);
    EXPECT_EQ(Stepper::journal, (std::vector<std::string>{"a1", "a2", "b2", "a3", "a31", "b3"}));
    EXPECT_EQ(a.steps[1].second, b.steps[1].second);
}

TEST_F(SequenceTest, AnAwaitingSequenceEndsWithTheOneItAwaitsAndTheOtherWayRound) {
    struct Case {
        const char* what;
        std::function<Sequence(Stepper&)> awaited;  // a sequence of b's, awaited by a's
        const char* removedAt03s;                   // whose Stepper goes at 0.3 s, if any
        std::vector<std::string> journal;
        std::size_t bugs;
    };
    const Case cases[] = {
        {"a missing object in the awaited one's first step",
         [](Stepper& s) { return s.lookupNow(); },
         nullptr,
         {"a40", "b12"},
         0},
        {"a missing object in a later step",
         [](Stepper& s) { return s.lookup(); },
         nullptr,
         {"a40", "b10"},
         0},
        {"the awaited one's behaviour removed",
         [](Stepper& s) { return s.run(0.5f, 0.5f); },
         "b",
         {"a40", "b1"},
         0},
        {"the awaiter's behaviour removed",
         [](Stepper& s) { return s.run(0.5f, 0.5f); },
         "a",
         {"a40", "b1"},
         0},
        {"a bug in the awaited one", [](Stepper& s) { return s.bug(); }, nullptr, {"a40"}, 1},
    };
    expectFailures = true;  // the bug case reports one; the count is asserted below
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& a = make("a");
        GameObject& b = make("b");
        auto& awaiter = a.add<Stepper>();
        auto& other = b.add<Stepper>();
        frames(1);
        Stepper::journal.clear();
        const std::size_t bugsBefore = engine.failures().size();
        awaiter.awaitOther(other, c.awaited);
        runUntil(engine.time() + 0.3);
        if (c.removedAt03s) engine.scene().find(c.removedAt03s).remove<Stepper>();
        runUntil(engine.time() + 2);
        EXPECT_EQ(Stepper::journal, c.journal);
        EXPECT_EQ(engine.failures().size() - bugsBefore, c.bugs);
        EXPECT_EQ(engine.sequences().live(), 0u);
        engine.scene().destroy(a);
        engine.scene().destroy(b);
        frames(1);
    }
}

}  // namespace
}  // namespace tw::test
