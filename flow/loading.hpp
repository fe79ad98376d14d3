#pragma once
// The loading scene: asks for an interstitial and moves on to the first repair stage after 3 s,
// whether an ad was shown or not.
#include <tw/engine.hpp>

class loading : public tw::Behaviour {
    TW_BEHAVIOUR(loading)
    void start() override;
    tw::Sequence loadscene();
};
