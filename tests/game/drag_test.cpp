// The drag behaviours driven by the pointer, in the scenes whose indices they treat specially.
#include "behaviours/Drag.hpp"

#include "behaviours/button_effects.hpp"
#include "behaviours/horizontaldrag.hpp"
#include "engine_fixture.hpp"

namespace tw::test {
namespace {

class DragTest : public EngineFixture {
  protected:
    // Enters scene `index` holding the drop sounds, the named indicators (renderers off) and a
    // tool with a collider.
    GameObject& enter(int index, const std::vector<std::string>& indicators,
                      const std::string& toolName = "cloth", Vec3 at = {1, 0.5f, 0.3f}) {
        engine.setSceneBuilder([=, this](Engine& e, int) {
            for (const char* sound : {"mousedown", "mouseup"})
                e.scene().create(sound).addComponent<AudioSource>();
            for (const auto& name : indicators)
                e.scene().create(name).addComponent<Sprite>().rendererOn = false;
            GameObject& t = makeCollider(toolName, at, {1, 1}, false);
            t.addComponent<Sprite>().order = 3;
            return true;
        });
        engine.loadNow(index);
        frames(1);
        return engine.scene().find(toolName);
    }
    bool shown(const std::string& name) { return engine.scene().find(name).sprite().rendererOn; }
};

TEST_F(DragTest, PressAndReleaseWithoutMovingPlaysBothSoundsAndPutsTheToolBackAtZ0) {
    GameObject& cloth = enter(2, {"dustind"});
    cloth.add<Drag>();
    cloth.transform().setLocalScale({1.3f, 1.3f, 1});
    frames(1);
    pressAt({1.2f, 0.6f, 0});
    frames(1);
    EXPECT_TRUE(shown("dustind"));
    EXPECT_EQ(cloth.transform().localScale(), (Vec3{1, 1, 0}));
    release();
    frames(1);
    EXPECT_FALSE(shown("dustind"));
    EXPECT_EQ(traced("audio"), (std::vector<std::string>{"mousedown play", "mouseup play"}));
    const Vec3 p = cloth.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0.5f, 1e-5);
    EXPECT_EQ(p.z, 0);
    EXPECT_FALSE(engine.multiTouch());  // turned off when it started
}

TEST_F(DragTest, TheToolFollowsOffItsColliderAndSpringsBackOnRelease) {
    GameObject& cloth = enter(2, {"dustind"});
    cloth.add<Drag>();
    frames(1);
    pressAt({1.2f, 0.5f, 0});  // grabbed 0.2 right of its centre
    frames(1);
    moveTo({-3, -2, 0});
    frames(2);
    EXPECT_NEAR(cloth.transform().position().x, -3.2f, 1e-4);
    EXPECT_NEAR(cloth.transform().position().y, -2, 1e-4);
    EXPECT_NEAR(cloth.transform().position().z, 0.3f, 1e-4);  // the offset cancels the depth
    release();
    frames(1);
    EXPECT_NEAR(cloth.transform().position().x, 1, 1e-5);
}

// A child presses the tool while it is still sliding in and keeps the finger down past the
// moment it becomes draggable: that finger never picked the tool up, so it must not jump under
// the finger, nor spring back on release to where the last tool (maybe of another scene) was
// picked up, nor play a drop sound. The same for a finger that went down while a stage had the
// tool.
TEST_F(DragTest, AFingerThatWentDownBeforeTheDragWasThereMovesNothing) {
    GameObject& cloth = enter(2, {"dustind"});
    Drag::setPosOnUP = {-4, -2.5f};  // a pick-up of some earlier tool
    pressAt({1.3f, 0.6f, 0});        // on the tool, which cannot be dragged yet
    frames(1);
    cloth.add<Drag>();
    frames(1);
    moveTo({-2, 1, 0});
    frames(3);
    EXPECT_NEAR(cloth.transform().position().x, 1, 1e-5);
    EXPECT_NEAR(cloth.transform().position().y, 0.5f, 1e-5);
    release();
    frames(1);
    EXPECT_NEAR(cloth.transform().position().x, 1, 1e-5);
    EXPECT_NEAR(cloth.transform().position().y, 0.5f, 1e-5);
    EXPECT_EQ(traced("audio"), std::vector<std::string>{});

    // Picked up, taken by a stage, and the finger lifted and put down again before the stage
    // hands it back: that second finger went down while the stage had it.
    pressAt({1, 0.5f, 0});
    frames(1);
    cloth.remove<Drag>();
    frames(1);
    release();
    frames(1);
    pressAt({1, 0.5f, 0});
    frames(1);
    cloth.add<Drag>();
    frames(1);
    moveTo({3, 2, 0});
    frames(2);
    EXPECT_NEAR(cloth.transform().position().x, 1, 1e-5);
    release();
    frames(1);
    EXPECT_NEAR(cloth.transform().position().x, 1, 1e-5);
    EXPECT_EQ(traced("audio"), std::vector<std::string>{"mousedown play"});
}

// A stage takes the tool from the finger that holds it (a drill locked onto a crack, a pump
// seated at a tire) and hands it back while that finger is still down: the finger goes on
// carrying it, from where the stage left it, and a release puts it back there. The stage's own
// move of the tool ends at the hand-back, and its pulse waits while it is held.
TEST_F(DragTest, AToolHandedBackUnderTheFingerThatHeldItIsCarriedOn) {
    GameObject& cloth = enter(2, {"dustind"});
    cloth.add<Drag>();
    frames(1);
    pressAt({1, 0.5f, 0});
    frames(1);
    moveTo({-1, -1, 0});
    frames(1);
    cloth.remove<Drag>();  // the stage takes it ...
    frames(1);
    engine.tweens().moveTo(cloth, {{"x", 2.0f}, {"y", -2.0f}, {"time", 1.0f}});  // ... moves it
    moveTo({0, 2, 0});  // the finger wanders; the tool is the stage's
    runUntil(engine.time() + 0.5);
    const Vec3 handedBackAt = cloth.transform().position();
    EXPECT_GT(handedBackAt.x, -0.5f);
    cloth.add<Drag>();  // ... and hands it back mid-move, with its pulse
    cloth.add<ScaleBtnEffect>();
    frames(2);
    EXPECT_TRUE(shown("dustind"));
    EXPECT_EQ(cloth.transform().localScale(), (Vec3{1, 1, 0}));
    moveTo({1, 1, 0});  // one unit right and down: the tool keeps its place under the finger
    frames(3);
    EXPECT_NEAR(cloth.transform().position().x, handedBackAt.x + 1, 1e-4);
    EXPECT_NEAR(cloth.transform().position().y, handedBackAt.y - 1, 1e-4);
    EXPECT_EQ(cloth.transform().localScale(), (Vec3{1, 1, 0}));  // no pulse while held
    release();
    frames(1);
    EXPECT_NEAR(cloth.transform().position().x, handedBackAt.x, 1e-4);
    EXPECT_NEAR(cloth.transform().position().y, handedBackAt.y, 1e-4);
    EXPECT_FALSE(shown("dustind"));
    EXPECT_EQ(traced("audio"), (std::vector<std::string>{"mousedown play", "mouseup play"}));
    runUntil(engine.time() + 1.2);  // the stage's move is over; only the pulse goes on
    EXPECT_NEAR(cloth.transform().position().x, handedBackAt.x, 1e-4);
    EXPECT_NE(cloth.transform().localScale().x, 1);

    // The next press is an ordinary pick-up.
    pressAt(handedBackAt);
    frames(1);
    moveTo({0, 0, 0});
    frames(1);
    EXPECT_NEAR(cloth.transform().position().x, 0, 1e-5);
    release();
    frames(1);
    EXPECT_NEAR(cloth.transform().position().x, handedBackAt.x, 1e-4);
}

TEST_F(DragTest, TheSceneTableOfIndicators) {
    struct Case {
        int scene;
        std::string tool;
        std::vector<std::string> indicators;
        std::vector<std::string> expectShown;
    };
    const std::vector<Case> cases = {
        {3, "botel", {"tire1ind", "tire2ind"}, {"tire1ind", "tire2ind"}},
        {5, "revdrill", {"rightcrackind", "leftcrackind"}, {"rightcrackind", "leftcrackind"}},
        {8, "charger", {"chargeind"}, {"chargeind"}},
        {8, "battery", {"chargeind"}, {}},
        {9, "battery", {"mfind"}, {"mfind"}},
        {10, "pumpbody", {"tire1ind", "tire2ind"}, {"tire1ind", "tire2ind"}},
        {0, "cloth", {"dustind"}, {}},
        {12, "gun", {"dustind", "tire1ind"}, {}},
        {13, "cloth", {"dustind"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " holding " + c.tool);
        GameObject& tool = enter(c.scene, c.indicators, c.tool);
        tool.add<Drag>();
        frames(1);
        pressAt(tool.transform().position());
        frames(1);
        std::vector<std::string> on;
        for (const auto& name : c.indicators)
            if (shown(name)) on.push_back(name);
        EXPECT_EQ(on, c.expectShown);
        release();
        frames(1);
        for (const auto& name : c.indicators) EXPECT_FALSE(shown(name)) << name;
    }
}

TEST_F(DragTest, AMissingIndicatorStopsTheOnesAfterIt) {
    GameObject& drill = enter(5, {"leftcrackind"}, "revdrill");  // "rightcrackind" missing
    drill.add<Drag>();
    frames(1);
    pressAt(drill.transform().position());
    frames(1);
    EXPECT_FALSE(shown("leftcrackind"));
    EXPECT_EQ(traced("audio"), (std::vector<std::string>{"mousedown play"}));
}

TEST_F(DragTest, HorizontalDragOnlyMovesAlongXOutsideItsSpecialScenes) {
    GameObject& slider = enter(4, {}, "slider");
    slider.add<horizontaldrag>();
    frames(1);
    pressAt({1, 0.5f, 0});
    frames(1);
    moveTo({-2, 2, 0});
    frames(1);
    release();
    frames(1);
    EXPECT_NEAR(slider.transform().position().x, -2, 1e-4);
    EXPECT_NEAR(slider.transform().position().y, 0.5f, 1e-5);  // y never changes
    EXPECT_TRUE(traced("audio").empty());                      // and no sounds here
}

TEST_F(DragTest, InThePaintSceneCrossingLocalX1196MirrorsTheGunAndTurnsThePaints) {
    GameObject& gun = enter(12, {}, "gun", {2, -1, 0});
    std::vector<GameObject*> paints;
    for (const char* name : {"paint1", "paint2"}) {
        GameObject& p = make(name);
        p.setTag("paint");
        p.transform().setLocalEulerAngles({10, 0, 20});
        paints.push_back(&p);
    }
    gun.add<horizontaldrag>();
    frames(2);
    EXPECT_EQ(gun.transform().localScale(), (Vec3{1, 1, 0}));
    EXPECT_EQ(paints[0]->transform().localEulerAngles(), (Vec3{10, 335.21f, 20}));
    pressAt({2, -1, 0});
    frames(1);
    moveTo({1.19f, 0, 0});  // just left of the line
    frames(1);              // the drag step moves it
    frames(1);              // the next frame's step mirrors it
    EXPECT_EQ(gun.transform().localScale(), (Vec3{-1, 1, 0}));
    for (GameObject* p : paints)
        EXPECT_EQ(p->transform().localEulerAngles(), (Vec3{10, 30.5f, 20}));
    EXPECT_EQ(logLines().back(), "position");
    release();
    frames(1);
    EXPECT_NEAR(gun.transform().position().x, 1.19f, 1e-4);  // stays where it was dropped
    EXPECT_NEAR(gun.transform().position().y, -1, 1e-5);
    moveTo({3, 0, 0});
    pressAt({1.19f, -1, 0});
    frames(1);
    moveTo({1.25f, -1, 0});
    frames(2);
    EXPECT_EQ(gun.transform().localScale(), (Vec3{1, 1, 0}));
    EXPECT_EQ(paints[1]->transform().localEulerAngles(), (Vec3{10, 335.21f, 20}));
}

TEST_F(DragTest, AGunGrabbedByItsEdgeAndDraggedToTheScreenEdgeStaysWhereItCanBeTakenAgain) {
    GameObject& gun = enter(12, {}, "gun", {2, -1, 0});
    gun.add<horizontaldrag>();
    frames(1);
    pressAt({1.6f, -1, 0});  // near its left edge
    frames(1);
    moveTo({-Camera::kDesignHalfWidth, -1, 0});  // all the way to the left of the screen
    frames(2);
    release();
    frames(1);
    EXPECT_NEAR(gun.transform().position().x, -Camera::kDesignHalfWidth + 0.5f, 1e-4);
    pressAt({-Camera::kDesignHalfWidth + 0.2f, -1, 0});  // still there to be taken
    frames(1);
    moveTo({0, -1, 0});
    frames(2);
    EXPECT_GT(gun.transform().position().x, -2);
}

TEST_F(DragTest, HorizontalDragInTheMirrorSceneHandlesMirrorAndInd) {
    GameObject& holder = enter(7, {"ind"}, "mirrorholder");
    GameObject& mirror = make("mirror");
    mirror.transform().setLocalScale({1.2f, 1.2f, 1});
    holder.add<horizontaldrag>();
    frames(1);
    engine.tweens().scaleTo(mirror, {{"x", 2}, {"time", 1}});
    frames(1);
    pressAt(holder.transform().position());
    frames(1);
    EXPECT_TRUE(shown("ind"));
    EXPECT_EQ(mirror.transform().localScale(), (Vec3{1, 1, 0}));
    frames(10);
    EXPECT_EQ(mirror.transform().localScale(), (Vec3{1, 1, 0}));  // its tweens are paused
    moveTo({-1, 0, 0});
    frames(1);
    release();
    frames(1);
    EXPECT_FALSE(shown("ind"));
    EXPECT_NEAR(holder.transform().position().x, 1, 1e-5);  // springs back here
    EXPECT_EQ(holder.transform().position().z, 0);
    EXPECT_EQ(traced("audio"), (std::vector<std::string>{"mousedown play", "mouseup play"}));
}

TEST(ActionEvent, CallbacksCanBeAddedRemovedAndRaised) {
    ActionEvent e;
    int a = 0, b = 0;
    const int ha = e.add([&] { ++a; });
    e.add([&] { ++b; });
    e.raise();
    e.remove(ha);
    e.raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

}  // namespace
}  // namespace tw::test
