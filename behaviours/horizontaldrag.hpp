#pragma once
// Follows the pointer along x only. In the mirror-fitting scene it also handles "mirror" and
// "ind"; in the paint scene it stays where it is dropped and, every frame, mirrors itself and
// turns the objects tagged "paint" by the side of local x 1.196 it stands on.
#include <vector>

#include <tw/engine.hpp>
#include "behaviours/action_event.hpp"
#include "chain/scene_table.hpp"

class horizontaldrag : public tw::Behaviour {
    TW_BEHAVIOUR(horizontaldrag)
    static constexpr int kMirrorScene = scenes::mirrorFitting;
    static constexpr int kPaintScene = scenes::paint;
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
    float keepInside(float x) const;
};
