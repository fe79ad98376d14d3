#pragma once
// Objects that spin at a steady rate: a tilt of 5 degrees, then one linear rotate tween to a z
// angle far beyond a turn. The tween ends when it reaches it, or when the object's tweens are
// stopped.
#include <tw/engine.hpp>

// (A class's name cannot be put in parentheses.)
#define TW_SPIN(Name)                                                            \
    class Name /* NOLINT(bugprone-macro-parentheses) */ : public tw::Behaviour { \
        TW_BEHAVIOUR(Name)                                                       \
        void start() override;                                                   \
    };

TW_SPIN(Leftrotation)
TW_SPIN(Rightrotation)
TW_SPIN(Rotation)
TW_SPIN(leftfastrotation)
TW_SPIN(leftrotationtires)
TW_SPIN(soaprotation)

#undef TW_SPIN
