#pragma once
// What the engine asks of the machine. The headless stand-in does nothing (the trace records
// every call); the desktop front end plays the sounds and draws the particles.
#include <string>

namespace tw {

struct AudioSource;
struct ParticleEmitter;

class PlatformServices {
  public:
    virtual ~PlatformServices() = default;
    virtual void audioPlay(AudioSource&) {}
    virtual void audioStop(AudioSource&) {}
    virtual void particlesPlay(ParticleEmitter&) {}
    virtual void particlesStop(ParticleEmitter&) {}
    virtual void openUrl(const std::string&) {}
    virtual void setMultiTouch(bool) {}
    // Game sound stands still while a card covers the game, and goes on after it.
    virtual void gamePaused(bool) {}
};

}  // namespace tw
