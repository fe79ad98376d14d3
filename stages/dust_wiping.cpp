// Scene 2, dust wiping: the cloth slides in; rubbing it over the dust fades the dust, with a
// rubbing sound that follows the dust body's sleep state; when the dust is gone the cloth
// leaves, the completion cue plays and the next scene follows.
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
    RubbingSound rubbing;

    void awake() override { object().body().sleep(); }
    void update() override { rubbing.follow(object()); }

    void stay(tw::BoxCollider&) override {
        setAlpha(find("dustind"), 0);
        if (fadeStep(object(), 0.001f)) return;
        find("cloth").remove<Drag>();
        clothgoes();
        object().collider().setEnabled(false);  // no more events: the stage ends once
    }

    // The cloth leaves, the cue a second later, the next scene 3 s after that.
    tw::Sequence clothgoes() { return stageEnds(*this, {.tool = "cloth", .awayTo = 5.41f}); }

    void exit(tw::BoxCollider&) override { setAlpha(find("dustind"), 1); }
};

namespace {
const bool dustWipingRegistered =
    drag::addIndicators(scenes::dustWiping, {"dustind"}) && tw::registerBehaviour<removedust>() &&
    tw::registerBehaviour<dustremover>() &&
    tw::registerAutoplay(scenes::dustWiping,
                         {A::waitUntilResting("cloth"), A::grab("cloth"),
                          A::rubOver("dust", takenFromHand("cloth")), A::letGo()});
}  // namespace
