// --stats: the figures anyone can repeat come out of the frame times as recorded.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "platform/sdl/diagnostics/frame_stats.hpp"

namespace tw::sdl {
namespace {

using Clock = FrameStats::Clock;
using std::chrono::microseconds;

// Feeds frames of the given lengths (ms) back to back; `loads[i]` is the scene frame i loaded;
// after frame i's present the loop waits `waits[i]` ms (for the display) before the next; the
// frames in `standIns` drew a stand-in.
FrameStats run(const std::vector<double>& ms, const std::map<std::size_t, int>& loads = {},
               const std::map<std::size_t, double>& waits = {},
               const std::set<std::size_t>& standIns = {}) {
    const Clock::time_point t0{};
    FrameStats stats(t0);
    Clock::time_point at = t0 + microseconds(100000);
    for (std::size_t i = 0; i < ms.size(); ++i) {
        const auto end = at + microseconds(static_cast<long>(ms[i] * 1000));
        const auto it = loads.find(i);
        stats.frame(at, at + (end - at) / 2, end, it == loads.end() ? -1 : it->second,
                    standIns.count(i) == 0);
        const auto wait = waits.find(i);
        at = end + microseconds(wait == waits.end() ? 0 : static_cast<long>(wait->second * 1000));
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
    EXPECT_NE(out.str().find("scene change to 1 at 190 ms (frame 4, whole from frame 5): longest "
                             "frame 21 ms"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("longest frame at a scene change: 30 ms"), std::string::npos);
    EXPECT_NE(out.str().find("longest: 50 ms (frame 3)"), std::string::npos);
}

// The frames' own times leave out the wait for the display after each present: presents 16.75
// ms apart showed as 8.4 ms frames. The intervals between presents are what the player sees.
TEST(FrameStats, IntervalsRunFromPresentToPresentWaitsIncluded) {
    std::vector<double> ms(200, 8);
    std::map<std::size_t, double> waits;
    for (std::size_t i = 0; i < ms.size(); ++i) waits[i] = 8.75;
    waits[59] = 42;  // the wait after frame 60: the interval up to frame 61 is 50 ms
    ms[79] = 30;     // a long frame, and so a long interval up to frame 80
    const FrameStats stats = run(ms, {{0, 0}, {59, 5}}, waits);
    const auto s = stats.summary();
    EXPECT_DOUBLE_EQ(s.medianMs, 8);
    EXPECT_DOUBLE_EQ(s.longestMs, 30);
    EXPECT_DOUBLE_EQ(s.intervalMedianMs, 16.75);
    EXPECT_DOUBLE_EQ(s.intervalP99Ms, 38.75);  // 199 intervals: the second longest
    EXPECT_DOUBLE_EQ(s.intervalLongestMs, 50);
    EXPECT_EQ(s.intervalLongestAt, 61);
    // Scene 5 loaded on frame 60; the frame after it came 50 ms after its present.
    const auto& change = stats.sceneChanges().at(1);
    EXPECT_DOUBLE_EQ(change.longestMs, 8);
    EXPECT_DOUBLE_EQ(change.longestIntervalMs, 50);
    EXPECT_DOUBLE_EQ(stats.sceneChanges().at(0).longestIntervalMs, 16.75);  // none before frame 1

    std::ostringstream out;
    stats.print(out);
    for (const char* line :
         {"present to present: median 16.75 ms, 99th percentile: 38.75 ms, longest: 50 ms (up to "
          "frame 61)\n",
          "(frame 60, whole from frame 61): longest frame 8 ms, work 4 ms, present to present 50 "
          "ms; in its first 3 s 50 ms\n",
          "longest present to present at a scene change: 50 ms\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
}

// A scene change lasts until the scene is drawn whole: a 50 ms interval three frames after the
// loading scene came, while its backdrop was still drawn from its stand-in, was missed when only
// the frame after the load counted. The first frame with no stand-in is printed on its own line.
TEST(FrameStats, ASceneChangeCountsItsFramesUntilTheSceneIsWhole) {
    std::vector<double> ms(12, 10);
    ms[4] = 30;  // the third frame after scene 1 loaded on frame 2: still drawing a stand-in
    ms[7] = 40;  // after it was whole: not part of the change
    std::map<std::size_t, double> waits;
    waits[3] = 15;  // the interval up to frame 5 is 45 ms
    const FrameStats stats = run(ms, {{0, 0}, {1, 1}}, waits, {0, 1, 2, 3, 4, 9});
    const auto& changes = stats.sceneChanges();
    ASSERT_EQ(changes.size(), 2u);
    // Scene 0 is left on frame 2 before it was ever whole.
    EXPECT_EQ(changes[0].wholeAt, 0);
    EXPECT_EQ(changes[1].wholeAt, 6);
    EXPECT_DOUBLE_EQ(changes[1].longestMs, 30);
    EXPECT_DOUBLE_EQ(changes[1].longestIntervalMs, 45);
    // Frame 6 was the first whole one: 100 ms before frame 1, then frames of 10, 10, 10, 10 + 15
    // waited, 30 and 10 ms.
    EXPECT_DOUBLE_EQ(stats.firstWholeMs(), 100 + 10 * 4 + 15 + 30 + 10);
    std::ostringstream out;
    stats.print(out);
    for (const char* line :
         {"first full-resolution frame: 195 ms after start\n",
          "scene change to 0 at 100 ms (frame 1, not whole by the end): longest frame 10 ms",
          "scene change to 1 at 110 ms (frame 2, whole from frame 6): longest frame 30 ms, work "
          "15 ms, present to present 45 ms; in its first 3 s 45 ms\n"})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();

    // A run that never drew without a stand-in says so.
    std::ostringstream never;
    run({10, 10}, {{0, 0}}, {}, {0, 1}).print(never);
    EXPECT_NE(never.str().find("first full-resolution frame: none"), std::string::npos)
        << never.str();
}

// A long frame a second into a scene, long after it was whole, is no scene change's, but it is
// what the scene's start shows a child: each change keeps the longest interval of the scene's
// first three seconds, and one later on is not counted.
TEST(FrameStats, EachSceneKeepsTheLongestIntervalOfItsFirstSeconds) {
    std::vector<double> ms(400, 10);
    std::map<std::size_t, double> waits;
    waits[99] = 60;   // up to frame 101, a second into scene 1: 70 ms
    waits[349] = 90;  // up to frame 351, 3.5 s in: 100 ms, not counted
    waits[379] = 20;  // up to frame 381, in scene 2's first second: 30 ms
    const FrameStats stats = run(ms, {{0, 0}, {1, 1}, {370, 2}}, waits);
    const auto& changes = stats.sceneChanges();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_DOUBLE_EQ(changes[0].earlyIntervalMs, 0);  // left on frame 2, with no interval before
    EXPECT_DOUBLE_EQ(changes[1].earlyIntervalMs, 70);
    EXPECT_DOUBLE_EQ(changes[1].longestIntervalMs, 10);  // whole from its next frame on
    EXPECT_DOUBLE_EQ(changes[2].earlyIntervalMs, 30);
    EXPECT_DOUBLE_EQ(stats.summary().intervalLongestMs, 100);
    std::ostringstream out;
    stats.print(out);
    EXPECT_NE(out.str().find("present to present 10 ms; in its first 3 s 70 ms\n"),
              std::string::npos)
        << out.str();
}

TEST(FrameStats, MemoryIsReadOnLinux) {
    const MemoryUse m = memoryUse();
    EXPECT_GT(m.rssKiB, 0);
    EXPECT_GE(m.peakKiB, m.rssKiB);
}

}  // namespace
}  // namespace tw::sdl
