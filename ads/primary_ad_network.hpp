#pragma once
// The primary ad network as the ad controller uses it: ad objects made for an ad unit id, loaded
// with a request, reporting back through events. The game ships a simulated network
// (simulated_networks.hpp); a binding to the real network on a phone implements the same.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ads {

// The test device id every request names besides the developer's own device.
inline constexpr const char* kSimulatorDevice = "SIMULATOR";

struct AdRequest {
    std::vector<std::string> testDevices;
    bool childDirected = true;
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    bool childDirected = true;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdValue {
    long long micros = 0;
    std::string currency;
};

struct AdError {
    std::string message;
};

enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

// What a banner and an interstitial report; the controller gives both the same handlers.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void destroy() = 0;
    AdEvents events;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    AdEvents events;
};

class RewardedAd {
  public:
    struct Events {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failedToLoad;
        std::function<void()> opening;
        std::function<void(const std::string& message)> failedToShow;
        std::function<void(const Reward&)> earnedReward;
        std::function<void()> closed;
    };
    virtual ~RewardedAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    Events events;
};

// Comes into being only by a successful load (PrimaryAdNetwork::loadRewardedInterstitial).
class RewardedInterstitialAd {
  public:
    struct Events {
        std::function<void()> failedToPresent;
        std::function<void()> presented;
        std::function<void()> dismissed;
        std::function<void(const AdValue&)> paid;
    };
    virtual ~RewardedInterstitialAd() = default;
    virtual void show(std::function<void(const Reward&)> earnedReward) = 0;
    Events events;
};

// Either the ad or the error is set.
using RewardedInterstitialLoaded =
    std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, const AdError* error)>;

class PrimaryAdNetwork {
  public:
    virtual ~PrimaryAdNetwork() = default;
    // Whether the app pauses while an ad is up on iOS; nothing on the platforms we build for.
    virtual void setiOSAppPauseOnBackground(bool pause) = 0;
    virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;
    virtual void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                          RewardedInterstitialLoaded done) = 0;
};

}  // namespace ads
