// Scene 7, mirror fitting: the new mirror slides in; brought to the mount anywhere, it slides
// into its exact seat (the scene's marker "mirrorseat"), the completion cue plays and the next
// scene follows.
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
    TW_NEEDS("mirrorind", "mirrorfine", "mirrorseat", "excellent", "taskparticles")

    void enter(tw::BoxCollider& other) override {
        find("mirrorind").sprite().rendererOn = false;
        object().collider().setEnabled(false);  // no more events: the stage ends once
        takeFromHand(*other.owner);             // with its pulse, paused since it was picked up
        mirror();
    }

    tw::Sequence mirror() {
        const tw::Vec3 seat = find("mirrorseat").transform().position();
        tweens().moveTo(find("mirrorfine"),
                        {{"x", seat.x}, {"y", seat.y}, {"time", 1}, {"easetype", Ease::linear}});
        co_await stageEnds(*this, {});  // the cue as it is seated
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
