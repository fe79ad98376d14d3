#pragma once
// Hint arrows that squeeze or bob, each by one looping tween requested when it starts.
#include <tw/engine.hpp>

class ArrowEffect : public tw::Behaviour {
    TW_BEHAVIOUR(ArrowEffect)
    void start() override;
};

class DownArrowEffect : public tw::Behaviour {
    TW_BEHAVIOUR(DownArrowEffect)
    void start() override;
};

class LeftArrowEffect : public tw::Behaviour {
    TW_BEHAVIOUR(LeftArrowEffect)
    void start() override;
};
