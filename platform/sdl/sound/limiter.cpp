#include "platform/sdl/sound/limiter.hpp"

#include <algorithm>
#include <cmath>

namespace tw::sdl {

namespace {
// Closer to full gain than this (-0.00001 dB) is full gain: the release never quite arrives by
// itself, and a single sound should come out exactly as it went in once the loud moment has passed.
constexpr float kNearlyFull = 1e-6f;
}  // namespace

PeakLimiter::PeakLimiter()
    : rise_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(kMixRate)))) {
    smoothed_.fill(1.0f);
}

void PeakLimiter::process(float* samples, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * kMixChannels;
        const std::size_t n = frame_++;
        // The gain this frame needs.
        float peak = 0;
        for (int c = 0; c < kMixChannels; ++c) peak = std::max(peak, std::abs(frame[c]));
        const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
        // The least gain needed in the window of the last kWindow frames.
        if (minSize_ > 0 && minAt_[minFront_] + kWindow <= n) {  // left the window
            minFront_ = (minFront_ + 1) % kWindow;
            --minSize_;
        }
        while (minSize_ > 0 && minGain_[(minFront_ + minSize_ - 1) % kWindow] >= need) --minSize_;
        minAt_[(minFront_ + minSize_) % kWindow] = n;
        minGain_[(minFront_ + minSize_) % kWindow] = need;
        ++minSize_;
        const float least = minGain_[minFront_];
        // Down at once, up again slowly; each released gain is at most the least needed. Kept
        // as the distance to full gain, which float holds finely enough to come all the way back.
        const float wanted = 1.0f - least;
        below_ = wanted > below_ ? wanted : wanted + (below_ - wanted) * (1.0f - rise_);
        if (below_ < kNearlyFull) below_ = 0;
        const float released = 1.0f - below_;
        // Averaged over the window: the gain of the frame that leaves the delay now, which
        // every gain in the window was at most.
        float& slot = smoothed_[n % kWindow];
        if (slot < 1.0f) --lowered_;
        if (released < 1.0f) ++lowered_;
        sum_ += static_cast<double>(released) - static_cast<double>(slot);
        slot = released;
        if (lowered_ == 0) sum_ = static_cast<double>(kWindow);  // no rounding left over
        lastGain_ = lowered_ == 0 ? 1.0 : sum_ / static_cast<double>(kWindow);
        // In goes this frame, out comes the one kLatencyFrames before it.
        float* in = delay_.data() + (n % kWindow) * kMixChannels;
        const float* out = delay_.data() + ((n + 1) % kWindow) * kMixChannels;
        for (int c = 0; c < kMixChannels; ++c) in[c] = frame[c];
        const auto gain = static_cast<float>(lastGain_);
        for (int c = 0; c < kMixChannels; ++c) frame[c] = out[c] * gain;
    }
}

}  // namespace tw::sdl
