// Behaviour lifecycle, the failure rule, scene loads, copies and destruction.
#include <tw/game_info.hpp>
#include "engine_fixture.hpp"

namespace tw::test {
namespace {

// Writes each hook it receives to the log, as "<name> <hook>".
class Recorder : public Behaviour {
    TW_BEHAVIOUR(Recorder)
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void destroyed() override { note("destroyed"); }
    void note(const char* hook) { log(object().name() + " " + hook); }
};

// Adds a Recorder to another object during its update, once.
class Adder : public Behaviour {
    TW_BEHAVIOUR(Adder)
    void update() override {
        if (done) return;
        done = true;
        find("target").add<Recorder>();
    }
    bool done = false;
};

// Looks up a missing object in update, after which it would have logged.
class Seeker : public Behaviour {
    TW_BEHAVIOUR(Seeker)
    void update() override {
        find("absent");
        log("after lookup");
    }
};

class Buggy : public Behaviour {
    TW_BEHAVIOUR(Buggy)
    void update() override { throw std::runtime_error("boom"); }
};

class Counter : public Behaviour {
    TW_BEHAVIOUR(Counter)
    int value = 0;
    std::vector<Field> fields() override { return {{"value", &value}}; }
};

class BehaviourTest : public EngineFixture {
  protected:
    std::vector<std::string> linesSince(std::size_t from) const {
        auto all = logLines();
        return {all.begin() + static_cast<long>(from), all.end()};
    }
};

TEST_F(BehaviourTest, ABehaviourAddedAtRunTimeStartsBeforeItsNextFrame) {
    make("target");
    make("adder").add<Adder>();
    frames(1);  // adder's update adds the recorder: awake at once
    EXPECT_EQ(logLines(), (std::vector<std::string>{"target awake"}));
    frames(1);  // start, then the first update, in the same frame
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"target awake", "target start", "target update"}));
}

TEST_F(BehaviourTest, ADisabledBehaviourGetsNoUpdateAndStartsWhenFirstEnabled) {
    GameObject& obj = make("a");
    auto& r = obj.add<Recorder>();
    r.setEnabled(false);
    frames(3);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"a awake"}));
    r.setEnabled(true);
    frames(1);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"a awake", "a start", "a update"}));
    r.setEnabled(false);
    r.setEnabled(true);
    frames(1);  // start only once
    EXPECT_EQ(logLines().back(), "a update");
    EXPECT_EQ(logLines().size(), 4u);
}

TEST_F(BehaviourTest, AMissingObjectEndsOnlyTheHookThatLookedItUp) {
    make("a").add<Seeker>();
    make("b").add<Recorder>();
    frames(2);
    for (const auto& line : logLines()) EXPECT_NE(line, "after lookup");
    EXPECT_EQ(logLines().back(), "b update");  // the frame went on
}

TEST_F(BehaviourTest, AnyOtherExceptionIsReportedWithTheBehavioursName) {
    expectFailures = true;
    make("gadget").add<Buggy>();
    frames(1);
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines().back(), "error: Buggy on gadget: boom");
    EXPECT_EQ(engine.failures(), std::vector<std::string>{"error: Buggy on gadget: boom"});
}

TEST_F(BehaviourTest, RemovingABehaviourTheObjectLacksDoesNothing) {
    GameObject& obj = make("a");
    obj.remove<Recorder>();
    obj.add<Recorder>();
    obj.remove<Adder>();
    frames(1);
    EXPECT_NE(obj.get<Recorder>(), nullptr);
}

TEST_F(BehaviourTest, ASceneLoadTakesEffectAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    engine.setSceneBuilder([](Engine& e, int index) {
        e.scene().create("from-" + std::to_string(index)).add<Recorder>();
        return true;
    });
    engine.loadNow(0);
    GameObject& kept = engine.scene().find("from-0");
    kept.keepAcrossLoads();
    GameObject& child = make("child");
    child.transform().setParent(&kept.transform());
    make("temporary").add<Recorder>();
    frames(1);
    const std::size_t mark = logLines().size();
    engine.loadScene(3);
    EXPECT_EQ(engine.sceneIndex(), 0);  // not yet
    frames(1);
    EXPECT_EQ(engine.sceneIndex(), 3);
    EXPECT_EQ(engine.scene().tryFind("temporary"), nullptr);
    EXPECT_NE(engine.scene().tryFind("from-0"), nullptr);
    EXPECT_NE(engine.scene().tryFind("child"), nullptr);  // goes with its kept parent
    EXPECT_NE(engine.scene().tryFind("from-3"), nullptr);
    // This frame's updates ran first, then the old scene ended, then the new one was made.
    EXPECT_EQ(linesSince(mark), (std::vector<std::string>{"from-0 update", "temporary update",
                                                          "temporary destroyed", "from-3 awake"}));
    EXPECT_EQ(traced("scene"), (std::vector<std::string>{"0", "3"}));
}

// The browser fetches the later scenes' data after the first frame: a load of a scene whose data
// is not in yet holds the game (no updates, game time standing still) and happens, at the game
// time it was asked for, on the first frame after the data is in.
TEST_F(BehaviourTest, ASceneLoadWaitsForItsDataWithGameTimeStandingStill) {
    bool dataIn = false;
    engine.setSceneGate([&](int index) { return index != 3 || dataIn; });
    engine.setSceneBuilder([](Engine& e, int index) {
        e.scene().create("from-" + std::to_string(index)).add<Recorder>();
        return true;
    });
    engine.loadNow(0);
    frames(1);
    engine.loadScene(3);
    frames(1);
    const double askedAt = engine.time();
    const std::size_t mark = logLines().size();
    frames(10);
    EXPECT_EQ(engine.sceneIndex(), 0);
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(engine.time(), askedAt);
    EXPECT_EQ(linesSince(mark), std::vector<std::string>{});  // not even an update
    dataIn = true;
    frames(1);
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(engine.sceneIndex(), 3);
    EXPECT_NEAR(tracedAt("scene 3"), askedAt, 1e-3);  // traced to the millisecond
    EXPECT_GT(engine.time(), askedAt);                // the frame that loaded it went on as usual
    EXPECT_EQ(linesSince(mark), (std::vector<std::string>{"from-0 destroyed", "from-3 awake",
                                                          "from-3 start", "from-3 update"}));
    // A scene whose data is there loads at the end of its frame as ever.
    engine.loadScene(4);
    frames(1);
    EXPECT_EQ(engine.sceneIndex(), 4);
}

// A scene that says "next" gets the first of the scenes the game's table lets it load, at the
// end of the frame as any load; one the table leads nowhere is a bug of the game's code, named.
class GoesOn : public Behaviour {
    TW_BEHAVIOUR(GoesOn)
    void update() override { loadNext(); }
};

TEST_F(BehaviourTest, LoadNextTakesTheFirstSceneTheTableLeadsTo) {
    GameInfo::instance().addScene({900, "test start", {903, 901}, false, 0});
    GameInfo::instance().addScene({903, "test end", {}, false, 0});
    engine.loadNow(900);
    make("stage").add<GoesOn>();
    frames(1);
    EXPECT_EQ(engine.sceneIndex(), 903);
    EXPECT_EQ(traced("scene"), (std::vector<std::string>{"900", "903"}));

    expectFailures = true;
    make("stage").add<GoesOn>();
    frames(1);
    EXPECT_EQ(engine.sceneIndex(), 903);  // stays
    ASSERT_EQ(engine.failures().size(), 1u);
    EXPECT_NE(engine.failures()[0].find("GoesOn"), std::string::npos) << engine.failures()[0];
    EXPECT_NE(engine.failures()[0].find("scene 903 asks for the next scene"), std::string::npos)
        << engine.failures()[0];
}

TEST_F(BehaviourTest, DestroyingAnObjectEndsItAndItsChildrenAtTheEndOfTheFrame) {
    GameObject& parent = make("parent");
    GameObject& child = make("child");
    child.transform().setParent(&parent.transform());
    child.add<Recorder>();
    frames(1);
    engine.scene().destroy(parent);
    EXPECT_EQ(engine.scene().tryFind("child"), nullptr);  // gone for lookups at once
    frames(1);
    EXPECT_EQ(logLines().back(), "child destroyed");
    EXPECT_EQ(engine.scene().objects().size(), 0u);
}

TEST_F(BehaviourTest, ACopyHasTheComponentsAndFreshBehavioursWithTheSameFields) {
    GameObject& original = make("cloud", {1, 2, 0});
    original.setTag("sky");
    original.addComponent<Sprite>().color = {1, 1, 1, 0.25f};
    original.add<Counter>().value = 7;
    original.add<Recorder>();
    frames(1);
    GameObject& copy = engine.scene().instantiate(original);
    EXPECT_EQ(logLines().back(), "cloud awake");
    EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(copy.tag(), "sky");
    EXPECT_EQ(copy.sprite().color.a, 0.25f);
    EXPECT_EQ(copy.sprite().owner, &copy);
    ASSERT_NE(copy.get<Counter>(), nullptr);
    EXPECT_EQ(copy.get<Counter>()->value, 7);
    EXPECT_FALSE(copy.get<Counter>()->started());
    EXPECT_EQ(engine.scene().findTagged("sky"), (std::vector<GameObject*>{&original, &copy}));
}

TEST_F(BehaviourTest, AMissingComponentCountsAsAMissingObject) {
    GameObject& obj = make("plain");
    EXPECT_THROW(obj.sprite(), MissingObject);
    EXPECT_THROW(engine.scene().find("nobody"), MissingObject);
}

}  // namespace
}  // namespace tw::test
