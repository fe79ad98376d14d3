#pragma once
// Scene 2: the cloth slides in; rubbing it over the dust fades the dust, with a rubbing sound
// that follows the dust body's sleep state; when the dust is gone the cloth leaves and scene 3
// follows.
#include "engine/engine.hpp"

// The stage director: brings the cloth in.
class removedust : public tw::Behaviour {
    TW_BEHAVIOUR(removedust)
    void start() override { clothcomes(); }
    tw::Sequence clothcomes();
};

// On the dust: fades it, drives the rubbing sound and the indicator, ends the stage.
class dustremover : public tw::Behaviour {
    TW_BEHAVIOUR(dustremover)
    std::int32_t onetime = 0;      // frames found awake since the sound last stopped
    std::int32_t onetimestop = 0;  // frames found sleeping since the sound last started

    void awake() override;
    void update() override;
    void stay(tw::BoxCollider& other) override;
    void exit(tw::BoxCollider& other) override;
    tw::Sequence clothgoes();
};
