#pragma once
// Text that cycles blue, red and yellow, half a second each, for as long as its object lives.
#include <tw/engine.hpp>

class textblink : public tw::Behaviour {
    TW_BEHAVIOUR(textblink)
    void start() override { textcolor(); }
    tw::Sequence textcolor();
};
