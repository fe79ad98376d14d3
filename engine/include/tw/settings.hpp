#pragma once
// The game's settings: settings.json beside the executable (or --settings FILE), every value
// optional, every default here and nowhere else. A bad value is reported naming the file and the
// field, and the game does not start with it.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tw {

struct SettingsError : std::runtime_error {
    explicit SettingsError(const std::string& what) : std::runtime_error(what) {}
};

struct Settings {
    // The store page opened by the rate buttons: https://<storeHost>/store/apps/details?id=<id>
    std::string storeHost = "play.google.com";
    std::string applicationId = "com.truckworkshop.game";
    // The rate buttons open a grown-up's gate (a 3 s hold) before the store; off, they open it
    // on a tap.
    bool parentalGate = true;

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
    // Headless, a full-screen ad card closes itself after this many frames.
    int headlessCardFrames = 90;

    float volume = 1.0f;  // master volume, 0..1

    // Reads the file; a missing file gives the defaults when `optional`.
    static Settings load(const std::filesystem::path& file, bool optional);
    static Settings parse(const std::string& text, const std::string& file);
};

}  // namespace tw
