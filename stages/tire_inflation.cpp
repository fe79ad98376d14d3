// Scene 10, tire inflation: the air pump springs in; bringing its hose end onto tire 2 seats the
// pump there and pumps for 6 s while the tire inflates, then hands the pump back; tire 1 only
// takes the hose after that. When tire 1 is full the pump leaves, the truck drives off with its
// wheels spinning, the completion cue plays and the next button shows up.
#include <cmath>
#include <memory>

#include "behaviours/spins.hpp"
#include "stages/stage_kit.hpp"

using namespace stage;

namespace {

// The pump's own moves: straight, in `time` seconds.
void glide(tw::GameObject& obj, const tw::TweenTable& table) {
    obj.engine().tweens().moveTo(obj, table);
}

}  // namespace

// On "pumphandle" while a tire is pumped: one stroke a second, up and down in the pump's own
// coordinates. Removing it ends the strokes; a stroke under way runs to its end.
class pumpeffect : public tw::Behaviour {
    TW_BEHAVIOUR(pumpeffect)
    TW_NEEDS("pumphandle")

    void start() override { pump(); }

    tw::Sequence pump() {
        glide(find("pumphandle"),
              {{"y", 0.94f}, {"time", 0.5f}, {"islocal", true}, {"easetype", Ease::linear}});
        co_await wait(0.5f);
        glide(find("pumphandle"),
              {{"y", 0.49f}, {"time", 0.5f}, {"islocal", true}, {"easetype", Ease::linear}});
        co_await wait(0.5f);
        pump();
    }
};

// The stage director: brings the pump in; its `next` leaves the stage.
class fillair : public tw::Behaviour {
    TW_BEHAVIOUR(fillair)
    TW_NEEDS("pumpbody", "itemcome")
    TW_ADDS("Drag", "ScaleBtnEffect")

    void start() override { toolArrives(*this, "pumpbody", -4.22f); }
    void next() { loadNext(); }
};

namespace {

// A tire's contact handler up to its sequence: only the hose end counts, the tire takes it once,
// and the pump is taken from the player (its paused pulse goes, it can no longer be dragged).
// False when the contact is not the hose's.
bool hoseOn(tw::GameObject& tire, const tw::BoxCollider& other, const char* indicator) {
    if (other.owner->name() != "pipe") return false;
    tire.collider().setEnabled(false);
    tw::Scene& scene = tire.engine().scene();
    scene.find(indicator).sprite().rendererOn = false;
    takeFromHand(scene.find("pumpbody"));
    return true;
}

}  // namespace

// On "tire2", the first tire.
class filltire2 : public tw::Behaviour {
    TW_BEHAVIOUR(filltire2)
    TW_NEEDS("tire2ind", "pumpbody", "pumphandle", "airsound", "tire2", "tire1ind", "tire1")
    TW_ADDS("pumpeffect", "Drag", "ScaleBtnEffect")

    void enter(tw::BoxCollider& other) override {
        if (hoseOn(object(), other, "tire2ind")) tire2();
    }

    tw::Sequence tire2() {
        glide(find("pumpbody"),
              {{"x", -2.51f}, {"y", -2.27f}, {"time", 0.5f}, {"easetype", Ease::linear}});
        co_await wait(1);
        find("pumphandle").add<pumpeffect>();
        find("airsound").audio().play();
        find("tire2").animator().play();
        co_await wait(6);
        find("airsound").audio().stop();
        makeDraggable(find("pumpbody"));
        setAlpha(find("tire2ind"), 0);
        setAlpha(find("tire1ind"), 1);
        find("pumphandle").remove<pumpeffect>();
        find("tire1").collider().setEnabled(true);
    }
};

// On "tire1", the second tire: the end of the stage.
class filltire1 : public tw::Behaviour {
    TW_BEHAVIOUR(filltire1)
    TW_NEEDS("tire1ind", "pumpbody", "pumphandle", "airsound", "tire1", "tire2", "trucksound",
             "truck", "excellent", "taskparticles", "nextbtn", "btnappear")
    TW_ADDS("pumpeffect", "Rightrotation", "ButtonEffect")

    void enter(tw::BoxCollider& other) override {
        if (hoseOn(object(), other, "tire1ind")) tire1();
    }

    tw::Sequence tire1() {
        glide(find("pumpbody"),
              {{"x", 2.39f}, {"y", -2.22f}, {"time", 0.5f}, {"easetype", Ease::linear}});
        co_await wait(1);
        find("pumphandle").add<pumpeffect>();
        find("airsound").audio().play();
        find("tire1").animator().play();
        co_await wait(6);
        find("airsound").audio().stop();
        setAlpha(find("tire1ind"), 0);
        find("pumphandle").remove<pumpeffect>();
        sendAway(find("pumpbody"), 6.33f);
        co_await wait(0.5f);
        find("trucksound").audio().play();
        glide(find("truck"), {{"x", 9.43f}, {"time", 3.0f}, {"easetype", Ease::linear}});
        find("tire1").add<Rightrotation>();
        find("tire2").add<Rightrotation>();
        co_await wait(3);
        find("trucksound").audio().stop();
        completionCue(scene());
        co_await wait(3);
        tw::GameObject& nextbtn = find("nextbtn");
        nextbtn.sprite().rendererOn = true;
        nextbtn.button().setEnabled(true);
        nextbtn.add<ButtonEffect>();
        playExtraSound(scene(), "btnappear");
    }
};

namespace {

// The built-in player: carries the pump so that its hose end lands on the tire, and waits there
// while it pumps (the pump is back in the hand, pulsing, when the handle stops).
A::Step hoseTo(const std::string& tire) {
    return [tire](A& p) {
        tw::Scene& scene = p.engine().scene();
        // Where the finger must go so that the hose end, which follows the pump, meets the tire.
        const tw::Vec3 grip = p.engine().camera().screenToWorld(
            {p.engine().pointer().screenPosition().x, p.engine().pointer().screenPosition().y, 0});
        const tw::Vec3 aim = p.where(tire) + (grip - p.where("pipe"));
        const tw::Vec3 step = aim - grip;
        const float len = step.length();
        // A steady hand: about 6 units a second.
        const float most = 0.1f;
        p.moveTo(len <= most ? aim : grip + step * (most / len));
        return !scene.find("pumpbody").findBehaviour("Drag");
    };
}

// Waits until the handle has stopped stroking (the pump pulses in the hand again). The handle is
// watched against the pump, whose pulse swells it.
A::Step pumpingDone() {
    struct Watch {
        float y = 0;
        double since = 0;
    };
    auto watch = std::make_shared<Watch>();
    return [watch](A& p) {
        const float y = p.engine().scene().find("pumphandle").transform().localPosition().y;
        if (p.sinceStep() == 0 || std::abs(y - watch->y) > 1e-4f) *watch = {y, p.sinceStep()};
        return p.sinceStep() > 1.5 && p.sinceStep() - watch->since >= 0.6;
    };
}

const bool tireInflationRegistered =
    drag::addIndicators(scenes::tireInflation, {"tire1ind", "tire2ind"}) &&
    tw::registerBehaviour<pumpeffect>() &&
    tw::registerBehaviour<fillair>({{"next", &fillair::next}}) &&
    tw::registerBehaviour<filltire2>() && tw::registerBehaviour<filltire1>() &&
    tw::registerAutoplay(
        scenes::tireInflation,
        {A::waitUntilResting("pumpbody"), A::grab("pumpbody"), hoseTo("tire2"), A::letGo(),
         pumpingDone(), A::waitUntilResting("pumpbody"), A::grab("pumpbody"), hoseTo("tire1"),
         A::letGo(), A::waitUntilEnabled("nextbtn"), A::waitFor(0.5), A::tap("nextbtn")});

}  // namespace
