/*
 * Passes the engine's requests straight on to the mixer, the particle world or SDL; without a
 * mixer the sound calls do nothing.
 */
#include "platform/sdl/window/sdl_platform.hpp"

#include <SDL.h>

#include <ostream>

#include <tw/log.hpp>

#include "platform/sdl/draw/particles.hpp"
#include "platform/sdl/sound/audio.hpp"

namespace tw::sdl {

void SdlPlatform::audioPlay(AudioSource& source) {
    if (audio_) audio_->play(source);
}

void SdlPlatform::audioStop(AudioSource& source) {
    if (audio_) audio_->stop(source);
}

void SdlPlatform::particlesPlay(ParticleEmitter& emitter) {
    particles_.play(emitter);
}

void SdlPlatform::particlesStop(ParticleEmitter& emitter) {
    particles_.stop(emitter);
}

void SdlPlatform::gamePaused(bool paused) {
    // Lifecycle holds the sound under kAway, a separate reason from this one.
    if (audio_) audio_->hold(Audio::kCard, paused);
}

void SdlPlatform::openUrl(const std::string& address) {
    // A failure is only logged, and the game goes on.
    if (SDL_OpenURL(address.c_str()) != 0)
        diagnostics() << "cannot open " << address << ": " << SDL_GetError() << "\n";
}

}  // namespace tw::sdl
