#pragma once
// Sound through SDL's own audio device and a small mixer of ours: each audio source plays on a
// channel of its own, from the start, looping when the source loops. Short sounds are decoded
// whole once; a music source is streamed (decoded as it plays, a few KiB at a time) on the
// reserved music channel, one at a time. A loop whose object has left the scene is silenced;
// a sound played once plays to its end.
// A sound cannot always be heard when it is asked for: in the browser its file may still be on
// its way (the page's later data), and the device may play nothing (the page's audio before the
// first touch, a device paused while the window is away, or one that stalls). A loop asked for
// meanwhile starts, from its beginning, once the file is in or the device plays, if its source
// still wants it then (music, an engine's hum: what is heard from then on); a sound played once
// is not heard (it belonged to a moment that has gone), unless the device plays it within a
// short grace (Mix::kGraceMs: the press that lets the page's audio play is answered). What the
// device had begun holds where it is while it plays nothing, and goes on from there.
// With no sound device (or no driver at all) the game runs silent, saying so in one line. A
// sound that cannot be loaded is one line naming its file, and counted (failedSounds()).
#include <SDL.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <tw/asset_source.hpp>
#include "platform/sdl/sound/mixer.hpp"
#include "platform/sdl/sound/sound_decoder.hpp"

namespace tw {
class Engine;
class LaterData;
struct AudioSource;
}  // namespace tw

namespace tw::sdl {

class Audio {
  public:
    static constexpr int kChannels = Mix::kChannels;
    static constexpr int kMusicChannel = 0;
    // The frames the device is asked to take from the mixer at a time.
    static constexpr int kPeriodFrames = 1024;

    // When the sound device is opened: at once, or by start(). Opening it can take a sound
    // server tens of milliseconds, and decoding a sound a few, which a window's first frame
    // should not wait for: what is set playing before then is decoded by start() and plays
    // from its beginning once the device runs.
    enum class Start { Now, Later };

    // The sounds are the files of `folder` in the data; `clock` tells the time in milliseconds
    // on the game's thread and the audio thread.
    using Clock = std::uint64_t (*)();
    Audio(std::shared_ptr<const AssetSource> data, std::string folder = "assets/sounds",
          Start start = Start::Now, Clock clock = &ticks);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    // Opens the device, the first time only; with none, the game runs silent from then on.
    void start();
    bool available() const { return device_ != 0; }
    SDL_AudioDeviceID device() const { return device_; }  // 0 with none
    // SDL_AUDIODEVICEREMOVED of the device: the default device is opened in its place, saying so
    // in one line; with none (or when that one goes too within kRetryMs), the game is silent and
    // tries again every kRetryMs (in sweep). Other events are none of its business.
    void handle(const SDL_Event& e);
    static constexpr Uint64 kRetryMs = 2000;

    void play(const AudioSource& source);
    void stop(const AudioSource& source);
    // Stops the loops of sources that are no longer in the engine's scene; a sound played once
    // plays to its end (a button's answer outlives the scene change it asks for). Starts the
    // loops whose files have come since they were asked for.
    void sweep(const Engine& engine);
    // Whether the source's loop waits for its file.
    bool waitingForFile(const AudioSource& source) const { return waiting_.count(&source) != 0; }

    // The channel the source's sound is playing on, or -1.
    int channelOf(const AudioSource& source) const;
    bool playing(int channel) const;

    void setMasterVolume(float volume);  // 0..1
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // Everything holds where it is while any reason holds it, and goes on when none does.
    enum Hold : unsigned { kAway = 1, kCard = 2 };
    void hold(Hold reason, bool on);
    bool held() const { return holds_ != 0; }

    int loadedSounds() const;
    int failedSounds() const { return failed_; }
    // The frames (at kMixRate) the device has taken from the mixer so far: it goes up by a
    // period at a time while the device runs, and stands still while held or silent.
    std::uint64_t framesMixed() const { return mix_.framesMixed.load(std::memory_order_acquire); }

  private:
    static std::uint64_t ticks() { return SDL_GetTicks64(); }
    static void mixInto(void* self, Uint8* out, int bytes);
    std::shared_ptr<const Sound> sound(const std::string& clip);
    std::shared_ptr<const std::string> bytes(const std::string& clip);
    // The music's stream, or null when it cannot be read (said once).
    std::unique_ptr<SoundStream> stream(const std::string& clip);
    // Decodes what was set playing before start(); what cannot be decoded is dropped.
    void decodeWaiting();
    void reportStreamFailure();
    int freeChannel() const;
    void halt(int channel);
    // Whether the sound on the channel may play to its end once its source has gone.
    bool playsOut(int channel) const;
    void applyMaster();
    // A voice set playing from the top for `source` (its sound or stream put in by the caller),
    // with its deadline to be heard by. Under the device's lock.
    void setPlaying(Voice& v, const AudioSource& source, float volume) const;
    // When a sound played once, set playing now, is no longer worth hearing: never while the
    // device plays; otherwise once the grace has passed (from the device's opening, for what
    // is set playing before then). Under the device's lock.
    std::uint64_t unheardAfter(bool loop) const;
    static constexpr std::uint64_t kFromOpening = std::numeric_limits<std::uint64_t>::max() - 1;
    void reportToPage() const;
    // Started with no device, or lost it: nothing plays (until one opens again).
    bool silent() const { return started_ && !device_; }
    bool openDevice();  // the default device, running unless held; false when none opens
    void retryLostDevice();

    std::shared_ptr<const AssetSource> data_;
    std::string folder_;
    SDL_AudioDeviceID device_ = 0;
    bool started_ = false;
    bool lost_ = false;   // the device went away and none opened in its place yet
    Uint64 nextTry_ = 0;  // no device is opened again before this (SDL_GetTicks64)
    Mix mix_;             // shared with the audio thread: touched under the device's lock
    std::map<std::string, std::shared_ptr<const Sound>> sounds_;       // null: cannot be loaded
    std::map<std::string, std::shared_ptr<const std::string>> files_;  // the music's bytes
    std::string musicClip_;  // the one on the music channel
    int failed_ = 0;
    struct Playing {
        int channel;
        std::string owner;  // with the clip, tells a new source at a reused address apart
        std::string clip;
    };
    bool stillOurs(const AudioSource& source, const Playing& p) const;
    std::map<const AudioSource*, Playing> channels_;  // where each source last played
    // The data's later files, when it has any, and the loops waiting for theirs (channel -1).
    const LaterData* later_ = nullptr;
    bool onItsWay(const std::string& clip) const;
    void startArrived(const std::set<const AudioSource*>& live);
    std::map<const AudioSource*, Playing> waiting_;
    float master_ = 1;
    bool muted_ = false;
    unsigned holds_ = 0;
};

}  // namespace tw::sdl
