/*
 * Changes the state of components and passes the changes on to the engine. Colliders, sounds,
 * emitters and buttons set their own flag first and then report through EngineParts; bodies go
 * straight to the physics. A button press turns stored names into a method call, and the animator
 * turns elapsed time into a sprite image.
 */
#include <tw/components.hpp>

#include "engine_parts.hpp"
#include "physics.hpp"

#include <box2d/box2d.h>

#include <cmath>

#include <tw/engine.hpp>

namespace tw {

void Sprite::setSprite(const std::string& name) {
    auto it = collection.find(name);
    if (it == collection.end())
        throw ProgrammingError("sprite collection of " + owner->name() + " has no " + name);
    image = it->second;
}

void BoxCollider::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    EngineParts::colliderChanged(owner->engine(), *this);
}

bool Body::isSleeping() const {
    // Without a physics body there is nothing to wake, so it counts as asleep.
    return handle ? !handle->IsAwake() : true;
}
void Body::sleep() {
    owner->engine().physics().setAwake(*owner, false);
}
void Body::wake() {
    owner->engine().physics().setAwake(*owner, true);
}

void AudioSource::play() {
    // Unlike an emitter, a source already playing is reported again, so every call reaches the
    // platform.
    playing = true;
    EngineParts::audioChanged(owner->engine(), *this, true);
}

void AudioSource::stop() {
    playing = false;
    EngineParts::audioChanged(owner->engine(), *this, false);
}

// An emitter that is already playing goes on; only a change shows in the trace.
void ParticleEmitter::play() {
    if (playing) return;
    playing = true;
    clock = 0;
    EngineParts::particlesChanged(owner->engine(), *this, true);
}

void ParticleEmitter::stop() {
    if (!playing) return;
    playing = false;
    EngineParts::particlesChanged(owner->engine(), *this, false);
}

void Button::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    EngineParts::buttonChanged(owner->engine(), *this);
}

void Button::press() {
    if (!enabled_) return;
    Engine& engine = owner->engine();
    // A target the scene lacks ends the press quietly, as a missing object ends any hook.
    GameObject* target = targetObject.empty() ? owner : engine.scene().tryFind(targetObject);
    if (!target) return;
    Behaviour* b = target->findBehaviour(behaviour);
    // The instance comes from the target object, the method table from the registry; the press
    // needs both.
    const BehaviourType* type = BehaviourRegistry::instance().find(behaviour);
    if (!b || !type) return;
    // With an argument only textMethods is searched; a plain method of the same name is not tried.
    if (argument) {
        auto call = type->textMethods.find(method);
        if (call != type->textMethods.end()) engine.run(*b, [&] { call->second(*b, *argument); });
        return;
    }
    auto call = type->methods.find(method);
    if (call != type->methods.end()) engine.run(*b, [&] { call->second(*b); });
}

void SpriteAnimator::play() {
    // An animator without frames never starts, which step() relies on when it takes size() - 1 and
    // the remainder.
    playing = !frames.empty();
    clock = 0;
    if (playing) owner->component<Sprite>().image = frames.front();
}

void SpriteAnimator::step(float dt) {
    clock += dt;
    auto index = static_cast<std::size_t>(std::floor(clock * fps));
    // With 3 frames at 12 fps, a clock of 0.3 gives index 3: a loop wraps to frame 0, otherwise
    // frame 2 stays and playing ends.
    if (index >= frames.size()) {
        if (!loop) {
            playing = false;
            index = frames.size() - 1;
        } else {
            index %= frames.size();
        }
    }
    if (Sprite* sprite = owner->findComponent<Sprite>()) sprite->image = frames[index];
}

}  // namespace tw
