// Every stage whose held tool works on contact, played on the real scene files: the tool is
// picked up, carried onto its target in small steps and then held there, still for 10 s or moved
// in small strokes for as long, target after target. Held still, a tool that works by resting
// on its target (the spray bottle) works exactly as when it moves, and a tool that the stage takes
// on contact (drills, mirror, charger, battery, pump, plate) has done its part by then; a tool
// that works by rubbing (the cloths) pauses: the dirt's body falls asleep and the rubbing sound
// and the fading stop together, until the tool moves again.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "behaviours/Drag.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

enum class HeldStill { Works, Pauses };
enum class Hand { Still, Strokes };

class HeldToolTest;

// Named by its stage and the hand in a failure.
void PrintTo(const struct HeldTool& row, std::ostream* out);
void PrintTo(Hand hand, std::ostream* out) {
    *out << (hand == Hand::Still ? "held still" : "moved");
}

struct HeldTool {
    const char* stage;  // the test's name
    int scene;
    const char* tool;                  // what the finger presses
    const char* part;                  // the part of the tool that must come onto the target
    std::vector<const char*> targets;  // in turn
    HeldStill still;
    // What the player does before the tool comes (taps), and the stage's answer once its work is
    // done (for the stages that work held still).
    std::function<void(HeldToolTest&)> prepare;
    std::function<bool(HeldToolTest&)> answered;
    double seconds = 10;  // on each target, long enough for the stage's work there
};

class HeldToolTest : public StageFixture,
                     public ::testing::WithParamInterface<std::tuple<HeldTool, Hand>> {
  public:
    // For the table's steps.
    using StageFixture::engine;
    using StageFixture::frames;
    using StageFixture::hold;
    using StageFixture::obj;

    const HeldTool& row() const { return std::get<0>(GetParam()); }
    Hand hand() const { return std::get<1>(GetParam()); }

    // The middle of an object's collider (its place, for one without), where a finger lands.
    Vec3 middle(const std::string& name) {
        GameObject& o = obj(name);
        if (const BoxCollider* c = o.findComponent<BoxCollider>())
            return o.transform().toWorld({c->offset.x, c->offset.y, 0});
        return o.transform().position();
    }
    void tap(const std::string& name) {
        pressAt(middle(name));
        frames(1);
        release();
        frames(1);
    }
    bool inHand() {
        const GameObject* tool = engine.scene().tryFind(row().tool);
        return tool && tool->findBehaviour("Drag");
    }
    Vec3 finger() {
        const Vec2 s = engine.pointer().screenPosition();
        return engine.camera().screenToWorld({s.x, s.y, 0});
    }
    // The tool picked up and carried, about 6 units a second, until its part stands on the
    // target's middle or the stage has taken it.
    void carryOnto(const std::string& target) {
        waitForTool(row().tool, 15);
        hold(0.5);  // its arrival has settled
        pressAt(middle(row().tool));
        frames(1);
        ASSERT_EQ(engine.pointer().pressedObject(), &obj(row().tool)) << "the press missed";
        for (int i = 0; i < 300 && inHand(); ++i) {
            const Vec3 gap = middle(target) - middle(row().part);
            if (gap.length() < 0.01f) return;
            moveTo(finger() + gap * std::min(1.0f, 0.1f / gap.length()));
            frames(1);
        }
    }
    // The finger held down for `seconds`: still, or in strokes of 0.05 either side of where it
    // stands.
    void keepOn(double seconds, Hand how) {
        const Vec3 at = finger();
        const double end = engine.time() + seconds;
        for (int i = 0; engine.time() < end; ++i) {
            if (how == Hand::Strokes) moveTo(at + Vec3{i % 2 ? 0.05f : -0.05f, 0, 0});
            frames(1);
        }
    }
    // The target takes the tool no more: its collider is off, or the tool's (or either is gone,
    // with the scene that held it).
    bool closed(const std::string& target) {
        const GameObject* tool = engine.scene().tryFind(row().tool);
        const GameObject* on = engine.scene().tryFind(target);
        return !on || !on->collider().enabled() || !tool || !tool->collider().enabled();
    }
    std::string lastDusting() {
        const std::vector<std::string> lines = traced("audio");
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind("dusting ", 0) == 0) return *it;
        return "";
    }
};

void PrintTo(const HeldTool& row, std::ostream* out) {
    *out << row.stage;
}

bool sceneLeft(HeldToolTest& t) {
    return t.engine.sceneIndex() != t.row().scene;
}

const HeldTool kTools[] = {
    {"DustWiping", 2, "cloth", "cloth", {"dust"}, HeldStill::Pauses, {}, {}},
    {"TireWashing",
     3,
     "botel",
     "botel",
     {"dusttire2", "dusttire1"},
     HeldStill::Works,
     {},
     sceneLeft},
    {"ClothCleaning", 4, "cloth", "cloth", {"dusttire2"}, HeldStill::Pauses, {}, {}},
    {"CrackDrilling",
     5,
     "revdrill",
     "wheel",
     {"rightcrack", "leftcrack"},
     HeldStill::Works,
     {},
     sceneLeft,
     11},  // the drill takes 10 s over a crack from the touch
    {"MirrorRemoval", 6, "drill", "drill", {"mirrorbolts"}, HeldStill::Works, {}, sceneLeft},
    {"MirrorFitting",
     7,
     "mirrorfine",
     "mirrorfine",
     {"mirrormount"},
     HeldStill::Works,
     {},
     sceneLeft},
    {"BatteryCharging",
     8,
     "charger",
     "charger",
     {"batterybig"},
     HeldStill::Works,
     [](HeldToolTest& t) {
         t.frames(2);
         t.tap("takkan");
         t.hold(1.1);
         t.tap("batterysmall");
     },
     sceneLeft},
    // The battery goes into its bay and the lid is offered; closing it is a tap.
    {"BatteryLid",
     9,
     "batterybig",
     "batterybig",
     {"batteryplace"},
     HeldStill::Works,
     {},
     [](HeldToolTest& t) { return t.obj("takkan").button().enabled(); }},
    {"TireInflation",
     10,
     "pumpbody",
     "pipe",
     {"tire2", "tire1"},
     HeldStill::Works,
     {},
     [](HeldToolTest& t) { return t.obj("nextbtn").button().enabled(); }},
    {"TaapaFitting", 14, "taapa", "taapa", {"taapaspot"}, HeldStill::Works, {}, sceneLeft},
};

TEST_P(HeldToolTest, HeldOnItsTargetTheToolWorksOrPausesAsItsStageSays) {
    boot(row().scene);
    if (row().prepare) row().prepare(*this);
    if (row().still == HeldStill::Works) {
        for (const char* target : row().targets) {
            carryOnto(target);
            keepOn(row().seconds, hand());
            // Done while the finger was still down: the target takes no more.
            EXPECT_TRUE(closed(target))
                << target << " still open after " << row().seconds << " s on it";
            release();
            frames(1);
        }
        const double until = engine.time() + 20;
        while (!row().answered(*this) && engine.time() < until) frames(1);
        EXPECT_TRUE(row().answered(*this)) << "the stage never answered";
        return;
    }
    // A rubbing tool: the first target only (the next opens when it is clean).
    const std::string target = row().targets.front();
    carryOnto(target);
    hold(hand() == Hand::Still ? 1 : 0);  // held still, the bodies have fallen asleep by now
    const float before = alpha(target);
    keepOn(9, hand());
    if (hand() == Hand::Strokes) {
        EXPECT_LT(alpha(target), before - 0.2f) << "rubbing faded too little";
        return;
    }
    EXPECT_EQ(alpha(target), before) << "held still, the fading goes on";
    EXPECT_TRUE(obj(target).body().isSleeping());
    EXPECT_EQ(lastDusting(), "dusting stop");
    // Moved again, the rubbing resumes, sound and all.
    keepOn(1, Hand::Strokes);
    EXPECT_LT(alpha(target), before - 0.02f);
    EXPECT_EQ(lastDusting(), "dusting play");
}

INSTANTIATE_TEST_SUITE_P(EveryStageWorkingOnContact, HeldToolTest,
                         ::testing::Combine(::testing::ValuesIn(kTools),
                                            ::testing::Values(Hand::Still, Hand::Strokes)),
                         [](const ::testing::TestParamInfo<HeldToolTest::ParamType>& run) {
                             return std::string(std::get<0>(run.param).stage) +
                                    (std::get<1>(run.param) == Hand::Still ? "HeldStill" : "Moved");
                         });

}  // namespace
}  // namespace tw::test
