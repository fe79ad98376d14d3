#pragma once
// The pulse of a tool that can be dragged and the wobble of a button that can be pressed. Each
// requests one looping tween on its own object when it starts; the tween then runs by itself
// (removing the behaviour leaves it running).
#include <tw/engine.hpp>

class ScaleBtnEffect : public tw::Behaviour {
    TW_BEHAVIOUR(ScaleBtnEffect)
    // The swell's size and curve: the curve's overshoot makes the largest size a little more.
    static constexpr float kSwell = 0.1f;
    static constexpr tw::Ease kCurve = tw::Ease::easeOutElastic;
    void start() override;
};

class ButtonEffect : public tw::Behaviour {
    TW_BEHAVIOUR(ButtonEffect)
    static constexpr float kTiltDegrees = 5;  // either way from upright
    void start() override;
};
