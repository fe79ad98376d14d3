#pragma once
// The end scene: the truck of the chosen colour drives in under drifting clouds, then home,
// replay and rate bounce in. A new cloud sets off every `maxtime` seconds.
#include <string>
#include <vector>

#include <tw/engine.hpp>

class endscene : public tw::Behaviour {
    TW_BEHAVIOUR(endscene)
    TW_NEEDS("cloudsone", "clouds", "bussound", "btnappear", "clicksound", "homebtn", "replaybtn",
             "ratebtn", "pinktruck", "redtruck", "greentruck", "plaintruck", "parentalgate")
    TW_ADDS("ButtonEffect")
    TW_COPIES("clouds")
    float starttime = 0;
    float elapsedtime = 0;
    float maxtime = 5;
    std::vector<tw::GameObject*> tires;

    std::vector<tw::Field> fields() override { return {{"maxtime", &maxtime, 1, 600}}; }
    void start() override;
    void update() override;
    void home();
    void replay();
    void ratebtnaction();
    tw::Sequence buscomes(std::string busname);
};
