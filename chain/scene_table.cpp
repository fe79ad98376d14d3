/*
 * Hands the scene table to the engine's game info during static initialisation, one row for each
 * scene index. The rows' load lists form the path through the game: menu, loading, the work scenes
 * in turn, then the end scene, whose replay goes back to loading and skips the menu.
 */
#include "chain/scene_table.hpp"

#include <tw/game_info.hpp>

namespace {

using namespace scenes;

// Index, name, the indices it loads, whether the chain reaches it, the contact sheet's moment.
const bool sceneTableRegistered = [] {
    // The lists and the reach flag must agree: taapaFitting leads to clothCleaning, but no row
    // lists taapaFitting, so its flag is false.
    const tw::SceneEntry table[] = {
        {menu, "main menu", {loading}, true, 4.5},
        {loading, "loading", {dustWiping}, true, 1.5},
        {dustWiping, "dust wiping", {tireWashing}, true, 5.0},
        {tireWashing, "tire washing", {clothCleaning}, true, 4.0},
        {clothCleaning, "cloth cleaning", {crackDrilling}, true, 5.0},
        {crackDrilling, "crack drilling", {mirrorRemoval}, true, 6.0},
        {mirrorRemoval, "mirror removal", {mirrorFitting}, true, 3.0},
        {mirrorFitting, "mirror fitting", {batteryCharging}, true, 2.8},
        {batteryCharging, "battery charging", {batteryLid}, true, 9.0},
        {batteryLid, "battery lid", {tireInflation}, true, 3.2},
        {tireInflation, "tire inflation", {wash}, true, 6.0},
        {wash, "wash", {paint}, true, 23.0},
        {paint, "paint", {end}, true, 9.0},
        {end, "end scene", {menu, loading}, true, 3.8},  // home, replay
        {taapaFitting, "taapa fitting", {clothCleaning}, false, 2.4},
    };
    for (const tw::SceneEntry& entry : table) tw::GameInfo::instance().addScene(entry);
    return true;
}();

}  // namespace
