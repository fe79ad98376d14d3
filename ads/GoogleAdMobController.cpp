/*
 * Keeps one controller alive across scene loads and puts the loading and showing of two ad
 * networks behind methods that scenes can call by name. awake decides which instance stays, fills
 * the ids and makes the networks; start connects and configures them and then requests the first
 * ads. Each ad object reports back through lambdas that lead to the Handle methods, most of which
 * only log. The three rewarded shows share one label, reward: a show stores it, and settleReward
 * consumes it when a network reports success.
 */
#include "ads/GoogleAdMobController.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

#include <tw/engine.hpp>
#include <tw/game_info.hpp>
#include "ads/ad_settings.hpp"

namespace {

// The first list holds the methods without arguments, the second those that take the reward label
// as a string. A method missing from both cannot be reached by name through this registration.
const bool googleAdMobControllerRegistered = tw::registerBehaviour<GoogleAdMobController>(
    {
        {"LoadAllAds", &GoogleAdMobController::LoadAllAds},
        {"RequestBannerAd", &GoogleAdMobController::RequestBannerAd},
        {"DestroyBannerAd", &GoogleAdMobController::DestroyBannerAd},
        {"RequestAndLoadInterstitialAd", &GoogleAdMobController::RequestAndLoadInterstitialAd},
        {"ShowInterstitialAd", &GoogleAdMobController::ShowInterstitialAd},
        {"DestroyInterstitialAd", &GoogleAdMobController::DestroyInterstitialAd},
        {"RequestAndLoadRewardedAd", &GoogleAdMobController::RequestAndLoadRewardedAd},
        {"RequestAndLoadRewardedInterstitialAd",
         &GoogleAdMobController::RequestAndLoadRewardedInterstitialAd},
        {"ShowVoxaORAdmobInterstitial", &GoogleAdMobController::ShowVoxaORAdmobInterstitial},
        {"ShowAdmobORVoxaInterstitial", &GoogleAdMobController::ShowAdmobORVoxaInterstitial},
        {"ShowVoxaInterstitial", &GoogleAdMobController::ShowVoxaInterstitial},
    },
    {
        {"ShowRewardedAd", &GoogleAdMobController::ShowRewardedAd},
        {"ShowRewardedInterstitialAd", &GoogleAdMobController::ShowRewardedInterstitialAd},
        {"ShowVoxaRewarded", &GoogleAdMobController::ShowVoxaRewarded},
    });
// A run's controller is the first of that run: an earlier run's is no copy to give way to.
const bool googleAdMobControllerRunState =
    tw::registerRunState([] { GoogleAdMobController::Instance = nullptr; });

// settleReward compares the whole label with this text, so a caller's string must match it
// exactly, including case and spacing.
const std::string kHundredCoins = "100 coins";

// A double as plain text: the shortest form that reads back the same ("100", "2.5").
std::string amountText(double amount) {
    // Large enough for either branch: the shortest round-trip form of a double needs at most 24
    // characters.
    char text[32];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminating zero, so the string is built from the range up to the
    // returned end.
    const auto end = std::to_chars(text, text + sizeof text, amount).ptr;
    return std::string(text, end);
#else
    // libc++ 13 (the web build's) has no to_chars for doubles: the fewest digits that read back,
    // and a whole number in plain digits where that is no longer ("100", not "1e+02").
    for (int digits = 1; digits <= 17; ++digits) {
        // For 2.5, one digit gives "2", which reads back as a different number, and two digits
        // give "2.5", which ends the loop. Seventeen digits are enough for any finite double.
        std::snprintf(text, sizeof text, "%.*g", digits, amount);
        if (std::strtod(text, nullptr) == amount) break;
    }
    std::string shortest = text;
    // 100 first comes out as "1e+02" and is replaced by the shorter "100". 10000 ties at five
    // characters and is also written plainly, while 100000 stays "1e+05". The limit of 1e17 keeps
    // the plain form to 17 digits, within the buffer.
    if (shortest.find('e') != std::string::npos && std::fabs(amount) < 1e17 &&
        amount == std::trunc(amount)) {
        std::snprintf(text, sizeof text, "%.0f", amount);
        if (std::string(text).size() <= shortest.size()) return text;
    }
    return shortest;
#endif
}

}  // namespace

// What is not listed here starts from its default: reward is unset, and alive_ is a new flag, so
// load answers meant for the original are not tied to the copy's lifetime.
GoogleAdMobController::GoogleAdMobController(const GoogleAdMobController& other)
    : tw::Behaviour(other),
      ads::SecondaryAdListener(other),
      IsVoxaTestAds(other.IsVoxaTestAds),
      VoxaGameId(other.VoxaGameId),
      VoxaInterstitialId(other.VoxaInterstitialId),
      VoxaRewardedId(other.VoxaRewardedId),
      BannerId(other.BannerId),
      InterstitiaId(other.InterstitiaId),
      RewardedId(other.RewardedId),
      RewardedInterstitialId(other.RewardedInterstitialId),
      TestingDeviceId(other.TestingDeviceId) {}

GoogleAdMobController::~GoogleAdMobController() {
    // A duplicate that awake turned away also passes through here; the comparison keeps it from
    // clearing the pointer to the controller that stays.
    if (Instance == this) Instance = nullptr;
}

// IsVoxaTestAds is not offered as a field, since awake overwrites it from the settings in any
// case.
std::vector<tw::Field> GoogleAdMobController::fields() {
    return {{"VoxaGameId", &VoxaGameId},
            {"VoxaInterstitialId", &VoxaInterstitialId},
            {"VoxaRewardedId", &VoxaRewardedId},
            {"BannerId", &BannerId},
            {"InterstitiaId", &InterstitiaId},
            {"RewardedId", &RewardedId},
            {"RewardedInterstitialId", &RewardedInterstitialId},
            {"TestingDeviceId", &TestingDeviceId}};
}

// --- life ---

void GoogleAdMobController::awake() {
    // The earlier controller wins only while it is still usable. If it has been removed or its
    // object destroyed, this one takes its place even though Instance is not null yet.
    if (Instance && Instance != this && !Instance->removed() && !Instance->object().destroyed()) {
        scene().destroy(object());
        // Leaving here keeps networks_ empty, and the null checks in the other methods rely on
        // that to make a duplicate do nothing.
        return;
    }
    Instance = this;
    object().keepAcrossLoads();

    const AdSettings& settings = engine().settings().section<AdSettings>();
    // Assigned outright, as childDirected_ is below, whereas takeSetting fills only the ids that
    // the scene left empty.
    IsVoxaTestAds = settings.secondaryTestAds;
    takeSetting(VoxaGameId, settings.secondaryGameId);
    takeSetting(VoxaInterstitialId, settings.secondaryInterstitialId);
    takeSetting(VoxaRewardedId, settings.secondaryRewardedId);
    takeSetting(BannerId, settings.bannerId);
    takeSetting(InterstitiaId, settings.interstitialId);
    takeSetting(RewardedId, settings.rewardedId);
    takeSetting(RewardedInterstitialId, settings.rewardedInterstitialId);
    takeSetting(TestingDeviceId, settings.testDeviceId);
    childDirected_ = settings.childDirected;
    networks_ = ads::makeAdNetworks(*this);
}

void GoogleAdMobController::start() {
    if (!networks_.primary) return;  // a second controller, on its way out
    networks_.primary->setiOSAppPauseOnBackground(true);
    // The listener is added before initialise, so a report made during initialisation already has
    // a receiver.
    networks_.secondary->addListener(this);
    networks_.secondary->initialise(VoxaGameId, IsVoxaTestAds);
    // Set before LoadAllAds, so the configuration is in force for the first requests. It carries
    // the same devices and child flag that CreateAdRequest puts in each request.
    networks_.primary->setRequestConfiguration(
        {{ads::kSimulatorDevice, TestingDeviceId}, childDirected_});
    LoadAllAds();
}

void GoogleAdMobController::destroyed() {
    // The network was given a plain pointer to this object, so it must be taken back before the
    // object goes. A duplicate has no secondary network and skips this.
    if (networks_.secondary) networks_.secondary->removeListener(this);
    if (Instance == this) Instance = nullptr;
}

// --- primary network ---

ads::AdRequest GoogleAdMobController::CreateAdRequest() const {
    return {{ads::kSimulatorDevice, TestingDeviceId}, childDirected_};
}

// The four loads are started one after another without waiting for answers, so one that fails does
// not hold up the rest.
void GoogleAdMobController::LoadAllAds() {
    RequestBannerAd();
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    RequestAndLoadRewardedInterstitialAd();
}

// The events belong to the ad object, so every newly created banner or interstitial needs this
// call again, before its loadAd.
void GoogleAdMobController::attachBannerOrInterstitialHandlers(ads::AdEvents& events) {
    events.loaded = [this] { HandleOnAdLoaded(); };
    events.failedToLoad = [this](const std::string& message) { HandleOnAdFailedToLoad(message); };
    events.opening = [this] { HandleOnAdOpened(); };
    events.closed = [this] { HandleOnAdClosed(); };
    events.leavingApplication = [this] { HandleOnAdLeavingApplication(); };
}

void GoogleAdMobController::RequestBannerAd() {
    if (!networks_.primary) return;
    // The old banner is told to go explicitly; replacing the pointer alone would only drop this
    // controller's reference to it.
    if (bannerView) bannerView->destroy();
    bannerView =
        networks_.primary->createBanner(BannerId, ads::AdSize::SmartBanner, ads::AdPosition::Top);
    attachBannerOrInterstitialHandlers(bannerView->events);
    bannerView->loadAd(CreateAdRequest());
}

void GoogleAdMobController::DestroyBannerAd() {
    // The pointer stays set after this; a new banner comes only from RequestBannerAd.
    if (bannerView) bannerView->destroy();
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
    if (!networks_.primary) return;
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd = networks_.primary->createInterstitial(InterstitiaId);
    attachBannerOrInterstitialHandlers(interstitialAd->events);
    interstitialAd->loadAd(CreateAdRequest());
}

// With nothing loaded, the call shows no ad and starts a load for a later call. That load replaces
// the current object, even one whose own load is still under way.
void GoogleAdMobController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->isLoaded())
        interstitialAd->show();
    else
        RequestAndLoadInterstitialAd();
}

void GoogleAdMobController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->destroy();
}

void GoogleAdMobController::RequestAndLoadRewardedAd() {
    if (!networks_.primary) return;
    // RewardedAd has no destroy, so assigning the new object simply releases this controller's
    // hold on the previous one.
    rewardedAd = networks_.primary->createRewarded(RewardedId);
    // Rewarded ads have their own event set, with failedToShow and earnedReward, so the handlers
    // shared by banner and interstitial do not fit.
    auto& events = rewardedAd->events;
    events.loaded = [this] { HandleRewardedAdLoaded(); };
    events.failedToLoad = [this](const std::string& message) {
        HandleRewardedAdFailedToLoad(message);
    };
    events.opening = [this] { HandleRewardedAdOpening(); };
    events.failedToShow = [this](const std::string& message) {
        HandleRewardedAdFailedToShow(message);
    };
    events.earnedReward = [this](const ads::Reward& earned) { HandleUserEarnedReward(earned); };
    events.closed = [this] { HandleRewardedAdClosed(); };
    rewardedAd->loadAd(CreateAdRequest());
}

void GoogleAdMobController::ShowRewardedAd(const std::string& userreward) {
    // The interface offers no isLoaded for rewarded ads, so this tests only that an object exists,
    // not that its load has finished.
    if (!rewardedAd) {
        RequestAndLoadRewardedAd();
        return;
    }
    // Stored before show, so that a reward reported during the call already finds its label.
    reward = userreward;
    rewardedAd->show();
}

void GoogleAdMobController::RequestAndLoadRewardedInterstitialAd() {
    if (!networks_.primary) return;
    // The answer arrives through a callback that may come late. It holds only a weak reference to
    // alive_, which expires when the controller is deleted, and tests it before using this.
    // Capturing the shared pointer instead would keep the flag alive and defeat the test.
    networks_.primary->loadRewardedInterstitial(
        RewardedInterstitialId, CreateAdRequest(),
        [this, alive = std::weak_ptr<bool>(alive_)](std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                                    const ads::AdError* error) {
            if (!alive.expired()) adLoadCallback(std::move(ad), error);
        });
}

void GoogleAdMobController::adLoadCallback(std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                           const ads::AdError* error) {
    // A failed load leaves the previously held ad in place and writes nothing to the log.
    if (error || !ad) return;
    rewardedInterstitialAd = std::move(ad);
    // The ad arrives already loaded, so there are no load events to connect, only those of showing
    // and payment.
    auto& events = rewardedInterstitialAd->events;
    events.failedToPresent = [this] { HandleAdFailedToPresent(); };
    events.presented = [this] { HandleAdDidPresent(); };
    events.dismissed = [this] { HandleAdDidDismiss(); };
    events.paid = [this](const ads::AdValue& value) { HandlePaidEvent(value); };
}

void GoogleAdMobController::ShowRewardedInterstitialAd(const std::string& userreward) {
    // Without an ad in hand the label is not stored, so a call that can only start a load leaves
    // reward unchanged.
    if (rewardedInterstitialAd) {
        reward = userreward;
        rewardedInterstitialAd->show(
            [this](const ads::Reward& earned) { userEarnedRewardCallback(earned); });
    }
    // Reached in both cases: after a show it fetches the ad for the next call, and otherwise it
    // fetches the one that was lacking.
    RequestAndLoadRewardedInterstitialAd();
}

// Empty because the label of a rewarded interstitial is settled in HandlePaidEvent; the show call
// still has to be given a callback.
void GoogleAdMobController::userEarnedRewardCallback(const ads::Reward&) {}

// --- the two networks together ---

void GoogleAdMobController::ShowVoxaORAdmobInterstitial() {
    if (!networks_.secondary) return;
    const std::string placement = networks_.secondary->defaultPlacement();
    // The secondary network has first claim; the primary interstitial is tried only when this
    // placement is not ready.
    if (networks_.secondary->isReady(placement)) {
        networks_.secondary->show(placement);
        return;
    }
    if (interstitialAd && interstitialAd->isLoaded()) {
        interstitialAd->show();
        return;
    }
    // Reached only when neither network had anything to show, so this call ends without an ad.
    RequestAndLoadInterstitialAd();
}

void GoogleAdMobController::ShowAdmobORVoxaInterstitial() {
    if (!networks_.secondary) return;
    // The reverse order of ShowVoxaORAdmobInterstitial: a loaded primary interstitial is shown and
    // the secondary network is not asked.
    if (interstitialAd && interstitialAd->isLoaded()) {
        log("interstitial loaded");
        interstitialAd->show();
        return;
    }
    const std::string placement = networks_.secondary->defaultPlacement();
    if (networks_.secondary->isReady(placement))
        networks_.secondary->show(placement);
    else
        log("interstitial not loaded");
    // Runs whether or not the secondary ad was shown, because the primary interstitial was missing
    // either way. The next call may then find it loaded.
    RequestAndLoadInterstitialAd();
}

// --- secondary network ---

void GoogleAdMobController::ShowVoxaInterstitial() {
    if (networks_.secondary) networks_.secondary->show(networks_.secondary->defaultPlacement());
}

void GoogleAdMobController::ShowVoxaRewarded(const std::string& userreward) {
    // Readiness is checked before the label is stored, so a refused call cannot overwrite the
    // label of an earlier show.
    if (networks_.secondary && networks_.secondary->isReady(VoxaRewardedId)) {
        reward = userreward;
        networks_.secondary->show(VoxaRewardedId);
    } else {
        log("Voxa Rerwarded Ad is not Ready");
    }
}

// Of the listener's four reports only the finish has an effect here, so these three do nothing.
void GoogleAdMobController::OnVoxaAdsReady(const std::string&) {}
void GoogleAdMobController::OnVoxaAdsDidError(const std::string&) {}
void GoogleAdMobController::OnVoxaAdsDidStart(const std::string&) {}

// Only a finished ad settles the reward. A failure is logged, and a skipped ad passes without a
// word.
void GoogleAdMobController::OnVoxaAdsDidFinish(const std::string&, ads::ShowResult showResult) {
    switch (showResult) {
        case ads::ShowResult::Failed:
            log("The ad did not finish due to an error.");
            break;
        case ads::ShowResult::Finished:
            settleReward();
            break;
        case ads::ShowResult::Skipped:
            break;
    }
}

// --- handlers ---

void GoogleAdMobController::settleReward() {
    // An unset optional equals no string, so a report before any rewarded show grants nothing.
    // With "100 coins" stored, the first settlement writes the grant line and empties the label,
    // and a second report then finds "" and does nothing more.
    if (reward == kHundredCoins) log(" give 100 coins to player");
    reward = "";
}

// Banner and interstitial share this handler and the four after it, so these log lines do not tell
// which of the two reported.
void GoogleAdMobController::HandleOnAdLoaded() {
    log("HandleAdLoaded event received");
}
void GoogleAdMobController::HandleOnAdFailedToLoad(const std::string& message) {
    log("HandleFailedToReceiveAd event received with message: " + message);
}
void GoogleAdMobController::HandleOnAdOpened() {
    log("HandleAdOpened event received");
}
void GoogleAdMobController::HandleOnAdClosed() {
    log("HandleAdClosed event received");
}
void GoogleAdMobController::HandleOnAdLeavingApplication() {
    log("HandleAdLeavingApplication event received");
}

void GoogleAdMobController::HandleRewardedAdLoaded() {
    log("HandleRewardedAdLoaded event received");
}
void GoogleAdMobController::HandleRewardedAdFailedToLoad(const std::string& message) {
    log("HandleRewardedAdFailedToLoad event received with message: " + message);
}
void GoogleAdMobController::HandleRewardedAdOpening() {
    log("HandleRewardedAdOpening event received");
}
void GoogleAdMobController::HandleRewardedAdFailedToShow(const std::string& message) {
    log("HandleRewardedAdFailedToShow event received with message: " + message);
}
void GoogleAdMobController::HandleUserEarnedReward(const ads::Reward& earned) {
    // The grant depends on the label given to ShowRewardedAd, not on what the network reports; the
    // reported amount and type go only into the log. An amount of 100 with type "coins" ends the
    // line with "100 coins".
    settleReward();
    log("HandleRewardedAdRewarded event received for " + amountText(earned.amount) + " " +
        earned.type);
}
void GoogleAdMobController::HandleRewardedAdClosed() {
    log("HandleRewardedAdClosed event received");
}

void GoogleAdMobController::HandleAdFailedToPresent() {
    log("Rewarded interstitial ad has failed to present.");
}
void GoogleAdMobController::HandleAdDidPresent() {
    log("Rewarded interstitial ad has presented.");
}
void GoogleAdMobController::HandleAdDidDismiss() {
    log("Rewarded interstitial ad has dismissed presentation.");
}
void GoogleAdMobController::HandlePaidEvent(const ads::AdValue&) {
    // The paid event serves purely as the signal to settle; the value it carries is not read.
    settleReward();
    log("Rewarded interstitial ad has received a paid event.");
}
