#pragma once
// The one object through which the game shows ads. It stands in the menu scene, outlives every
// scene load, and drives the primary network (banner, interstitial, rewarded and rewarded
// interstitial ads) and the secondary network (placements of a game id, answering through the
// listener this class is). Scenes reach it through Instance.
//
// The ids default to the game's settings when the controller awakes; a scene file may give
// others (an id the scene leaves empty takes the setting). The secondary network's test flag is
// the setting secondaryTestAds.
#include <memory>
#include <optional>
#include <string>

#include <tw/behaviour.hpp>
#include "ads/ad_networks.hpp"

class GoogleAdMobController : public tw::Behaviour, public ads::SecondaryAdListener {
    TW_BEHAVIOUR(GoogleAdMobController)

  public:
    GoogleAdMobController() = default;
    // A copy has the same ids and none of the ads or networks.
    GoogleAdMobController(const GoogleAdMobController& other);
    // An engine that ends runs no destroyed hooks: Instance must not outlive the controller.
    ~GoogleAdMobController() override;

    static inline GoogleAdMobController* Instance = nullptr;

    bool IsVoxaTestAds = true;
    std::string VoxaGameId;
    std::string VoxaInterstitialId;  // nothing reads it: the secondary network shows its default
    std::string VoxaRewardedId;
    std::string BannerId;
    std::string InterstitiaId;
    std::string RewardedId;
    std::string RewardedInterstitialId;
    std::string TestingDeviceId;
    // The label of the reward the current rewarded show grants; "100 coins" is the one acted on.
    std::optional<std::string> reward;

    std::shared_ptr<ads::BannerView> bannerView;
    std::shared_ptr<ads::InterstitialAd> interstitialAd;
    std::shared_ptr<ads::RewardedAd> rewardedAd;
    std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd;

    void awake() override;
    void start() override;
    void destroyed() override;
    std::vector<tw::Field> fields() override;

    void LoadAllAds();
    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd(const std::string& userreward);
    void RequestAndLoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd(const std::string& userreward);
    void ShowVoxaORAdmobInterstitial();
    void ShowAdmobORVoxaInterstitial();
    void ShowVoxaInterstitial();
    void ShowVoxaRewarded(const std::string& userreward);

    // The secondary network's listener.
    void OnVoxaAdsReady(const std::string& surfacingId) override;
    void OnVoxaAdsDidError(const std::string& message) override;
    void OnVoxaAdsDidStart(const std::string& surfacingId) override;
    void OnVoxaAdsDidFinish(const std::string& surfacingId, ads::ShowResult showResult) override;

  private:
    ads::AdRequest CreateAdRequest() const;
    void adLoadCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad, const ads::AdError* error);
    void userEarnedRewardCallback(const ads::Reward& earned);
    // Shared by every reward settlement: grants "100 coins" and clears the label.
    void settleReward();
    void attachBannerOrInterstitialHandlers(ads::AdEvents& events);

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward(const ads::Reward& earned);
    void HandleRewardedAdClosed();
    void HandleAdFailedToPresent();
    void HandleAdDidPresent();
    void HandleAdDidDismiss();
    void HandlePaidEvent(const ads::AdValue& value);

    ads::AdNetworks networks_;
    bool childDirected_ = true;
    // Lets a load answer that comes after this controller has ended fall on the floor.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
