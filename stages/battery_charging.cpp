// Scene 8, battery charging: a tap slides the battery lid open, a tap on the battery takes it
// out (shown large, it slides to the work place) and the charger springs in by itself. Dragged
// onto the battery, the charger clamps on, the battery blinks while the power bar grows, and
// after twenty blinks the next scene follows. No completion cue here.
#include "flow/visibility.hpp"
#include "stages/stage_kit.hpp"

using namespace stage;

namespace {
constexpr int kCycles = 20;                       // blink cycles of one charge
constexpr float kBlink = 0.2f;                    // seconds of each battery picture
constexpr tw::Vec3 kWorkPlace{1.71f, -2.77f, 0};  // where the big battery is charged
constexpr tw::Vec3 kClamped{0.9f, -2.5f, 0};      // the charger, clamped on
}  // namespace

// The stage director. Nothing happens until the lid is tapped; its three button handlers each
// switch their own button off first, so each press is taken once.
class chargebattery : public tw::Behaviour {
    TW_BEHAVIOUR(chargebattery)
    // `charger` also looks up "btnind" and "chargerbtn": a scene that wires a charger button to
    // it holds them. This scene has none, since the charger comes by itself once the battery is
    // out, so they are not among its needs.
    TW_NEEDS("takkan", "takkanind", "batterysmall", "batind", "batterybig", "charger", "itemcome",
             "lidsound", "batterysound")
    TW_ADDS("Drag", "ScaleBtnEffect")

    void takkan() {
        find("takkan").button().setEnabled(false);
        find("takkanind").sprite().rendererOn = false;
        removetakkan();
        playExtraSound(scene(), "lidsound");  // each tap is answered at once
    }

    void smallbattery() {
        find("batterysmall").button().setEnabled(false);
        find("batind").sprite().rendererOn = false;
        find("batterybig").sprite().rendererOn = true;
        find("batterysmall").sprite().rendererOn = false;
        batterymoves();
        playExtraSound(scene(), "batterysound");
    }

    void charger() {
        find("btnind").sprite().rendererOn = false;
        find("chargerbtn").button().setEnabled(false);
        chargercomes();
    }

    tw::Sequence removetakkan() {
        tweens().moveTo(find("takkan"), {{"y", -0.57f}, {"time", 1}, {"easetype", Ease::linear}});
        co_await wait(1);
        find("batind").sprite().rendererOn = true;
        find("batterysmall").button().setEnabled(true);
    }

    tw::Sequence batterymoves() {
        tweens().moveTo(
            find("batterybig"),
            {{"x", kWorkPlace.x}, {"y", kWorkPlace.y}, {"time", 1}, {"easetype", Ease::linear}});
        co_await wait(1);
        chargercomes();
    }

    void chargercomes() {
        toolArrives(*this, "charger", -3.42f, {.soundAfter = 0.6f, .readyAfter = 0.4f});
    }
};

// On the charger: clamps onto the big battery, blinks it through its charge and ends the stage.
class charging : public tw::Behaviour {
    TW_BEHAVIOUR(charging)
    TW_NEEDS("chargeind", "charger", "cell", "bijli", "power", "chargesound", "batterybig")
    std::int32_t count = 0;  // blink cycles so far

    void enter(tw::BoxCollider& other) override {
        if (other.owner->name() != "batterybig") return;
        find("chargeind").sprite().rendererOn = false;
        object().collider().setEnabled(false);  // no more events: the charge starts once
        takeFromHand(object());  // its pulse, paused while the charger is held, goes too
        charge();
    }

    tw::Sequence charge() {
        tweens().moveTo(
            find("charger"),
            {{"x", kClamped.x}, {"y", kClamped.y}, {"time", 1}, {"easetype", Ease::linear}});
        co_await wait(1);
        // The power bar is drawn inside the cell, so it shows with it.
        setShown(find("cell"), true);
        find("bijli").sprite().rendererOn = true;
        tweens().scaleTo(find("power"), {{"x", 1}, {"time", 9}, {"easetype", Ease::linear}});
        batterycharging();
    }

    // One blink cycle; it starts the next until the charge is complete.
    tw::Sequence batterycharging() {
        ++count;
        find("chargesound").audio().play();
        find("batterybig").sprite().setSprite("batterycharging");
        co_await wait(kBlink);
        find("batterybig").sprite().setSprite("batterynotcharging");
        co_await wait(kBlink);
        if (count < kCycles) {
            batterycharging();
            co_return;
        }
        find("chargesound").audio().stop();
        setShown(find("cell"), false);
        find("bijli").sprite().rendererOn = false;
        find("power").sprite().rendererOn = false;
        loadNext();
    }
};

namespace {

const bool batteryChargingRegistered =
    drag::addIndicators(scenes::batteryCharging, {"chargeind"}, "charger") &&
    tw::registerBehaviour<chargebattery>({{"takkan", &chargebattery::takkan},
                                          {"smallbattery", &chargebattery::smallbattery},
                                          {"charger", &chargebattery::charger}}) &&
    tw::registerBehaviour<charging>() &&
    tw::registerAutoplay(
        scenes::batteryCharging,
        {A::waitFor(0.8), A::tap("takkan"), A::waitUntilEnabled("batterysmall"), A::waitFor(0.3),
         A::tap("batterysmall"),
         // The charger springs in a moment after the battery has moved out.
         [](A& p) { return p.where("charger").x > -5 && p.restingFor("charger", 0.25); },
         A::grab("charger"),
         // Onto the battery; once the charge meter lights up, it has clamped on.
         A::carry(
             "batterybig", [](A& p) { return p.visible("cell"); }, 1.0, 6),
         A::letGo()});

}  // namespace
