// The mixer's output with the game's own sounds: the loudest moments of a round stay under full
// scale, and a sound that plays alone comes out sample for sample as it was decoded (its 16-bit
// samples, each value / 32768).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include <tw/asset_source.hpp>
#include "platform/sdl/sound/limiter.hpp"
#include "platform/sdl/sound/mixer.hpp"
#include "platform/sdl/sound/sound_decoder.hpp"

namespace tw::test {
namespace {

using sdl::kMixChannels;
using sdl::PeakLimiter;

constexpr std::size_t kDeviceFrames = 1024;  // what the device asks for at a time

// Every sound of the game, decoded once for all the tests.
const std::map<std::string, std::shared_ptr<const sdl::Sound>>& gameSounds() {
    static const auto sounds = [] {
        std::map<std::string, std::shared_ptr<const sdl::Sound>> s;
        const auto folder = std::filesystem::path(TW_GAME_DATA) / "assets/sounds";
        const auto data = openFolder(folder);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".ogg") {
                const std::string name = entry.path().filename().string();
                s[name] = std::make_shared<const sdl::Sound>(sdl::decodeSound(data->read(name)));
            }
        return s;
    }();
    return sounds;
}

void start(sdl::Mix& mix, int channel, const std::string& clip, float volume = 1,
           bool loop = false) {
    sdl::Voice& v = mix.voices[static_cast<std::size_t>(channel)];
    v.sound = gameSounds().at(clip);
    v.clip = clip;
    v.at = 0;
    v.volume = volume;
    v.loop = loop;
    v.active = true;
}

// `seconds` of the mixer's output, asked for as the device asks.
std::vector<float> play(sdl::Mix& mix, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * sdl::kMixRate);
    std::vector<float> out(frames * kMixChannels);
    for (std::size_t at = 0; at < frames; at += kDeviceFrames)
        mix.render(out.data() + at * kMixChannels, std::min(kDeviceFrames, frames - at));
    return out;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

float peakOf(const sdl::Sound& sound) {
    float peak = 0;
    for (std::size_t f = 0; f < sound.frames(); ++f)
        for (int c = 0; c < kMixChannels; ++c) peak = std::max(peak, std::abs(sound.at(f, c)));
    return peak;
}

// Where the output differs from `sound` times `volume`, played from the first frame: -1 when
// nowhere (the output runs kLatencyFrames behind; a mono sound plays on both channels).
long firstDifference(const std::vector<float>& out, const sdl::Sound& sound, float volume) {
    const std::size_t lag = PeakLimiter::kLatencyFrames;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t frame = i / kMixChannels;
        const int channel = static_cast<int>(i % kMixChannels);
        const float want = frame >= lag && frame - lag < sound.frames()
                               ? sound.at(frame - lag, channel) * volume
                               : 0.0f;
        if (out[i] != want) return static_cast<long>(i);
    }
    return -1;
}

TEST(Mixer, TheLoudestMomentsOfARoundStayUnderFullScale) {
    struct Moment {
        const char* what;
        std::vector<std::string> sounds;  // started on one frame
    };
    std::vector<std::string> everything;
    for (const auto& [clip, sound] : gameSounds())
        if (clip != "music_loop.ogg") everything.push_back(clip);
    ASSERT_LT(everything.size(), static_cast<std::size_t>(sdl::Mix::kChannels));
    const Moment moments[] = {
        // The battery lid shut: the chime and the voice on one frame (scene 9).
        {"the lid's completion", {"task_done.ogg", "excellent.ogg"}},
        // More than any frame of a round starts: every sound of the game at once.
        {"every sound at once", everything},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        sdl::Mix mix;
        start(mix, 0, "music_loop.ogg", 0.45f, true);  // the menu's music plays throughout
        int channel = 1;
        for (const std::string& clip : m.sounds) start(mix, channel++, clip);
        const std::vector<float> out = play(mix, 2.5);
        const float peak = peakOf(out);
        EXPECT_LT(peak, 1.0f);
        EXPECT_LE(peak, PeakLimiter::kCeiling * 1.0001f);
        // Turned down only as far as it must be: the loud moment reaches the ceiling.
        EXPECT_GT(peak, PeakLimiter::kCeiling * 0.98f);
    }
}

TEST(Mixer, ASoundAloneComesOutAsItWasMadeAlsoAfterALoudMoment) {
    for (const auto& [clip, sound] : gameSounds()) {
        SCOPED_TRACE(clip);
        // Each sound peaks under the ceiling, so alone it is never turned down.
        EXPECT_LT(peakOf(*sound), PeakLimiter::kCeiling);
        sdl::Mix mix;
        const float volume = clip == "music_loop.ogg" ? 0.45f : 1.0f;
        start(mix, 5, clip, volume);
        const double seconds = static_cast<double>(sound->frames()) / sdl::kMixRate + 0.1;
        EXPECT_EQ(firstDifference(play(mix, seconds), *sound, volume), -1);
    }
    // Once a loud moment has passed, the gain comes back all the way.
    sdl::Mix mix;
    start(mix, 1, "task_done.ogg");
    start(mix, 2, "excellent.ogg");
    play(mix, 0.5);
    EXPECT_LT(mix.limiter.gain(), 1.0f);
    play(mix, 3.0);  // both have ended, and the release has come back
    EXPECT_EQ(mix.limiter.gain(), 1.0f);
    start(mix, 3, "lid_slide.ogg");  // the delay holds silence: the output starts as it would
    EXPECT_EQ(firstDifference(play(mix, 0.6), *gameSounds().at("lid_slide.ogg"), 1.0f), -1);
}

// A loud moment is turned down smoothly: the gain glides over the look-ahead rather than
// stepping at the loud sample, and the wave keeps its shape (no flat tops).
TEST(Limiter, GlidesDownBeforeAPeakAndKeepsTheWavesShape) {
    PeakLimiter limiter;
    std::vector<float> wave(4 * kDeviceFrames * kMixChannels);
    for (std::size_t f = 0; f < wave.size() / kMixChannels; ++f) {
        const float level = f < 2 * kDeviceFrames ? 0.5f : 1.8f;  // then twice too loud
        const float s = level * std::sin(static_cast<float>(f) * 0.05f);
        wave[f * kMixChannels] = s;
        wave[f * kMixChannels + 1] = -s;
    }
    std::vector<float> out = wave;
    limiter.process(out.data(), out.size() / kMixChannels);
    const std::size_t lag = PeakLimiter::kLatencyFrames;
    float biggestStep = 0;
    for (std::size_t f = lag; f < out.size() / kMixChannels; ++f) {
        const float in = wave[(f - lag) * kMixChannels];
        const float got = out[f * kMixChannels];
        EXPECT_LE(std::abs(got), PeakLimiter::kCeiling * 1.0001f) << "frame " << f;
        EXPECT_EQ(out[f * kMixChannels + 1], -got);  // both channels by the same gain
        if (std::abs(in) > 0.05f) {
            const float gain = got / in;
            EXPECT_GT(gain, 0.0f) << "frame " << f;
            if (f > lag) {
                const float before = wave[(f - lag - 1) * kMixChannels];
                if (std::abs(before) > 0.05f)
                    biggestStep = std::max(biggestStep,
                                           std::abs(gain - out[(f - 1) * kMixChannels] / before));
            }
        }
    }
    // From 1 to about 0.54 over 65 frames: no step of the gain is a large part of that.
    EXPECT_LT(biggestStep, 0.05f);
}

}  // namespace
}  // namespace tw::test
