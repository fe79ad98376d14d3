#pragma once
// Keeps the mixed sound under full scale. Each sound of the game peaks under kCeiling by itself,
// but two loud cues that start together add up to nearly twice that, which a clamp turns into a
// flat-topped, crackling wave. The limiter turns the whole mix down instead, only while the sum
// would pass kCeiling, and back up over kReleaseSeconds: a single sound passes sample for sample,
// kLatencyFrames later.
//
// It looks ahead: the gain each frame needs is known kLatencyFrames before the frame is played,
// and the gain glides down to it over that time (the least of the gains needed in the window,
// averaged over the window, so it never stands above any of them), so the wave keeps its shape
// and nothing is cut.
#include <array>
#include <cstddef>

#include "platform/sdl/sound/sound_decoder.hpp"

namespace tw::sdl {

class PeakLimiter {
  public:
    static constexpr float kCeiling = 0.966f;          // -0.3 dBFS
    static constexpr std::size_t kLatencyFrames = 64;  // 1.5 ms at the mixing rate
    static constexpr float kReleaseSeconds = 0.15f;    // the time constant back to full gain

    PeakLimiter();
    // Limits `frames` interleaved stereo frames in place; what comes out is what went in
    // kLatencyFrames earlier (silence at first).
    void process(float* samples, std::size_t frames);
    // The gain of the last frame given out: 1 when the limiter lets the sound through.
    float gain() const { return static_cast<float>(lastGain_); }

  private:
    static constexpr std::size_t kWindow = kLatencyFrames + 1;
    // The frames waiting to be played, and the gains of the window.
    std::array<float, kWindow * kMixChannels> delay_{};
    std::array<float, kWindow> smoothed_{};  // the released gains being averaged
    // The least gain needed in the window: a queue of (frame, gain), rising from front to back.
    std::array<std::size_t, kWindow> minAt_{};
    std::array<float, kWindow> minGain_{};
    std::size_t minFront_ = 0, minSize_ = 0;
    std::size_t frame_ = 0;  // frames taken in so far
    float below_ = 0;        // 1 - the least gain, let rise again over kReleaseSeconds
    double sum_ = static_cast<double>(kWindow);  // of smoothed_
    std::size_t lowered_ = 0;  // gains under 1 in smoothed_: none, and the sound passes as it is
    double lastGain_ = 1;
    float rise_;  // the share of the way back to full gain made up per frame
};

}  // namespace tw::sdl
