#pragma once
// The vocabulary every repair stage shares, so that a stage's file reads like its script: a
// tool arrives (slides in, "itemcome" sounds, it becomes draggable), a tool leaves, the
// completion cue plays, the stage ends (its tool leaves, the cue, the next scene), a rubbing
// sound follows the dirt's sleep, a tint is written as white with an alpha, and dirt fades one
// step at a time down to a floor.
//
// Each helper looks its objects up as the stage does, so a missing named object ends the
// calling step quietly, as everywhere else.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tw/autoplay.hpp>
#include <tw/engine.hpp>

#include "behaviours/Drag.hpp"
#include "behaviours/button_effects.hpp"
#include "behaviours/drag_support.hpp"
#include "chain/scene_table.hpp"

namespace stage {

using tw::Ease;
using A = tw::Autoplayer;  // for the built-in player's recipe in each stage file

// How a tool arrives: the times of its slide and of the steps after it, and whether it ends in
// the player's hand. Most tools are taken as their one-second slide settles.
struct Arrival {
    float slideTime = 1;      // of the elastic move tween
    float soundAfter = 0.5f;  // from the start of the slide to "itemcome"
    float readyAfter = 0.5f;  // from "itemcome" to the end of the arrival
    bool draggable = true;    // the tool can be dragged once it has arrived
    // The tool works by resting on its target, not by rubbing it (the spray bottle's water runs
    // for as long as it is held on the dirt): its body stays awake while it is held
    // (Body::awakeWhileHeld), so held still it goes on working. A rubbing tool (a cloth) leaves
    // it off: held still, it falls asleep with the dirt and the rubbing pauses, sound and all.
    bool worksHeldStill = false;
};
// The tool arrival, one sequence of the stage's behaviour `stage` to await:
//   slideIn(tool, x, slideTime); wait soundAfter; "itemcome" plays; wait readyAfter;
//   makeDraggable(tool) if draggable; its body kept awake while held if worksHeldStill.
// The tool is looked up by name in each step, so one gone meanwhile ends the arrival (and the
// sequence awaiting it) as a missing object ends any step. The stage's TW_NEEDS name the tool and
// "itemcome", and its TW_ADDS "Drag" and "ScaleBtnEffect".
tw::Sequence toolArrives(tw::Behaviour& stage, std::string tool, float x, Arrival how = {});
// The tool arrival's slide: the move tween {"x": x, "time": time, "easetype": easeOutElastic}.
void slideIn(tw::GameObject& tool, float x, float time = 1);
// The tool arrival's last step: the tool can be dragged (Drag) and pulses (ScaleBtnEffect).
void makeDraggable(tw::GameObject& tool);
// A tool taken from the player's hand by the stage: its pulse tween (the earliest one, paused
// while it is held) and ScaleBtnEffect go, and it can no longer be dragged.
void takeFromHand(tw::GameObject& tool);
// A tool leaving: the move tween {"x": x, "time": time, "easetype": linear}.
void sendAway(tw::GameObject& tool, float x, float time = 0.5f);
// The completion cue: the audio of "excellent" and the particles of "taskparticles".
void completionCue(tw::Scene& scene);
// How a stage ends: its tool leaves along x (when it names one), the completion cue plays and
// the scene the table names next follows.
struct Ending {
    const char* tool = nullptr;  // sent away at once: sendAway(tool, awayTo, awayTime); or none
    float awayTo = 0;            // x the tool leaves for
    float awayTime = 0.5f;       // of its linear move
    float cueAfter = 1;          // from the start to the completion cue
    float nextAfter = 3;         // from the cue to the next scene
};
// The stages' common ending, one sequence of the stage's behaviour `stage` (to call or to
// await): sendAway(tool) if any; wait cueAfter; completionCue; wait nextAfter; loadNext. The
// stage's TW_NEEDS name the tool, "excellent" and "taskparticles".
tw::Sequence stageEnds(tw::Behaviour& stage, Ending how);

// The rubbing sound of the dust and the mud (the "dusting" source) follows one dirt object's
// body edge by edge: started on the first frame the body is found awake ("playing" in the
// log), stopped on the first frame it is found asleep ("stoping"). Each dirt behaviour holds
// one and calls follow from its update; dirt that shares the source with another does so
// without knowing of it, so whichever changes state last decides whether it plays.
struct RubbingSound {
    std::int32_t onetime = 0;      // frames found awake since the sound last stopped
    std::int32_t onetimestop = 0;  // frames found sleeping since the sound last started
    void follow(tw::GameObject& dirt);
};

// A sound the game adds to a stage's script (a tap answered at once, glass that tinkles): it
// plays when the scene has it, and a scene without it loses only the sound, never the step it
// sits in. The stage's TW_NEEDS still name it, so the game's own scenes are held to carry it.
void playExtraSound(tw::Scene& scene, std::string_view name);
// The tint colour r 1, g 1, b 1 with alpha `a` (kept as written, unclamped).
void setAlpha(tw::GameObject& obj, float a);
// One fading step: while the sprite's alpha stands above `floor`, writes it `step` lower (r, g,
// b become 1) and returns true; at or below the floor it leaves it and returns false: the work
// is done.
bool fadeStep(tw::GameObject& obj, float step, float floor = 0);

// For the built-in player's recipes: true once the stage has taken the tool out of the hand (it
// can no longer be dragged), the moment a person sees the work is done. The dirt's alpha is no
// such sign: it can reach its floor a physics step before the stage has seen it there, and a
// hand lifted in between leaves the work unfinished.
std::function<bool(A&)> takenFromHand(std::string tool);

}  // namespace stage
