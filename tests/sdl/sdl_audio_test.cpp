// Sound sources on mixer channels (SDL's dummy sound driver, so no device is needed).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include <tw/engine.hpp>
#include "platform/sdl/audio.hpp"
#include "platform/sdl/particles.hpp"
#include "platform/sdl/sdl_platform.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

// One second of a quiet square wave as a 16-bit mono WAV file.
std::filesystem::path writeBeep(const TempDir& folder) {
    const std::filesystem::path& dir = folder.path();
    std::ofstream out(dir / "beep.wav", std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t rate = 22050, samples = rate;
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>((i / 50) % 2 ? 2000 : -2000));
    return dir;
}

class Audio : public ::testing::Test {
  protected:
    Audio() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_AUDIO);
        audio = std::make_unique<sdl::Audio>(writeBeep(sounds));
        sound = std::make_unique<sdl::SdlPlatform>(audio.get(), particles);
        engine.setPlatform(sound.get());
    }
    ~Audio() override {
        engine.setPlatform(nullptr);
        sound.reset();
        audio.reset();
        SDL_Quit();
    }
    AudioSource& source(const std::string& name, bool loop, bool music = false) {
        GameObject& obj = engine.scene().create(name);
        AudioSource& a = obj.addComponent<AudioSource>();
        a.clip = "beep.wav";
        a.loop = loop;
        a.music = music;
        return a;
    }
    TempDir sounds{"sounds"};
    Engine engine;
    std::unique_ptr<sdl::Audio> audio;
    sdl::ParticleWorld particles;
    std::unique_ptr<sdl::SdlPlatform> sound;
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
    rub.play();
    EXPECT_EQ(audio->channelOf(rub), rubChannel);
    rub.stop();
    EXPECT_EQ(audio->channelOf(rub), -1);
    EXPECT_NE(audio->channelOf(music), -1);
}

TEST_F(Audio, ALoopEndsWhenItsObjectLeavesTheScene) {
    AudioSource& engineHum = source("hum", true);
    AudioSource& music = source("music", true, true);
    engineHum.play();
    music.play();
    const int channel = audio->channelOf(engineHum);
    ASSERT_NE(channel, -1);
    engine.scene().destroy(engine.scene().find("hum"));
    engine.frame(0.1f);
    audio->sweep(engine);
    EXPECT_FALSE(Mix_Playing(channel));
    EXPECT_NE(audio->channelOf(music), -1);
}

TEST_F(Audio, MusicIsStreamedOneSourceAtATimeAndHoldsWithTheRest) {
    AudioSource& menu = source("music", true, true);
    AudioSource& other = source("other", true, true);
    menu.play();
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_Playing(sdl::Audio::kMusicChannel));  // not decoded whole onto a channel
    other.play();
    EXPECT_EQ(audio->channelOf(menu), -1);
    EXPECT_EQ(audio->channelOf(other), sdl::Audio::kMusicChannel);
    audio->hold(sdl::Audio::kAway, true);
    EXPECT_TRUE(Mix_PausedMusic());
    audio->hold(sdl::Audio::kAway, false);
    EXPECT_FALSE(Mix_PausedMusic());
    menu.stop();  // it had lost the stream: the other music goes on
    EXPECT_TRUE(Mix_PlayingMusic());
    other.stop();
    EXPECT_FALSE(Mix_PlayingMusic());
}

}  // namespace
}  // namespace tw::test
