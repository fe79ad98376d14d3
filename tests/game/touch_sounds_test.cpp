// Every touch is answered at once: the built-in player plays each scene, and each of these
// moments traces its sound on the same frame (a tap is taken when its button switches off).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/headless/headless_runner.hpp"

namespace tw::test {
namespace {

// Trace lines of one scene's run, without the ones of the scenes after it.
std::vector<std::string> traceOf(int scene, double seconds) {
    RunOptions o;
    o.scene = scene;
    o.seconds = seconds;
    o.traceFile = "-";
    o.autoplay = true;
    o.dataDir = TW_GAME_DATA;
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(o, out, err), 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    int now = -1;
    for (std::string line; std::getline(in, line);) {
        const auto space = line.find(' ');
        if (line.compare(space + 1, 6, "scene ") == 0) now = std::stoi(line.substr(space + 7));
        if (now == scene) lines.push_back(line);
    }
    return lines;
}

// The time stamp of the first line whose details are `event`, or "" when there is none.
std::string timeOf(const std::vector<std::string>& lines, const std::string& event) {
    for (const std::string& line : lines)
        if (line.substr(line.find(' ') + 1) == event) return line.substr(0, line.find(' '));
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

}  // namespace
}  // namespace tw::test
