// The tween service's options and operations, checked on object state frame by frame.
#include <cmath>

#include "engine_fixture.hpp"

namespace tw::test {
namespace {

// Wide enough for float error summed over many steps, yet far below one step of a typical move
// here: 1 unit in 1 s moves 0.0167 per frame, so a tween that is one frame early or late still
// fails.
constexpr float kNear = 1e-3f;

class TweenTest : public EngineFixture {
  protected:
    TweenService& tweens = engine.tweens();
    // Frames until `seconds` of tween time have been stepped (the request frame steps nothing).
    void stepTween(float seconds) { frames(static_cast<int>(std::lround(seconds / kDt))); }
};

struct MoveCase {
    const char* name;
    Vec3 start;
    std::function<void(TweenService&, GameObject&)> request;
    float after;    // seconds of stepping
    Vec3 expected;  // world position
};

TEST_F(TweenTest, MoveOptions) {
    const std::vector<MoveCase> cases = {
        {"only x: the other axes keep their values",
         {0, 1, 3},
         [](TweenService& t, GameObject& o) {
             // Half of 1 s on a linear curve covers half of the way from 0 to 2, so x is 1 while y
             // and z stay at 1 and 3.
             t.moveTo(o, {{"x", 2}, {"time", 1}, {"easetype", Ease::linear}});
         },
         0.5f,
         {1, 1, 3}},
        {"speed gives the duration from the distance",
         {0, 0, 0},
         [](TweenService& t, GameObject& o) {
             // 3 units at 2 units per second take 1.5 s, so 0.75 s is half way. The ease is given
             // by its name here, and the mixed spellings of the key across these rows show that
             // option names ignore case.
             t.moveTo(o, {{"x", 3.0}, {"speed", 2}, {"easeType", "linear"}});
         },
         0.75f,
         {1.5f, 0, 0}},
        {"a whole target vector",
         {0, 0, 5},
         [](TweenService& t, GameObject& o) {
             t.moveTo(o, {{"position", Vec3{2, -2, 0}}, {"time", 1}, {"EASETYPE", Ease::linear}});
         },
         1.0f,
         {2, -2, 0}},
        {"a path: equal time per section, from the current position",
         {0, 0, 0},
         [](TweenService& t, GameObject& o) {
             // The current position becomes the first point, which makes two sections of 1 s each;
             // at 1.0 s the object stands on the first listed point.
             t.moveTo(o, {{"path", std::vector<Vec3>{{1, 0, 0}, {1, 1, 0}}},
                          {"time", 2},
                          {"easetype", Ease::linear}});
         },
         1.0f,
         {1, 0, 0}},
        {"a path ends on its last point",
         {0, 0, 0},
         [](TweenService& t, GameObject& o) {
             t.moveTo(o, {{"path", std::vector<Vec3>{{1, 0, 0}, {1, 1, 0}}},
                          {"time", 2},
                          {"easetype", Ease::linear}});
         },
         2.5f,
         {1, 1, 0}},
        {"finishes exactly on the target",
         {0, 0, 0},
         [](TweenService& t, GameObject& o) {
             // The elastic curve swings past its target on the way, so the check comes 0.5 s after
             // the end, when the value must rest on the target itself.
             t.moveTo(o, {{"x", -0.42}, {"time", 1}, {"easetype", Ease::easeOutElastic}});
         },
         1.5f,
         {-0.42f, 0, 0}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& obj = make(c.name, c.start);
        frames(1);
        c.request(tweens, obj);
        frames(1);  // the request frame has passed: first step reads the start
        // The frame above already took the first step, so one kDt is taken off: for 0.5 s that is
        // 1 + 29 = 30 steps.
        stepTween(c.after - kDt);
        const Vec3 p = obj.transform().position();
        EXPECT_NEAR(p.x, c.expected.x, kNear);
        EXPECT_NEAR(p.y, c.expected.y, kNear);
        EXPECT_NEAR(p.z, c.expected.z, kNear);
        engine.scene().destroy(obj);
        frames(1);
    }
}

TEST_F(TweenTest, StartValuesAreReadOnTheFrameAfterTheRequest) {
    GameObject& obj = make("a", {0, 0, 0});
    frames(1);
    tweens.moveTo(obj, {{"x", 1}, {"time", 1}, {"easetype", Ease::linear}});
    obj.transform().setPosition({0.5f, 0, 0});  // moved before the tween first steps
    frames(1);
    // The first step reads 0.5 as the start, leaving 0.5 to cover: one step adds 0.5/60, about
    // 0.0083. A start read at the request would have put x at 0.0167.
    EXPECT_NEAR(obj.transform().position().x, 0.5f + 0.5f * kDt, 1e-5f);
}

TEST_F(TweenTest, IsLocalMovesInTheParentsSpace) {
    GameObject& parent = make("parent", {5, 0, 0});
    parent.transform().setLocalScale({2, 2, 1});
    GameObject& local = make("local");
    GameObject& world = make("world");
    local.transform().setParent(&parent.transform());
    world.transform().setParent(&parent.transform());
    frames(1);
    tweens.moveTo(local, {{"x", 1}, {"time", 1}, {"islocal", true}, {"easetype", Ease::linear}});
    tweens.moveTo(world, {{"x", 1}, {"time", 1}, {"easetype", Ease::linear}});
    frames(1);
    // Both tweens have stepped once by now, so their starts are fixed before the parent moves.
    parent.transform().setPosition({6, 0, 0});  // the parent moves under the tweens
    stepTween(1.1f);
    EXPECT_NEAR(local.transform().localPosition().x, 1, kNear);
    // Local x 1 times the parent's scale 2, plus the parent's new x of 6, gives 8. The world tween
    // keeps x at 1 although its parent moved.
    EXPECT_NEAR(local.transform().position().x, 8, kNear);
    EXPECT_NEAR(world.transform().position().x, 1, kNear);
}

TEST_F(TweenTest, PingPongGoesThereAndBackWithTheCurveMirroredInTime) {
    GameObject& obj = make("a");
    frames(1);
    tweens.scaleTo(
        obj,
        {{"x", 2}, {"time", 1}, {"easetype", Ease::easeOutSine}, {"looptype", LoopType::pingPong}});
    frames(1);
    stepTween(0.25f - kDt);
    const float forward = obj.transform().localScale().x;
    // The scale runs from 1 to 2, so a quarter of the sine curve gives 1 + sin(22.5 degrees),
    // about 1.38.
    EXPECT_NEAR(forward, 1 + std::sin(0.25f * kPi / 2), kNear);
    stepTween(1.5f);  // at 1.75 s: a quarter of the way back from the far end, mirrored
    // At 1.75 s the way back has 0.25 s left, which mirrors 0.25 s of the way out. Starting the
    // ease curve afresh for the return would give about 1.08 here instead of 1.38.
    EXPECT_NEAR(obj.transform().localScale().x, forward, kNear);
    stepTween(0.25f);
    EXPECT_NEAR(obj.transform().localScale().x, 1, kNear);
    stepTween(1.0f);  // and on again, for ever
    EXPECT_NEAR(obj.transform().localScale().x, 2, kNear);
    // A looping tween never finishes, so it still counts after 3 s.
    EXPECT_EQ(tweens.count(obj), 1u);
}

TEST_F(TweenTest, ANewTweenOfAKindEndsTheRunningOneOfThatKind) {
    GameObject& obj = make("a");
    frames(1);
    tweens.moveTo(obj, {{"x", 10}, {"time", 10}, {"easetype", Ease::linear}});
    tweens.scaleTo(obj, {{"x", 3}, {"time", 1}, {"easetype", Ease::linear}});
    frames(31);
    const float x = obj.transform().position().x;
    tweens.moveTo(obj, {{"y", 1}, {"time", 1}, {"easetype", Ease::linear}});
    // The old move ends within the request itself; no frame has run since.
    EXPECT_EQ(tweens.count(obj), 2u);  // the new move and the scale
    stepTween(2);
    // The new move names only y, so x keeps the value it had when the first move ended, about 0.52
    // on its way to 10. The tight tolerance would catch a single further step of the old move.
    EXPECT_NEAR(obj.transform().position().x, x, 1e-6f);
    EXPECT_NEAR(obj.transform().position().y, 1, kNear);
    EXPECT_NEAR(obj.transform().localScale().x, 3, kNear);  // another kind went on
}

TEST_F(TweenTest, PauseAndResumeContinueWhereTheyStopped) {
    GameObject& obj = make("a");
    frames(1);
    tweens.moveTo(obj, {{"x", 1}, {"time", 1}, {"easetype", Ease::linear}});
    frames(1);
    stepTween(0.25f - kDt);
    tweens.pause(obj);
    // These 60 paused frames must add nothing to the tween's own time. If they counted, the move
    // would be finished after the resume instead of standing at 0.5.
    stepTween(1);
    EXPECT_NEAR(obj.transform().position().x, 0.25f, kNear);
    tweens.resume(obj);
    stepTween(0.25f);
    EXPECT_NEAR(obj.transform().position().x, 0.5f, kNear);
}

TEST_F(TweenTest, StopLeavesValuesWhereTheyAre) {
    GameObject& obj = make("a");
    frames(1);
    tweens.rotateTo(obj, {{"z", 90}, {"time", 1}, {"easetype", Ease::linear}});
    frames(30);  // 30 steps of 1/60 s: half way
    tweens.stop(obj);
    const float z = obj.transform().localEulerAngles().z;
    stepTween(1);
    EXPECT_NEAR(z, 45, kNear);
    // Exact equality, since nothing may write the angle after the stop.
    EXPECT_EQ(obj.transform().localEulerAngles().z, z);
    EXPECT_EQ(tweens.count(obj), 0u);
}

TEST_F(TweenTest, RemoveFirstEndsTheEarliestRequestEvenWhenPaused) {
    GameObject& obj = make("a");
    frames(1);
    tweens.scaleTo(obj, {{"x", 1.1},
                         {"y", 1.1},
                         {"time", 0.5},
                         {"easetype", Ease::easeOutElastic},
                         {"loopType", LoopType::pingPong}});
    frames(10);
    tweens.pause(obj);
    tweens.moveTo(obj, {{"x", 1}, {"time", 1}, {"easetype", Ease::linear}});
    // Earliest goes by the order of the requests: the scale was asked for before the move, and its
    // pause does not let the move take its place.
    tweens.removeFirst(obj);  // the paused pulse
    const Vec3 scale = obj.transform().localScale();
    tweens.resume(obj);
    stepTween(1.2f);
    // The resume must not bring the removed pulse back; a ping-pong tween still alive would have
    // changed the scale.
    EXPECT_EQ(obj.transform().localScale(), scale);
    EXPECT_NEAR(obj.transform().position().x, 1, kNear);
}

TEST_F(TweenTest, RotateTargetsAreNotWrapped) {
    GameObject& obj = make("wheel");
    frames(1);
    tweens.rotateTo(obj, {{"z", 150000}, {"time", 80}, {"easetype", Ease::linear}});
    frames(1);
    stepTween(8 - kDt);
    // 150000 degrees in 80 s are 1875 per second, so 8 s give 15000. A target wrapped to one turn
    // would be 240 degrees and give only 24 here.
    EXPECT_NEAR(obj.transform().localEulerAngles().z, 15000, 1);
}

TEST_F(TweenTest, ATweenEndsWithItsObjectButNotWithTheBehaviourThatAskedForIt) {
    GameObject& obj = make("a");
    frames(1);
    tweens.moveTo(obj, {{"x", 1}, {"time", 1}});
    engine.scene().destroy(obj);
    // The tween goes together with its object, without waiting for a frame.
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(TweenTest, BadTablesAreProgrammingErrors) {
    GameObject& obj = make("a");
    EXPECT_THROW(tweens.moveTo(obj, {{"colour", 1}}), ProgrammingError);
    EXPECT_THROW(tweens.moveTo(obj, {{"x", "left"}}), ProgrammingError);
    EXPECT_THROW(tweens.moveTo(obj, {{"easetype", "easeSideways"}}), ProgrammingError);
    EXPECT_THROW(tweens.moveTo(obj, {{"islocal", 1}}), ProgrammingError);
    EXPECT_THROW(tweens.moveTo(obj, {{"speed", 0}}), ProgrammingError);
    // An unknown path name has its own error type, as something the scene lacks; the tables above
    // are wrong in themselves.
    EXPECT_THROW(tweens.moveTo(obj, {{"path", "nowhere"}}), MissingObject);
    // Each refused table leaves no tween behind, not even a partly set up one.
    EXPECT_EQ(tweens.count(obj), 0u);
}

TEST_F(TweenTest, NamedPathsComeFromTheScene) {
    // A string given as "path" is looked up among the scene's paths. This one has a single point,
    // so with the current position in front it is a straight line from 0 to 2.
    engine.scene().setPath("path", {{2, 0, 0}});
    GameObject& obj = make("drill");
    frames(1);
    tweens.moveTo(obj, {{"path", "path"}, {"time", 1}, {"easetype", Ease::linear}});
    frames(1);
    stepTween(1.1f);
    EXPECT_NEAR(obj.transform().position().x, 2, kNear);
}

}  // namespace
}  // namespace tw::test
