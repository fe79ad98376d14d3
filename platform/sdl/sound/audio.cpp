#include "platform/sdl/sound/audio.hpp"

#include <algorithm>
#include <ostream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <tw/engine.hpp>
#include <tw/log.hpp>
#include "platform/archive/later_data.hpp"

#ifdef __EMSCRIPTEN__
// What the page's test reads of the sound after each frame.
EM_JS(void, pageSounds, (int begun, int unheard), { Module.sounds = {begun, unheard}; });
#endif

namespace tw::sdl {

namespace {

// The mixer's state is shared with SDL's audio thread, which calls the mixer while the device
// is unlocked.
class DeviceLock {
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID device_;
};

}  // namespace

Audio::Audio(std::shared_ptr<const AssetSource> data, std::string folder, Start start, Clock clock)
    : data_(std::move(data)),
      folder_(std::move(folder)),
      later_(dynamic_cast<const LaterData*>(data_.get())) {
    mix_.clock = clock;
    if (start == Start::Now) this->start();
}

bool Audio::onItsWay(const std::string& clip) const {
    return later_ && later_->onItsWay(joinPath(folder_, clip));
}

void Audio::start() {
    if (started_) return;
    started_ = true;
    auto runSilent = [this] {
        diagnostics() << "no sound (" << SDL_GetError() << "): the game runs silent\n";
        mix_.voices = {};  // what was set playing before has nowhere to play
        channels_.clear();
    };
    // Its own subsystem, so that a machine without a usable sound driver still plays, silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return runSilent();
    decodeWaiting();  // before the device runs: no lock is needed yet
    if (!openDevice()) {
        runSilent();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool Audio::openDevice() {
    SDL_AudioSpec want{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = kPeriodFrames;
    want.callback = &Audio::mixInto;
    want.userdata = &mix_;
    SDL_AudioSpec have{};
    // SDL converts to what the device takes, so the mixer always has its own format. The
    // default device: after a device has gone, whatever the system plays on now.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) return false;
    // The device opens paused: what was set playing before it opened has its grace from now.
    for (Voice& v : mix_.voices)
        if (v.unheardAfter == kFromOpening) v.unheardAfter = mix_.clock() + Mix::kGraceMs;
    if (!held()) SDL_PauseAudioDevice(device_, 0);  // a device opens paused
    return true;
}

void Audio::handle(const SDL_Event& e) {
    // Only a device that is ours and gone: SDL gives a new device the number of the one closed,
    // so a late event of the old one must not close the new one.
    if (e.type != SDL_AUDIODEVICEREMOVED || e.adevice.iscapture || !device_ ||
        e.adevice.which != device_ || SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED)
        return;
    // Headphones pulled out, a sound server gone: the device plays nothing ever again, and
    // what it was playing goes on from where it is on the one opened in its place. A device
    // that goes again at once waits for the next try, unsaid.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    lost_ = true;
    const bool again = SDL_GetTicks64() < nextTry_;
    nextTry_ = SDL_GetTicks64() + kRetryMs;
    if (again) return;
    if (openDevice()) {
        lost_ = false;
        diagnostics() << "the sound device went away; sound goes on on the default device\n";
    } else {
        diagnostics() << "the sound device went away (" << SDL_GetError()
                      << "); silent until one opens\n";
    }
}

void Audio::retryLostDevice() {
    if (!lost_ || SDL_GetTicks64() < nextTry_) return;
    nextTry_ = SDL_GetTicks64() + kRetryMs;
    lost_ = !openDevice();
}

Audio::~Audio() {
    if (!device_ && !lost_) return;
    if (device_) SDL_CloseAudioDevice(device_);  // the audio thread has stopped when this returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::mixInto(void* self, Uint8* out, int bytes) {
    const std::size_t frames = static_cast<std::size_t>(bytes) / (sizeof(float) * kMixChannels);
    Mix& mix = *static_cast<Mix*>(self);
    mix.beforeRender(mix.clock());
    mix.render(reinterpret_cast<float*>(out), frames);
}

std::shared_ptr<const std::string> Audio::bytes(const std::string& clip) {
    auto it = files_.find(clip);
    if (it != files_.end()) return it->second;
    std::shared_ptr<const std::string> b;
    try {
        b = std::make_shared<const std::string>(data_->read(joinPath(folder_, clip)));
    } catch (const AssetError& e) {
        diagnostics() << e.what() << "\n";
        ++failed_;
    }
    files_.emplace(clip, b);
    return b;
}

std::unique_ptr<SoundStream> Audio::stream(const std::string& clip) {
    const auto b = bytes(clip);
    if (!b) return nullptr;
    try {
        return openSoundStream(b);
    } catch (const std::exception& e) {
        diagnostics() << data_->name(joinPath(folder_, clip)) << ": " << e.what() << "\n";
        ++failed_;
        files_[clip] = nullptr;  // reported once
        return nullptr;
    }
}

void Audio::decodeWaiting() {
    for (std::size_t c = 0; c < mix_.voices.size(); ++c) {
        Voice& v = mix_.voices[c];
        if (!v.active || v.sound || v.stream) continue;
        if (c == static_cast<std::size_t>(kMusicChannel))
            v.stream = stream(v.clip);
        else
            v.sound = sound(v.clip);
        v.active = v.sound || v.stream;
    }
}

std::shared_ptr<const Sound> Audio::sound(const std::string& clip) {
    auto it = sounds_.find(clip);
    if (it != sounds_.end()) return it->second;
    std::shared_ptr<const Sound> s;
    if (const auto b = bytes(clip)) {
        try {
            s = std::make_shared<const Sound>(decodeSound(*b));
            files_.erase(clip);  // decoded: the file's bytes are no longer needed
        } catch (const std::exception& e) {
            diagnostics() << data_->name(joinPath(folder_, clip)) << ": " << e.what() << "\n";
            ++failed_;
            files_[clip] = nullptr;  // reported once, whichever way it is played next
        }
    }
    sounds_.emplace(clip, s);
    return s;
}

int Audio::loadedSounds() const {
    int n = 0;
    for (const auto& [clip, s] : sounds_) n += s != nullptr;
    for (const auto& [clip, b] : files_) n += b != nullptr;
    return n;
}

int Audio::freeChannel() const {
    const DeviceLock lock(device_);
    for (int c = kMusicChannel + 1; c < kChannels; ++c)
        if (!mix_.voices[static_cast<std::size_t>(c)].active) return c;
    return -1;
}

bool Audio::playing(int channel) const {
    if (silent() || channel < 0 || channel >= kChannels) return false;
    const DeviceLock lock(device_);
    return mix_.voices[static_cast<std::size_t>(channel)].active;
}

void Audio::halt(int channel) {
    if (silent() && !lost_) return;     // a run silent from the start has no voices
    std::unique_ptr<SoundStream> gone;  // ended outside the lock
    {
        const DeviceLock lock(device_);
        Voice& v = mix_.voices[static_cast<std::size_t>(channel)];
        v.active = false;
        gone = std::move(v.stream);
        v.sound.reset();
    }
}

void Audio::play(const AudioSource& source) {
    if (silent()) return;
    const std::string owner = source.owner ? source.owner->name() : std::string();
    waiting_.erase(&source);
    if (onItsWay(source.clip)) {
        if (source.loop) waiting_[&source] = {-1, owner, source.clip};
        return;
    }
    const float volume = std::clamp(source.volume, 0.0f, 1.0f);
    if (source.music) {
        std::unique_ptr<SoundStream> stream;
        if (!started_) {
            if (!bytes(source.clip)) return;
        } else if (!(stream = this->stream(source.clip))) {
            return;
        }
        if (auto it = channels_.find(&source);
            it != channels_.end() && it->second.channel != kMusicChannel)
            halt(it->second.channel);
        // From the top, as a short sound would; another music source has lost the stream.
        {
            const DeviceLock lock(device_);
            Voice& v = mix_.voices[kMusicChannel];
            std::swap(v.stream, stream);
            v.sound.reset();
            setPlaying(v, source, volume);
        }
        musicClip_ = source.clip;
        std::erase_if(channels_, [&](const auto& entry) {
            return entry.second.channel == kMusicChannel && entry.first != &source;
        });
        channels_[&source] = {kMusicChannel, owner, source.clip};
        return;
    }
    const auto s = started_ ? sound(source.clip) : nullptr;
    if (started_ && !s) return;
    int channel = -1;
    int previous = -1;
    if (auto it = channels_.find(&source); it != channels_.end()) {
        previous = it->second.channel;
        // Still on its channel: start again from the top there.
        if (previous != kMusicChannel && stillOurs(source, it->second) && playing(previous))
            channel = previous;
    }
    if (channel < 0) channel = freeChannel();
    if (previous >= 0 && previous != channel) halt(previous);  // one sound per source
    if (channel < 0) {  // every channel busy: this one goes unheard
        channels_.erase(&source);
        return;
    }
    {
        const DeviceLock lock(device_);
        Voice& v = mix_.voices[static_cast<std::size_t>(channel)];
        v.sound = s;
        v.stream.reset();
        v.at = 0;
        setPlaying(v, source, volume);
    }
    // Another source that last used this channel has lost it.
    std::erase_if(channels_, [&](const auto& entry) {
        return entry.second.channel == channel && entry.first != &source;
    });
    channels_[&source] = {channel, owner, source.clip};
}

void Audio::setPlaying(Voice& v, const AudioSource& source, float volume) const {
    v.clip = source.clip;
    v.volume = volume;
    v.loop = source.loop;
    v.active = true;
    v.begun = false;
    v.unheardAfter = unheardAfter(source.loop);
}

std::uint64_t Audio::unheardAfter(bool loop) const {
    if (loop) return std::numeric_limits<std::uint64_t>::max();
    if (!started_) return kFromOpening;
    const std::uint64_t now = mix_.clock();
    if (device_ && !held() && mix_.mixesAt(now)) return std::numeric_limits<std::uint64_t>::max();
    return now + Mix::kGraceMs;
}

bool Audio::stillOurs(const AudioSource& source, const Playing& p) const {
    return p.clip == source.clip &&
           p.owner == (source.owner ? source.owner->name() : std::string());
}

void Audio::stop(const AudioSource& source) {
    waiting_.erase(&source);
    auto it = channels_.find(&source);
    if (it == channels_.end()) return;
    halt(it->second.channel);
    channels_.erase(it);
}

void Audio::reportStreamFailure() {
    std::string failure;
    {
        const DeviceLock lock(device_);
        std::swap(failure, mix_.streamFailure);
    }
    if (failure.empty()) return;
    diagnostics() << data_->name(joinPath(folder_, musicClip_)) << ": " << failure << "\n";
    ++failed_;
}

void Audio::sweep(const Engine& engine) {
    reportToPage();
    retryLostDevice();
    if (device_) reportStreamFailure();
    if (channels_.empty() && waiting_.empty()) return;
    std::set<const AudioSource*> live;
    for (const auto& obj : engine.scene().objects())
        if (const auto* a = obj->findComponent<AudioSource>(); a && !obj->destroyed())
            live.insert(a);
    startArrived(live);
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (live.count(it->first) && stillOurs(*it->first, it->second)) {
            ++it;
            continue;
        }
        if (!playsOut(it->second.channel)) halt(it->second.channel);
        it = channels_.erase(it);
    }
}

void Audio::startArrived(const std::set<const AudioSource*>& live) {
    std::vector<const AudioSource*> arrived;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const bool wanted = live.count(it->first) && stillOurs(*it->first, it->second);
        if (wanted && onItsWay(it->second.clip)) {
            ++it;
            continue;
        }
        if (wanted) arrived.push_back(it->first);  // played once the walk is done
        it = waiting_.erase(it);
    }
    for (const AudioSource* source : arrived) play(*source);
}

bool Audio::playsOut(int channel) const {
    // Before the device runs nothing has been heard yet: a sound of a scene that is already
    // gone would start late. `loop` is written on this thread only.
    return device_ && channel != kMusicChannel &&
           !mix_.voices[static_cast<std::size_t>(channel)].loop;
}

int Audio::channelOf(const AudioSource& source) const {
    auto it = channels_.find(&source);
    if (it == channels_.end()) return -1;
    return playing(it->second.channel) ? it->second.channel : -1;
}

void Audio::reportToPage() const {
#ifdef __EMSCRIPTEN__
    // `Module.sounds`: the voices the device has begun, and the sounds played once it came to too
    // late (so a test can tell what the first touch lets be heard).
    const DeviceLock lock(device_);
    pageSounds(mix_.begun, mix_.unheard);
#endif
}

void Audio::applyMaster() {
    const DeviceLock lock(device_);
    mix_.master = master_;
    mix_.muted = muted_;
}

void Audio::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    applyMaster();
}

void Audio::setMuted(bool muted) {
    muted_ = muted;
    applyMaster();
}

void Audio::hold(Hold reason, bool on) {
    const bool was = held();
    holds_ = on ? (holds_ | reason) : (holds_ & ~static_cast<unsigned>(reason));
    if (device_ && was != held()) SDL_PauseAudioDevice(device_, held() ? 1 : 0);
}

}  // namespace tw::sdl
