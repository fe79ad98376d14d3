// A run in a process that ran the game before starts where a fresh process starts: on Android
// SDL's activity keeps the process and calls SDL_main again for the next visit. What the game
// keeps for a whole run in class-wide fields (the colour picked, the player's turn of colours,
// the paint stage's steps, the tool a stage took, the single instances) starts from its value
// at program start.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tw/engine.hpp>

#include "chain/scene_table.hpp"
#include "headless_trace.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

// Past the paint stage and the end scene, into the second round of the chain.
constexpr double kChainSeconds = 240;

std::string playInThisProcess(int scene, double seconds, const Presets& presets = {},
                              RunObserver* observer = nullptr) {
    RunOptions o;
    o.scene = scene;
    o.seconds = seconds;
    o.autoplay = true;
    o.presets = presets;
    o.observer = observer;
    return traceOfRun(o);
}

TEST(SecondRun, PlaysTheChainAsAFreshProcessDoes) {
    TempDir dir{"second_run"};
    const std::string traceFile = (dir / "fresh.trace").string();
    int code = 0;
    const std::string said = shell(std::string(TW_HEADLESS_EXE) + " --autoplay --seconds " +
                                       std::to_string(kChainSeconds) + " --trace " + traceFile,
                                   code);
    ASSERT_EQ(code, 0) << said;
    const std::string fresh = readLocalFile(traceFile, caps::kInputScript);
    ASSERT_NE(fresh.find(" scene " + std::to_string(scenes::end)), std::string::npos);
    EXPECT_EQ(playInThisProcess(0, kChainSeconds), fresh) << "the first run in this process";
    EXPECT_EQ(playInThisProcess(0, kChainSeconds), fresh) << "the second run in this process";
}

// Which truck the end scene shows once it has driven in.
struct ShownTruck : RunObserver {
    std::string shown;
    void frameDone(Engine& engine) override {
        if (engine.sceneIndex() != scenes::end) return;
        shown.clear();
        for (const char* truck : {"pinktruck", "redtruck", "greentruck", "plaintruck"})
            if (engine.scene().find(truck).sprite().rendererOn) shown += truck;
    }
};

TEST(SecondRun, StartsWithNoColourPicked) {
    ShownTruck painted, plain;
    playInThisProcess(scenes::end, 5, {{"truck", "green"}}, &painted);
    EXPECT_EQ(painted.shown, "greentruck");
    playInThisProcess(scenes::end, 5, {}, &plain);
    EXPECT_EQ(plain.shown, "plaintruck") << "the colour of the run before";
}

}  // namespace
}  // namespace tw::test
