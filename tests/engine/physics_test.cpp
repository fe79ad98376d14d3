// The physics adapter's rules, seen from a tool rubbing (or resting on) a sleeping target.
#include "engine_fixture.hpp"

namespace tw::test {
namespace {

class TriggerLog : public Behaviour {
    TW_BEHAVIOUR(TriggerLog)
    int stays = 0;
    void enter(BoxCollider& other) override {
        log(object().name() + " enter " + other.owner->name());
    }
    void exit(BoxCollider& other) override {
        log(object().name() + " exit " + other.owner->name());
    }
    void stay(BoxCollider& other) override {
        ++stays;
        lastOther = other.owner;
    }
    GameObject* lastOther = nullptr;
};

class PhysicsTest : public EngineFixture {
  protected:
    PhysicsTest()
        : dust(makeCollider("dust", {0, 0, 0}, {2, 2}, true, /*asleep=*/true)),
          cloth(makeCollider("cloth", {4, 0, 0}, {0.5f, 0.5f}, false)) {
        dustLog = &dust.add<TriggerLog>();
        clothLog = &cloth.add<TriggerLog>();
    }
    // Moves the cloth back and forth inside the dust, one small step a frame.
    void rub(int frameCount) {
        for (int i = 0; i < frameCount; ++i) {
            cloth.transform().setPosition(
                {(i % 20 < 10 ? 0.02f : -0.02f) * static_cast<float>(i % 10), 0, 0});
            frames(1);
        }
    }
    GameObject& dust;
    GameObject& cloth;
    TriggerLog* dustLog;
    TriggerLog* clothLog;
};

TEST_F(PhysicsTest, ABodyCreatedAsleepStaysAsleepUntilSomethingWakesIt) {
    frames(120);
    EXPECT_TRUE(dust.body().isSleeping());
    EXPECT_TRUE(cloth.body().isSleeping());  // nothing moved it for 0.5 s
    EXPECT_TRUE(logLines().empty());
}

TEST_F(PhysicsTest, RubbingWakesTheTargetAndRaisesStayEveryStep) {
    cloth.transform().setPosition({0, 0, 0});
    frames(3);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"dust enter cloth", "cloth enter dust"}));
    EXPECT_FALSE(dust.body().isSleeping());
    const int before = dustLog->stays;
    rub(60);  // 1 s of rubbing = 50 physics steps
    EXPECT_NEAR(dustLog->stays - before, 50, 1);
    EXPECT_EQ(clothLog->stays, dustLog->stays);  // both objects are told
    EXPECT_EQ(clothLog->lastOther, &dust);
    EXPECT_EQ(dustLog->lastOther, &cloth);
    EXPECT_FALSE(dust.body().isSleeping());
}

TEST_F(PhysicsTest, AToolHeldStillLetsBothFallAsleepAndTheStaysPause) {
    cloth.transform().setPosition({0, 0, 0});
    rub(30);
    // Held still: both rest together and sleep half a second after the last move.
    int asleepAfter = -1;
    for (int i = 0; i < 60 && asleepAfter < 0; ++i) {
        frames(1);
        if (dust.body().isSleeping() && cloth.body().isSleeping()) asleepAfter = i + 1;
    }
    EXPECT_GE(asleepAfter, 29);
    EXPECT_LE(asleepAfter, 32);
    const int stays = dustLog->stays;
    frames(60);
    EXPECT_EQ(dustLog->stays, stays);
    EXPECT_TRUE(dust.body().isSleeping());
    // Moving again wakes both and the stays resume.
    rub(10);
    EXPECT_FALSE(dust.body().isSleeping());
    EXPECT_GT(dustLog->stays, stays);
}

// A body kept awake while held rests on its target as if moved on every step, only while the
// pointer holds it: the flag alone, or a hold without it, lets both fall asleep as above.
TEST_F(PhysicsTest, ABodyKeptAwakeWhileHeldGoesOnRaisingStayOnlyWhileThePointerHoldsIt) {
    struct Case {
        bool awakeWhileHeld, held, staysAwake;
    };
    int n = 0;
    for (const Case c :
         {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE("awakeWhileHeld " + std::to_string(c.awakeWhileHeld) + ", held " +
                     std::to_string(c.held));
        cloth.body().awakeWhileHeld = c.awakeWhileHeld;
        // On the dust's edge, where a press finds the cloth and not the dust.
        cloth.transform().setPosition({0.9f + 0.01f * static_cast<float>(n++), 0, 0});
        if (c.held) pressAt({1.1f, 0, 0});
        frames(1);
        ASSERT_EQ(engine.pointer().pressedObject(), c.held ? &cloth : nullptr);
        const int stays = dustLog->stays;
        frames(120);  // 2 s held still: 100 physics steps
        if (c.staysAwake) {
            EXPECT_GE(dustLog->stays - stays, 99);
            EXPECT_FALSE(cloth.body().isSleeping());
            EXPECT_FALSE(dust.body().isSleeping());
        } else {
            EXPECT_LE(dustLog->stays - stays, 26);  // the half second before they rest
            EXPECT_TRUE(cloth.body().isSleeping());
            EXPECT_TRUE(dust.body().isSleeping());
        }
        release();
        frames(1);
        // Let go, it rests like any other body: both asleep half a second later.
        frames(31);
        EXPECT_TRUE(cloth.body().isSleeping());
        EXPECT_TRUE(dust.body().isSleeping());
    }
}

TEST_F(PhysicsTest, AColliderOffsetScalesWithItsObjectForTriggersAsForThePointer) {
    // Scaled by 2, an offset of -0.8 puts the box's centre at x 3 - 1.6 = 1.4, over the dust's
    // edge at 1; unscaled it would sit at 2.2, clear of it.
    GameObject& tool = engine.scene().createPending("tool");
    tool.transform().setPosition({3, 0, 0});
    tool.transform().setLocalScale({2, 2, 1});
    BoxCollider& c = tool.addComponent<BoxCollider>();
    c.size = {0.5f, 0.5f};
    c.offset = {-0.8f, 0};
    tool.addComponent<Body>();
    tool.add<TriggerLog>();
    engine.activate({&tool});
    frames(3);
    EXPECT_EQ(engine.pointer().hitTest({1.2f, 0, 0}), &tool);
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "dust enter tool"), lines.end());
}

TEST_F(PhysicsTest, PartingRaisesExitForBoth) {
    cloth.transform().setPosition({0, 0, 0});
    frames(3);
    cloth.transform().setPosition({5, 0, 0});
    frames(3);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "dust exit cloth");
    EXPECT_EQ(lines[3], "cloth exit dust");
}

TEST_F(PhysicsTest, DisablingAColliderEndsItsContactsWithoutExit) {
    cloth.transform().setPosition({0, 0, 0});
    rub(10);
    dust.collider().setEnabled(false);
    const int stays = dustLog->stays;
    rub(30);
    cloth.transform().setPosition({5, 0, 0});
    frames(5);
    EXPECT_EQ(dustLog->stays, stays);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"dust enter cloth", "cloth enter dust"}));
    // Enabled again, the overlap is a new contact.
    cloth.transform().setPosition({0, 0, 0});
    dust.collider().setEnabled(true);
    frames(3);
    EXPECT_EQ(logLines().back(), "cloth enter dust");
}

TEST_F(PhysicsTest, TwoPlainCollidersRaiseNothing) {
    GameObject& other = makeCollider("box", {4, 0, 0}, {1, 1}, false);
    auto& otherLog = other.add<TriggerLog>();
    rub(20);  // the cloth rubs around x 0, the box sits at x 4
    cloth.transform().setPosition({4, 0, 0});
    frames(5);
    EXPECT_EQ(otherLog.stays, 0);
    for (const auto& line : logLines()) EXPECT_EQ(line.find("box"), std::string::npos) << line;
}

TEST_F(PhysicsTest, PuttingABodyToSleepIsImmediate) {
    cloth.transform().setPosition({0, 0, 0});
    rub(10);
    dust.body().sleep();
    EXPECT_TRUE(dust.body().isSleeping());
}

// Copies made at run time (a cloud every few seconds, each with its collider) cannot grow the
// physics world without bound: past its bound a copy meets nothing, and the one line saying so
// counts as a failure of the run.
TEST_F(PhysicsTest, TheWorldStopsGrowingAtItsBoundAndSaysSoOnce) {
    expectFailures = true;
    GameObject& cloud = makeCollider("cloud", {50, 50, 0}, {0.2f, 0.2f}, false);
    std::vector<GameObject*> copies;
    for (int i = 0; i < 600; ++i) copies.push_back(&engine.scene().instantiate(cloud));
    frames(2);
    ASSERT_EQ(engine.failures().size(), 1u);
    EXPECT_EQ(engine.failures()[0],
              "error: the physics world holds 512 bodies; cloud and any after it get none");
    EXPECT_EQ(logLines(), engine.failures());
    // The last copy that got a body still meets the dust; the first that did not, never.
    const std::size_t lastWithBody = 512 - 3 - 1;  // dust, cloth and the cloud come first
    copies[lastWithBody]->transform().setPosition({0, 0, 0});
    copies[lastWithBody + 1]->transform().setPosition({0.1f, 0, 0});
    frames(3);
    EXPECT_EQ(logLines().size(), 2u);
    EXPECT_EQ(logLines().back(), "dust enter cloud");
    EXPECT_EQ(engine.failures().size(), 1u);
}

}  // namespace
}  // namespace tw::test
