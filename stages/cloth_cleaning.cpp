// Scene 4, cloth cleaning: the cloth slides in beside the tires; rubbing it over the mud that
// the washing left fades it, tire 2 first, then tire 1, with a rubbing sound that follows each
// mud body's sleep state. When tire 1 is clean the cloth leaves, the completion cue plays and
// the next scene follows.
#include "stages/stage_kit.hpp"

using namespace stage;

namespace {
constexpr float kMudPerEvent = 0.002f;
}  // namespace

// The stage director: brings the cloth in.
class cleanwithcloth : public tw::Behaviour {
    TW_BEHAVIOUR(cleanwithcloth)
    TW_NEEDS("cloth", "itemcome")
    TW_ADDS("Drag", "ScaleBtnEffect")

    void start() override { toolArrives(*this, "cloth", -3.34f); }
};

// On the mud of tire 2: cleaning it unlocks tire 1.
class cleandust3 : public tw::Behaviour {
    TW_BEHAVIOUR(cleandust3)
    TW_NEEDS("dusting", "tire2ind", "dusttire1", "tire1ind")
    RubbingSound rubbing;  // shares "dusting" with the other tire's mud

    void awake() override { object().body().sleep(); }
    void update() override { rubbing.follow(object()); }

    void stay(tw::BoxCollider&) override {
        setAlpha(find("tire2ind"), 0);  // hidden while the cloth is on the tire
        if (fadeStep(object(), kMudPerEvent)) return;
        find("dusttire1").collider().setEnabled(true);
        setAlpha(find("tire1ind"), 1);
        object().collider().setEnabled(false);  // no more events: tire 2 finishes once
    }

    void exit(tw::BoxCollider&) override { setAlpha(find("tire2ind"), 1); }
};

// On "dusttire1", the mud of tire 1: cleaning it ends the stage.
class cleandust1 : public tw::Behaviour {
    TW_BEHAVIOUR(cleandust1)
    TW_NEEDS("dusting", "tire1ind", "cloth", "excellent", "taskparticles")
    RubbingSound rubbing;  // shares "dusting" with the other tire's mud

    void awake() override { object().body().sleep(); }
    void update() override { rubbing.follow(object()); }

    void stay(tw::BoxCollider&) override {
        setAlpha(find("tire1ind"), 0);
        if (fadeStep(object(), kMudPerEvent)) return;
        object().collider().setEnabled(false);
        loadnext();
    }

    void exit(tw::BoxCollider&) override { setAlpha(find("tire1ind"), 1); }

    tw::Sequence loadnext() {
        find("cloth").remove<Drag>();
        co_await stageEnds(*this, {.tool = "cloth", .awayTo = 5.41f});
    }
};

namespace {
const bool clothCleaningRegistered =
    drag::addIndicators(scenes::clothCleaning, {"tire1ind", "tire2ind"}) &&
    tw::registerBehaviour<cleanwithcloth>() && tw::registerBehaviour<cleandust3>() &&
    tw::registerBehaviour<cleandust1>() &&
    tw::registerAutoplay(scenes::clothCleaning,
                         {A::waitUntilResting("cloth"), A::grab("cloth"),
                          // Each tire until the stage answers (the hint moves on to tire 1;
                          // the cloth is taken away), not until the mud looks gone.
                          A::rubOver("dusttire2", [](A& p) { return p.alpha("tire1ind") >= 1; }),
                          A::rubOver("dusttire1", takenFromHand("cloth")), A::letGo()});
}  // namespace
