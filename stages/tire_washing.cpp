// Scene 3, tire washing: the spray bottle slides in; washing tire 2 down to half its dirt
// unlocks tire 1, and washing tire 1 sends the bottle away and loads the next scene. No
// completion cue here.
#include "stages/stage_kit.hpp"

using namespace stage;

namespace {
constexpr float kWashed = 0.5f;  // a tire counts as washed at half its dirt
constexpr float kDirtPerEvent = 0.004f;
}  // namespace

// The stage director: brings the bottle in.
class spraywater : public tw::Behaviour {
    TW_BEHAVIOUR(spraywater)
    TW_NEEDS("botel", "itemcome")
    TW_ADDS("Drag", "ScaleBtnEffect")

    // The water runs for as long as the bottle is held on the dirt, moved or not.
    void start() override { toolArrives(*this, "botel", -2.81f, {.worksHeldStill = true}); }
};

// On the dirt of tire 2.
class removetire2dust : public tw::Behaviour {
    TW_BEHAVIOUR(removetire2dust)
    TW_NEEDS("watersound", "tire2ind", "waterParticles", "dusttire1", "tire1ind")

    void enter(tw::BoxCollider&) override { find("watersound").audio().play(); }

    void stay(tw::BoxCollider&) override {
        setAlpha(find("tire2ind"), 0);
        find("waterParticles").particles().play();
        if (fadeStep(object(), kDirtPerEvent, kWashed)) return;
        find("watersound").audio().stop();
        find("waterParticles").particles().stop();
        find("dusttire1").collider().setEnabled(true);
        setAlpha(find("tire1ind"), 1);
        object().collider().setEnabled(false);
    }

    void exit(tw::BoxCollider&) override {
        find("watersound").audio().stop();
        setAlpha(find("tire2ind"), 1);
        find("waterParticles").particles().stop();
    }
};

// On "dusttire1", the dirt of tire 1.
class removedusttire1 : public tw::Behaviour {
    TW_BEHAVIOUR(removedusttire1)
    TW_NEEDS("watersound", "tire1ind", "waterParticles", "botel")

    void enter(tw::BoxCollider&) override { find("watersound").audio().play(); }

    void stay(tw::BoxCollider&) override {
        setAlpha(find("tire1ind"), 0);
        find("waterParticles").particles().play();
        if (fadeStep(object(), kDirtPerEvent, kWashed)) return;
        object().collider().setEnabled(false);
        find("watersound").audio().stop();
        find("waterParticles").particles().stop();
        loadnext();
    }

    void exit(tw::BoxCollider&) override {
        find("watersound").audio().stop();
        setAlpha(find("tire1ind"), 1);
        find("waterParticles").particles().stop();
    }

    tw::Sequence loadnext() {
        setAlpha(find("tire1ind"), 0);
        find("botel").remove<Drag>();
        sendAway(find("botel"), 5.3f);
        co_await wait(0.5f);
        loadNext();
    }
};

namespace {
const bool tireWashingRegistered =
    drag::addIndicators(scenes::tireWashing, {"tire1ind", "tire2ind"}) &&
    tw::registerBehaviour<spraywater>() && tw::registerBehaviour<removetire2dust>() &&
    tw::registerBehaviour<removedusttire1>() &&
    tw::registerAutoplay(scenes::tireWashing,
                         {A::waitUntilResting("botel"), A::grab("botel"),
                          // Each tire until the stage answers (the hint moves on to tire 1;
                          // the bottle is taken away), not until the dirt looks washed: a step
                          // may still be owed.
                          A::rubOver("dusttire2", [](A& p) { return p.alpha("tire1ind") >= 1; }),
                          A::rubOver("dusttire1", takenFromHand("botel")), A::letGo()});
}  // namespace
