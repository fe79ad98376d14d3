#pragma once
// Destroys whatever runs into this object's trigger: the end scene's clouds, once they have
// crossed the sky.
#include <tw/engine.hpp>

class destroyclouds : public tw::Behaviour {
    TW_BEHAVIOUR(destroyclouds)
    void enter(tw::BoxCollider& other) override {
        log("destroyed");
        scene().destroy(*other.owner);
    }
};
