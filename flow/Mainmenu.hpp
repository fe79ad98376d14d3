#pragma once
// The menu's opening: the doors open, the truck drives in, the doors close, the title board
// drops in and the play and rate buttons grow in, wobble and become pressable.
#include <tw/engine.hpp>

class Mainmenu : public tw::Behaviour {
    TW_BEHAVIOUR(Mainmenu)
    TW_NEEDS("door1", "door2", "dooropen", "trucksound", "truck", "menu", "playbtn", "ratebtn",
             "btnappear", "clicksound", "parentalgate")
    TW_ADDS("ButtonEffect")
    void start() override { truckcomes(); }
    void play();
    void ratebtnaction();
    tw::Sequence truckcomes();
};
