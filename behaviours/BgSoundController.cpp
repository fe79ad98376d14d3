/*
 * Keeps one music object across scene loads and destroys later copies.
 */
#include "behaviours/BgSoundController.hpp"

namespace {
const bool bgSoundControllerRegistered = tw::registerBehaviour<BgSoundController>();
}

void BgSoundController::awake() {
    if (instance && instance != this && !instance->removed()) {
        scene().destroy(object());
        return;
    }
    instance = this;
    object().keepAcrossLoads();
}

void BgSoundController::destroyed() {
    // A destroyed copy must leave the survivor's pointer alone.
    if (instance == this) instance = nullptr;
}
