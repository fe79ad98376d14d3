/*
 * Plays each audio source's clip through SDL_mixer and remembers in channels_ where it last
 * played. play() loads the clip through a cache, starts it as the music stream or on a mixer
 * channel, and drops the entries of other sources recorded there, so a channel belongs to one
 * source at a time. sweep() walks the same map to silence sources that left the scene. With no
 * device open_ stays false and the calls that would reach the mixer return early.
 */
#include "platform/sdl/audio.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include <tw/engine.hpp>

namespace tw::sdl {

Audio::Audio(std::filesystem::path soundsDir) : soundsDir_(std::move(soundsDir)) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::cerr << "no sound: " << Mix_GetError() << "\n";
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMusicChannel + 1);  // PlayChannel(-1) never picks the music channel
    open_ = true;
}

// Playback halts before the clips are freed, and the clips are freed before the mixer that loaded
// them closes.
Audio::~Audio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [clip, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (auto& [clip, m] : music_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
}

Mix_Chunk* Audio::chunk(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV((soundsDir_ / clip).string().c_str());
    if (!c) std::cerr << "sounds/" << clip << ": " << Mix_GetError() << "\n";
    // A failed load is cached as null, so a missing clip is reported once and not read again on
    // every play.
    chunks_.emplace(clip, c);
    return c;
}

Mix_Music* Audio::music(const std::string& clip) {
    auto it = music_.find(clip);
    if (it != music_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS((soundsDir_ / clip).string().c_str());
    if (!m) std::cerr << "sounds/" << clip << ": " << Mix_GetError() << "\n";
    music_.emplace(clip, m);
    return m;
}

// The music channel number is a marker for the separate music stream, which Mix_HaltChannel would
// not stop.
void Audio::halt(int channel) {
    if (!open_) return;
    if (channel == kMusicChannel)
        Mix_HaltMusic();
    else
        Mix_HaltChannel(channel);
}

void Audio::play(const AudioSource& source) {
    if (!open_) return;
    if (source.music) {
        Mix_Music* m = music(source.clip);
        if (!m) return;
        // A source that last played as a chunk and is now music would otherwise sound twice.
        if (auto it = channels_.find(&source);
            it != channels_.end() && it->second.channel != kMusicChannel)
            halt(it->second.channel);
        // From the top, as a chunk would; another music source has lost the stream.
        if (Mix_PlayMusic(m, source.loop ? -1 : 1) != 0) {
            channels_.erase(&source);
            return;
        }
        // Set before applyMaster(), which multiplies it into the stream's volume.
        musicVolume_ = std::clamp(source.volume, 0.0f, 1.0f);
        applyMaster();
        std::erase_if(channels_, [&](const auto& entry) {
            return entry.second.channel == kMusicChannel && entry.first != &source;
        });
        channels_[&source] = {kMusicChannel, source.owner ? source.owner->name() : std::string(),
                              source.clip};
        return;
    }
    Mix_Chunk* c = chunk(source.clip);
    if (!c) return;
    int channel = -1;
    int previous = -1;
    if (auto it = channels_.find(&source); it != channels_.end()) {
        previous = it->second.channel;
        // Still on its channel: start again from the top there.
        if (channel < 0 && stillOurs(source, it->second) && Mix_Playing(previous))
            channel = previous;
    }
    // With -1 the mixer picks a free unreserved channel. It may pick the source's own finished
    // one, hence the comparison with previous before halting.
    channel = Mix_PlayChannel(channel, c, source.loop ? -1 : 0);
    if (previous >= 0 && previous != channel) halt(previous);  // one sound per source
    if (channel < 0) {  // every channel busy: this one goes unheard
        channels_.erase(&source);
        return;
    }
    Mix_Volume(channel, static_cast<int>(
                            std::lround(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Another source that last used this channel has lost it.
    std::erase_if(channels_, [&](const auto& entry) {
        return entry.second.channel == channel && entry.first != &source;
    });
    channels_[&source] = {channel, source.owner ? source.owner->name() : std::string(),
                          source.clip};
}

// An entry with the same owner name and clip counts as the same sound, even if the object behind
// the address is new.
bool Audio::stillOurs(const AudioSource& source, const Playing& p) const {
    return p.clip == source.clip &&
           p.owner == (source.owner ? source.owner->name() : std::string());
}

void Audio::stop(const AudioSource& source) {
    auto it = channels_.find(&source);
    if (it == channels_.end()) return;
    halt(it->second.channel);
    channels_.erase(it);
}

void Audio::sweep(const Engine& engine) {
    if (channels_.empty()) return;
    std::set<const AudioSource*> live;
    for (const auto& obj : engine.scene().objects())
        if (const auto* a = obj->findComponent<AudioSource>(); a && !obj->destroyed())
            live.insert(a);
    for (auto it = channels_.begin(); it != channels_.end();) {
        // The lookup must come first: a recorded pointer may belong to a destroyed source, and
        // stillOurs() dereferences it.
        if (live.count(it->first) && stillOurs(*it->first, it->second)) {
            ++it;
            continue;
        }
        halt(it->second.channel);
        it = channels_.erase(it);
    }
}

// Entries outlive their sounds, so the mixer is asked whether the recorded channel is still
// playing.
int Audio::channelOf(const AudioSource& source) const {
    auto it = channels_.find(&source);
    if (it == channels_.end() || !open_) return -1;
    const int channel = it->second.channel;
    const bool playing = channel == kMusicChannel ? Mix_PlayingMusic() : Mix_Playing(channel);
    return playing ? channel : -1;
}

// Runs after each change of master, mute or music volume. With master 0.5 and music 0.5, the music
// gets 0.25 of 128, which is 32.
void Audio::applyMaster() {
    if (!open_) return;
    Mix_MasterVolume(muted_ ? 0 : static_cast<int>(std::lround(master_ * MIX_MAX_VOLUME)));
    // The master volume leaves the music stream alone: it has a volume of its own.
    Mix_VolumeMusic(
        muted_ ? 0 : static_cast<int>(std::lround(master_ * musicVolume_ * MIX_MAX_VOLUME)));
}

void Audio::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    applyMaster();
}

void Audio::setMuted(bool muted) {
    muted_ = muted;
    applyMaster();
}

// Reasons are bits, and the mixer is touched only when the set becomes empty or stops being so.
// With kAway and kCard both on (3), releasing kCard leaves 1 and the sound stays paused.
void Audio::hold(Hold reason, bool on) {
    const bool was = held();
    holds_ = on ? (holds_ | reason) : (holds_ & ~static_cast<unsigned>(reason));
    if (!open_ || was == held()) return;
    if (held()) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace tw::sdl
