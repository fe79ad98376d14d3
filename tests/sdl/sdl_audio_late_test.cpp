// Sounds whose files are still on their way (the browser's later data, LaterData): a loop asked
// for meanwhile starts once its file is in, if its source still wants it; a sound played once
// is not heard late. Neither is a failure: nothing is said and nothing is counted.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <tw/engine.hpp>
#include "platform/archive/later_data.hpp"
#include "platform/sdl/draw/particles.hpp"
#include "platform/sdl/sound/audio.hpp"
#include "platform/sdl/window/sdl_platform.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// A data folder whose later.txt says that every sound of the game's is still to come; the
// files themselves arrive when arrive() copies them in, as the page's later package does.
class LateSound : public ::testing::Test {
  protected:
    LateSound() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_AUDIO);
        std::string listing = "scene 2\n";
        for (const char* clip : kClips)
            listing += std::string("file assets/sounds/") + clip + " " +
                       std::to_string(fs::file_size(game / clip)) + "\n";
        dir.write("later.txt", listing);
        fs::create_directories(dir / "assets/sounds");
        open();
    }
    // The sound, over the data as the page has it before the later package.
    void open() {
        engine.setPlatform(nullptr);
        platform.reset();
        audio.reset();
        for (const char* clip : kClips) fs::remove(dir / "assets/sounds" / clip);
        audio = std::make_unique<sdl::Audio>(withLaterData(openFolder(dir.path())));
        platform = std::make_unique<sdl::SdlPlatform>(audio.get(), particles);
        engine.setPlatform(platform.get());
    }
    ~LateSound() override {
        engine.setPlatform(nullptr);
        platform.reset();
        audio.reset();
        SDL_Quit();
    }
    AudioSource& source(const std::string& name, const char* clip, bool loop, bool music) {
        AudioSource& a = engine.scene().create(name).addComponent<AudioSource>();
        a.clip = clip;
        a.loop = loop;
        a.music = music;
        return a;
    }
    void arrive() const {
        for (const char* clip : kClips) fs::copy_file(game / clip, dir / "assets/sounds" / clip);
    }
    void nextFrame() {
        engine.frame(0.1f);
        audio->sweep(engine);
    }
    static constexpr const char* kClips[] = {"music_loop.ogg", "truck_engine.ogg",
                                             "button_press.ogg"};
    fs::path game = fs::path(TW_GAME_DATA) / "assets/sounds";
    TempDir dir{"late_sound"};
    Engine engine;
    std::unique_ptr<sdl::Audio> audio;
    sdl::ParticleWorld particles;
    std::unique_ptr<sdl::SdlPlatform> platform;
};

TEST_F(LateSound, LoopsStartWhenTheirFilesArriveAndASoundPlayedOnceIsNotHeardLate) {
    ASSERT_TRUE(audio->available());
    AudioSource& music = source("music", "music_loop.ogg", true, true);
    AudioSource& hum = source("hum", "truck_engine.ogg", true, false);
    AudioSource& click = source("click", "button_press.ogg", false, false);
    ::testing::internal::CaptureStderr();
    music.play();
    hum.play();
    click.play();
    nextFrame();
    nextFrame();
    // Waiting, silent, and no complaint: the files are coming.
    for (const AudioSource* a : {&music, &hum, &click}) EXPECT_EQ(audio->channelOf(*a), -1);
    EXPECT_TRUE(audio->waitingForFile(music));
    EXPECT_TRUE(audio->waitingForFile(hum));
    EXPECT_FALSE(audio->waitingForFile(click));

    arrive();
    nextFrame();
    EXPECT_EQ(audio->channelOf(music), sdl::Audio::kMusicChannel);
    EXPECT_GT(audio->channelOf(hum), sdl::Audio::kMusicChannel);
    EXPECT_EQ(audio->channelOf(click), -1);
    EXPECT_FALSE(audio->waitingForFile(music));
    EXPECT_FALSE(audio->waitingForFile(hum));
    // Played again now, the sound played once is heard at once.
    click.play();
    EXPECT_GT(audio->channelOf(click), sdl::Audio::kMusicChannel);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(audio->failedSounds(), 0);
}

// What happened to the loop's source while its file was on its way decides whether it starts.
TEST_F(LateSound, ALoopWhoseSourceNoLongerWantsItDoesNotStartOnArrival) {
    struct Case {
        const char* what;
        void (*meanwhile)(Engine&, AudioSource&);
        bool starts;
    };
    const Case cases[] = {
        {"left alone", [](Engine&, AudioSource&) {}, true},
        {"stopped", [](Engine&, AudioSource& a) { a.stop(); }, false},
        {"its object gone with the scene",
         [](Engine& e, AudioSource&) { e.scene().destroy(e.scene().find("hum")); }, false},
        {"its clip changed to another still coming",
         [](Engine&, AudioSource& a) { a.clip = "music_loop.ogg"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource& hum = source("hum", "truck_engine.ogg", true, false);
        hum.play();
        nextFrame();
        ASSERT_TRUE(audio->waitingForFile(hum));
        c.meanwhile(engine, hum);
        nextFrame();
        arrive();
        nextFrame();
        GameObject* const live = engine.scene().tryFind("hum");
        EXPECT_EQ(live && audio->channelOf(hum) > sdl::Audio::kMusicChannel, c.starts);
        if (live) engine.scene().destroy(*live);
        nextFrame();
        open();
    }
}

}  // namespace
}  // namespace tw::test
