#pragma once
// The ways out of the game and the grown-up's gate before each of them. The store's page:
// https://<storeHost>/store/apps/details?id=<applicationId, percent-encoded>
// (std::invalid_argument for a host or an id not of its form: isStoreHost, isApplicationId)
#include <functional>
#include <string>
#include <tw/engine.hpp>

#include "flow/game_settings.hpp"

std::string storeAddress(const GameSettings& settings);
// Keeps letters, digits and - . _ ~; everything else becomes %XX.
std::string percentEncode(const std::string& text);

// What every way out of the game does (the rate buttons, a click on the native ad): with the
// `parentalGate` setting on, the scene's grown-up's gate ("parentalgate") opens, and `leave`
// runs only once a grown-up has passed it; with it off `leave` runs at once. A scene without
// the gate runs nothing (the lookup ends the handler). The ads reach it through
// ads::leaveGame.
void leaveThroughGate(tw::Behaviour& from, std::function<void()> leave);

// What a rate button does: the store's page, through the gate.
void openStoreLink(tw::Behaviour& from);
