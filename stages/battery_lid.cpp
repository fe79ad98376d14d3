// Scene 9, battery lid: the charged battery is dragged back into its bay, where it becomes the
// fitted battery and the lid can be tapped; the lid slides shut, the completion particles and
// both completion sounds play, and the next scene follows.
#include "stages/stage_kit.hpp"

using namespace stage;

// On the target at the battery's place in the truck. Whatever enters fits the battery, once.
class placebattery : public tw::Behaviour {
    TW_BEHAVIOUR(placebattery)
    TW_NEEDS("mfind", "batterybig", "batterysmall", "takkan", "takkanind")

    void enter(tw::BoxCollider&) override {
        find("mfind").sprite().rendererOn = false;
        object().collider().setEnabled(false);  // no more events: fitted once
        // The battery goes with its drag behaviour: a release after this finds nothing to put
        // back.
        tw::GameObject& big = find("batterybig");
        big.sprite().rendererOn = false;
        scene().destroy(big);
        find("batterysmall").sprite().rendererOn = true;
        find("takkan").button().setEnabled(true);
        find("takkanind").sprite().rendererOn = true;
    }
};

// The stage director for the lid.
class chargerbattery2 : public tw::Behaviour {
    TW_BEHAVIOUR(chargerbattery2)
    TW_NEEDS("takkanind", "takkan", "taskparticles", "completion", "excellent", "lidsound")

    void takkan() {
        find("takkanind").sprite().rendererOn = false;
        find("takkan").button().setEnabled(false);
        takkanmoves();
        playExtraSound(scene(), "lidsound");  // the tap is answered at once, the cue a second later
    }

    tw::Sequence takkanmoves() {
        tweens().moveTo(find("takkan"),
                        {{"y", -1.41433f}, {"time", 1}, {"easetype", Ease::linear}});
        co_await wait(1);
        find("taskparticles").particles().play();
        find("completion").audio().play();
        find("excellent").audio().play();
        co_await wait(2.5f);
        loadNext();
    }
};

namespace {
const bool batteryLidRegistered =
    drag::addIndicators(scenes::batteryLid, {"mfind"}) && tw::registerBehaviour<placebattery>() &&
    tw::registerBehaviour<chargerbattery2>({{"takkan", &chargerbattery2::takkan}}) &&
    tw::registerAutoplay(
        scenes::batteryLid,
        {A::waitFor(0.8), A::grab("batterybig"),
         // Into the bay, until it has gone in.
         A::carry("batteryplace", [](A& p) { return !p.engine().scene().tryFind("batterybig"); }),
         A::waitFor(0.2), A::letGo(), A::waitUntilEnabled("takkan"), A::waitFor(0.4),
         A::tap("takkan")});
}  // namespace
