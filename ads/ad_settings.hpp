#pragma once
// The ads' settings, read from settings.json beside the engine's and the game's: the networks'
// identifiers, what every request says, and how the simulated networks behave. Each default is
// here; ad_settings.cpp says each field's name in the file and its type or range. Read them as
// engine().settings().section<AdSettings>().
#include <cstdint>
#include <string>

struct AdSettings {
    // Primary ad network: ad unit ids (empty until a real deployment has them) and the app id.
    std::string primaryAppId;
    std::string bannerId;
    std::string interstitialId;
    std::string rewardedId;
    std::string rewardedInterstitialId;
    std::string nativeId;
    std::string testDeviceId = "2077ef9a-63d2-4a7f-b9e1-4c8d5f0a3b61";

    // Secondary ad network.
    std::string secondaryGameId = "1234567";
    std::string secondaryInterstitialId = "VoxaInterstitialID";
    std::string secondaryRewardedId = "VoxaRewardedID";
    bool secondaryTestAds = true;

    // Both networks: requests say the app is for children.
    bool childDirected = true;
    bool testMode = true;

    // The simulated networks: how often a load fills, how long it takes, the seed of the draw.
    float fillRate = 1.0f;
    float latencySeconds = 1.0f;
    std::uint32_t seed = 1;
};

// A field a scene left empty takes the settings' value; one the scene set keeps its own.
inline void takeSetting(std::string& field, const std::string& setting) {
    if (field.empty()) field = setting;
}
