#pragma once
// A toolkit button drawn faded while it cannot be pressed and in full colour while it can, so a
// child sees which of a row of buttons is live. It only draws: the button's tint follows its
// enabled state every frame (nothing else writes the tint of such a button).
#include <tw/engine.hpp>

class dimwhendisabled : public tw::Behaviour {
    TW_BEHAVIOUR(dimwhendisabled)
    static constexpr tw::Color kLive{1, 1, 1, 1};
    static constexpr tw::Color kDimmed{0.8f, 0.8f, 0.8f, 0.45f};
    void start() override { update(); }
    void update() override;
};
