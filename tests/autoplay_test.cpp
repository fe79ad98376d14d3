// The built-in player on the real game: from a cold start and from each stage it plays.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/headless/headless_runner.hpp"

namespace tw::test {
namespace {

std::vector<std::string> scenesVisited(int start, double seconds) {
    RunOptions o;
    o.scene = start;
    o.seconds = seconds;
    o.traceFile = "-";
    o.autoplay = true;
    o.dataDir = TW_GAME_DATA;
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(o, out, err), 0) << err.str();
    std::vector<std::string> scenes;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        if (line.compare(space + 1, 6, "scene ") == 0) scenes.push_back(line.substr(space + 7));
    }
    return scenes;
}

TEST(Autoplay, PlaysFromAColdStartThroughTheFirstStages) {
    const auto scenes = scenesVisited(0, 75);
    ASSERT_GE(scenes.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(scenes.begin(), scenes.begin() + 5),
              (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST(Autoplay, EachStageReachesTheNextScene) {
    for (int stage : {2, 3}) {
        SCOPED_TRACE(stage);
        const auto scenes = scenesVisited(stage, 40);
        ASSERT_GE(scenes.size(), 3u);
        EXPECT_EQ(scenes[1], std::to_string(stage));
        EXPECT_EQ(scenes[2], std::to_string(stage + 1));
    }
}

}  // namespace
}  // namespace tw::test
