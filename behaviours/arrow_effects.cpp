/*
 * Starts the looping motion of three hint arrows. Static initialisation registers the behaviours,
 * and each start() then requests one ping-pong tween, so nothing here runs per frame. The two
 * bobbing arrows share a helper and differ only in the offset they pass.
 */
#include "behaviours/arrow_effects.hpp"

using tw::Ease;
using tw::LoopType;

namespace {

const bool arrowEffectsRegistered = tw::registerBehaviour<ArrowEffect>() &&
                                    tw::registerBehaviour<DownArrowEffect>() &&
                                    tw::registerBehaviour<LeftArrowEffect>();

// Both bobbing arrows aim at z 0, so an arrow placed at another depth moves to 0 on its first
// swing.
void bob(tw::Behaviour& b, tw::TweenService& tweens, tw::Vec3 by) {
    // The target is absolute, worked out from where the arrow stands at this moment: y 1 with by.y
    // -0.2 gives a swing between 1 and 0.8.
    const tw::Vec3 p = b.object().transform().position();
    tweens.moveTo(b.object(), {{"position", tw::Vec3{p.x + by.x, p.y + by.y, 0}},
                               {"easeType", Ease::easeOutSine},
                               {"time", 0.5f},
                               {"loopType", LoopType::pingPong}});
}

}  // namespace

void ArrowEffect::start() {
    tweens().scaleTo(object(), {{"x", 0.98},
                                {"loopType", LoopType::pingPong},
                                {"speed", 0.1f},
                                {"easeType", Ease::linear}});
}

void DownArrowEffect::start() {
    bob(*this, tweens(), {0, -0.2f, 0});
}

void LeftArrowEffect::start() {
    bob(*this, tweens(), {0.2f, 0, 0});
}
