#pragma once
// The primary ad network as the ad controller uses it: ad objects made for an ad unit id, loaded
// with a request, reporting back through events. The game ships a simulated network
// (simulated_networks.hpp); a binding to the real network on a phone implements the same.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tw {
class GameObject;
}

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

// A loaded native ad: its pictures (image names the game can draw), its texts, and the
// registration of the scene objects that show them, through which the network counts the ad's
// view and its clicks. Each register call answers whether the network took the object.
class NativeAd {
  public:
    virtual ~NativeAd() = default;
    virtual std::string iconTexture() const = 0;
    virtual std::string adChoicesLogoTexture() const = 0;
    virtual std::vector<std::string> imageTextures() const = 0;  // may be empty
    virtual std::string headlineText() const = 0;
    virtual std::string callToActionText() const = 0;
    virtual std::string advertiserText() const = 0;
    virtual bool registerIconImage(tw::GameObject& object) = 0;
    virtual bool registerAdChoicesLogo(tw::GameObject& object) = 0;
    virtual bool registerHeadline(tw::GameObject& object) = 0;
    virtual bool registerCallToAction(tw::GameObject& object) = 0;
    virtual bool registerAdvertiser(tw::GameObject& object) = 0;
    // The objects that show the ad's images; the number the network took.
    virtual std::size_t registerImages(const std::vector<tw::GameObject*>& objects) = 0;
    // A click leaves the game for the ad's page, so the network hands each press on a
    // registered object to `guard` with the click itself, which counts the click and follows
    // it; the guard runs it now, later or never. None set: every press is a click at once. (A
    // binding to a real network takes the presses as custom click gestures and records one
    // when the guard runs the click.)
    using ClickGuard = std::function<void(std::function<void()> click)>;
    virtual void guardClicks(ClickGuard guard) = 0;
};

// Loads native ads for one ad unit id; one load, one answer.
class NativeAdLoader {
  public:
    struct Events {
        std::function<void(std::shared_ptr<NativeAd> ad)> loaded;
        std::function<void(const std::string& message)> failedToLoad;
    };
    virtual ~NativeAdLoader() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    Events events;
};

class PrimaryAdNetwork {
  public:
    virtual ~PrimaryAdNetwork() = default;
    // Starts the network for the app; the native panel does it when its scene starts.
    virtual void initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<NativeAdLoader> createNativeAdLoader(const std::string& adUnitId) = 0;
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
