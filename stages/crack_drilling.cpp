// Scene 5, crack drilling: the drill slides in; dragged onto a crack it takes over: it can no
// longer be dragged, its wheel spins, it runs back and forth over the crack by itself with its
// sound and, a second later, sparks, while the crack fades. After the right crack the drill is
// handed back where it stands and the left crack opens; after the left one the drill leaves, the
// completion cue plays and the next scene follows. Where the drill runs over each crack is the
// scene's: the two points of its path "rightcrackrun" or "leftcrackrun".
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "behaviours/spins.hpp"
#include "stages/stage_kit.hpp"

using namespace stage;

namespace {
constexpr float kCrackPerEvent = 0.002f;
constexpr float kLeg = 0.6f;  // one leg of the drill's back-and-forth
}  // namespace

// The stage director: brings the drill in.
class removecrackpart2 : public tw::Behaviour {
    TW_BEHAVIOUR(removecrackpart2)
    TW_NEEDS("revdrill", "itemcome")
    TW_ADDS("ScaleBtnEffect", "Drag")

    void start() override { toolArrives(*this, "revdrill", 3.39f); }
};

namespace {
// One leg of the back-and-forth: a linear move in one leg's time to end `end` (0 or 1) of the
// scene's path `run`. A path without both ends ends the step, as a missing object does.
void runTo(tw::GameObject& drill, std::string_view run, std::size_t end) {
    const std::vector<tw::Vec3>& ends = drill.engine().scene().path(run);
    if (ends.size() < 2)
        throw tw::MissingObject("tween path " + std::string(run) + " has no two ends");
    drill.engine().tweens().moveTo(
        drill,
        {{"x", ends[end].x}, {"y", ends[end].y}, {"time", kLeg}, {"easetype", Ease::linear}});
}
}  // namespace

// On "revdrill", disabled until the drill locks onto the right crack: runs it back and forth
// over that crack.
class revdrillruns : public tw::Behaviour {
    TW_BEHAVIOUR(revdrillruns)
    TW_PATHS("rightcrackrun")

    void start() override { drillruns(); }

    tw::Sequence drillruns() {
        runTo(object(), "rightcrackrun", 0);
        co_await wait(kLeg);
        runTo(object(), "rightcrackrun", 1);
        co_await wait(kLeg);
        drillruns();
    }
};

// Added to "revdrill" when it locks onto the left crack: runs it back and forth over that one.
class revdrillruns_leftcrack : public tw::Behaviour {
    TW_BEHAVIOUR(revdrillruns_leftcrack)
    TW_PATHS("leftcrackrun")

    void start() override { drillruns(); }

    tw::Sequence drillruns() {
        runTo(object(), "leftcrackrun", 0);
        co_await wait(kLeg);
        runTo(object(), "leftcrackrun", 1);
        co_await wait(kLeg);
        drillruns();
    }
};

namespace {
// Locking the drill onto a crack starts its sound and spins its wheel, then (once the crack's
// runner is on) takes the drill from the player and turns both indicators off.
void startDrill(tw::Scene& scene) {
    scene.find("revsound").audio().play();
    scene.find("wheel").add<leftfastrotation>();
}
void takeFromPlayer(tw::Scene& scene, tw::GameObject& drill) {
    drill.remove<Drag>();
    drill.remove<ScaleBtnEffect>();
    scene.find("rightcrackind").sprite().rendererOn = false;
    scene.find("leftcrackind").sprite().rendererOn = false;
}
// The wheel stops where it stands: its spin and the spin's tween go.
void stopWheel(tw::Scene& scene) {
    tw::GameObject& wheel = scene.find("wheel");
    wheel.remove<leftfastrotation>();
    wheel.engine().tweens().removeFirst(wheel);
}
// One drilling step: the crack fades first and is tested after, in the same event. True while
// some of it is left.
bool drillStep(tw::GameObject& crack) {
    setAlpha(crack, crack.sprite().color.a - kCrackPerEvent);
    return crack.sprite().color.a > 0;
}
}  // namespace

// On the right crack: the first one. When it is gone the drill is handed back and the left
// crack opens.
class remove_right_cr_scene4 : public tw::Behaviour {
    TW_BEHAVIOUR(remove_right_cr_scene4)
    TW_NEEDS("revsound", "wheel", "revdrill", "rightcrackind", "leftcrackind", "sparkParticles",
             "leftcrack")
    TW_ADDS("leftfastrotation", "Drag", "ScaleBtnEffect")

    void enter(tw::BoxCollider& other) override {
        tw::GameObject& drill = *other.owner;
        startDrill(scene());
        if (auto* runs = find("revdrill").get<revdrillruns>()) runs->setEnabled(true);
        takeFromPlayer(scene(), drill);
        spark();
    }

    void stay(tw::BoxCollider& other) override {
        if (drillStep(object())) return;
        tw::GameObject& drill = *other.owner;
        find("sparkParticles").particles().stop();
        find("revsound").audio().stop();
        object().collider().setEnabled(false);  // no more events: the crack finishes once
        find("leftcrack").collider().setEnabled(true);
        drill.add<Drag>();
        drill.remove<revdrillruns>();
        stopWheel(scene());
        // The pulse that the pick-up paused; the leg under way runs out and the drill stays.
        tweens().removeFirst(drill);
        drill.add<ScaleBtnEffect>();
        tw::GameObject& next = find("leftcrackind");
        setAlpha(next, 1);
        next.sprite().rendererOn = true;
        setAlpha(find("rightcrackind"), 0);
    }

    tw::Sequence spark() {
        co_await wait(1);
        find("sparkParticles").particles().play();
    }
};

// On "leftcrack", opened when the right one is gone: when it is gone too the drill leaves and
// the stage ends.
class remove_left_cr_scene4 : public tw::Behaviour {
    TW_BEHAVIOUR(remove_left_cr_scene4)
    TW_NEEDS("revsound", "wheel", "revdrill", "rightcrackind", "leftcrackind", "sparkParticles2",
             "excellent", "taskparticles")
    TW_ADDS("leftfastrotation", "revdrillruns_leftcrack")

    void enter(tw::BoxCollider& other) override {
        tw::GameObject& drill = *other.owner;
        startDrill(scene());
        find("revdrill").add<revdrillruns_leftcrack>();
        takeFromPlayer(scene(), drill);
        spark();
    }

    void stay(tw::BoxCollider& other) override {
        if (drillStep(object())) return;
        tw::GameObject& drill = *other.owner;
        find("sparkParticles2").particles().stop();
        find("revsound").audio().stop();
        object().collider().setEnabled(false);
        drill.remove<revdrillruns_leftcrack>();
        stopWheel(scene());
        tweens().removeFirst(drill);  // the pulse, paused since the pick-up
        find("leftcrackind").sprite().rendererOn = false;
        sendAway(drill, -6.74f, kLeg);
        stageEnds(*this, {.cueAfter = kLeg});  // the cue as the drill is gone
    }

    tw::Sequence spark() {
        co_await wait(1);
        find("sparkParticles2").particles().play();
    }
};

namespace {

// The built-in player carries the drill so that its wheel comes onto the crack, in one steady
// stroke, and keeps its hand there until the drill has visibly taken over (the crack begins to
// fade).
tw::Autoplayer::Step bringWheelOnto(const std::string& crack) {
    struct Stroke {
        bool begun = false;
        double start = 0;
        tw::Vec3 from, aim;
    };
    auto stroke = std::make_shared<Stroke>();
    return [crack, stroke](tw::Autoplayer& p) {
        if (p.alpha(crack) < 1) {
            *stroke = {};  // ready for another run of the recipe
            return true;
        }
        if (!stroke->begun) {
            // The hand moves by as much as the wheel must: from the wheel to the crack.
            stroke->begun = true;
            stroke->start = p.engine().time();
            stroke->from = p.pointerWorld();
            stroke->aim = stroke->from + (p.where(crack) - p.where("wheel"));
        }
        const double f = std::min(1.0, (p.engine().time() - stroke->start) / 0.8);
        const auto k = static_cast<float>(f * f * (3 - 2 * f));
        p.moveTo(stroke->from + (stroke->aim - stroke->from) * k);
        return false;
    };
}

const bool crackDrillingRegistered =
    drag::addIndicators(scenes::crackDrilling, {"rightcrackind", "leftcrackind"}) &&
    tw::registerBehaviour<removecrackpart2>() && tw::registerBehaviour<revdrillruns>() &&
    tw::registerBehaviour<revdrillruns_leftcrack>() &&
    tw::registerBehaviour<remove_right_cr_scene4>() &&
    tw::registerBehaviour<remove_left_cr_scene4>() &&
    tw::registerAutoplay(
        scenes::crackDrilling,
        {A::waitUntilResting("revdrill"), A::grab("revdrill"), bringWheelOnto("rightcrack"),
         A::letGo(), A::fadedTo("rightcrack", 0), A::waitUntilResting("revdrill", 0.4),
         A::grab("revdrill"), bringWheelOnto("leftcrack"), A::letGo()});

}  // namespace
