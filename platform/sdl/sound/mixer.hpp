#pragma once
// The mixer: the sounds playing on its channels added up into what the device plays, under the
// master volume, and kept under full scale by the limiter. It runs on SDL's audio thread;
// Audio (audio.hpp) sets its channels from the game's thread under the device's lock.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/sound/limiter.hpp"
#include "platform/sdl/sound/sound_decoder.hpp"

namespace tw::sdl {

struct Voice {
    std::shared_ptr<const Sound> sound;   // a short sound
    std::unique_ptr<SoundStream> stream;  // the music
    // Set playing before the device opened: neither is decoded yet.
    std::string clip;
    std::size_t at = 0;
    float volume = 1;
    bool loop = false;
    bool active = false;
};

struct Mix {
    static constexpr int kChannels = 32;
    std::array<Voice, kChannels> voices;
    float master = 1;
    bool muted = false;
    std::string streamFailure;  // set on the audio thread, reported on the game's
    PeakLimiter limiter;
    // Every frame written so far, muted or not: how much the device has taken from the mixer.
    // Only the audio thread adds to it; any thread may read it (diagnostics, and a test that
    // must know the device went on, or that it took nothing while held).
    std::atomic<std::uint64_t> framesMixed{0};

    // Writes the next `frames` interleaved stereo frames of the sum; a sound that has played
    // out (and does not loop) leaves its channel.
    void render(float* out, std::size_t frames);
};

}  // namespace tw::sdl
