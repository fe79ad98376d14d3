#include "stages/tire_washing.hpp"

#include "behaviours/Drag.hpp"
#include "behaviours/button_effects.hpp"

using tw::Ease;

namespace {

const bool registered = tw::registerBehaviour<spraywater>() &&
                        tw::registerBehaviour<removetire2dust>() &&
                        tw::registerBehaviour<removedusttire1>();

constexpr float kWashed = 0.5f;  // a tire counts as washed at half its dirt
constexpr float kPerEvent = 0.004f;

// Hides the tire's indicator, sprays, and fades the dirt; true once the dirt is washed.
bool wash(tw::Behaviour& b, const char* indicator) {
    tw::Scene& scene = b.scene();
    scene.find(indicator).sprite().color = {1, 1, 1, 0};
    scene.find("waterParticles").particles().play();
    tw::Sprite& dirt = b.object().sprite();
    const float alpha = dirt.color.a;
    if (alpha > kWashed) {
        dirt.color = {1, 1, 1, alpha - kPerEvent};
        return false;
    }
    return true;
}

// Leaving a tire: water off, its indicator back.
void leave(tw::Behaviour& b, const char* indicator) {
    tw::Scene& scene = b.scene();
    scene.find("watersound").audio().stop();
    scene.find(indicator).sprite().color = {1, 1, 1, 1};
    scene.find("waterParticles").particles().stop();
}

}  // namespace

tw::Sequence spraywater::botelcomes() {
    tweens().moveTo(find("botel"),
                    {{"x", -2.81f}, {"time", 1.0f}, {"easetype", Ease::easeOutElastic}});
    co_await wait(0.5f);
    find("itemcome").audio().play();
    co_await wait(0.5f);
    find("botel").add<Drag>();
    find("botel").add<ScaleBtnEffect>();
}

void removetire2dust::enter(tw::BoxCollider&) {
    find("watersound").audio().play();
}

void removetire2dust::stay(tw::BoxCollider&) {
    if (!wash(*this, "tire2ind")) return;
    find("watersound").audio().stop();
    find("waterParticles").particles().stop();
    find("dusttire1").collider().setEnabled(true);
    find("tire1ind").sprite().color = {1, 1, 1, 1};
    object().collider().setEnabled(false);
}

void removetire2dust::exit(tw::BoxCollider&) {
    leave(*this, "tire2ind");
}

void removedusttire1::enter(tw::BoxCollider&) {
    find("watersound").audio().play();
}

void removedusttire1::stay(tw::BoxCollider&) {
    if (!wash(*this, "tire1ind")) return;
    object().collider().setEnabled(false);
    find("watersound").audio().stop();
    find("waterParticles").particles().stop();
    loadnext();
}

void removedusttire1::exit(tw::BoxCollider&) {
    leave(*this, "tire1ind");
}

tw::Sequence removedusttire1::loadnext() {
    find("tire1ind").sprite().color = {1, 1, 1, 0};
    find("botel").remove<Drag>();
    tweens().moveTo(find("botel"), {{"x", 5.3f}, {"time", 0.5f}, {"easetype", Ease::linear}});
    co_await wait(0.5f);
    loadScene(4);
}
