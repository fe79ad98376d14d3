#include "platform/sdl/audio.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "engine/engine.hpp"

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

Audio::~Audio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
}

Mix_Chunk* Audio::chunk(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV((soundsDir_ / clip).string().c_str());
    if (!c) std::cerr << "sounds/" << clip << ": " << Mix_GetError() << "\n";
    chunks_.emplace(clip, c);
    return c;
}

void Audio::play(const AudioSource& source) {
    if (!open_) return;
    Mix_Chunk* c = chunk(source.clip);
    if (!c) return;
    int channel = source.music ? kMusicChannel : -1;
    int previous = -1;
    if (auto it = channels_.find(&source); it != channels_.end()) {
        previous = it->second.channel;
        // Still on its channel: start again from the top there.
        if (channel < 0 && stillOurs(source, it->second) && Mix_Playing(previous))
            channel = previous;
    }
    channel = Mix_PlayChannel(channel, c, source.loop ? -1 : 0);
    if (previous >= 0 && previous != channel) Mix_HaltChannel(previous);  // one sound per source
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

bool Audio::stillOurs(const AudioSource& source, const Playing& p) const {
    return p.clip == source.clip &&
           p.owner == (source.owner ? source.owner->name() : std::string());
}

void Audio::stop(const AudioSource& source) {
    auto it = channels_.find(&source);
    if (it == channels_.end()) return;
    if (open_) Mix_HaltChannel(it->second.channel);
    channels_.erase(it);
}

void Audio::sweep(const Engine& engine) {
    if (channels_.empty()) return;
    std::set<const AudioSource*> live;
    for (const auto& obj : engine.scene().objects())
        if (const auto* a = obj->findComponent<AudioSource>(); a && !obj->destroyed())
            live.insert(a);
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (live.count(it->first) && stillOurs(*it->first, it->second)) {
            ++it;
            continue;
        }
        if (open_) Mix_HaltChannel(it->second.channel);
        it = channels_.erase(it);
    }
}

int Audio::channelOf(const AudioSource& source) const {
    auto it = channels_.find(&source);
    return (it != channels_.end() && open_ && Mix_Playing(it->second.channel)) ? it->second.channel
                                                                               : -1;
}

void Audio::applyMaster() {
    if (open_)
        Mix_MasterVolume(muted_ ? 0 : static_cast<int>(std::lround(master_ * MIX_MAX_VOLUME)));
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
    if (!open_ || was == held()) return;
    if (held())
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace tw::sdl
