/*
 * Simulates the particles of each emitter and works out their look from their age. ParticleWorld
 * keeps one ParticleSim per emitter address, made at its first play(); advance() takes the time
 * step from the engine's clock, drops the simulations whose emitter is gone and steps the rest.
 * Within a step the particles in flight move first and new ones are emitted after.
 */
#include "platform/sdl/draw/particles.hpp"

#include <algorithm>
#include <cmath>

#include <tw/engine.hpp>

namespace tw::sdl {

void ParticleSim::play() {
    emitting_ = true;
    // The burst waits for the next step(), as there is no origin to emit from here. Playing again
    // restarts the emission clock but leaves particles in flight alone.
    burstDue_ = true;
    emitClock_ = 0;
    owed_ = 0;
}

void ParticleSim::emit(const ParticleSettings& s, Vec2 origin, Vec2 facing) {
    std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
    // `spread` is the full angle in degrees: direction 90 with spread 30 gives headings from 75 to
    // 105.
    const float heading = (s.direction + unit(random_) * s.spread) * kDegToRad;
    Particle p;
    p.position = origin;
    p.velocity = {std::cos(heading) * s.speed * facing.x, std::sin(heading) * s.speed * facing.y};
    // The floor keeps progress() from dividing by zero.
    p.lifetime = std::max(s.lifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleSim::step(const ParticleSettings& s, Vec2 origin, float dt, Vec2 facing) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= s.gravity * dt;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // The burst comes before the `emitting_` test, so it still goes out when stop() was called
    // between play() and this step.
    if (burstDue_) {
        burstDue_ = false;
        for (int i = 0; i < s.burst; ++i) emit(s, origin, facing);
    }
    if (!emitting_) return;
    // Emit for the part of this step that lies inside the emission time.
    float span = dt;
    // With a duration of 1 s, the clock at 0.98 and a step of 0.03, only 0.02 s still emits.
    if (!s.loop) span = std::clamp(s.duration - emitClock_, 0.0f, dt);
    emitClock_ += dt;
    owed_ += s.rate * span;
    // The fraction left over carries on to later steps: a rate of 10 in steps of 1/30 s owes a
    // third of a particle each time, so one flies about every third step.
    for (; owed_ >= 1; owed_ -= 1) emit(s, origin, facing);
    if (!s.loop && emitClock_ >= s.duration - 1e-4f) emitting_ = false;  // float sums fall short
}

Vec2 particleSize(const ParticleSettings& s, const Particle& p) {
    const float t = std::clamp(p.progress(), 0.0f, 1.0f);
    const float side = s.sizeStart + (s.sizeEnd - s.sizeStart) * t;
    return {side, side};
}

Color particleColor(const ParticleSettings& s, const Particle& p) {
    const float t = std::clamp(p.progress(), 0.0f, 1.0f);
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(s.colorStart.r, s.colorEnd.r), mix(s.colorStart.g, s.colorEnd.g),
            mix(s.colorStart.b, s.colorEnd.b), mix(s.colorStart.a, s.colorEnd.a)};
}

void ParticleWorld::play(const ParticleEmitter& emitter) {
    auto it = sims_.find(&emitter);
    if (it == sims_.end()) it = sims_.emplace(&emitter, ParticleSim(seeds_++)).first;
    it->second.play();
}

void ParticleWorld::stop(const ParticleEmitter& emitter) {
    if (auto it = sims_.find(&emitter); it != sims_.end()) it->second.stop();
}

const ParticleSim* ParticleWorld::find(const ParticleEmitter& emitter) const {
    auto it = sims_.find(&emitter);
    return it == sims_.end() ? nullptr : &it->second;
}

void ParticleWorld::advance(const Engine& engine) {
    const double now = engine.time();
    float dt = lastTime_ < 0 ? 0.0f : static_cast<float>(now - lastTime_);
    // Kept up to date even with no simulations, so an emitter played later is not stepped through
    // the time before it.
    lastTime_ = now;
    if (sims_.empty()) return;
    std::map<const ParticleEmitter*, const GameObject*> live;
    for (const auto& obj : engine.scene().objects())
        if (const auto* e = obj->findComponent<ParticleEmitter>(); e && !obj->destroyed())
            live.emplace(e, obj.get());
    // A key is looked up by address alone and read through only once it is found among the live
    // emitters, since an emitter that left the scene may be freed.
    for (auto it = sims_.begin(); it != sims_.end();) {
        auto found = live.find(it->first);
        if (found == live.end()) {
            it = sims_.erase(it);
            continue;
        }
        const Transform& t = found->second->transform();
        const Vec3 at = t.position();
        const Vec2 scale = t.worldScale2D();
        const Vec2 facing{scale.x < 0 ? -1.0f : 1.0f, scale.y < 0 ? -1.0f : 1.0f};
        float left = std::max(dt, 0.0f);
        // Runs at least once, even for a step of 0, so that a due burst appears at once. A step of
        // 0.05 s becomes slices of 0.033 and 0.017.
        do {
            const float slice = std::min(left, 1.0f / 30.0f);
            it->second.step(it->first->settings, {at.x, at.y}, slice, facing);
            left -= slice;
        } while (left > 1e-6f);
        ++it;
    }
}

}  // namespace tw::sdl
