#pragma once
// The address of this game's page in the app store, from the settings:
// https://<storeHost>/store/apps/details?id=<applicationId, percent-encoded>
// (std::invalid_argument for a host or an id not of its form: isStoreHost, isApplicationId)
#include <string>
#include <tw/engine.hpp>

#include "flow/game_settings.hpp"

std::string storeAddress(const GameSettings& settings);
// Keeps letters, digits and - . _ ~; everything else becomes %XX.
std::string percentEncode(const std::string& text);

// What a rate button does: with the `parentalGate` setting on, the scene's grown-up's gate
// ("parentalgate") opens, and only a completed hold there opens the store; with it off the store
// opens at once. A scene without the gate opens nothing (the lookup ends the handler).
void openStoreLink(tw::Behaviour& from);
