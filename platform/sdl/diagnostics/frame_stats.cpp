/*
 * Collects the timings of each frame and turns them into a summary and a printed report. frame()
 * must be called once per frame in order, because frame numbers come from the length of frameMs_
 * and each interval from the previous present. A frame that loads a scene opens a SceneChange,
 * which later frames widen until one is drawn whole. summary() works on sorted copies, leaving the
 * recorded order intact for finding where the longest values fell.
 */
#include "platform/sdl/diagnostics/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>

namespace tw::sdl {

namespace {

double msBetween(FrameStats::Clock::time_point a, FrameStats::Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The nearest-rank percentile of sorted values: the smallest value that at least p% of them
// do not exceed.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // For 10 values, p = 99 gives ceil(9.9) = rank 10, index 9, and p = 50 gives rank 5, index 4.
    // The clamp keeps rank 0 from wrapping below the first element.
    const auto rank =
        static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

void FrameStats::frame(Clock::time_point begin, Clock::time_point drawn,
                       Clock::time_point presented, int loadedScene, bool whole) {
    const double took = msBetween(begin, presented);
    const double work = msBetween(begin, drawn);
    // The first frame has no earlier present: its interval counts as 0 here and is left out of
    // intervalMs_, so it does not pull the median down.
    const double interval = lastPresent_ ? msBetween(*lastPresent_, presented) : 0;
    if (lastPresent_) intervalMs_.push_back(interval);
    lastPresent_ = presented;
    if (firstShownMs_ < 0) firstShownMs_ = msBetween(started_, presented);
    if (firstWholeMs_ < 0 && whole) firstWholeMs_ = msBetween(started_, presented);
    frameMs_.push_back(took);
    longestWorkMs_ = std::max(longestWorkMs_, work);
    // A scene change lasts until its scene is drawn whole: the frames drawn from stand-ins
    // while the rest of its pictures come are part of it (the frame after the load at least).
    if (loadedScene >= 0) {
        // frameMs_ already holds this frame, so its size is the 1-based frame number. The 0 is
        // wholeAt, left unset even if this frame is whole, because the return skips the code that
        // fills it.
        changes_.push_back({loadedScene, static_cast<long>(frameMs_.size()),
                            msBetween(started_, begin), 0, took, work, interval, interval});
        changing_ = true;
        changedAt_ = begin;
        return;
    }
    // Separate from changing_: the early window runs 3000 ms from the loading frame's start, even
    // if the scene was whole sooner. It follows the latest change only.
    if (!changes_.empty() && msBetween(changedAt_, presented) <= kEarlySeconds * 1000) {
        SceneChange& c = changes_.back();
        c.earlyIntervalMs = std::max(c.earlyIntervalMs, interval);
    }
    if (changing_) {
        SceneChange& c = changes_.back();
        c.longestMs = std::max(c.longestMs, took);
        c.longestWorkMs = std::max(c.longestWorkMs, work);
        c.longestIntervalMs = std::max(c.longestIntervalMs, interval);
        if (whole) c.wholeAt = static_cast<long>(frameMs_.size());
        changing_ = !whole;
    }
}

void FrameStats::windowShown(Clock::time_point presented) {
    if (windowShownMs_ < 0) windowShownMs_ = msBetween(started_, presented);
}

FrameStats::Summary FrameStats::summary() const {
    Summary s;
    s.frames = static_cast<long>(frameMs_.size());
    if (frameMs_.empty()) return s;
    const auto longest = std::max_element(frameMs_.begin(), frameMs_.end());
    s.longestMs = *longest;
    s.longestAt = static_cast<long>(longest - frameMs_.begin()) + 1;
    std::vector<double> sorted = frameMs_;
    std::sort(sorted.begin(), sorted.end());
    s.medianMs = percentile(sorted, 50);
    s.p99Ms = percentile(sorted, 99);
    // A single frame has no interval, so those fields keep their zeros.
    if (intervalMs_.empty()) return s;
    const auto gap = std::max_element(intervalMs_.begin(), intervalMs_.end());
    s.intervalLongestMs = *gap;
    // Index 0 is the gap between the presents of frames 1 and 2, so the frame that ended a gap is
    // its index plus 2.
    s.intervalLongestAt = static_cast<long>(gap - intervalMs_.begin()) + 2;
    sorted = intervalMs_;
    std::sort(sorted.begin(), sorted.end());
    s.intervalMedianMs = percentile(sorted, 50);
    s.intervalP99Ms = percentile(sorted, 99);
    return s;
}

void FrameStats::print(std::ostream& out) const {
    const Summary s = summary();
    out << "frames: " << s.frames << "\nwindow shown: " << windowShownMs_
        << " ms after start\nfirst scene frame shown: " << firstShownMs_ << " ms after start\n";
    // Negative means no whole frame was ever recorded.
    if (firstWholeMs_ >= 0)
        out << "first full-resolution frame: " << firstWholeMs_ << " ms after start\n";
    else
        out << "first full-resolution frame: none (every frame drew a stand-in)\n";
    out << "frame median: " << s.medianMs << " ms, 99th percentile: " << s.p99Ms
        << " ms, longest: " << s.longestMs << " ms (frame " << s.longestAt << ")\n"
        << "present to present: median " << s.intervalMedianMs
        << " ms, 99th percentile: " << s.intervalP99Ms << " ms, longest: " << s.intervalLongestMs
        << " ms (up to frame " << s.intervalLongestAt << ")\n"
        << "longest work of a frame (before the wait for the display): " << longestWorkMs_
        << " ms\n";
    double longestChange = 0, longestChangeInterval = 0;
    for (const SceneChange& c : changes_) {
        out << "scene change to " << c.scene << " at " << std::lround(c.atMs) << " ms (frame "
            << c.frame << ", ";
        if (c.wholeAt > 0)
            out << "whole from frame " << c.wholeAt;
        else
            out << "not whole by the end";
        out << "): longest frame " << c.longestMs << " ms, work " << c.longestWorkMs
            << " ms, present to present " << c.longestIntervalMs << " ms; in its first "
            << kEarlySeconds << " s " << c.earlyIntervalMs << " ms\n";
        longestChange = std::max(longestChange, c.longestMs);
        longestChangeInterval = std::max(longestChangeInterval, c.longestIntervalMs);
    }
    out << "longest frame at a scene change: " << longestChange << " ms\n"
        << "longest present to present at a scene change: " << longestChangeInterval << " ms\n";
    const MemoryUse m = memoryUse();
    out << "memory: " << static_cast<double>(m.rssKiB) / 1024 << " MiB resident, peak "
        << static_cast<double>(m.peakKiB) / 1024 << " MiB\n";
}

// Reads Linux's process status file. Where it cannot be opened the loop does not run and both
// values stay 0.
MemoryUse memoryUse() {
    MemoryUse m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        auto field = [&](const char* name, long& to) {
            // The name must start the line. std::stol skips the padding and stops at the unit, so
            // "VmRSS:  20480 kB" yields 20480.
            if (line.rfind(name, 0) == 0) to = std::stol(line.substr(std::string(name).size()));
        };
        field("VmRSS:", m.rssKiB);
        field("VmHWM:", m.peakKiB);
    }
    return m;
}

}  // namespace tw::sdl
