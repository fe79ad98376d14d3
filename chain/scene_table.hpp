#pragma once
// The scene table: every scene index of the game by name. Where each one leads is written once,
// in chain/scene_table.cpp; a stage asks for its next scene (Behaviour::loadNext) instead of
// naming it, and only the end scene's two buttons name theirs.
namespace scenes {

// A scene's index is its identity (its file's number, `--scene N`, `scene N` in a trace), not
// its place in play: a new scene takes the next free index, just above the last one here, and
// the table puts it where it plays.
enum Index : int {
    menu = 0,
    loading = 1,
    dustWiping = 2,
    tireWashing = 3,
    clothCleaning = 4,
    crackDrilling = 5,
    mirrorRemoval = 6,
    mirrorFitting = 7,
    batteryCharging = 8,
    batteryLid = 9,
    tireInflation = 10,
    wash = 11,
    paint = 12,
    end = 13,
    // Outside the chain: no scene loads it; a developer reaches it with --scene.
    taapaFitting = 14,
    count  // one past the last index: stays last, so the table's check sees every scene
};

}  // namespace scenes
