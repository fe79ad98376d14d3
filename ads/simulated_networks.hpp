#pragma once
// The simulated ad networks the game runs with. A load finishes after settings.latencySeconds of
// game time (the timers are sequences of the host behaviour, so they stand still while a card is
// up and end with the host) and fills with probability settings.fillRate, drawn from a generator
// seeded with settings.seed, so a run repeats exactly. A loaded ad is shown at most once. An
// interstitial or rewarded show puts up a full-screen "Test ad" card; closing it raises the
// closed (and reward) events. A filled banner shows along the top of the screen, marked "Test
// Ad", until it is destroyed (Overlay::showBanner).
//
// Every event is traced as `ad <network> <event>`, network `primary` or `secondary`:
//   configure child-directed|not-child-directed      primary: the request configuration is set
//   initialise <app id>                              primary: the native panel started it
//   initialise <game id> test|live child-directed|not-child-directed      secondary
//   load-<kind>        a load starts
//   loaded-<kind>      it filled (secondary: the placement is ready)
//   failed-<kind>      it did not fill
//   show-<kind>        the test card is up
//   not-shown-<kind>   a show found nothing loaded, or another card already up
//   paid-<kind>        the paid event of an impression (rewarded interstitial)
//   reward-<kind>      the reward is earned, as the card closes (rewarded kinds)
//   closed-<kind>      the card was closed
//   destroy-<kind>     the ad object was destroyed (banner, interstitial)
//   view-native        a native ad's registered objects were first seen on screen (once per ad)
//   click-native       a registered object of a native ad was pressed
// Kinds: banner, interstitial, rewarded, rewarded-interstitial, native. A filled native test ad
// shows the test art of assets/art (ad_test_icon.svg, ad_choices.svg, ad_test_image.svg); every
// fourth comes without an image. The secondary network's
// placements are its default placement (settings.secondaryInterstitialId, kind interstitial) and
// its rewarded placement (settings.secondaryRewardedId, kind rewarded); any other placement id
// stands as its own kind.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/primary_ad_network.hpp"
#include "ads/secondary_ad_network.hpp"

namespace tw {
class Behaviour;
}

namespace ads {

namespace sim {
struct Core;
}

class SimulatedPrimaryNetwork : public PrimaryAdNetwork {
  public:
    explicit SimulatedPrimaryNetwork(tw::Behaviour& host);
    ~SimulatedPrimaryNetwork() override;
    void setiOSAppPauseOnBackground(bool pause) override;
    void setRequestConfiguration(const RequestConfiguration& configuration) override;
    void initialize(const std::string& appId) override;
    std::shared_ptr<NativeAdLoader> createNativeAdLoader(const std::string& adUnitId) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;
    void loadRewardedInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  RewardedInterstitialLoaded done) override;

  private:
    std::shared_ptr<sim::Core> core_;
};

class SimulatedSecondaryNetwork : public SecondaryAdNetwork {
  public:
    explicit SimulatedSecondaryNetwork(tw::Behaviour& host);
    ~SimulatedSecondaryNetwork() override;
    void addListener(SecondaryAdListener* listener) override;
    void removeListener(SecondaryAdListener* listener) override;
    void initialise(const std::string& gameId, bool testMode) override;
    std::string defaultPlacement() const override;
    bool isReady(const std::string& placementId) const override;
    void show(const std::string& placementId) override;

  private:
    enum class State { Idle, Loading, Ready, Showing };
    struct Placement {
        std::string kind;
        State state = State::Idle;
    };
    void load(const std::string& placementId);
    void loadFinished(const std::string& placementId);
    void cardClosed(const std::string& placementId);
    void failShow(const std::string& placementId, const std::string& message);
    std::string kindOf(const std::string& placementId) const;
    template <class Call>
    void tellListeners(Call call);

    std::shared_ptr<sim::Core> core_;
    std::string defaultPlacement_;
    std::map<std::string, Placement> placements_;
    std::vector<SecondaryAdListener*> listeners_;
    bool initialised_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for timers and the card
};

}  // namespace ads
