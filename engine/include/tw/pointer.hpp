#pragma once
// The one pointer. A press hit-tests the colliders under it, topmost sprite first, and goes to
// that object's behaviours and toolkit button; drag is sent every frame while held, wherever the
// pointer is; release goes to the object that was pressed, wherever the pointer comes up.
#include <optional>
#include <vector>

#include <tw/math.hpp>

namespace tw {

class Engine;
class GameObject;

enum class PointerHook { Press, Drag, Release };

class Pointer {
  public:
    explicit Pointer(Engine& engine) : engine_(engine) {}

    // From the platform (or a script), in screen pixels; handled in the frame's pointer phase.
    void down(Vec2 screen) { queue_.push_back({Kind::Down, screen}); }
    void move(Vec2 screen) { queue_.push_back({Kind::Move, screen}); }
    void up() { queue_.push_back({Kind::Up, position_}); }
    // Drops queued input and lets go of the held object, which gets its release (an ad card
    // came up over the game).
    void cancel();

    Vec2 screenPosition() const { return position_; }
    bool held() const { return pressed_ != nullptr || holding_; }
    GameObject* pressedObject() const { return pressed_; }
    // Counts the presses (fingers down) so far: the same number while one finger stays down, a
    // new one after it is lifted and put down again.
    int presses() const { return presses_; }
    // The topmost object whose enabled collider contains the world point.
    GameObject* hitTest(Vec3 world) const;

    void process();
    void forget(const GameObject& obj);

  private:
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        Vec2 screen;
    };
    Engine& engine_;
    std::vector<Event> queue_;
    Vec2 position_{};
    GameObject* pressed_ = nullptr;
    bool holding_ = false;  // down, whether or not on an object
    bool pressedThisFrame_ = false;
    int presses_ = 0;
};

}  // namespace tw
