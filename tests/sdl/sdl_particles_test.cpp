// The particle simulation behind an emitter: burst, rate over the emission time, life and fall.
#include <gtest/gtest.h>

#include <cmath>

#include <tw/engine.hpp>
#include "platform/sdl/draw/particles.hpp"

namespace tw::test {
namespace {

// Steps emitters at a fixed 60 steps a second and compares the particles they hold with values
// worked out by hand. The first three tests drive a ParticleSim directly, handing it settings, a
// position and a time step. The last two go through a ParticleWorld, which is advanced with an
// Engine after play() and again after each engine frame.
constexpr float kStep = 1.0f / 60.0f;

ParticleSettings settings() {
    ParticleSettings s;
    s.rate = 20;
    s.burst = 5;
    s.duration = 1;
    s.lifetime = 0.5f;
    s.speed = 0;
    return s;
}

// The half step taken off the limit absorbs rounding in the summed float, so 1.0 s gives 60 steps,
// not 61.
std::size_t countAfter(sdl::ParticleSim& sim, const ParticleSettings& s, float seconds) {
    for (float t = 0; t < seconds - kStep / 2; t += kStep) sim.step(s, {}, kStep);
    return sim.particles().size();
}

TEST(Particles, BurstThenRateForTheDurationThenTheyDieOut) {
    ParticleSettings s = settings();
    s.lifetime = 10;  // nothing dies while counting
    sdl::ParticleSim sim;
    sim.play();
    // A step of no length lets out the burst alone, before the rate adds anything.
    sim.step(s, {}, 0);
    EXPECT_EQ(sim.particles().size(), 5u);
    EXPECT_EQ(countAfter(sim, s, 1.0f), 25u);  // 5 + 20 per second for one second
    EXPECT_FALSE(sim.emitting());
    EXPECT_EQ(countAfter(sim, s, 1.0f), 25u);
    s.lifetime = 0.5f;
    sdl::ParticleSim short_lived;
    short_lived.play();
    // The last particles are born at about 1 s and live 0.5 s, so all are gone by 1.6 s.
    countAfter(short_lived, s, 1.6f);
    EXPECT_TRUE(short_lived.idle());
}

TEST(Particles, LoopingKeepsEmittingUntilStopped) {
    ParticleSettings s = settings();
    s.loop = true;
    sdl::ParticleSim sim;
    sim.play();
    const std::size_t steady = countAfter(sim, s, 3.0f);  // 20 per second living 0.5 s
    EXPECT_NEAR(static_cast<double>(steady), 10.0, 1.0);
    sim.stop();
    // stop() ends the emission but not the particles already out, which need up to 0.5 s more.
    countAfter(sim, s, 0.6f);
    EXPECT_TRUE(sim.idle());
}

TEST(Particles, FlyAlongTheirDirectionAndFallUnderGravity) {
    ParticleSettings s = settings();
    s.burst = 1;
    s.rate = 0;
    s.speed = 2;
    s.direction = 0;  // to the right
    s.spread = 0;
    s.gravity = 4;
    s.lifetime = 5;
    sdl::ParticleSim sim;
    sim.play();
    // The particle is born at (1, 1), while countAfter steps with the emitter at (0, 0): x ends at
    // 1 + 2 * 1 = 3 because a particle out does not follow its emitter.
    sim.step(s, {1, 1}, 0);
    countAfter(sim, s, 1.0f);
    const sdl::Particle& p = sim.particles().at(0);
    EXPECT_NEAR(p.position.x, 3.0, 0.01);
    EXPECT_NEAR(p.position.y, 1 - 0.5 * 4, 0.1);  // half g t squared, stepped
    // At age 1 s of 5 the particle is 0.2 of the way from its start size to its end size.
    EXPECT_NEAR(sdl::particleSize(s, p).x, s.sizeStart + (s.sizeEnd - s.sizeStart) * 0.2f, 1e-4);
    EXPECT_NEAR(sdl::particleColor(s, p).a, 0.8f, 1e-4);  // colorEnd alpha 0
}

TEST(Particles, AnEmitterUnderAMirroredParentSpraysTheOtherWay) {
    Engine engine;
    GameObject& gun = engine.scene().create("gun");
    gun.transform().setPosition({1, 0, 0});
    GameObject& jet = engine.scene().create("jet");
    jet.transform().setParent(&gun.transform());
    jet.transform().setLocalPosition({-0.5f, 0, 0});
    ParticleEmitter& e = jet.addComponent<ParticleEmitter>();
    e.settings = settings();
    e.settings.burst = 1;
    e.settings.rate = 0;
    e.settings.speed = 2;
    e.settings.spread = 0;
    e.settings.direction = 150;  // to the left and up
    sdl::ParticleWorld world;
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        gun.transform().setLocalScale({side, 1, 0});
        world.play(e);
        world.advance(engine);
        engine.frame(kStep);
        world.advance(engine);
        // The newest particle is the last one; the first side's may still be alive. With side 1
        // the jet is at x 0.5 and sprays left at about -1.73, with side -1 at x 1.5 and right at
        // 1.73.
        const sdl::Particle& p = world.find(e)->particles().back();
        EXPECT_NEAR(p.position.x, 1 - 0.5f * side + p.velocity.x * kStep, 1e-4);
        EXPECT_NEAR(p.velocity.x, -side * 2 * std::cos(30 * kDegToRad), 1e-4);
        EXPECT_GT(p.velocity.y, 0);  // mirrored left to right only
    }
}

TEST(Particles, TheWorldForgetsEmittersThatLeftTheScene) {
    Engine engine;
    GameObject& obj = engine.scene().create("sparks");
    obj.transform().setPosition({2, 0, 0});
    ParticleEmitter& e = obj.addComponent<ParticleEmitter>();
    e.settings = settings();
    sdl::ParticleWorld world;
    world.play(e);
    world.advance(engine);
    ASSERT_NE(world.find(e), nullptr);
    // Speed 0 leaves the burst where it was born, so the position can be compared exactly.
    EXPECT_EQ(world.find(e)->particles().at(0).position.x, 2.0f);
    engine.scene().destroy(obj);
    engine.frame(kStep);
    world.advance(engine);
    EXPECT_EQ(world.find(e), nullptr);
}

}  // namespace
}  // namespace tw::test
