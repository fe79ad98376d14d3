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
    tweens().scaleTo(object(), {{"x", s.x + 0.1f},
                                {"y", s.y + 0.1f},
                                {"time", 0.5f},
                                {"easetype", Ease::easeOutElastic},
                                {"loopType", LoopType::pingPong}});
}

// Tilts by 5 degrees, then swings to -5 and back at 45 degrees a second.
void ButtonEffect::start() {
    object().transform().rotateZ(5);
    tweens().rotateTo(object(), {{"z", -5.0f},
                                 {"loopType", LoopType::pingPong},
                                 {"speed", 45.0f},
                                 {"easeType", Ease::linear}});
}
