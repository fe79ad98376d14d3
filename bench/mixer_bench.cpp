// The cost of the mixer's work for one call of the device (1024 frames): the limiter alone,
// and four short sounds added up through it, against adding them up alone (the floor).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/sound/limiter.hpp"
#include "platform/sdl/sound/mixer.hpp"

namespace {

using namespace tw::sdl;

constexpr std::size_t kFrames = 1024;

// A second of a loud tone, so that four of them keep the limiter at work.
std::shared_ptr<const Sound> tone(float hz) {
    auto s = std::make_shared<Sound>();
    s->channels = 1;  // as the game's sounds are
    s->samples.resize(static_cast<std::size_t>(kMixRate));
    for (std::size_t f = 0; f < s->frames(); ++f)
        s->samples[f] =
            toSample16(0.7f * std::sin(6.2831853f * hz * static_cast<float>(f) / kMixRate));
    return s;
}

void startFour(Mix& mix) {
    const float notes[] = {220, 330, 440, 550};
    for (std::size_t i = 0; i < 4; ++i) {
        Voice& v = mix.voices[i + 1];
        v.sound = tone(notes[i]);
        v.loop = true;
        v.active = true;
    }
}

void BM_LimiterAlone(benchmark::State& state) {
    PeakLimiter limiter;
    std::vector<float> block(kFrames * kMixChannels);
    const auto loud = tone(440);
    std::vector<float> twice(block.size());  // over the ceiling: the limiter at work
    for (std::size_t i = 0; i < twice.size(); ++i) twice[i] = 2 * loud->at(i / kMixChannels, 0);
    for (auto _ : state) {
        std::copy_n(twice.begin(), block.size(), block.begin());
        limiter.process(block.data(), kFrames);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_LimiterAlone);

void BM_MixFourSounds(benchmark::State& state) {
    Mix mix;
    startFour(mix);
    std::vector<float> out(kFrames * kMixChannels);
    for (auto _ : state) {
        mix.render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixFourSounds);

// The floor: the same four sounds added up with no limiter and no clamp.
void BM_AddFourSoundsBare(benchmark::State& state) {
    Mix mix;
    startFour(mix);
    const std::size_t frames = mix.voices[1].sound->frames();
    std::vector<float> out(kFrames * kMixChannels);
    std::size_t at = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (std::size_t i = 1; i <= 4; ++i) {
            const std::int16_t* from = mix.voices[i].sound->samples.data() + at;
            for (std::size_t k = 0; k < out.size(); ++k)
                out[k] += static_cast<float>(from[k / kMixChannels]) * Sound::kScale;
        }
        at = (at + kFrames) % (frames - kFrames);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_AddFourSoundsBare);

}  // namespace
