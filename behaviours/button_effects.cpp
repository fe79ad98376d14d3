#include "behaviours/button_effects.hpp"

using tw::Ease;
using tw::LoopType;

namespace {
const bool buttonEffectsRegistered =
    tw::registerBehaviour<ScaleBtnEffect>() && tw::registerBehaviour<ButtonEffect>();
}

// Swells by 0.1 with an elastic overshoot and shrinks back, for ever.
void ScaleBtnEffect::start() {
    const tw::Vec3 s = object().transform().localScale();
    tweens().scaleTo(object(), {{"x", s.x + kSwell},
                                {"y", s.y + kSwell},
                                {"time", 0.5f},
                                {"easetype", kCurve},
                                {"loopType", LoopType::pingPong}});
}

// Tilts by 5 degrees, then swings to -5 and back at 45 degrees a second.
void ButtonEffect::start() {
    object().transform().rotateZ(kTiltDegrees);
    tweens().rotateTo(object(), {{"z", -kTiltDegrees},
                                 {"loopType", LoopType::pingPong},
                                 {"speed", 45.0f},
                                 {"easeType", Ease::linear}});
}
