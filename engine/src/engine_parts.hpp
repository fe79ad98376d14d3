#pragma once
// What the engine's own parts (objects, components, the physics adapter, the pointer) tell the
// engine, kept out of <tw/engine.hpp>: the game reaches the engine through its public API only.
#include <tw/engine.hpp>

namespace tw {

enum class TriggerEvent { Enter, Stay, Exit };

struct EngineParts {
    static void behaviourAdded(Engine& engine, Behaviour& b);
    static void behaviourRemoved(Engine& engine, Behaviour& b);
    static void objectDestroyed(Engine& engine, GameObject& obj);
    // Trigger and pointer hooks of the object's enabled behaviours, under the failure rule.
    static void deliverTrigger(Engine& engine, TriggerEvent kind, GameObject& to,
                               BoxCollider& other);
    static void deliverPointer(Engine& engine, PointerHook hook, GameObject& to);
    // A component changed what the trace and the platform see.
    static void audioChanged(Engine& engine, AudioSource& source, bool play);
    static void particlesChanged(Engine& engine, ParticleEmitter& emitter, bool play);
    static void buttonChanged(Engine& engine, Button& button);
    static void colliderChanged(Engine& engine, BoxCollider& collider);
};

}  // namespace tw
