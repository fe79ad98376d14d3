// The sounds the game adds to the stages' scripts (a tap answered at once, the glass tinkling,
// the pick of a colour) are the only lookups a scene may lack without losing a step: played by
// the built-in player with one of them gone, each stage still does all its work and loads the
// scene it leads to.
#include <tw/autoplay.hpp>

#include "chain/scene_table.hpp"
#include "flow/gamamanger.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

struct Case {
    int scene;
    const char* sound;  // taken out of the scene before it starts
    int next;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.sound << " in scene " << c.scene;
}

class ExtraSounds : public StageFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override { gamamanger::truck.reset(); }
    void TearDown() override {
        StageFixture::TearDown();
        gamamanger::truck.reset();
    }
};

TEST_P(ExtraSounds, AStageWithoutOneStillDoesItsWorkAndLeadsOn) {
    const Case& c = GetParam();
    boot(c.scene);
    engine.scene().destroy(obj(c.sound));
    frames(1);
    Autoplayer player(engine);
    // The longest of these scenes, the wash, plays through in under a minute.
    double promptAfterPick = -1;
    while (engine.sceneIndex() == c.scene && engine.time() < 90) {
        player.feed();
        frames(1);
        // The paint stage's prompt goes with the first pick, sound or no sound.
        if (c.scene == scenes::paint && gamamanger::gettruck() && promptAfterPick < 0 &&
            engine.scene().tryFind("colortext"))
            promptAfterPick = engine.time();
    }
    EXPECT_LT(promptAfterPick, 0) << "the prompt was still there after a pick, at "
                                  << promptAfterPick << " s";
    EXPECT_EQ(engine.sceneIndex(), c.next)
        << "still in scene " << c.scene << " at " << engine.time() << " s";
    EXPECT_EQ(count("audio", std::string(c.sound) + " play"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EachAddedSound, ExtraSounds,
    ::testing::Values(Case{scenes::mirrorRemoval, "mirrorsound", scenes::mirrorFitting},
                      Case{scenes::batteryCharging, "lidsound", scenes::batteryLid},
                      Case{scenes::batteryCharging, "batterysound", scenes::batteryLid},
                      Case{scenes::batteryLid, "lidsound", scenes::tireInflation},
                      Case{scenes::tireInflation, "btnappear", scenes::wash},
                      Case{scenes::wash, "btnappear", scenes::paint},
                      Case{scenes::paint, "colorsound", scenes::end}),
    [](const auto& test) {
        return std::string(test.param.sound) + "_in_scene_" + std::to_string(test.param.scene);
    });

}  // namespace
}  // namespace tw::test
