#include "chain/scene_table.hpp"

#include <tw/game_info.hpp>

namespace {

using namespace scenes;

// Index, name, the indices it loads, whether the chain reaches it.
const bool registered = [] {
    const tw::SceneEntry table[] = {
        {menu, "main menu", {loading}, true},
        {loading, "loading", {dustWiping}, true},
        {dustWiping, "dust wiping", {tireWashing}, true},
        {tireWashing, "tire washing", {clothCleaning}, true},
        {clothCleaning, "cloth cleaning", {crackDrilling}, true},
        {crackDrilling, "crack drilling", {mirrorRemoval}, true},
        {mirrorRemoval, "mirror removal", {mirrorFitting}, true},
        {mirrorFitting, "mirror fitting", {batteryCharging}, true},
        {batteryCharging, "battery charging", {batteryLid}, true},
        {batteryLid, "battery lid", {tireInflation}, true},
        {tireInflation, "tire inflation", {wash}, true},
        {wash, "wash", {paint}, true},
        {paint, "paint", {end}, true},
        {end, "end scene", {menu, loading}, true},  // home, replay
        {taapaFitting, "taapa fitting", {clothCleaning}, false},
    };
    for (const tw::SceneEntry& entry : table) tw::GameInfo::instance().addScene(entry);
    return true;
}();

}  // namespace
