// Scene 6, mirror removal: the drill slides in; held onto the broken mirror's fixing point, it
// takes over, runs its round of the bolts along the scene's path "path" with the drilling
// sound, the mirror drops away and the next scene follows. No completion cue here.
#include "stages/stage_kit.hpp"

using namespace stage;

// The stage director: brings the drill in.
class removemirror : public tw::Behaviour {
    TW_BEHAVIOUR(removemirror)
    TW_NEEDS("drill", "itemcome")
    TW_ADDS("Drag", "ScaleBtnEffect")

    void start() override { toolArrives(*this, "drill", 2.28f); }
};

// On the mirror's fixing point: whatever enters takes the drill's part, once.
class breakmirror : public tw::Behaviour {
    TW_BEHAVIOUR(breakmirror)
    TW_NEEDS("mirrorind", "drillsound", "drill", "mirror", "mirrorsound")
    TW_PATHS("path")

    void enter(tw::BoxCollider& other) override {
        find("mirrorind").sprite().rendererOn = false;
        object().collider().setEnabled(false);  // no more events: the stage ends once
        takeFromHand(*other.owner);             // with its pulse, paused since it was picked up
        drillmoves();
    }

    tw::Sequence drillmoves() {
        find("drillsound").audio().play();
        tweens().moveTo(find("drill"), {{"path", "path"}, {"time", 4}, {"easetype", Ease::linear}});
        co_await wait(4);
        find("drillsound").audio().stop();
        tweens().moveTo(find("mirror"), {{"y", -3.71f}, {"time", 1}, {"easetype", Ease::linear}});
        sendAway(find("drill"), 4.92f, 1);
        playExtraSound(scene(), "mirrorsound");  // the broken glass tinkles as it drops away
        co_await wait(1);
        loadNext();
    }
};

namespace {
const bool mirrorRemovalRegistered =
    drag::addIndicators(scenes::mirrorRemoval, {"mirrorind"}) &&
    tw::registerBehaviour<removemirror>() && tw::registerBehaviour<breakmirror>() &&
    tw::registerAutoplay(
        scenes::mirrorRemoval,
        {A::waitUntilResting("drill"), A::grab("drill"),
         A::carry("mirrorbolts", [](A& p) { return !p.visible("mirrorind"); }), A::letGo()});
}  // namespace
