#include "platform/sdl/sound/mixer.hpp"

#include <algorithm>
#include <exception>
#include <vector>

namespace tw::sdl {

namespace {

// A little under a second of frames: more than any device asks for in one call.
constexpr std::size_t kScratchFrames = 1 << 15;

// Adds the voice's next `frames` frames into `out`, times `gain`.
void addVoice(Voice& v, float* out, std::size_t frames, float gain, std::string& failure) {
    std::size_t done = 0;
    if (v.stream) {
        static thread_local std::vector<float> scratch(kScratchFrames * kMixChannels);
        bool rewound = false;
        while (done < frames) {
            std::size_t got = 0;
            try {
                got = v.stream->read(scratch.data() + done * kMixChannels, frames - done);
            } catch (const std::exception& e) {
                failure = e.what();
                v.active = false;
                break;
            }
            done += got;
            if (done == frames) break;
            // The end of the stream: once more from the top, or it has ended.
            if (!v.loop || (rewound && got == 0)) {
                v.active = false;
                break;
            }
            v.stream->rewind();
            rewound = true;
        }
        for (std::size_t i = 0; i < done * kMixChannels; ++i) out[i] += scratch[i] * gain;
        return;
    }
    const std::vector<float>& s = v.sound->samples;
    while (done < frames) {
        const std::size_t n = std::min(frames - done, v.sound->frames() - v.at);
        const float* from = s.data() + v.at * kMixChannels;
        float* to = out + done * kMixChannels;
        for (std::size_t i = 0; i < n * kMixChannels; ++i) to[i] += from[i] * gain;
        done += n;
        v.at += n;
        if (v.at < v.sound->frames()) continue;
        v.at = 0;
        if (!v.loop) {
            v.active = false;
            break;
        }
    }
}

}  // namespace

void Mix::render(float* out, std::size_t frames) {
    std::fill(out, out + frames * kMixChannels, 0.0f);
    const float gain = muted ? 0.0f : master;
    for (std::size_t at = 0; at < frames; at += kScratchFrames) {
        const std::size_t n = std::min(kScratchFrames, frames - at);
        float* part = out + at * kMixChannels;
        for (Voice& v : voices)
            if (v.active && (v.sound || v.stream))
                addVoice(v, part, n, v.volume * gain, streamFailure);
        limiter.process(part, n);
    }
    // What the limiter lets through is under full scale already; a clamp only makes sure.
    for (std::size_t i = 0; i < frames * kMixChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace tw::sdl
