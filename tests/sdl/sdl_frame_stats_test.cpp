// --stats: the figures anyone can repeat come out of the frame times as recorded.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "platform/sdl/frame_stats.hpp"

namespace tw::sdl {
namespace {

using Clock = FrameStats::Clock;
using std::chrono::microseconds;

// Feeds frames of the given lengths (ms) back to back; `loads[i]` is the scene frame i loaded.
FrameStats run(const std::vector<double>& ms, const std::map<std::size_t, int>& loads = {}) {
    const Clock::time_point t0{};
    FrameStats stats(t0);
    Clock::time_point at = t0 + microseconds(100000);
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const auto end = at + microseconds(static_cast<long>(ms[i] * 1000));
        const auto it = loads.find(i);
        stats.frame(at, at + (end - at) / 2, end, it == loads.end() ? -1 : it->second);
        at = end;
    }
    return stats;
}

TEST(FrameStats, MedianPercentileAndLongestByNearestRank) {
    std::vector<double> ms(200, 16.0);
    ms[10] = 40;  // the longest, frame 11
    ms[50] = 30;  // with ms[10], the top 1%: the 99th percentile is the next one down
    ms[120] = 20;
    for (std::size_t i = 130; i < 190; ++i) ms[i] = 17;
    const auto s = run(ms).summary();
    EXPECT_EQ(s.frames, 200);
    EXPECT_DOUBLE_EQ(s.longestMs, 40);
    EXPECT_EQ(s.longestAt, 11);
    EXPECT_DOUBLE_EQ(s.p99Ms, 20);
    EXPECT_DOUBLE_EQ(s.medianMs, 16);

    const auto one = run({25.0}).summary();
    EXPECT_DOUBLE_EQ(one.medianMs, 25);
    EXPECT_DOUBLE_EQ(one.p99Ms, 25);
    EXPECT_EQ(run({}).summary().frames, 0);
}

TEST(FrameStats, EachSceneChangeKeepsTheLongerOfItsFrameAndTheNext) {
    // Scene 0 boots on frame 1; scene 1 loads on frame 4 and its next frame is the long one;
    // scene 2 loads on frame 7, back to back with scene 3 on frame 8.
    const auto stats = run({30, 10, 50, 12, 21, 9, 14, 18, 11}, {{0, 0}, {3, 1}, {6, 2}, {7, 3}});
    const auto& changes = stats.sceneChanges();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].scene, 0);
    EXPECT_DOUBLE_EQ(changes[0].longestMs, 30);  // frame 2 (10 ms) does not raise it
    EXPECT_EQ(changes[1].frame, 4);
    EXPECT_DOUBLE_EQ(changes[1].longestMs, 21);  // 50 ms came before the load: not counted
    EXPECT_DOUBLE_EQ(changes[1].longestWorkMs, 10.5);
    EXPECT_DOUBLE_EQ(changes[2].longestMs, 14);  // the next frame loaded scene 3 itself
    EXPECT_DOUBLE_EQ(changes[3].longestMs, 18);
    EXPECT_NEAR(changes[1].atMs, 100 + 30 + 10 + 50, 1e-6);

    std::ostringstream out;
    stats.print(out);
    EXPECT_NE(out.str().find("scene change to 1 at 190 ms (frame 4): longest frame 21 ms"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("longest frame at a scene change: 30 ms"), std::string::npos);
    EXPECT_NE(out.str().find("longest: 50 ms (frame 3)"), std::string::npos);
}

TEST(FrameStats, MemoryIsReadOnLinux) {
    const MemoryUse m = memoryUse();
    EXPECT_GT(m.rssKiB, 0);
    EXPECT_GE(m.peakKiB, m.rssKiB);
}

}  // namespace
}  // namespace tw::sdl
