#pragma once
// Follows the pointer along x only. In the mirror-fitting scene it also handles "mirror" and
// "ind"; in the paint scene it stays where it is dropped and, every frame, mirrors itself and
// turns the objects tagged "paint" by the side of local x 1.196 it stands on.
#include <vector>

#include "behaviours/action_event.hpp"
#include "engine/engine.hpp"

class horizontaldrag : public tw::Behaviour {
    TW_BEHAVIOUR(horizontaldrag)
    static constexpr int kMirrorScene = 7;
    static constexpr int kPaintScene = 12;
    static constexpr float kPaintSideX = 1.196f;

    tw::Vec3 screenPoint{};
    tw::Vec3 offset{};
    ActionEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    static inline tw::Vec2 setPosOnUP{};  // its own, not shared with Drag
    std::vector<tw::GameObject*> paints;

    void start() override;
    void update() override;
    void press() override;
    void drag() override;
    void release() override;
};
