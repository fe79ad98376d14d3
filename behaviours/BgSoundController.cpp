#include "behaviours/BgSoundController.hpp"

#include <tw/game_info.hpp>

namespace {
// A run's music object is the first of that run: an earlier run's is no copy to give way to.
const bool bgSoundControllerRegistered =
    tw::registerBehaviour<BgSoundController>() &&
    tw::registerRunState([] { BgSoundController::instance = nullptr; });
}  // namespace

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
