#pragma once
// The one music object of the run. Its audio source (set in the scene to play at once and loop)
// plays across every scene; a copy made when its scene is entered again removes itself.
#include <tw/engine.hpp>

class BgSoundController : public tw::Behaviour {
    TW_BEHAVIOUR(BgSoundController)
    static inline BgSoundController* instance = nullptr;
    static BgSoundController* Instance() { return instance; }

    void awake() override;
    void destroyed() override;
};
