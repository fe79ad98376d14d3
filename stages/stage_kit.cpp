/*
 * Stages call these helpers to move tools, time cues and fade dirt. The sequences toolArrives and
 * stageEnds start tweens and then wait fixed times, never checking that a move has finished, so
 * changed durations must be matched by hand. RubbingSound keeps its counters from one call to the
 * next.
 */
#include "stages/stage_kit.hpp"

namespace stage {

// The name is taken by value because the sequence still needs it after its waits, when a caller's
// string may be gone.
tw::Sequence toolArrives(tw::Behaviour& stage, std::string tool, float x, Arrival how) {
    tw::Scene& scene = stage.scene();
    slideIn(scene.find(tool), x, how.slideTime);
    co_await tw::Wait{how.soundAfter};
    scene.find("itemcome").audio().play();
    co_await tw::Wait{how.readyAfter};
    if (how.draggable) makeDraggable(scene.find(tool));
    if (how.worksHeldStill) scene.find(tool).body().awakeWhileHeld = true;
}

void slideIn(tw::GameObject& tool, float x, float time) {
    tool.engine().tweens().moveTo(tool,
                                  {{"x", x}, {"time", time}, {"easetype", Ease::easeOutElastic}});
}

void makeDraggable(tw::GameObject& tool) {
    tool.add<Drag>();
    tool.add<ScaleBtnEffect>();
}

void takeFromHand(tw::GameObject& tool) {
    tool.engine().tweens().removeFirst(tool);
    tool.remove<ScaleBtnEffect>();
    tool.remove<Drag>();
}

void sendAway(tw::GameObject& tool, float x, float time) {
    tool.engine().tweens().moveTo(tool, {{"x", x}, {"time", time}, {"easetype", Ease::linear}});
}

void completionCue(tw::Scene& scene) {
    scene.find("excellent").audio().play();
    scene.find("taskparticles").particles().play();
}

tw::Sequence stageEnds(tw::Behaviour& stage, Ending how) {
    tw::Scene& scene = stage.scene();
    if (how.tool) sendAway(scene.find(how.tool), how.awayTo, how.awayTime);
    // The tool leaves during this wait: by default its move lasts 0.5 s, the cue comes at 1 s and
    // the next scene at 4 s.
    co_await tw::Wait{how.cueAfter};
    completionCue(scene);
    co_await tw::Wait{how.nextAfter};
    stage.engine().loadNext();
}

void RubbingSound::follow(tw::GameObject& dirt) {
    tw::Engine& engine = dirt.engine();
    if (dirt.body().isSleeping()) {
        // Each branch zeroes the other's counter, re-arming the opposite edge. Dirt asleep on the
        // first call also lands here, logging a stop without a start.
        if (onetimestop++ == 0) {
            engine.writeLog("stoping");
            engine.scene().find("dusting").audio().stop();
            onetime = 0;
        }
    } else if (onetime++ == 0) {
        engine.writeLog("playing");
        engine.scene().find("dusting").audio().play();
        onetimestop = 0;
    }
}

void playExtraSound(tw::Scene& scene, std::string_view name) {
    if (tw::GameObject* obj = scene.tryFind(name))
        if (auto* sound = obj->findComponent<tw::AudioSource>()) sound->play();
}

void setAlpha(tw::GameObject& obj, float a) {
    obj.sprite().color = {1, 1, 1, a};
}

bool fadeStep(tw::GameObject& obj, float step, float floor) {
    const float alpha = obj.sprite().color.a;
    // Testing before subtracting lets the last step undershoot: with floor 0.5 and step 0.004,
    // 0.502 becomes 0.498 and returns true; the next call returns false.
    if (alpha <= floor) return false;
    setAlpha(obj, alpha - step);
    return true;
}

std::function<bool(A&)> takenFromHand(std::string tool) {
    // Also true before Drag is first added, so a recipe should grab the tool beforehand.
    return [tool = std::move(tool)](A& p) { return !p.engine().scene().find(tool).get<Drag>(); };
}

}  // namespace stage
