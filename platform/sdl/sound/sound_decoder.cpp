#include "platform/sdl/sound/sound_decoder.hpp"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tw::sdl {

namespace {

// A decoded sound longer than this is refused: ten minutes is far beyond any sound of the game,
// and a file claiming more is broken (or hostile).
constexpr std::size_t kLongestFrames = static_cast<std::size_t>(kMixRate) * 600;

bool isOgg(const std::string& bytes) {
    return bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0;
}

// The channels a short sound is kept with: its own, mono or stereo; more are mixed down to two.
int keptChannels(int channels) {
    return std::min(channels, kMixChannels);
}

// Converts what a decoder gives to float at the mixer's rate, with `out` channels: any rate and
// channel count, any sample type SDL knows.
class Converter {
  public:
    Converter(SDL_AudioFormat format, int channels, int rate, int out = kMixChannels)
        : frameBytes_(static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8 * channels)),
          outBytes_(sizeof(float) * static_cast<std::size_t>(out)),
          rate_(rate) {
        stream_ = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                                     static_cast<Uint8>(out), kMixRate);
        if (!stream_) throw std::runtime_error(std::string("cannot convert it: ") + SDL_GetError());
    }
    ~Converter() { SDL_FreeAudioStream(stream_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    void put(const void* data, std::size_t bytes) {
        if (SDL_AudioStreamPut(stream_, data, static_cast<int>(bytes)) != 0)
            throw std::runtime_error(std::string("cannot convert it: ") + SDL_GetError());
        framesIn_ += bytes / frameBytes_;
    }
    // The end of the sound. SDL 2.26's resampler keeps the last ~1000 frames back even when
    // flushed, so silence follows the sound through it, and get() stops where the sound ends.
    void flush() {
        const std::vector<char> silence(frameBytes_ * 4096, 0);
        SDL_AudioStreamPut(stream_, silence.data(), static_cast<int>(silence.size()));
        SDL_AudioStreamFlush(stream_);
        endsAt_ = static_cast<std::size_t>(
            std::llround(static_cast<double>(framesIn_) * kMixRate / rate_));
        flushed_ = true;
    }
    std::size_t available() const {
        const std::size_t held =
            static_cast<std::size_t>(SDL_AudioStreamAvailable(stream_)) / outBytes_;
        return flushed_ ? std::min(held, endsAt_ - framesOut_) : held;
    }
    std::size_t get(float* out, std::size_t frames) {
        if (flushed_) frames = std::min(frames, endsAt_ - framesOut_);
        if (frames == 0) return 0;
        const int got = SDL_AudioStreamGet(stream_, out, static_cast<int>(frames * outBytes_));
        const std::size_t n = got > 0 ? static_cast<std::size_t>(got) / outBytes_ : 0;
        framesOut_ += n;
        return n;
    }
    void clear() {
        SDL_AudioStreamClear(stream_);
        framesIn_ = framesOut_ = endsAt_ = 0;
        flushed_ = false;
    }

  private:
    SDL_AudioStream* stream_ = nullptr;
    std::size_t frameBytes_, outBytes_;
    int rate_;
    std::size_t framesIn_ = 0, framesOut_ = 0, endsAt_ = 0;
    bool flushed_ = false;
};

// libvorbisfile reading from bytes in memory.
struct Memory {
    std::shared_ptr<const std::string> bytes;
    std::size_t at = 0;
};
std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    const std::size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(m->bytes->size());
    ogg_int64_t to = offset;
    if (whence == SEEK_CUR) to += static_cast<ogg_int64_t>(m->at);
    if (whence == SEEK_END) to += size;
    if (to < 0 || to > size) return -1;
    m->at = static_cast<std::size_t>(to);
    return 0;
}
long tellMemory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->at);
}

const char* vorbisError(long code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "not Ogg Vorbis";
        case OV_EBADHEADER:
            return "a broken Vorbis header";
        case OV_EVERSION:
            return "an unknown Vorbis version";
        case OV_EREAD:
            return "a read error";
        case OV_HOLE:
            return "a gap in the data";
        case OV_EBADLINK:
            return "a broken stream link";
        default:
            return "broken Ogg Vorbis data";
    }
}

// Appends float samples to a sound, as its 16 bits; throws past the longest sound.
void append(Sound& s, const float* samples, std::size_t frames) {
    const std::size_t n = frames * static_cast<std::size_t>(s.channels);
    s.samples.reserve(s.samples.size() + n);
    for (std::size_t i = 0; i < n; ++i) s.samples.push_back(toSample16(samples[i]));
    if (s.frames() > kLongestFrames)
        throw std::runtime_error("cannot be decoded: longer than ten minutes");
}

// A Vorbis file decoded as it plays, as float at the mixer's rate: stereo for the music, or
// with the sound's own channels when it is decoded whole (`own`).
class VorbisStream final : public SoundStream {
  public:
    explicit VorbisStream(std::shared_ptr<const std::string> bytes, bool own = false)
        : memory_{std::move(bytes)} {
        const ov_callbacks calls{readMemory, seekMemory, nullptr, tellMemory};
        if (const int e = ov_open_callbacks(&memory_, &file_, nullptr, 0, calls); e != 0)
            throw std::runtime_error(std::string("cannot be decoded: ") + vorbisError(e));
        const vorbis_info* info = ov_info(&file_, -1);
        if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000 ||
            info->rate > 384000) {
            ov_clear(&file_);
            throw std::runtime_error("cannot be decoded: an unplayable channel count or rate");
        }
        channels_ = info->channels;
        out_ = own ? keptChannels(channels_) : kMixChannels;
        try {
            converter_ = std::make_unique<Converter>(AUDIO_F32SYS, channels_,
                                                     static_cast<int>(info->rate), out_);
        } catch (...) {
            ov_clear(&file_);
            throw;
        }
    }
    ~VorbisStream() override { ov_clear(&file_); }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    std::size_t read(float* out, std::size_t frames) override {
        std::size_t done = 0;
        while (done < frames) {
            done += converter_->get(out + done * static_cast<std::size_t>(out_), frames - done);
            if (done == frames || ended_) {
                if (ended_ && converter_->available() == 0) break;
                continue;
            }
            decodeSome();
        }
        return done;
    }

    void rewind() override {
        ov_pcm_seek(&file_, 0);
        converter_->clear();
        ended_ = false;
    }

    // Whole: every frame, checked against the longest sound.
    Sound decodeAll() {
        Sound s;
        s.channels = out_;
        std::vector<float> chunk(4096 * static_cast<std::size_t>(out_));
        for (;;) {
            const std::size_t got = read(chunk.data(), 4096);
            append(s, chunk.data(), got);
            if (got < 4096) break;
        }
        if (s.samples.empty()) throw std::runtime_error("cannot be decoded: it holds no sound");
        return s;
    }

  private:
    void decodeSome() {
        float** planes = nullptr;
        int section = 0;
        const long got = ov_read_float(&file_, &planes, 1024, &section);
        if (got == OV_HOLE) return;  // a gap: the stream goes on after it
        if (got < 0)
            throw std::runtime_error(std::string("cannot be decoded: ") + vorbisError(got));
        if (got == 0) {
            ended_ = true;
            converter_->flush();
            return;
        }
        // A chained file may change its channel count between links: take the first link's.
        interleaved_.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(channels_));
        const int have = std::min(channels_, ov_info(&file_, section)->channels);
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < channels_; ++c)
                interleaved_[static_cast<std::size_t>(i * channels_ + c)] =
                    planes[std::min(c, have - 1)][i];
        converter_->put(interleaved_.data(), interleaved_.size() * sizeof(float));
    }

    Memory memory_;
    OggVorbis_File file_{};
    int channels_ = 2;
    int out_ = kMixChannels;  // the channels it gives
    std::unique_ptr<Converter> converter_;
    std::vector<float> interleaved_;
    bool ended_ = false;
};

Sound decodeWav(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length))
        throw std::runtime_error(std::string("cannot be decoded: ") + SDL_GetError());
    Sound s;
    s.channels = keptChannels(spec.channels);
    try {
        Converter converter(spec.format, spec.channels, spec.freq, s.channels);
        converter.put(data, length);
        converter.flush();
        // The resampler hands out what it holds in parts: take until it has none left.
        std::vector<float> part(4096 * static_cast<std::size_t>(s.channels));
        while (const std::size_t got = converter.get(part.data(), 4096))
            append(s, part.data(), got);
    } catch (...) {
        SDL_FreeWAV(data);
        throw;
    }
    SDL_FreeWAV(data);
    if (s.samples.empty()) throw std::runtime_error("cannot be decoded: it holds no sound");
    return s;
}

// A sound decoded whole, played as a stream.
class WholeStream final : public SoundStream {
  public:
    explicit WholeStream(Sound s) : sound_(std::move(s)) {}
    std::size_t read(float* out, std::size_t frames) override {
        const std::size_t n = std::min(frames, sound_.frames() - at_);
        for (std::size_t f = 0; f < n; ++f)
            for (int c = 0; c < kMixChannels; ++c)
                out[f * kMixChannels + static_cast<std::size_t>(c)] = sound_.at(at_ + f, c);
        at_ += n;
        return n;
    }
    void rewind() override { at_ = 0; }

  private:
    Sound sound_;
    std::size_t at_ = 0;
};

}  // namespace

std::int16_t toSample16(float sample) {
    const float scaled = std::nearbyint(sample * 32768.0f);
    if (std::isnan(scaled)) return 0;
    if (scaled < -32768.0f) return -32768;
    if (scaled > 32767.0f) return 32767;
    return static_cast<std::int16_t>(scaled);
}

Sound decodeSound(const std::string& bytes) {
    if (bytes.empty()) throw std::runtime_error("cannot be decoded: the file is empty");
    if (!isOgg(bytes)) return decodeWav(bytes);
    VorbisStream stream(std::make_shared<const std::string>(bytes), /*own=*/true);
    return stream.decodeAll();
}

std::unique_ptr<SoundStream> openSoundStream(std::shared_ptr<const std::string> bytes) {
    if (bytes->empty()) throw std::runtime_error("cannot be decoded: the file is empty");
    if (isOgg(*bytes)) return std::make_unique<VorbisStream>(std::move(bytes));
    return std::make_unique<WholeStream>(decodeWav(*bytes));
}

}  // namespace tw::sdl
