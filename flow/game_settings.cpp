/*
 * Registers the game's settings with the engine and defines the checks that its two text fields
 * must pass. Each check walks the string once, remembering whether the current dot-separated part
 * is still empty.
 */
#include "flow/game_settings.hpp"

#include <tw/settings.hpp>

namespace {

// Compares plain ASCII ranges, so the locale has no say and the bytes of an accented letter are
// refused.
bool letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}

const bool gameSettingsRegistered = tw::registerSettings<GameSettings>({
    tw::textSetting("storeHost", &GameSettings::storeHost, isStoreHost,
                    "must be a host name: letters, digits and hyphens in parts separated by dots, "
                    "none empty, at most 253 characters"),
    tw::textSetting("applicationId", &GameSettings::applicationId, isApplicationId,
                    "must be an application id such as com.example.game: two or more parts "
                    "separated by dots, each a letter followed by letters, digits or _"),
    tw::flagSetting("parentalGate", &GameSettings::parentalGate),
});

}  // namespace

bool isStoreHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    // True at the start and after each dot: ".a" and "a..b" fail at a dot, "a." at the final
    // return.
    bool partEmpty = true;
    for (char c : host) {
        if (c == '.') {
            if (partEmpty) return false;
            partEmpty = true;
        } else if (letter(c) || digit(c) || c == '-') {
            partEmpty = false;
        } else {
            return false;
        }
    }
    return !partEmpty;
}

bool isApplicationId(const std::string& id) {
    // Counts a part at its first letter: "com.example.game" gives 3 and passes, "game" gives 1 and
    // fails, "com.1up" stops at the 1.
    int parts = 0;
    bool partStart = true;
    for (char c : id) {
        if (c == '.') {
            if (partStart) return false;
            partStart = true;
        } else if (partStart) {
            if (!letter(c)) return false;
            partStart = false;
            ++parts;
        } else if (!letter(c) && !digit(c) && c != '_') {
            return false;
        }
    }
    return !partStart && parts >= 2;
}
