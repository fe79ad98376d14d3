#pragma once
// Scene 3: the spray bottle slides in; washing tire 2 down to half its dirt unlocks tire 1, and
// washing tire 1 sends the bottle away and loads scene 4.
#include "engine/engine.hpp"

// The stage director: brings the bottle in.
class spraywater : public tw::Behaviour {
    TW_BEHAVIOUR(spraywater)
    void start() override { botelcomes(); }
    tw::Sequence botelcomes();
};

// On the dirt of tire 2.
class removetire2dust : public tw::Behaviour {
    TW_BEHAVIOUR(removetire2dust)
    void enter(tw::BoxCollider& other) override;
    void stay(tw::BoxCollider& other) override;
    void exit(tw::BoxCollider& other) override;
};

// On "dusttire1", the dirt of tire 1.
class removedusttire1 : public tw::Behaviour {
    TW_BEHAVIOUR(removedusttire1)
    void enter(tw::BoxCollider& other) override;
    void stay(tw::BoxCollider& other) override;
    void exit(tw::BoxCollider& other) override;
    tw::Sequence loadnext();
};
