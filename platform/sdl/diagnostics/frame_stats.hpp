#pragma once
// Frame timings of a windowed run, for measuring (--stats): when the window, the first scene
// frame and the first frame with no stand-in in it were shown, the median, 99th percentile and
// longest frame, the same of the intervals from one present to the next (what the player sees:
// the wait for the display included), the longest frame and interval at each scene change
// (from the frame that loaded the scene until the scene is drawn whole, the frame after it at
// least), the longest interval in each scene's first seconds, and the memory held.
#include <chrono>
#include <iosfwd>
#include <optional>
#include <vector>

namespace tw::sdl {

class FrameStats {
  public:
    using Clock = std::chrono::steady_clock;
    explicit FrameStats(Clock::time_point started) : started_(started) {}
    // One frame: from the top of the loop, its work done when `drawn` (before the present,
    // which waits for the display), on screen at `presented`. `loadedScene` is the index of the
    // scene the frame loaded, or -1. `whole`: it drew the scene with every picture at its own
    // size (no stand-in).
    void frame(Clock::time_point begin, Clock::time_point drawn, Clock::time_point presented,
               int loadedScene, bool whole = true);
    // The window's first picture (the plain colour shown before the art is ready).
    void windowShown(Clock::time_point presented);
    void print(std::ostream& out) const;

    struct Summary {
        long frames = 0;
        double medianMs = 0, p99Ms = 0, longestMs = 0;
        long longestAt = 0;  // 1-based frame number
        // From each frame's present to the next one's (none before the first frame).
        double intervalMedianMs = 0, intervalP99Ms = 0, intervalLongestMs = 0;
        long intervalLongestAt = 0;  // the frame whose present ended it
    };
    Summary summary() const;
    // When the first frame with no stand-in in it was shown, after start; -1 before.
    double firstWholeMs() const { return firstWholeMs_; }
    struct SceneChange {
        int scene = -1;
        long frame = 0;        // the frame that loaded it
        double atMs = 0;       // after start, when that frame began
        long wholeAt = 0;      // the first frame after it drawn whole (0: none)
        double longestMs = 0;  // of that frame up to that one
        double longestWorkMs = 0;
        double longestIntervalMs = 0;  // up to the presents of those frames
        // The longest present to present of the scene's first kEarlySeconds (from the start of
        // the frame that loaded it), whole or not: what a moment of the scene's start costs.
        double earlyIntervalMs = 0;
    };
    static constexpr double kEarlySeconds = 3;
    const std::vector<SceneChange>& sceneChanges() const { return changes_; }

  private:
    Clock::time_point started_;
    double windowShownMs_ = -1, firstShownMs_ = -1, firstWholeMs_ = -1, longestWorkMs_ = 0;
    std::vector<double> frameMs_;
    std::vector<double> intervalMs_;  // intervalMs_[i] ends at frame i + 2's present
    std::optional<Clock::time_point> lastPresent_;
    std::vector<SceneChange> changes_;
    bool changing_ = false;        // the last scene change is still counting frames
    Clock::time_point changedAt_;  // when the frame that loaded the last scene began
};

// The process's resident memory now and at its peak, in KiB (0 where the system does not say).
struct MemoryUse {
    long rssKiB = 0, peakKiB = 0;
};
MemoryUse memoryUse();

}  // namespace tw::sdl
