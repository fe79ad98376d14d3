/*
 * Registers the GameSettings section during static initialisation, tying each name in the settings
 * file to its field.
 */
#include "flow/game_settings.hpp"

#include <tw/settings.hpp>

namespace {
const bool gameSettingsRegistered = tw::registerSettings<GameSettings>({
    tw::textSetting("storeHost", &GameSettings::storeHost),
    tw::textSetting("applicationId", &GameSettings::applicationId),
    tw::flagSetting("parentalGate", &GameSettings::parentalGate),
});
}  // namespace
