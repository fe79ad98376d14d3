// Every touch is answered at once: the built-in player plays each scene, and each of these
// moments traces its sound on the same frame (a tap is taken when its button switches off).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "flow/game_settings.hpp"
#include "flow/store_link.hpp"
#include "headless_trace.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

// Every trace line of a run.
std::vector<std::string> traceLines(const RunOptions& o) {
    const HeadlessTrace run = runHeadlessTrace(o);
    EXPECT_EQ(run.code, 0) << run.err;
    return run.lines();
}

// Trace lines of one scene's autoplay, without the ones of the scenes after it.
std::vector<std::string> traceOf(int scene, double seconds) {
    RunOptions o;
    o.scene = scene;
    o.seconds = seconds;
    o.autoplay = true;
    std::vector<std::string> lines;
    int now = -1;
    for (const std::string& line : traceLines(o)) {
        if (const auto entered = sceneEntered(line)) now = *entered;
        if (now == scene) lines.push_back(line);
    }
    return lines;
}

// The time stamp of the first line from game time `from` on whose details are `event`, or ""
// when there is none.
std::string timeOf(const std::vector<std::string>& lines, const std::string& event,
                   double from = 0) {
    for (const std::string& line : lines) {
        std::string time = line.substr(0, line.find(' '));
        if (line.substr(line.find(' ') + 1) == event && std::stod(time) >= from) return time;
    }
    return "";
}

TEST(TouchSounds, EachMomentPlaysItsSoundOnTheSameFrame) {
    struct Case {
        int scene;
        double seconds;
        const char* moment;
        const char* sound;
    };
    const Case cases[] = {
        {6, 12, "audio drillsound stop", "audio mirrorsound play"},  // the mirror drops
        {8, 6, "button takkan disabled", "audio lidsound play"},     // the lid tapped
        {8, 6, "button batterysmall disabled", "audio batterysound play"},
        {9, 8, "button takkan disabled", "audio lidsound play"},  // the lid tapped shut
        {10, 30, "button nextbtn enabled", "audio btnappear play"},
        {11, 70, "button nextbtn enabled", "audio btnappear play"},
        {12, 12, "button pinkbtn disabled", "audio colorsound play"},  // a colour picked
    };
    std::map<int, std::vector<std::string>> traces;
    for (const Case& c : cases) {
        auto [it, fresh] = traces.try_emplace(c.scene);
        if (fresh) it->second = traceOf(c.scene, c.seconds);
        const std::string at = timeOf(it->second, c.moment);
        ASSERT_NE(at, "") << "scene " << c.scene << ": never traced " << c.moment;
        EXPECT_EQ(timeOf(it->second, c.sound), at) << "scene " << c.scene << ": " << c.sound;
    }
}

// Every button of the menu and the end scene answers its press with a sound on the frame of the
// press, and the sound goes with the scene change it asks for: a press of play, home or replay
// traces its sound on the frame whose end loads the next scene, rate on the frame that opens the
// store (the grown-up's gate left out here).
TEST(TouchSounds, EveryButtonOfTheMenuAndTheEndSceneAnswersItsPress) {
    TempDir dir{"press_sound"};
    const std::string settings = dir.write("settings.json", R"({"parentalGate": false})");
    const std::string store = "url " + storeAddress(GameSettings{});
    struct Case {
        int scene;
        double at;  // once the buttons can be pressed
        const char* button;
        std::string moment;
    };
    const Case cases[] = {
        {0, 11, "playbtn", "scene 1"},   {0, 11, "ratebtn", store},
        {13, 4.5, "homebtn", "scene 0"}, {13, 4.5, "replaybtn", "scene 1"},
        {13, 4.5, "ratebtn", store},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("scene ") + std::to_string(c.scene) + " " + c.button);
        RunOptions o;
        o.scene = c.scene;
        o.seconds = c.at + 1;
        o.settingsFile = settings;
        o.inputText = std::to_string(c.at) + " tap " + c.button + "\n";
        const std::vector<std::string> lines = traceLines(o);
        const std::string at = timeOf(lines, c.moment, c.at);
        ASSERT_NE(at, "") << "never traced " << c.moment;
        EXPECT_EQ(timeOf(lines, "audio clicksound play"), at);
        EXPECT_EQ(std::count_if(
                      lines.begin(), lines.end(),
                      [](const std::string& l) { return l.ends_with(" audio clicksound play"); }),
                  1);
    }
}

}  // namespace
}  // namespace tw::test
