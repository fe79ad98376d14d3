#pragma once
// A tool that follows the pointer while held and springs back to where it was picked up.
#include <tw/engine.hpp>
#include "behaviours/action_event.hpp"

class Drag : public tw::Behaviour {
    TW_BEHAVIOUR(Drag)
    TW_NEEDS("mousedown", "mouseup")
    tw::Vec3 screenPoint{};  // its z is the depth of the pointer conversion; stays 0
    tw::Vec3 offset{};
    // Only a press on this behaviour makes it held, or the finger that held the tool when a
    // stage took it (removed its Drag) and is still down on it when the stage hands it back
    // (adds a Drag again): that finger goes on carrying it from where the stage left it, which
    // is where a release puts it. A finger that went down on the tool before it could be dragged
    // (during its slide-in, or while a stage had it) moves nothing and lets go of nothing: the
    // tool neither jumps under the finger nor springs back to where some other tool was picked
    // up.
    bool held = false;
    int holdingPress = 0;      // the pointer's press that holds it
    bool pauseOnDrag = false;  // handed back held: the pulse added after it is paused at once
    ActionEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    // Where the last pressed Drag object stood at its press; the release puts it back there.
    static inline tw::Vec2 setPosOnUP{};
    // The tool a stage took from a holding finger, and that finger's press (only compared,
    // never followed: the tool may be gone).
    struct Taken {
        const tw::GameObject* tool;
        int press;
    };
    static inline Taken taken{nullptr, 0};

    Drag() = default;
    Drag(const Drag&) = default;
    ~Drag() override;

    void start() override;
    void press() override;
    void drag() override;
    void release() override;
};
