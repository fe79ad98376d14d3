#pragma once
// The particles behind each emitter: a small simulation in world space driven by game time.
// Emission starts when the engine plays an emitter (a burst at once, then `rate` per second
// for `duration`, or until stopped when looping); each particle flies from where its emitter
// was (mirrored with its object), falls under `gravity`, and blends size and colour from start to
// end over its life.
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include <tw/components.hpp>

namespace tw {
class Engine;
}

namespace tw::sdl {

struct Particle {
    Vec2 position, velocity;
    float age = 0, lifetime = 1;
    float progress() const { return age / lifetime; }
};

class ParticleSim {
  public:
    explicit ParticleSim(std::uint32_t seed = 1) : random_(seed) {}
    void play();
    void stop() { emitting_ = false; }
    // Advances by `dt` game seconds, emitting from `origin`. `facing` is -1 on an axis along
    // which the emitter is mirrored (a negative world scale): new particles fly mirrored.
    void step(const ParticleSettings& settings, Vec2 origin, float dt, Vec2 facing = {1, 1});
    const std::vector<Particle>& particles() const { return particles_; }
    bool emitting() const { return emitting_; }
    bool idle() const { return !emitting_ && particles_.empty() && !burstDue_; }

  private:
    void emit(const ParticleSettings& s, Vec2 origin, Vec2 facing);
    std::minstd_rand random_;
    std::vector<Particle> particles_;
    bool emitting_ = false, burstDue_ = false;
    float emitClock_ = 0, owed_ = 0;
};

Vec2 particleSize(const ParticleSettings& s, const Particle& p);  // world units, square
Color particleColor(const ParticleSettings& s, const Particle& p);

// Every emitter's simulation, stepped once per engine frame by whoever runs the frames.
class ParticleWorld {
  public:
    void play(const ParticleEmitter& emitter);
    void stop(const ParticleEmitter& emitter);
    // Steps every simulation by the game time since the last call (in slices of at most
    // 1/30 s) and forgets those whose emitter left the scene.
    void advance(const Engine& engine);
    const ParticleSim* find(const ParticleEmitter& emitter) const;
    void clear() { sims_.clear(); }

  private:
    std::map<const ParticleEmitter*, ParticleSim> sims_;
    double lastTime_ = -1;
    std::uint32_t seeds_ = 1;
};

}  // namespace tw::sdl
