#pragma once
// The address of this game's page in the app store, from the settings:
// https://<storeHost>/store/apps/details?id=<applicationId, percent-encoded>
#include <string>

#include "flow/game_settings.hpp"

std::string storeAddress(const GameSettings& settings);
// Keeps letters, digits and - . _ ~; everything else becomes %XX.
std::string percentEncode(const std::string& text);
