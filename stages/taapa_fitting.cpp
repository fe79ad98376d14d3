// Scene 14, outside the chain: the cover plate "taapa", draggable from the start, is brought
// to the gap in the truck's side; it glides into place, the completion burst and both
// completion sounds play, and the scene the table names next (the cloth cleaning) follows.
// Reached only with --scene 14.
#include <cstdint>

#include "stages/stage_kit.hpp"

using namespace stage;

// On the spot where the plate goes.
class attachtaapa : public tw::Behaviour {
    TW_BEHAVIOUR(attachtaapa)
    TW_NEEDS("taapaind", "taapa", "task_particles", "excellent", "complete")
    std::int32_t count = 0;  // starts of taapa; only the first does anything

    void enter(tw::BoxCollider& other) override {
        find("taapaind").sprite().rendererOn = false;
        other.owner->remove<Drag>();
        object().collider().setEnabled(false);  // no more enter events
        taapa();
    }

    tw::Sequence taapa() {
        if (count++ != 0) co_return;
        const tw::Vec3 spot = object().transform().position();  // the plate's place
        tweens().moveTo(find("taapa"),
                        {{"x", spot.x}, {"y", spot.y}, {"time", 1}, {"easetype", Ease::linear}});
        co_await wait(1);
        find("task_particles").particles().play();
        find("excellent").audio().play();
        find("complete").audio().play();
        co_await wait(2.5f);
        loadNext();
    }
};

namespace {
const bool taapaFittingRegistered =
    tw::registerBehaviour<attachtaapa>() &&
    tw::registerAutoplay(
        scenes::taapaFitting,
        {A::waitUntilResting("taapa"), A::grab("taapa"),
         A::carry("taapaspot", [](A& p) { return !p.visible("taapaind"); }), A::letGo()});
}  // namespace
