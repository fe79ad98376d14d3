#include "platform/sdl/sound/mixer.hpp"

#include <algorithm>
#include <cstdint>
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
    const Sound& s = *v.sound;
    // Each 16-bit sample counts value / 32768 (Sound::at), times the gain: the same float
    // products as s.at(f, c) * gain, scaling by a power of two being exact.
    const float scaled = gain * Sound::kScale;
    while (done < frames) {
        const std::size_t n = std::min(frames - done, s.frames() - v.at);
        float* to = out + done * kMixChannels;
        if (s.channels == 1) {
            const std::int16_t* from = s.samples.data() + v.at;
            for (std::size_t f = 0; f < n; ++f) {
                const float x = static_cast<float>(from[f]) * scaled;
                to[f * kMixChannels] += x;
                to[f * kMixChannels + 1] += x;
            }
        } else {
            const std::int16_t* from = s.samples.data() + v.at * kMixChannels;
            for (std::size_t i = 0; i < n * kMixChannels; ++i)
                to[i] += static_cast<float>(from[i]) * scaled;
        }
        done += n;
        v.at += n;
        if (v.at < s.frames()) continue;
        v.at = 0;
        if (!v.loop) {
            v.active = false;
            break;
        }
    }
}

}  // namespace

void Mix::beforeRender(std::uint64_t now) {
    lastMixed = now;
    mixedYet = true;
    for (Voice& v : voices) {
        if (!v.active || v.begun || !(v.sound || v.stream)) continue;
        if (now > v.unheardAfter) {
            v.active = false;
            ++unheard;
            continue;
        }
        v.begun = true;
        ++begun;
    }
}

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
    framesMixed.fetch_add(frames, std::memory_order_release);
}

}  // namespace tw::sdl
