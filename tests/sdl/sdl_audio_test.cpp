// Sound sources on mixer channels (SDL's disk sound driver, so no device is needed), and sounds
// that cannot be played: each one line naming its file, counted, never silent.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <tw/engine.hpp>
#include "platform/sdl/draw/particles.hpp"
#include "platform/sdl/sound/audio.hpp"
#include "platform/sdl/sound/sound_decoder.hpp"
#include "platform/sdl/window/sdl_platform.hpp"
#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

// A 16-bit WAV file of these interleaved samples.
void writeWav(const std::filesystem::path& file, std::uint32_t rate, std::uint16_t channels,
              const std::vector<std::int16_t>& samples) {
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * 2 * channels);
    u16(static_cast<std::uint16_t>(2 * channels));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t v : samples) u16(static_cast<std::uint16_t>(v));
}

// One second of a quiet square wave as a 16-bit mono WAV file at 22050 Hz.
std::filesystem::path writeBeep(const TempDir& folder) {
    const std::filesystem::path& dir = folder.path();
    std::vector<std::int16_t> samples(22050);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i / 50) % 2 ? 2000 : -2000);
    writeWav(dir / "beep.wav", 22050, 1, samples);
    return dir;
}

void copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without this option copy_file fails when the target already exists.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// The bytes of a period the device takes: the mixer's own format, which it is opened with.
constexpr std::uintmax_t kPeriodBytes = sdl::Audio::kPeriodFrames * sdl::kMixChannels * 4;

// The device is SDL's disk driver writing into a file of the test's, at the pace a sound card
// would take it: each period it takes, mixed or (while held) silent, is written there, so a test
// can see that the device went on, and tell by the mixer's count (Audio::framesMixed) what it
// mixed meanwhile, however slowly the machine runs.
class Audio : public ::testing::Test {
  protected:
    Audio() {
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", (device / "out.raw").c_str(), 1);
        const int periodMs = sdl::Audio::kPeriodFrames * 1000 / sdl::kMixRate;
        SDL_setenv("SDL_DISKAUDIODELAY", std::to_string(periodMs).c_str(), 1);
        // The disk driver's own warnings go to SDL's log, which is not what is checked here.
        SDL_LogGetOutputFunction(&sdlLog_, &sdlLogData_);
        SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
        SDL_Init(SDL_INIT_AUDIO);
        writeBeep(sounds);
        copyFile(std::filesystem::path(TW_GAME_DATA) / "assets/sounds/drop.ogg",
                 sounds / "beep.ogg");
        audio = std::make_unique<sdl::Audio>(openFolder(sounds.path()), "");
        sound = std::make_unique<sdl::SdlPlatform>(audio.get(), particles);
        engine.setPlatform(sound.get());
    }
    ~Audio() override {
        engine.setPlatform(nullptr);
        sound.reset();
        audio.reset();
        SDL_Quit();
        SDL_LogSetOutputFunction(sdlLog_, sdlLogData_);
    }
    // Waits until the device has taken more than `frames` frames from the mixer since it had
    // taken `since`; false when it took none for a minute.
    bool mixedPast(std::uint64_t since, std::uint64_t frames) const {
        return waitUntil([&] { return audio->framesMixed() > since + frames; });
    }
    // Waits until the device has taken `periods` more periods than it had written when it had
    // written `since` bytes (the file grows with each, mixed or silent).
    bool deviceTook(std::uintmax_t since, std::uintmax_t periods) const {
        return waitUntil([&] { return deviceBytes() >= since + periods * kPeriodBytes; });
    }
    std::uintmax_t deviceBytes() const {
        std::error_code unread;
        const std::uintmax_t n = std::filesystem::file_size(device / "out.raw", unread);
        return unread ? 0 : n;
    }
    // A sound's length in frames at the mixing rate.
    std::uint64_t framesOf(const std::string& clip) const {
        return sdl::decodeSound(openFolder(sounds.path())->read(clip)).frames();
    }
    AudioSource& source(const std::string& name, bool loop, bool music = false,
                        const std::string& clip = "beep.wav") {
        GameObject& obj = engine.scene().create(name);
        AudioSource& a = obj.addComponent<AudioSource>();
        a.clip = clip;
        a.loop = loop;
        a.music = music;
        return a;
    }
    TempDir sounds{"sounds"};
    TempDir device{"device"};
    Engine engine;
    std::unique_ptr<sdl::Audio> audio;
    sdl::ParticleWorld particles;
    std::unique_ptr<sdl::SdlPlatform> sound;

  private:
    SDL_LogOutputFunction sdlLog_ = nullptr;
    void* sdlLogData_ = nullptr;
};

TEST_F(Audio, EachSourceHasItsChannelAndPlayingAgainRestartsThere) {
    ASSERT_TRUE(audio->available());
    AudioSource& rub = source("rub", true);
    AudioSource& music = source("music", true, true);
    AudioSource& click = source("click", false);
    rub.play();
    music.play();
    click.play();
    const int rubChannel = audio->channelOf(rub);
    EXPECT_EQ(audio->channelOf(music), sdl::Audio::kMusicChannel);
    EXPECT_GT(rubChannel, sdl::Audio::kMusicChannel);
    EXPECT_NE(audio->channelOf(click), rubChannel);
    // A source that plays again must keep its channel, not take a second one and sound twice.
    rub.play();
    EXPECT_EQ(audio->channelOf(rub), rubChannel);
    rub.stop();
    // -1 means the source has no channel.
    EXPECT_EQ(audio->channelOf(rub), -1);
    EXPECT_NE(audio->channelOf(music), -1);
}

TEST_F(Audio, ALoopEndsWhenItsObjectLeavesTheScene) {
    AudioSource& engineHum = source("hum", true);
    AudioSource& music = source("music", true, true);
    engineHum.play();
    music.play();
    // Noted before the destroy: afterwards `engineHum` may refer to a source that is gone, so the
    // check goes by channel number.
    const int channel = audio->channelOf(engineHum);
    ASSERT_NE(channel, -1);
    engine.scene().destroy(engine.scene().find("hum"));
    engine.frame(0.1f);
    // The hum loops and would not end by itself; the sweep after the frame has to find that its
    // source left. The music's object is still there, so its channel must survive the same sweep.
    audio->sweep(engine);
    EXPECT_FALSE(audio->playing(channel));
    EXPECT_NE(audio->channelOf(music), -1);
}

// A button's answer is played on the frame that asks for the next scene: a sound played once
// plays to its end after its scene, while a loop of that scene ends with it.
TEST_F(Audio, ASoundPlayedOnceOutlivesItsSceneAndALoopDoesNot) {
    AudioSource& press = source("clicksound", false);  // the one-second beep
    AudioSource& hum = source("hum", true);
    const std::uint64_t mixedAtPress = audio->framesMixed();
    press.play();
    hum.play();
    const int pressChannel = audio->channelOf(press);
    const int humChannel = audio->channelOf(hum);
    ASSERT_NE(pressChannel, -1);
    ASSERT_NE(humChannel, -1);
    // The scene ends: both objects leave it.
    engine.scene().destroy(engine.scene().find("clicksound"));
    engine.scene().destroy(engine.scene().find("hum"));
    engine.frame(0.1f);
    audio->sweep(engine);
    EXPECT_FALSE(audio->playing(humChannel));
    EXPECT_TRUE(audio->playing(pressChannel));
    // The next scene's sounds find other channels meanwhile, and the answer ends by itself.
    AudioSource& next = source("next", false);
    next.play();
    EXPECT_NE(audio->channelOf(next), pressChannel);
    // Its length once mixed (and a period it may have started within), it has ended.
    ASSERT_TRUE(mixedPast(mixedAtPress, framesOf("beep.wav") + sdl::Audio::kPeriodFrames))
        << "the device took nothing for a minute";
    EXPECT_FALSE(audio->playing(pressChannel));
}

TEST_F(Audio, MusicIsStreamedOneSourceAtATimeAndHoldsWithTheRest) {
    AudioSource& menu = source("music", true, true, "beep.ogg");
    AudioSource& other = source("other", true, true, "beep.ogg");
    menu.play();
    EXPECT_EQ(audio->channelOf(menu), sdl::Audio::kMusicChannel);
    other.play();
    EXPECT_EQ(audio->channelOf(menu), -1);
    EXPECT_EQ(audio->channelOf(other), sdl::Audio::kMusicChannel);
    // Held, the stream neither ends nor moves on: the device goes on taking periods (three, so
    // that one at least began after the hold), silent, and the mixer is asked for none of them.
    audio->hold(sdl::Audio::kAway, true);
    const std::uint64_t mixed = audio->framesMixed();
    ASSERT_TRUE(deviceTook(deviceBytes(), 3)) << "the held device took nothing for a minute";
    EXPECT_EQ(audio->framesMixed(), mixed);
    EXPECT_EQ(audio->channelOf(other), sdl::Audio::kMusicChannel);
    // Let go, it plays on, past its end and from the top again.
    audio->hold(sdl::Audio::kAway, false);
    ASSERT_TRUE(mixedPast(mixed, framesOf("beep.ogg") + sdl::Audio::kPeriodFrames))
        << "the device mixed nothing for a minute once let go";
    EXPECT_EQ(audio->channelOf(other), sdl::Audio::kMusicChannel);
    menu.stop();  // it had lost the stream: the other music goes on
    EXPECT_TRUE(audio->playing(sdl::Audio::kMusicChannel));
    other.stop();
    EXPECT_FALSE(audio->playing(sdl::Audio::kMusicChannel));
    EXPECT_EQ(audio->failedSounds(), 0);
}

TEST_F(Audio, ASoundPlayedOnceEndsByItself) {
    AudioSource& click = source("click", false, false, "beep.ogg");  // a short drop
    const std::uint64_t mixed = audio->framesMixed();
    click.play();
    const int channel = audio->channelOf(click);
    ASSERT_NE(channel, -1);
    ASSERT_TRUE(mixedPast(mixed, framesOf("beep.ogg") + sdl::Audio::kPeriodFrames))
        << "the device took nothing for a minute";
    EXPECT_FALSE(audio->playing(channel));
}

TEST(SoundDecoder, DecodesOggAndWavAtTheMixingRateKeepingTheirChannelsIn16Bits) {
    SDL_Init(SDL_INIT_AUDIO);
    TempDir dir{"decode"};
    writeBeep(dir);
    // Stereo at the mixing rate, full scale both ways: nothing to convert, so every sample
    // must come back as it was written, and play as its value / 32768.
    const std::vector<std::int16_t> written = {0, -1, 1, 32767, -32768, 12345, -20000, 7};
    writeWav(dir.path() / "stereo.wav", sdl::kMixRate, 2, written);
    const auto data = openFolder(std::filesystem::path(TW_GAME_DATA) / "assets/sounds");
    const sdl::Sound ogg = sdl::decodeSound(data->read("drop.ogg"));
    const sdl::Sound wav = sdl::decodeSound(openFolder(dir.path())->read("beep.wav"));
    const sdl::Sound stereo = sdl::decodeSound(openFolder(dir.path())->read("stereo.wav"));
    SDL_Quit();
    // One second of 22050 Hz mono becomes one second at the mixing rate, still mono: two bytes
    // a frame, where float stereo took eight.
    EXPECT_NEAR(static_cast<double>(wav.frames()), sdl::kMixRate, sdl::kMixRate * 0.01);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bytes(), wav.frames() * 2);
    EXPECT_EQ(wav.at(10, 0), wav.at(10, 1));  // one channel, played on both
    EXPECT_GT(ogg.frames(), 0u);
    EXPECT_EQ(ogg.channels, 1);  // the game's sounds are mono
    ASSERT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.samples, written);
    EXPECT_EQ(stereo.at(1, 1), 32767.0f / 32768);
    EXPECT_EQ(stereo.at(2, 0), -1.0f);
}

TEST(SoundDecoder, AFloatSampleBecomesTheNearest16BitStepHeldAtFullScale) {
    const struct {
        float in;
        std::int16_t out;
    } cases[] = {
        {0.0f, 0},         {0.5f, 16384},     {-0.5f, -16384},    {1.0f / 32768, 1},
        {0.4f / 32768, 0}, {0.6f / 32768, 1}, {-1.0f, -32768},    {1.0f, 32767},
        {3.0f, 32767},     {-3.0f, -32768},   {std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(sdl::toSample16(c.in), c.out) << c.in;
}

// The window opens the device after its first frame: what the scene set playing before then
// is decoded then, and what was stopped meanwhile stays silent.
TEST_F(Audio, WhatIsSetPlayingBeforeTheDeviceStartsIsDecodedAndPlaysWhenItStarts) {
    engine.setPlatform(nullptr);
    sound.reset();
    audio = std::make_unique<sdl::Audio>(openFolder(sounds.path()), "", sdl::Audio::Start::Later);
    sound = std::make_unique<sdl::SdlPlatform>(audio.get(), particles);
    engine.setPlatform(sound.get());
    std::ofstream(sounds / "garbage.ogg") << "OggS and then nothing a decoder can use";
    AudioSource& hum = source("hum", true);
    AudioSource& music = source("music", true, true, "beep.ogg");
    AudioSource& broken = source("broken", true, false, "garbage.ogg");
    AudioSource& click = source("click", false);
    hum.play();
    music.play();
    broken.play();
    click.play();
    click.stop();
    EXPECT_FALSE(audio->available());
    EXPECT_NE(audio->channelOf(hum), -1);
    EXPECT_EQ(audio->failedSounds(), 0);  // nothing is decoded yet

    ::testing::internal::CaptureStderr();
    audio->start();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(audio->available());
    EXPECT_NE(said.find("garbage.ogg: cannot be decoded"), std::string::npos) << said;
    EXPECT_EQ(audio->failedSounds(), 1);
    EXPECT_EQ(audio->channelOf(broken), -1);
    EXPECT_EQ(audio->channelOf(click), -1);
    const int humChannel = audio->channelOf(hum);
    ASSERT_NE(humChannel, -1);
    EXPECT_EQ(audio->channelOf(music), sdl::Audio::kMusicChannel);
    // Both loop: once the device has played past the end of each, they play on.
    ASSERT_TRUE(mixedPast(
        0, std::max(framesOf("beep.wav"), framesOf("beep.ogg")) + sdl::Audio::kPeriodFrames))
        << "the device took nothing for a minute";
    EXPECT_TRUE(audio->playing(humChannel));
    EXPECT_TRUE(audio->playing(sdl::Audio::kMusicChannel));
    EXPECT_EQ(audio->loadedSounds(), 2);
}

// Each bad sound is one line naming its file and counts as failed; it is tried once.
// Headphones pulled out, the sound server gone: here SDL's disk driver, writing into /dev/full,
// loses its device on the first write. The default device (the disk driver into a file now) is
// opened in its place, said once, and the loop that was playing goes on there.
TEST(LostSoundDevice, TheDefaultDeviceIsOpenedInItsPlaceAndTheSoundGoesOn) {
    TempDir dir{"lost_device"};
    writeBeep(dir);
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "5", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    // The disk driver's own warnings ("You are using the SDL disk i/o audio driver!") go to
    // SDL's log, which is not what is checked here.
    SDL_LogOutputFunction sdlLog = nullptr;
    void* sdlLogData = nullptr;
    SDL_LogGetOutputFunction(&sdlLog, &sdlLogData);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    {
        sdl::Audio audio(openFolder(dir.path()), "");
        ASSERT_TRUE(audio.available());
        Engine engine;
        sdl::ParticleWorld particles;
        sdl::SdlPlatform platform(&audio, particles);
        engine.setPlatform(&platform);
        AudioSource& hum = engine.scene().create("hum").addComponent<AudioSource>();
        hum.clip = "beep.wav";
        hum.loop = true;
        hum.play();
        const int channel = audio.channelOf(hum);
        ASSERT_NE(channel, -1);
        // A removal of another device, or of a capture one, changes nothing.
        SDL_Event other{};
        other.type = SDL_AUDIODEVICEREMOVED;
        other.adevice.which = audio.device() + 100;
        audio.handle(other);
        other.adevice.which = audio.device();
        other.adevice.iscapture = 1;
        audio.handle(other);
        const std::string out = (dir / "out.raw").string();
        SDL_setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        ::testing::internal::CaptureStderr();
        SDL_Event e{};
        ASSERT_TRUE(waitUntil([&] {
            while (SDL_PollEvent(&e))
                if (e.type == SDL_AUDIODEVICEREMOVED) return true;
            return false;
        }));
        audio.handle(e);
        audio.handle(e);  // again: the device of that number now is the new one, and plays
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "the sound device went away; sound goes on on the default device\n");
        ASSERT_TRUE(audio.available());
        EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device()), SDL_AUDIO_PLAYING);
        EXPECT_EQ(audio.channelOf(hum), channel);
        // The loop is heard on the new device: its samples reach the file.
        EXPECT_TRUE(waitUntil([&] {
            std::ifstream raw(out, std::ios::binary);
            std::vector<char> bytes{std::istreambuf_iterator<char>(raw), {}};
            return std::any_of(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
        }));
        engine.setPlatform(nullptr);
    }
    SDL_LogSetOutputFunction(sdlLog, sdlLogData);
    SDL_Quit();
}

// What SDL's disk driver wrote into `file`: interleaved stereo floats at the mixing rate.
std::vector<float> heard(const std::filesystem::path& file) {
    std::ifstream raw(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(raw), {}};
    std::vector<float> out(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), out.size() * sizeof(float), reinterpret_cast<char*>(out.data()));
    return out;
}

std::atomic<std::uint64_t> fakeNow{1000};
std::uint64_t fakeClock() {
    return fakeNow.load();
}

// Sounds asked for while the device plays nothing (paused while the window is away, or taking
// nothing, as the page's audio before the first touch): once it plays, a sound played once
// that waited past the grace is not heard, the one asked for within the grace is (the press that
// lets sound play), and the loops still wanted start from their beginning. Each sound is a
// constant level, so what the device plays tells which of them it mixes, from where.
TEST(StalledSoundDevice, ASoundPlayedOnceIsNotHeardLateAndTheLoopsStartWhenItPlays) {
    TempDir dir{"stalled_device"};
    auto level = [&](const char* name, std::int16_t first, std::size_t firstFrames,
                     std::int16_t rest, std::size_t frames) {
        std::vector<std::int16_t> samples(frames, rest);
        std::fill_n(samples.begin(), firstFrames, first);
        writeWav(dir / name, sdl::kMixRate, 1, samples);
    };
    level("door.wav", 8000, 0, 8000, 44100);
    level("click.wav", 1000, 0, 1000, 44100);
    level("hum.wav", 300, 4410, 100, 22050);  // louder for its first tenth of a second
    level("gone.wav", 4000, 0, 4000, 44100);
    const struct {
        const char* what;
        void (*stall)(sdl::Audio&);
        void (*play)(sdl::Audio&);
    } cases[] = {
        {"paused while the window is away", [](sdl::Audio& a) { a.hold(sdl::Audio::kAway, true); },
         [](sdl::Audio& a) { a.hold(sdl::Audio::kAway, false); }},
        {"taking nothing", [](sdl::Audio& a) { SDL_LockAudioDevice(a.device()); },
         [](sdl::Audio& a) { SDL_UnlockAudioDevice(a.device()); }},
    };
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "5", 1);
    SDL_LogOutputFunction sdlLog = nullptr;
    void* sdlLogData = nullptr;
    SDL_LogGetOutputFunction(&sdlLog, &sdlLogData);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = dir / (std::string(c.what) + ".raw");
        SDL_setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
        {
            sdl::Audio audio(openFolder(dir.path()), "", sdl::Audio::Start::Now, &fakeClock);
            ASSERT_TRUE(audio.available());
            Engine engine;
            sdl::ParticleWorld particles;
            sdl::SdlPlatform platform(&audio, particles);
            engine.setPlatform(&platform);
            auto source = [&](const char* clip, bool loop) -> AudioSource& {
                AudioSource& a = engine.scene().create(clip).addComponent<AudioSource>();
                a.clip = clip;
                a.loop = loop;
                return a;
            };
            AudioSource& door = source("door.wav", false);
            AudioSource& click = source("click.wav", false);
            AudioSource& hum = source("hum.wav", true);
            AudioSource& gone = source("gone.wav", true);
            // The device has played (silence) when the stall comes.
            ASSERT_TRUE(waitUntil([&] { return !heard(out).empty(); }));
            c.stall(audio);
            fakeNow += sdl::Mix::kGraceMs + 1;
            door.play();
            hum.play();
            gone.play();
            engine.scene().destroy(engine.scene().find("gone.wav"));  // wanted no more
            engine.frame(0.1f);
            audio.sweep(engine);
            fakeNow += sdl::Mix::kGraceMs + 1;
            click.play();
            const std::size_t before = heard(out).size();
            c.play(audio);
            // A quarter of a second of what the device plays from then on.
            std::vector<float> after;
            ASSERT_TRUE(waitUntil([&] {
                after = heard(out);
                after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before));
                const auto first =
                    std::find_if(after.begin(), after.end(), [](float x) { return x != 0; });
                return after.end() - first > sdl::kMixRate / 4 * sdl::kMixChannels;
            }));
            const auto first =
                std::find_if(after.begin(), after.end(), [](float x) { return x != 0; });
            EXPECT_FLOAT_EQ(*first, (1000 + 300) / 32768.0f);  // the click and the hum's start
            EXPECT_FLOAT_EQ(*std::max_element(after.begin(), after.end()), *first);
            EXPECT_EQ(audio.channelOf(door), -1);
            EXPECT_NE(audio.channelOf(click), -1);
            EXPECT_NE(audio.channelOf(hum), -1);
            engine.setPlatform(nullptr);
        }
        SDL_Quit();
    }
    SDL_LogSetOutputFunction(sdlLog, sdlLogData);
}

// Each bad sound is one line naming its file and counts as failed; it is tried once.
TEST_F(Audio, ASoundThatCannotBeLoadedIsOneLineNamingItAndCounted) {
    // Opening and closing without a write leaves a file of zero bytes.
    std::ofstream(sounds / "empty.ogg").close();
    std::ofstream(sounds / "garbage.ogg") << "OggS and then nothing a decoder can use";
    // A second name for the same bytes: a sound is tried once, so the music case needs a clip that
    // has not failed yet.
    std::filesystem::copy_file(sounds / "garbage.ogg", sounds / "garbage_music.ogg");
    std::ofstream(sounds / "noise.wav") << "not a RIFF file at all";
    std::filesystem::create_directory(sounds / "folder.ogg");
    // `music` picks the streamed path instead of an ordinary channel, and `says` is text the error
    // line must contain.
    const struct {
        std::string clip;
        bool music;
        std::string says;
    } cases[] = {
        {"missing.ogg", false, "missing.ogg: no such file"},
        {"empty.ogg", false, "empty.ogg: cannot be decoded: the file is empty"},
        {"garbage.ogg", false, "garbage.ogg: cannot be decoded"},
        {"garbage_music.ogg", true, "garbage_music.ogg: cannot be decoded"},
        {"noise.wav", false, "noise.wav: cannot be decoded"},
        {"folder.ogg", true, "folder.ogg: is a folder, not a regular file"},
    };
    int failed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        AudioSource& a = source("bad", false, c.music, c.clip);
        ::testing::internal::CaptureStderr();
        a.play();
        a.play();  // reported once
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // One newline for two plays: the second stayed quiet.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(audio->channelOf(a), -1);
        // Expected to go 1, 2, up to 6, one per case, so a repeated play must not raise the count
        // either.
        EXPECT_EQ(audio->failedSounds(), ++failed);
    }
}

TEST(NoSoundDriver, TheAudioRunsSilentAndSaysSoOnce) {
    for (const char* driver : {"none", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        SDL_setenv("SDL_AUDIODRIVER", driver, 1);
        TempDir dir{"silent"};
        ::testing::internal::CaptureStderr();
        {
            // The inner scope destroys the audio before the capture ends, so a line printed on the
            // way out would be counted too.
            sdl::Audio audio(openFolder(dir.path()), "");
            EXPECT_FALSE(audio.available());
            Engine engine;
            AudioSource& a = engine.scene().create("s").addComponent<AudioSource>();
            a.clip = "x.ogg";
            // Called on the audio directly, as this engine was given no platform. The folder has
            // no x.ogg, yet without a device that must not add a second line.
            audio.play(a);  // nothing to play on, nothing to report
            EXPECT_EQ(audio.channelOf(a), -1);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("no sound"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    // The variable belongs to the whole process, so it is put back for tests that run later.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace tw::test
