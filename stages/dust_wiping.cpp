// Scene 2, dust wiping: the cloth slides in; rubbing it over the dust fades the dust, with a
// rubbing sound that follows the dust body's sleep state; when the dust is gone the cloth
// leaves, the completion cue plays and the tire washing follows.
#include "stages/stage_kit.hpp"

using namespace stage;

// The stage director: brings the cloth in.
class removedust : public tw::Behaviour {
    TW_BEHAVIOUR(removedust)
    TW_NEEDS("cloth", "itemcome")
    TW_ADDS("Drag", "ScaleBtnEffect")

    void start() override { toolArrives(*this, "cloth", -0.42f); }
};

// On the dust: fades it, drives the rubbing sound and the indicator, ends the stage.
class dustremover : public tw::Behaviour {
    TW_BEHAVIOUR(dustremover)
    TW_NEEDS("cloth", "dustind", "dusting", "excellent", "taskparticles")
    std::int32_t onetime = 0;      // frames found awake since the sound last stopped
    std::int32_t onetimestop = 0;  // frames found sleeping since the sound last started

    void awake() override { object().body().sleep(); }

    // The sound follows the body's sleep state edge by edge: started on the first frame it is
    // found awake, stopped on the first frame it is found asleep.
    void update() override {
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

    void stay(tw::BoxCollider&) override {
        setAlpha(find("dustind"), 0);
        if (fadeStep(object(), 0.001f)) return;
        find("cloth").remove<Drag>();
        clothgoes();
        object().collider().setEnabled(false);  // no more events: the stage ends once
    }

    void exit(tw::BoxCollider&) override { setAlpha(find("dustind"), 1); }

    tw::Sequence clothgoes() {
        sendAway(find("cloth"), 5.41f);
        co_await wait(1);
        completionCue(scene());
        co_await wait(3);
        loadScene(scenes::tireWashing);
    }
};

namespace {
const bool dustWipingRegistered =
    drag::addIndicators(scenes::dustWiping, {"dustind"}) && tw::registerBehaviour<removedust>() &&
    tw::registerBehaviour<dustremover>() &&
    tw::registerAutoplay(scenes::dustWiping,
                         {A::waitUntilResting("cloth"), A::grab("cloth"),
                          A::rubOver("dust", takenFromHand("cloth")), A::letGo()});
}  // namespace
