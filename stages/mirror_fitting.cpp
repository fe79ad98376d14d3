// Scene 7, mirror fitting: the new mirror slides in; brought to the mount anywhere, it slides
// into its exact seat, the completion cue plays and the battery charging follows.
#include "stages/stage_kit.hpp"

using namespace stage;

// The stage director: brings the new mirror in.
class attachmirror : public tw::Behaviour {
    TW_BEHAVIOUR(attachmirror)
    TW_NEEDS("mirrorfine", "itemcome")
    TW_ADDS("Drag", "ScaleBtnEffect")

    void start() override { toolArrives(*this, "mirrorfine", 3.39f); }
};

// On the mirror's mount: whatever enters is taken off the pointer, and the new mirror is
// seated, once.
class mirrorfixed : public tw::Behaviour {
    TW_BEHAVIOUR(mirrorfixed)
    TW_NEEDS("mirrorind", "mirrorfine", "excellent", "taskparticles")

    void enter(tw::BoxCollider& other) override {
        find("mirrorind").sprite().rendererOn = false;
        object().collider().setEnabled(false);  // no more events: the stage ends once
        takeFromHand(*other.owner);             // with its pulse, paused since it was picked up
        mirror();
    }

    tw::Sequence mirror() {
        tweens().moveTo(find("mirrorfine"),
                        {{"x", 1.85f}, {"y", -0.27f}, {"time", 1}, {"easetype", Ease::linear}});
        co_await wait(1);
        completionCue(scene());
        co_await wait(3);
        loadScene(scenes::batteryCharging);
    }
};

namespace {
const bool mirrorFittingRegistered =
    drag::addIndicators(scenes::mirrorFitting, {"mirrorind"}) &&
    tw::registerBehaviour<attachmirror>() && tw::registerBehaviour<mirrorfixed>() &&
    tw::registerAutoplay(
        scenes::mirrorFitting,
        {A::waitUntilResting("mirrorfine"), A::grab("mirrorfine"),
         A::carry("mirrormount", [](A& p) { return !p.visible("mirrorind"); }), A::letGo()});
}  // namespace
