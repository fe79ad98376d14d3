#pragma once
// The scene table: every scene index of the game by name, and where each one leads. Every load
// of a scene index in the game's code names it from here.
namespace scenes {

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
};

}  // namespace scenes
