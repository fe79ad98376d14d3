#pragma once
// Sound through SDL2_mixer. Each audio source plays on a channel of its own, from the start,
// looping when the source loops. A music source is streamed (decoded as it plays, a few KiB at a
// time, instead of whole into memory) as SDL_mixer's one music stream; channelOf() reports it
// on the reserved music channel. A source whose
// object has left the scene is silenced. When no sound device opens the game runs silent.
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>

namespace tw {
class Engine;
struct AudioSource;
}  // namespace tw

namespace tw::sdl {

class Audio {
  public:
    static constexpr int kChannels = 32;
    static constexpr int kMusicChannel = 0;

    explicit Audio(std::filesystem::path soundsDir);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    bool available() const { return open_; }

    void play(const AudioSource& source);
    void stop(const AudioSource& source);
    // Stops the sounds of sources that are no longer in the engine's scene.
    void sweep(const Engine& engine);

    // The channel the source's sound is playing on, or -1.
    int channelOf(const AudioSource& source) const;

    void setMasterVolume(float volume);  // 0..1
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // Everything holds where it is while any reason holds it, and goes on when none does.
    enum Hold : unsigned { kAway = 1, kCard = 2 };
    void hold(Hold reason, bool on);
    bool held() const { return holds_ != 0; }

  private:
    Mix_Chunk* chunk(const std::string& clip);
    Mix_Music* music(const std::string& clip);
    void halt(int channel);
    void applyMaster();

    std::filesystem::path soundsDir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    float musicVolume_ = 1;  // the playing music source's own
    struct Playing {
        int channel;
        std::string owner;  // with the clip, tells a new source at a reused address apart
        std::string clip;
    };
    bool stillOurs(const AudioSource& source, const Playing& p) const;
    std::map<const AudioSource*, Playing> channels_;  // where each source last played
    float master_ = 1;
    bool muted_ = false;
    unsigned holds_ = 0;
};

}  // namespace tw::sdl
