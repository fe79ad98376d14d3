#pragma once
// Box2D 2.4 under the rules this game needs (see DESIGN.md, Physics):
// - moving an object's transform moves its body outside the step and wakes it when the position
//   or angle actually changed;
// - after each step a touching trigger contact with one awake body wakes the other;
// - bodies joined by touching trigger contacts rest together: they sleep when every one of them
//   has rested for 0.5 s;
// - a body marked awakeWhileHeld counts as moved on every step while the pointer holds its
//   object (a tool that works by resting on its target);
// - enter/stay/exit are queued during the step and delivered after it, to both objects;
//   disabling a collider ends its contacts without exit.
// Box2D only makes contacts when one body is dynamic and pushes non-sensor shapes apart, so every
// Box2D body here is dynamic with sensor fixtures and no gravity, and the adapter does sleeping
// itself.
#include <cstddef>
#include <memory>
#include <vector>

namespace tw {

class Engine;
class GameObject;
struct BoxCollider;

// TriggerEvent (enter, stay, exit) is declared in engine_parts.hpp; the engine delivers it.

class Physics {
  public:
    static constexpr float kStep = 1.0f / 50.0f;
    static constexpr float kTimeToSleep = 0.5f;
    // Twice what a scene file may hold (format::kMaxColliders), for objects kept from the last
    // scene and copies made at run time.
    static constexpr std::size_t kMaxBodies = 512;

    explicit Physics(Engine& engine);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // For an object that has a collider (and so a body).
    void addBody(GameObject& obj);
    // No exit events follow.
    void removeBody(GameObject& obj);
    void colliderEnabledChanged(BoxCollider& collider);
    void setAwake(GameObject& obj, bool awake);

    // Runs as many fixed steps as the game time allows, delivering events after each.
    void advance(float dt);
    std::size_t bodyCount() const { return bodies_.size(); }

  private:
    struct Impl;
    void step();
    void syncBodies();
    std::unique_ptr<Impl> impl_;
    Engine& engine_;
    std::vector<GameObject*> bodies_;
    std::vector<GameObject*> doomed_;  // destroyed while events were being delivered
    float accumulator_ = 0;
    bool delivering_ = false;
    bool toldFull_ = false;  // the one line saying the world is full has been written
};

}  // namespace tw
