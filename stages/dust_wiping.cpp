#include "stages/dust_wiping.hpp"

#include "behaviours/Drag.hpp"
#include "behaviours/button_effects.hpp"

using tw::Ease;

namespace {
const bool registered = tw::registerBehaviour<removedust>() && tw::registerBehaviour<dustremover>();
}

tw::Sequence removedust::clothcomes() {
    tweens().moveTo(find("cloth"),
                    {{"x", -0.42f}, {"time", 1.0f}, {"easetype", Ease::easeOutElastic}});
    co_await wait(0.5f);
    find("itemcome").audio().play();
    co_await wait(0.5f);
    find("cloth").add<Drag>();
    find("cloth").add<ScaleBtnEffect>();
}

void dustremover::awake() {
    object().body().sleep();
}

// The sound follows the body's sleep state edge by edge: started on the first frame it is
// found awake, stopped on the first frame it is found asleep.
void dustremover::update() {
    if (object().body().isSleeping()) {
        if (onetimestop++ == 0) {
            log("stoping");
            find("dusting").audio().stop();
            onetime = 0;
        }
    } else if (onetime++ == 0) {
        log("playing");
        find("dusting").audio().play();
        onetimestop = 0;
    }
}

void dustremover::stay(tw::BoxCollider&) {
    find("dustind").sprite().color = {1, 1, 1, 0};
    tw::Sprite& dust = object().sprite();
    const float alpha = dust.color.a;
    if (alpha > 0) {
        dust.color = {1, 1, 1, alpha - 0.001f};
        return;
    }
    find("cloth").remove<Drag>();
    clothgoes();
    object().collider().setEnabled(false);  // no more events: the stage ends once
}

void dustremover::exit(tw::BoxCollider&) {
    find("dustind").sprite().color = {1, 1, 1, 1};
}

tw::Sequence dustremover::clothgoes() {
    tweens().moveTo(find("cloth"), {{"x", 5.41f}, {"time", 0.5f}, {"easetype", Ease::linear}});
    co_await wait(1);
    find("excellent").audio().play();
    find("taskparticles").particles().play();
    co_await wait(3);
    loadScene(3);
}
