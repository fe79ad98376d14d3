/*
 * Keeps running maxima of frame times instead of a list, so memory stays constant however long the
 * run. Each frame is measured twice: up to the present for the work, and through it for the whole
 * time. print reports what has been gathered so far.
 */
#include "platform/sdl/frame_stats.hpp"

#include <algorithm>
#include <ostream>

namespace tw::sdl {

void FrameStats::frame(Clock::time_point begin, Clock::time_point drawn,
                       Clock::time_point presented, bool loadedScene) {
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const double took = ms(presented - begin);
    // Negative means not yet shown, so only the first frame sets this; print shows -1 if there was
    // none.
    if (firstShownMs_ < 0) firstShownMs_ = ms(presented - started_);
    ++frames_;
    // Strictly greater, so the earliest of equal frames keeps its number, counted from 1.
    if (took > longestMs_) {
        longestMs_ = took;
        longestAt_ = frames_;
    }
    const double work = ms(drawn - begin);
    longestWorkMs_ = std::max(longestWorkMs_, work);
    // The frame after a load counts too, so a cost that only shows up there is not missed.
    if (loadedScene || lastLoaded_) {
        longestLoadMs_ = std::max(longestLoadMs_, took);
        longestLoadWorkMs_ = std::max(longestLoadWorkMs_, work);
    }
    lastLoaded_ = loadedScene;
}

void FrameStats::windowShown(Clock::time_point presented) {
    if (windowShownMs_ < 0)
        windowShownMs_ = std::chrono::duration<double, std::milli>(presented - started_).count();
}

void FrameStats::print(std::ostream& out) const {
    out << "frames: " << frames_ << "\nwindow shown: " << windowShownMs_
        << " ms after start\nfirst scene frame shown: " << firstShownMs_
        << " ms after start\nlongest frame: " << longestMs_ << " ms (frame " << longestAt_
        << ")\nlongest frame at a scene change: " << longestLoadMs_
        << " ms\nlongest work of a frame (before the wait for the display): " << longestWorkMs_
        << " ms, at a scene change: " << longestLoadWorkMs_ << " ms\n";
}

}  // namespace tw::sdl
