#pragma once
// The game's sounds decoded into what the mixer plays: 32-bit float stereo at the mixer's rate.
// OGG Vorbis through libvorbisfile (what the game ships) and WAV through SDL itself, and no
// other decoder, so the window loads no library for formats the game never uses.
#include <memory>
#include <string>
#include <vector>

namespace tw::sdl {

inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

// A short sound, decoded whole: interleaved left/right samples.
struct Sound {
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / kMixChannels; }
};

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
