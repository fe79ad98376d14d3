#pragma once
// The game's sounds decoded into what the mixer plays, at the mixer's rate: a short sound whole
// as 16-bit samples of its own channels (mono stays mono), the music streamed as float stereo.
// OGG Vorbis through libvorbisfile (what the game ships) and WAV through SDL itself, and no
// other decoder, so the window loads no library for formats the game never uses.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw::sdl {

inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

// A short sound, decoded whole: its samples interleaved, one channel (played on both) or two
// (left, right). Kept as 16 bits, a quarter of float stereo for the game's mono effects: what a
// sound file holds is 16-bit or less anyway, and a sample plays as exactly its value / 32768.
struct Sound {
    static constexpr float kScale = 1.0f / 32768;
    std::vector<std::int16_t> samples;
    int channels = kMixChannels;  // 1 or 2
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    // The sample of the frame on the left (0) or right (1) channel, as the mixer plays it.
    float at(std::size_t frame, int channel) const {
        const std::size_t c = channels == 1 ? 0 : static_cast<std::size_t>(channel);
        return static_cast<float>(samples[frame * static_cast<std::size_t>(channels) + c]) * kScale;
    }
    std::size_t bytes() const { return samples.size() * sizeof(std::int16_t); }
};

// A float sample as the 16 bits a Sound keeps: rounded to the nearest step, held at full scale.
std::int16_t toSample16(float sample);

// Decodes a whole file's bytes. Throws std::runtime_error with the reason (no file name: the
// caller names it) when the bytes are no sound this decoder reads.
Sound decodeSound(const std::string& bytes);

// A long sound decoded as it plays (the music), a few KiB at a time. Made on the game's thread,
// read on the audio thread.
class SoundStream {
  public:
    virtual ~SoundStream() = default;
    // Writes up to `frames` frames; fewer only at the end (0 once it has ended).
    virtual std::size_t read(float* out, std::size_t frames) = 0;
    virtual void rewind() = 0;
};
// Throws std::runtime_error as decodeSound does. An OGG file is streamed from its (compressed)
// bytes; any other sound is decoded whole first.
std::unique_ptr<SoundStream> openSoundStream(std::shared_ptr<const std::string> bytes);

}  // namespace tw::sdl
