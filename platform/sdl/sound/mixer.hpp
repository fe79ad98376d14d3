#pragma once
// The mixer: the sounds playing on its channels added up into what the device plays, under the
// master volume, and kept under full scale by the limiter. It runs on SDL's audio thread;
// Audio (audio.hpp) sets its channels from the game's thread under the device's lock.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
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
    // Set playing: the device has mixed it since (beforeRender), from the audio thread.
    bool begun = false;
    // A sound played once that the device begins only after this (Mix::clock, ms) is not heard.
    std::uint64_t unheardAfter = std::numeric_limits<std::uint64_t>::max();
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

    // What may keep a sound waiting for a device that plays nothing (the page's audio before
    // the first touch, a paused or stalled device): a sound played once that waits longer is not
    // heard, because it belonged to a moment that has gone. Four of the device's buffers (1024
    // frames, 21-23 ms), so that no device that plays is taken for one that does not, and about
    // as late as a tap's answer still sounds like its answer.
    static constexpr std::uint64_t kGraceMs = 100;
    std::uint64_t (*clock)() = nullptr;  // milliseconds, read on either thread
    std::uint64_t lastMixed = 0;         // when the device last asked for sound
    bool mixedYet = false;
    int begun = 0;    // the voices the device has begun
    int unheard = 0;  // the sounds played once that it came to too late
    // Whether the device asked for sound within the grace before `now`.
    bool mixesAt(std::uint64_t now) const { return mixedYet && now <= lastMixed + kGraceMs; }
    // Called by the device before each render: the voices set playing since the last call are
    // begun, but a sound played once whose time has passed leaves its channel unheard.
    void beforeRender(std::uint64_t now);

    // Writes the next `frames` interleaved stereo frames of the sum; a sound that has played
    // out (and does not loop) leaves its channel.
    void render(float* out, std::size_t frames);
};

}  // namespace tw::sdl
