#pragma once
// Frame timings of a windowed run, for measuring: when the first frame was shown, the longest
// frame, and the longest frame among those that loaded a scene or followed a load.
#include <chrono>
#include <iosfwd>

namespace tw::sdl {

class FrameStats {
  public:
    using Clock = std::chrono::steady_clock;
    explicit FrameStats(Clock::time_point started) : started_(started) {}
    // One frame: from the top of the loop, its work done when `drawn` (before the present,
    // which waits for the display), on screen at `presented`.
    void frame(Clock::time_point begin, Clock::time_point drawn, Clock::time_point presented,
               bool loadedScene);
    // The window's first picture (the plain colour shown before the art is ready).
    void windowShown(Clock::time_point presented);
    void print(std::ostream& out) const;

  private:
    Clock::time_point started_;
    double windowShownMs_ = -1, firstShownMs_ = -1, longestMs_ = 0, longestLoadMs_ = 0;
    double longestWorkMs_ = 0, longestLoadWorkMs_ = 0;
    long frames_ = 0, longestAt_ = 0;
    bool lastLoaded_ = false;
};

}  // namespace tw::sdl
