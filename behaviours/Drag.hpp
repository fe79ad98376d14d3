#pragma once
// A tool that follows the pointer while held and springs back to where it was picked up.
#include "behaviours/action_event.hpp"
#include <tw/engine.hpp>

class Drag : public tw::Behaviour {
    TW_BEHAVIOUR(Drag)
    TW_NEEDS("mousedown", "mouseup")
    tw::Vec3 screenPoint{};  // its z is the depth of the pointer conversion; stays 0
    tw::Vec3 offset{};
    // Only a press on this behaviour makes it held. A finger that went down on the tool before
    // it could be dragged (during its slide-in, or while a stage had taken it over) moves
    // nothing and lets go of nothing: the tool neither jumps under the finger nor springs back
    // to where some other tool was picked up.
    bool held = false;
    ActionEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    // Where the last pressed Drag object stood at its press; the release puts it back there.
    static inline tw::Vec2 setPosOnUP{};

    void start() override;
    void press() override;
    void drag() override;
    void release() override;
};
