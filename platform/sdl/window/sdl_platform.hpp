#pragma once
// The engine's machine services on SDL: sounds to the mixer (when there is one), particles to
// the particle simulation, addresses to the system's browser.
#include <tw/platform_services.hpp>

namespace tw::sdl {

class Audio;
class ParticleWorld;

class SdlPlatform : public PlatformServices {
  public:
    // `audio` may be null (screenshots have no sound).
    SdlPlatform(Audio* audio, ParticleWorld& particles) : audio_(audio), particles_(particles) {}
    void audioPlay(AudioSource& source) override;
    void audioStop(AudioSource& source) override;
    void particlesPlay(ParticleEmitter& emitter) override;
    void particlesStop(ParticleEmitter& emitter) override;
    void openUrl(const std::string& address) override;
    void gamePaused(bool paused) override;

  private:
    Audio* audio_;
    ParticleWorld& particles_;
};

}  // namespace tw::sdl
