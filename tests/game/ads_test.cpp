// The ad controller over a fake pair of networks, and the simulated networks the game runs with.
#include <algorithm>
#include <set>

#include "ads/GoogleAdMobController.hpp"
#include "ads/ad_settings.hpp"
#include "ads/simulated_networks.hpp"
#include "engine_fixture.hpp"

namespace tw::test {
namespace {

using ads::AdRequest;
using ads::ShowResult;

// Joins the device ids with commas and adds the child flag: SIMULATOR and dev-1 without the flag
// become "SIMULATOR,dev-1 not-child-directed". With no devices the text starts with a space.
std::string describe(const AdRequest& r) {
    std::string out;
    for (const auto& d : r.testDevices) out += (out.empty() ? "" : ",") + d;
    return out + (r.childDirected ? " child-directed" : " not-child-directed");
}

// Every call the controller makes on the fake networks, in order.
using Calls = std::vector<std::string>;

// The fakes share one call list by reference, which keeps the order of calls across ads and
// networks. The list belongs to the test fixture and must outlive them.
struct FakeBanner : ads::BannerView {
    explicit FakeBanner(Calls& c) : calls(c) {}
    void loadAd(const AdRequest& r) override { calls.push_back("banner load " + describe(r)); }
    void destroy() override { calls.push_back("banner destroy"); }
    Calls& calls;
};

// loadAd only records the call: a load stays open until the test sets loaded and raises the event
// itself. Showing the ad does not clear loaded either.
struct FakeInterstitial : ads::InterstitialAd {
    explicit FakeInterstitial(Calls& c) : calls(c) {}
    void loadAd(const AdRequest& r) override {
        calls.push_back("interstitial load " + describe(r));
    }
    bool isLoaded() const override { return loaded; }
    void show() override { calls.push_back("interstitial show"); }
    void destroy() override { calls.push_back("interstitial destroy"); }
    Calls& calls;
    bool loaded = false;
};

struct FakeRewarded : ads::RewardedAd {
    explicit FakeRewarded(Calls& c) : calls(c) {}
    void loadAd(const AdRequest& r) override { calls.push_back("rewarded load " + describe(r)); }
    void show() override { calls.push_back("rewarded show"); }
    Calls& calls;
};

// The reward callback is dropped, so in tests with this fake a reward can only be settled through
// the ad's paid event.
struct FakeRewardedInterstitial : ads::RewardedInterstitialAd {
    explicit FakeRewardedInterstitial(Calls& c) : calls(c) {}
    void show(std::function<void(const ads::Reward&)>) override {
        calls.push_back("rewarded-interstitial show");
    }
    Calls& calls;
};

// Keeps each ad it hands out, so a test can reach the latest one with back() and raise its events,
// even after the controller has let go of it.
struct FakePrimary : ads::PrimaryAdNetwork {
    explicit FakePrimary(Calls& c) : calls(c) {}
    void setiOSAppPauseOnBackground(bool pause) override {
        calls.push_back(std::string("primary pause-on-background ") + (pause ? "on" : "off"));
    }
    void setRequestConfiguration(const ads::RequestConfiguration& rc) override {
        // Wrapped as an AdRequest so that describe gives configure lines and load lines the same
        // text.
        calls.push_back("primary configure " + describe({rc.testDeviceIds, rc.childDirected}));
    }
    // The controller never starts the network or asks for native ads: the native panel does.
    void initialize(const std::string& appId) override {
        calls.push_back("primary initialize " + appId);
    }
    std::shared_ptr<ads::NativeAdLoader> createNativeAdLoader(const std::string& id) override {
        calls.push_back("primary create-native-loader " + id);
        return nullptr;
    }
    std::shared_ptr<ads::BannerView> createBanner(const std::string& id, ads::AdSize size,
                                                  ads::AdPosition position) override {
        calls.push_back("primary create-banner " + id +
                        (size == ads::AdSize::SmartBanner ? " smart-banner" : " other-size") +
                        (position == ads::AdPosition::Top ? " top" : " bottom"));
        banners.push_back(std::make_shared<FakeBanner>(calls));
        return banners.back();
    }
    std::shared_ptr<ads::InterstitialAd> createInterstitial(const std::string& id) override {
        // An empty unit id leaves the line ending in a space, and the expected strings below carry
        // that space.
        calls.push_back("primary create-interstitial " + id);
        interstitials.push_back(std::make_shared<FakeInterstitial>(calls));
        return interstitials.back();
    }
    std::shared_ptr<ads::RewardedAd> createRewarded(const std::string& id) override {
        calls.push_back("primary create-rewarded " + id);
        rewardeds.push_back(std::make_shared<FakeRewarded>(calls));
        return rewardeds.back();
    }
    void loadRewardedInterstitial(const std::string& id, const AdRequest& r,
                                  ads::RewardedInterstitialLoaded done) override {
        calls.push_back("primary load-rewarded-interstitial " + id + " " + describe(r));
        // The callback is stored and not run, so the load stays open until answerWithAd.
        rewardedInterstitialLoads.push_back(std::move(done));
    }
    // Answers the latest rewarded-interstitial load with a new ad, which it returns.
    std::shared_ptr<FakeRewardedInterstitial> answerWithAd(const ads::AdError* error = nullptr) {
        auto ad = std::make_shared<FakeRewardedInterstitial>(calls);
        rewardedInterstitialLoads.back()(ad, error);
        return ad;
    }

    Calls& calls;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewardeds;
    std::vector<ads::RewardedInterstitialLoaded> rewardedInterstitialLoads;
};

// The test alone decides which placements are ready, and when a show ends, through finish. show()
// records the call and leaves the placement ready.
struct FakeSecondary : ads::SecondaryAdNetwork {
    static constexpr const char* kDefault = "default-placement";
    explicit FakeSecondary(Calls& c) : calls(c) {}
    void addListener(ads::SecondaryAdListener* l) override {
        calls.push_back("secondary add-listener");
        listeners.push_back(l);
    }
    void removeListener(ads::SecondaryAdListener* l) override {
        calls.push_back("secondary remove-listener");
        std::erase(listeners, l);
    }
    void initialise(const std::string& gameId, bool testMode) override {
        calls.push_back("secondary initialise " + gameId + (testMode ? " test" : " live"));
    }
    std::string defaultPlacement() const override { return kDefault; }
    bool isReady(const std::string& placement) const override { return ready.count(placement) > 0; }
    void show(const std::string& placement) override {
        calls.push_back("secondary show " + placement);
    }
    void finish(const std::string& placement, ShowResult result) {
        // Loops over a copy of the list, so a listener that adds or removes itself in the callback
        // does not upset the loop.
        for (auto* l : std::vector(listeners)) l->OnVoxaAdsDidFinish(placement, result);
    }

    Calls& calls;
    std::vector<ads::SecondaryAdListener*> listeners;
    std::set<std::string> ready;
};

// Counts whole lines that match exactly, so trailing spaces matter. The cast makes the result
// unsigned, to compare with values such as 1u.
std::size_t count(const Calls& calls, const std::string& call) {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

// Scene 0 holds the controller on "admob", as the menu scene does; every other scene is empty.
class AdControllerTest : public EngineFixture {
  protected:
    void SetUp() override {
        // Each call hands out the same two fakes, whichever controller asks, so the test sees all
        // traffic in one list. networksMade tells how many controllers got as far as asking.
        ads::useAdNetworks([this](Behaviour&) {
            ++networksMade;
            return ads::AdNetworks{primary, secondary};
        });
        engine.setSceneBuilder([this](Engine& e, int index) {
            if (index != 0) return true;
            // The object stays pending until activate, so prepare can set the controller's fields
            // before its start-up code reads them.
            GameObject& obj = e.scene().createPending("admob");
            auto controller = std::make_unique<GoogleAdMobController>();
            if (prepare) prepare(*controller);  // as a scene file sets fields
            obj.addBehaviour(std::move(controller));
            e.activate({&obj});
            return true;
        });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The factory captures this fixture, so it must be taken out before the fixture goes;
        // otherwise a controller in a later test would call into a destroyed object.
        ads::useAdNetworks(nullptr);
    }
    // Loads the menu scene and lets the controller start.
    GoogleAdMobController& boot() {
        // Loading only wakes the controller; the frame after it runs the start, which creates the
        // ads and begins their loads. Tests that want the state in between call loadNow
        // themselves.
        engine.loadNow(0);
        frames(1);
        return *GoogleAdMobController::Instance;
    }
    // Empties both records, so the next checks see only what follows. The state of the ads and the
    // set of ready placements stay as they are.
    void forget() {
        calls.clear();
        engine.log().clear();
    }
    std::size_t controllers() const {
        std::size_t n = 0;
        // Objects already destroyed may still be in the list, so they are passed over.
        for (const auto& obj : engine.scene().objects())
            if (!obj->destroyed() && obj->get<GoogleAdMobController>()) ++n;
        return n;
    }

    // Must be declared before the two fakes, which are built with a reference to it: members are
    // constructed in this order and destroyed in reverse.
    Calls calls;
    std::shared_ptr<FakePrimary> primary = std::make_shared<FakePrimary>(calls);
    std::shared_ptr<FakeSecondary> secondary = std::make_shared<FakeSecondary>(calls);
    std::function<void(GoogleAdMobController&)> prepare;
    int networksMade = 0;
};

TEST_F(AdControllerTest, EnteringTheMenuAgainLeavesOnlyTheFirstController) {
    GoogleAdMobController& first = boot();
    // Each visit leaves for the empty scene and comes back, and the builder then makes another
    // "admob" object beside the one that survived the change of scene.
    for (int visit = 0; visit < 2; ++visit) {
        engine.loadScene(1);
        frames(1);
        engine.loadScene(0);
        // The second frame gives the new copy time to start and be gone before the controllers are
        // counted.
        frames(2);
    }
    EXPECT_EQ(controllers(), 1u);
    EXPECT_EQ(GoogleAdMobController::Instance, &first);
    EXPECT_EQ(first.object().name(), "admob");
    // The copies never reached the networks and did not take the first one's listener away.
    EXPECT_EQ(networksMade, 1);
    EXPECT_EQ(count(calls, "secondary add-listener"), 1u);
    EXPECT_EQ(secondary->listeners, (std::vector<ads::SecondaryAdListener*>{&first}));
}

TEST_F(AdControllerTest, StartUpTakesTheSettingsAndRunsItsStepsInOrder) {
    // Changed before the scene loads, because the controller takes these values while it starts.
    AdSettings& s = engine.settings().section<AdSettings>();
    s.bannerId = "banner-unit";
    s.interstitialId = "interstitial-unit";
    s.rewardedId = "rewarded-unit";
    s.rewardedInterstitialId = "ri-unit";
    s.testDeviceId = "dev-1";
    s.secondaryGameId = "game-from-settings";
    s.secondaryTestAds = false;
    s.childDirected = false;
    // Both the scene and the settings give a game id, and the initialise line below must carry the
    // scene's. The ad unit ids are left alone here, so they come from the settings.
    prepare = [](GoogleAdMobController& c) { c.VoxaGameId = "game-from-scene"; };
    engine.loadNow(0);
    EXPECT_TRUE(calls.empty()) << "nothing reaches the networks before the scene starts";
    frames(1);
    // SIMULATOR is not in the settings: the controller puts it in front of the configured device.
    const std::string request = " SIMULATOR,dev-1 not-child-directed";
    // The whole list is compared, so order counts. The listener is added before the secondary
    // network is initialised, so it hears that network's first events, and the request
    // configuration goes out before the first primary load.
    EXPECT_EQ(calls,
              (Calls{"primary pause-on-background on", "secondary add-listener",
                     "secondary initialise game-from-scene live", "primary configure" + request,
                     "primary create-banner banner-unit smart-banner top", "banner load" + request,
                     "primary create-interstitial interstitial-unit", "interstitial load" + request,
                     "primary create-rewarded rewarded-unit", "rewarded load" + request,
                     "primary load-rewarded-interstitial ri-unit" + request}));
    // Persistence is what lets this object outlive a change of scene.
    EXPECT_TRUE(engine.scene().find("admob").persistent());
    EXPECT_EQ(GoogleAdMobController::Instance->VoxaRewardedId, "VoxaRewardedID");
}

TEST_F(AdControllerTest, ButtonsReachTheMethodsThatTakeNoArgument) {
    // Scene buttons name their methods by text, so the test goes through the same table by the
    // same names.
    const BehaviourType* type = BehaviourRegistry::instance().find("GoogleAdMobController");
    ASSERT_NE(type, nullptr);
    GoogleAdMobController& c = boot();
    forget();
    type->methods.at("ShowVoxaInterstitial")(c);
    EXPECT_EQ(calls, (Calls{"secondary show default-placement"}));
    // Only the presence of these names is checked; none of them is called. The shows that take a
    // reward label are not among them.
    for (const char* name :
         {"LoadAllAds", "RequestBannerAd", "DestroyBannerAd", "RequestAndLoadInterstitialAd",
          "ShowInterstitialAd", "DestroyInterstitialAd", "RequestAndLoadRewardedAd",
          "RequestAndLoadRewardedInterstitialAd", "ShowVoxaORAdmobInterstitial",
          "ShowAdmobORVoxaInterstitial"})
        EXPECT_EQ(type->methods.count(name), 1u) << name;
}

TEST_F(AdControllerTest, ShowInterstitialAdLoadsWhenNothingIsLoadedAndShowsOnTheNextCall) {
    GoogleAdMobController& c = boot();
    forget();
    // After start-up an interstitial exists but has not finished loading. The call destroys it,
    // makes a new one and loads that, and shows nothing.
    c.ShowInterstitialAd();
    EXPECT_EQ(
        calls,
        (Calls{"interstitial destroy", "primary create-interstitial ",
               "interstitial load SIMULATOR,2077ef9a-63d2-4a7f-b9e1-4c8d5f0a3b61 child-directed"}));
    auto& fresh = *primary->interstitials.back();
    // Stands in for the network's answer: the flag is what the next call asks for, the event is
    // what a real load would raise.
    fresh.loaded = true;
    fresh.events.loaded();
    forget();
    c.ShowInterstitialAd();
    EXPECT_EQ(calls, (Calls{"interstitial show"}));
    // The shown ad is still the one held: a show neither destroys it nor loads the next.
    EXPECT_EQ(c.interstitialAd.get(), &fresh);
}

TEST_F(AdControllerTest, MixedInterstitialsTryTheirNetworksInOrder) {
    using Op = void (GoogleAdMobController::*)();
    // Pointers to members let one loop run both methods over the same table.
    const Op voxaFirst = &GoogleAdMobController::ShowVoxaORAdmobInterstitial;
    const Op admobFirst = &GoogleAdMobController::ShowAdmobORVoxaInterstitial;
    struct Case {
        const char* name;
        Op op;
        bool secondaryReady;
        bool primaryLoaded;
        const char* shows;  // the call that shows an ad, or "" for none
        bool reloadsPrimary;
        Calls log;
    };
    const char* second = "secondary show default-placement";
    const char* first = "interstitial show";
    // The primary is loaded anew only where it was asked and had nothing. With the secondary first
    // and ready it is never asked, so an unloaded primary stays as it is; with the primary first
    // and only the secondary ready, the secondary shows and the primary reloads. Only the
    // primary-first method writes to the log.
    const Case cases[] = {
        {"secondary first, both ready", voxaFirst, true, true, second, false, {}},
        {"secondary first, secondary ready", voxaFirst, true, false, second, false, {}},
        {"secondary first, primary ready", voxaFirst, false, true, first, false, {}},
        {"secondary first, neither", voxaFirst, false, false, "", true, {}},
        {"primary first, both ready",
         admobFirst,
         true,
         true,
         first,
         false,
         {"interstitial loaded"}},
        {"primary first, primary ready",
         admobFirst,
         false,
         true,
         first,
         false,
         {"interstitial loaded"}},
        {"primary first, secondary ready", admobFirst, true, false, second, true, {}},
        {"primary first, neither", admobFirst, false, false, "", true, {"interstitial not loaded"}},
    };
    GoogleAdMobController& c = boot();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        secondary->ready.clear();
        if (k.secondaryReady) secondary->ready.insert(FakeSecondary::kDefault);
        // One controller serves all rows, and a row that reloads replaces its interstitial, so
        // back() is looked up again for each row.
        primary->interstitials.back()->loaded = k.primaryLoaded;
        forget();
        (c.*k.op)();
        // Exactly one show counts, so an ad shown twice fails like one that was not shown.
        const bool showsSecondary = count(calls, second) == 1;
        const bool showsPrimary = count(calls, first) == 1;
        // Wrapped in a std::string so that the texts are compared and not the pointers.
        EXPECT_EQ(showsSecondary, std::string(k.shows) == second);
        EXPECT_EQ(showsPrimary, std::string(k.shows) == first);
        EXPECT_EQ(count(calls, "primary create-interstitial "), k.reloadsPrimary ? 1u : 0u);
        EXPECT_EQ(logLines(), k.log);
    }
}

TEST_F(AdControllerTest, EveryRewardSettlementClearsTheLabelAndGrantsOnlyHundredCoins) {
    enum class Place { EarnedReward, PaidEvent, SecondaryFinished };
    GoogleAdMobController& c = boot();
    // Each place: ask for the show with a label, then let the network settle it.
    auto settle = [&](Place place, const std::string& label) {
        switch (place) {
            case Place::EarnedReward:
                c.ShowRewardedAd(label);
                EXPECT_EQ(calls.back(), "rewarded show");
                primary->rewardeds.back()->events.earnedReward({"coins", 100});
                return Calls{"HandleRewardedAdRewarded event received for 100 coins"};
            case Place::PaidEvent: {
                // Answers the load still open from start-up or from the round before, since each
                // show of this kind begins another load.
                auto ad = primary->answerWithAd();
                c.ShowRewardedInterstitialAd(label);
                // Counted and not read from the end of the list, because the load of the next ad
                // follows the show.
                EXPECT_EQ(count(calls, "rewarded-interstitial show"), 1u);
                // The value paid is left at its default, as the grant depends on the label alone.
                ad->events.paid({});
                return Calls{"Rewarded interstitial ad has received a paid event."};
            }
            case Place::SecondaryFinished:
                secondary->ready = {c.VoxaRewardedId};
                c.ShowVoxaRewarded(label);
                EXPECT_EQ(calls.back(), "secondary show VoxaRewardedID");
                secondary->finish(c.VoxaRewardedId, ShowResult::Finished);
                return Calls{};
        }
        return Calls{};
    };
    for (Place place : {Place::EarnedReward, Place::PaidEvent, Place::SecondaryFinished}) {
        // Only the exact text "100 coins" grants anything: another amount, a capital C or an empty
        // label grants nothing, yet each settlement still clears the label.
        for (const std::string label : {"100 coins", "10 coins", "100 Coins", ""}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(place)) + " '" + label + "'");
            forget();
            // Drops what the round before left, so the label read at the end comes from this
            // round.
            c.reward.reset();
            Calls expected = settle(place, label);
            // The grant is logged before the handler's own line, so it goes to the front.
            if (label == "100 coins")
                expected.insert(expected.begin(), " give 100 coins to player");
            EXPECT_EQ(logLines(), expected);
            // An empty text and not an empty optional: settling writes "", while no value means
            // that no show has stored a label yet.
            EXPECT_EQ(c.reward, std::optional<std::string>(""));
        }
    }
    forget();
    // The label is already empty, so this event grants nothing and only writes its line. The
    // amount is printed as 2.5, without padding zeros.
    primary->rewardeds.back()->events.earnedReward({"gems", 2.5});
    EXPECT_EQ(logLines(), (Calls{"HandleRewardedAdRewarded event received for 2.5 gems"}));
}

TEST_F(AdControllerTest, ASecondaryShowThatIsSkippedOrFailsKeepsTheLabel) {
    GoogleAdMobController& c = boot();
    secondary->ready = {c.VoxaRewardedId};
    c.ShowVoxaRewarded("100 coins");
    forget();
    // Only Finished settles a reward. A skipped show writes nothing and a failed one writes a
    // line; both leave the label, so the two can follow each other here on a single show.
    secondary->finish(c.VoxaRewardedId, ShowResult::Skipped);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(c.reward, std::optional<std::string>("100 coins"));
    secondary->finish(c.VoxaRewardedId, ShowResult::Failed);
    EXPECT_EQ(logLines(), (Calls{"The ad did not finish due to an error."}));
    EXPECT_EQ(c.reward, std::optional<std::string>("100 coins"));
}

TEST_F(AdControllerTest, ASecondaryRewardedPlacementThatIsNotReadyIsOnlyLogged) {
    GoogleAdMobController& c = boot();
    secondary->ready = {FakeSecondary::kDefault};  // the wrong placement is ready
    forget();
    c.ShowVoxaRewarded("100 coins");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(logLines(), (Calls{"Voxa Rerwarded Ad is not Ready"}));
    // The label is stored only when a show really goes out, so a refused one leaves nothing for a
    // later settlement to pay.
    EXPECT_FALSE(c.reward.has_value());
}

TEST_F(AdControllerTest, ARewardedInterstitialIsKeptOnlyFromALoadWithoutError) {
    GoogleAdMobController& c = boot();
    const ads::AdError error{"no fill"};
    // The answer carries an ad and an error together; the error decides, and the ad is not kept.
    primary->answerWithAd(&error);
    EXPECT_EQ(c.rewardedInterstitialAd, nullptr);
    forget();
    // With no ad held, the call turns into a load: no show and no label. The two spaces in the
    // expected line surround the empty unit id.
    c.ShowRewardedInterstitialAd("100 coins");
    EXPECT_EQ(
        calls,
        (Calls{"primary load-rewarded-interstitial  SIMULATOR,2077ef9a-63d2-4a7f-b9e1-4c8d5f0a3b61 "
               "child-directed"}));
    EXPECT_FALSE(c.reward.has_value());

    auto ad = primary->answerWithAd();
    forget();
    c.ShowRewardedInterstitialAd("100 coins");
    // Exactly the show and then the load of the next ad, in that order.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "rewarded-interstitial show");
    EXPECT_EQ(calls[1].rfind("primary load-rewarded-interstitial", 0), 0u)
        << "loads the next in every case";
    EXPECT_EQ(c.reward, std::optional<std::string>("100 coins"));
}

TEST_F(AdControllerTest, ARewardedShowBeforeAnyRewardedAdExistsOnlyLoadsOne) {
    engine.loadNow(0);  // awake only: start has not made the ads yet
    GoogleAdMobController& c = *GoogleAdMobController::Instance;
    // No rewarded ad exists yet, so the call makes and loads one. It does not show it when the
    // load is done, and it does not keep the label for later.
    c.ShowRewardedAd("100 coins");
    EXPECT_EQ(
        calls,
        (Calls{"primary create-rewarded ",
               "rewarded load SIMULATOR,2077ef9a-63d2-4a7f-b9e1-4c8d5f0a3b61 child-directed"}));
    EXPECT_FALSE(c.reward.has_value());
}

TEST_F(AdControllerTest, EachEventWritesItsLogLine) {
    GoogleAdMobController& c = boot();
    // The controller attaches its handlers to this ad when the load is answered, so it must be
    // answered before the events are raised below.
    auto riAd = primary->answerWithAd();
    // These refer to ads the fake network keeps alive, so they stay valid through the whole table.
    auto& banner = primary->banners.back()->events;
    auto& interstitial = primary->interstitials.back()->events;
    auto& rewarded = primary->rewardeds.back()->events;
    // Banner and interstitial events write the same lines, so the log does not tell the two apart;
    // rewarded ads have lines of their own.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { banner.loaded(); }, "HandleAdLoaded event received"},
        {[&] { interstitial.loaded(); }, "HandleAdLoaded event received"},
        {[&] { banner.failedToLoad("no fill"); },
         "HandleFailedToReceiveAd event received with message: no fill"},
        {[&] { interstitial.failedToLoad("x"); },
         "HandleFailedToReceiveAd event received with message: x"},
        {[&] { banner.opening(); }, "HandleAdOpened event received"},
        {[&] { interstitial.opening(); }, "HandleAdOpened event received"},
        {[&] { banner.closed(); }, "HandleAdClosed event received"},
        {[&] { interstitial.closed(); }, "HandleAdClosed event received"},
        {[&] { banner.leavingApplication(); }, "HandleAdLeavingApplication event received"},
        {[&] { interstitial.leavingApplication(); }, "HandleAdLeavingApplication event received"},
        {[&] { rewarded.loaded(); }, "HandleRewardedAdLoaded event received"},
        {[&] { rewarded.failedToLoad("m"); },
         "HandleRewardedAdFailedToLoad event received with message: m"},
        {[&] { rewarded.opening(); }, "HandleRewardedAdOpening event received"},
        {[&] { rewarded.failedToShow("m"); },
         "HandleRewardedAdFailedToShow event received with message: m"},
        {[&] { rewarded.closed(); }, "HandleRewardedAdClosed event received"},
        {[&] { riAd->events.failedToPresent(); },
         "Rewarded interstitial ad has failed to present."},
        {[&] { riAd->events.presented(); }, "Rewarded interstitial ad has presented."},
        {[&] { riAd->events.dismissed(); }, "Rewarded interstitial ad has dismissed presentation."},
    };
    for (const auto& [raise, line] : cases) {
        // Cleared before each event, so the check also catches an event that writes a second line.
        forget();
        raise();
        EXPECT_EQ(logLines(), (Calls{line}));
    }
    EXPECT_FALSE(c.reward.has_value()) << "only the settlements touch the label";
}

TEST_F(AdControllerTest, DestroyingTheControllerUnregistersItAndFreesInstance) {
    GoogleAdMobController& c = boot();
    forget();
    engine.scene().destroy(c.object());
    frames(1);
    // The listener's removal is the only call: otherwise the secondary network would keep a
    // pointer to a destroyed controller.
    EXPECT_EQ(calls, (Calls{"secondary remove-listener"}));
    EXPECT_TRUE(secondary->listeners.empty());
    // Must be null again, or the controller of the next menu would take itself for a copy and give
    // way.
    EXPECT_EQ(GoogleAdMobController::Instance, nullptr);
    engine.loadScene(0);
    frames(2);
    EXPECT_NE(GoogleAdMobController::Instance, nullptr);  // the next menu brings a new one
    EXPECT_EQ(controllers(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The simulated networks, driven by a plain host behaviour.

class Host : public Behaviour {
    // Has no logic of its own: the networks need a behaviour to run on, and this one adds nothing
    // to the log or the trace.
    TW_BEHAVIOUR(Host)
};

// Records what a secondary network tells its listener.
struct Listener : ads::SecondaryAdListener {
    void OnVoxaAdsReady(const std::string& p) override { heard.push_back("ready " + p); }
    void OnVoxaAdsDidError(const std::string& m) override { heard.push_back("error " + m); }
    void OnVoxaAdsDidStart(const std::string& p) override { heard.push_back("start " + p); }
    void OnVoxaAdsDidFinish(const std::string& p, ShowResult r) override {
        // The result is written as its number. In the tests below, 0 comes from a show that was
        // not ready and 2 from a card that was closed.
        heard.push_back("finish " + p + " " + std::to_string(static_cast<int>(r)));
    }
    std::vector<std::string> heard;
};

class SimulatedNetworkTest : public EngineFixture {
  protected:
    Behaviour& host() {
        // Made on the first call and then reused, so two networks in one test share a host.
        if (!host_) host_ = &make("host").add<Host>();
        return *host_;
    }
    // An interstitial whose events are written to `heard`.
    std::shared_ptr<ads::InterstitialAd> interstitial(ads::PrimaryAdNetwork& network) {
        // The handlers are attached before the caller starts the load, so no event is missed. They
        // write into the fixture.
        auto ad = network.createInterstitial("unit");
        ad->events.loaded = [this] { heard.push_back("loaded"); };
        ad->events.failedToLoad = [this](const std::string& m) { heard.push_back("failed " + m); };
        ad->events.opening = [this] { heard.push_back("opening"); };
        ad->events.closed = [this] { heard.push_back("closed"); };
        return ad;
    }
    std::vector<std::string> heard;
    Behaviour* host_ = nullptr;
};

TEST_F(SimulatedNetworkTest, ALoadFinishesAfterTheLatencyInGameTime) {
    engine.settings().section<AdSettings>().latencySeconds = 0.5f;
    ads::SimulatedPrimaryNetwork network(host());
    auto ad = interstitial(network);
    ad->loadAd({});
    runUntil(0.4);
    engine.overlay().show({"Another card", "", 1, nullptr});
    // 120 frames would be 2 s, far more than the 0.1 s of latency still open, so a load that ran
    // on real time would finish here.
    for (int i = 0; i < 120; ++i) engine.frame(kDt);  // game time stands still under a card
    engine.overlay().close();
    EXPECT_FALSE(ad->isLoaded());
    // Stops one frame short of 0.5 s, so the single frame after it pins the load to the exact
    // step.
    runUntil(0.5 - kDt);
    EXPECT_FALSE(ad->isLoaded());
    frames(1);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded"}));
    EXPECT_EQ(traced("ad"), (std::vector<std::string>{"primary load-interstitial",
                                                      "primary loaded-interstitial"}));
    EXPECT_EQ(trace.back().substr(0, 5), "0.500");
}

TEST_F(SimulatedNetworkTest, AFillRateOfZeroFailsEveryLoadOfBothNetworks) {
    engine.settings().section<AdSettings>().fillRate = 0;
    ads::SimulatedPrimaryNetwork primary(host());
    ads::SimulatedSecondaryNetwork secondary(host());
    Listener listener;
    secondary.addListener(&listener);
    auto ad = interstitial(primary);
    ad->loadAd({});
    secondary.initialise("1234567", true);
    // 2 s are well past the default latency of 1 s, so each load has had its answer.
    runUntil(2);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(heard, (std::vector<std::string>{"failed No fill."}));
    // Showing an ad that never loaded puts up no card and raises no event; it only leaves a trace
    // line.
    ad->show();
    EXPECT_FALSE(engine.overlay().up());
    const std::string placement = secondary.defaultPlacement();
    EXPECT_FALSE(secondary.isReady(placement));
    // Drops what the listener heard about the failed first loads, so only the answer to show
    // remains.
    listener.heard.clear();
    secondary.show(placement);
    EXPECT_FALSE(engine.overlay().up());
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"error Placement VoxaInterstitialID is not ready",
                                        "finish VoxaInterstitialID 0"}));
    const auto ads = traced("ad");
    // Initialising alone starts a load for both placements, so each has failed once without being
    // asked for.
    EXPECT_EQ(std::count(ads.begin(), ads.end(), "secondary failed-interstitial"), 1);
    EXPECT_EQ(std::count(ads.begin(), ads.end(), "secondary failed-rewarded"), 1);
    EXPECT_EQ(std::count(ads.begin(), ads.end(), "primary not-shown-interstitial"), 1);
    EXPECT_EQ(ads.back(), "secondary load-interstitial")
        << "a failed placement loads again when asked for";
}

// The primary network's outcomes of `loads` interstitial loads, one after another.
std::vector<std::string> outcomes(std::uint32_t seed, int loads) {
    // An engine of its own for each run, so two runs share no clock and no random state.
    Engine engine;
    engine.abortOnBug = false;
    engine.settings().section<AdSettings>().fillRate = 0.5f;
    // Set before the network is made, so that all its draws follow this seed.
    engine.settings().section<AdSettings>().seed = seed;
    std::vector<std::string> out;
    engine.trace().sink = [&](const std::string& line) { out.push_back(line); };
    ads::SimulatedPrimaryNetwork network(engine.scene().create("host").add<Host>());
    for (int i = 0; i < loads; ++i) {
        auto ad = network.createInterstitial("unit");
        ad->loadAd({});
        // 61 frames are just over the default latency of 1 s, so each load is settled before the
        // next begins and the lines keep their order.
        for (int f = 0; f < 61; ++f) engine.frame(kDt);
    }
    return out;
}

TEST_F(SimulatedNetworkTest, TheSeedMakesRunsRepeatExactly) {
    // With half of the loads filled, 24 outcomes in a row leave very little chance that two seeds
    // agree on all of them.
    const auto run = outcomes(7, 24);
    EXPECT_EQ(outcomes(7, 24), run);
    EXPECT_NE(outcomes(8, 24), run);
    // The lines carry a time stamp in front, so they are matched by their end. Neither
    // "load-interstitial" nor "failed-interstitial" ends this way.
    const auto fills = std::count_if(run.begin(), run.end(), [](const std::string& l) {
        return l.ends_with("loaded-interstitial");
    });
    // Both outcomes must occur: a rate taken as all or nothing would also repeat exactly and pass
    // the first check.
    EXPECT_GT(fills, 0);
    EXPECT_LT(fills, 24);
}

TEST_F(SimulatedNetworkTest, AShownInterstitialCardStopsGameTimeAndItsCloseRaisesClosed) {
    // Without latency, a single frame is enough for the load to finish.
    engine.settings().section<AdSettings>().latencySeconds = 0;
    ads::SimulatedPrimaryNetwork network(host());
    auto ad = interstitial(network);
    ad->loadAd({});
    frames(1);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    ASSERT_TRUE(engine.overlay().up());
    // Refers to the card the overlay holds, so it is read only before the close below.
    const OverlayCard& card = *engine.overlay().card();
    EXPECT_EQ(card.title, "Test ad");
    EXPECT_NE(card.body.find("Primary"), std::string::npos);
    EXPECT_NE(card.body.find("interstitial"), std::string::npos);
    EXPECT_GT(card.closeButtonAfter, 0);
    EXPECT_LE(card.closeButtonAfter, 5);
    // The ad is used up as soon as it is shown, not when its card closes.
    EXPECT_FALSE(ad->isLoaded());
    const double shownAt = engine.time();
    frames(30);
    // Exact equality: 30 frames under the card must not add anything to game time.
    EXPECT_EQ(engine.time(), shownAt);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening"}));
    engine.overlay().close();
    // The closed event comes from within close(), with no frame in between.
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "opening", "closed"}));
    ad->show();  // shown once: nothing more to show
    EXPECT_FALSE(engine.overlay().up());
    EXPECT_EQ(traced("ad"),
              (std::vector<std::string>{"primary load-interstitial", "primary loaded-interstitial",
                                        "primary show-interstitial", "primary closed-interstitial",
                                        "primary not-shown-interstitial"}));
}

TEST_F(SimulatedNetworkTest, RewardedAdsRewardAsTheCardClosesAndShowOnce) {
    engine.settings().section<AdSettings>().latencySeconds = 0;
    ads::SimulatedPrimaryNetwork network(host());
    auto rewarded = network.createRewarded("unit");
    rewarded->events.opening = [this] { heard.push_back("opening"); };
    rewarded->events.failedToShow = [this](const std::string& m) {
        heard.push_back("failed to show " + m);
    };
    rewarded->events.earnedReward = [this](const ads::Reward& r) {
        // The cast prints the amount as 100 and not as 100.000000.
        heard.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
    };
    rewarded->events.closed = [this] { heard.push_back("closed"); };
    rewarded->loadAd({});
    frames(1);
    rewarded->show();
    EXPECT_EQ(heard, (std::vector<std::string>{"opening"}));
    engine.overlay().close();
    // The first show used the ad up, so this one raises failedToShow instead of opening a second
    // card.
    rewarded->show();
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "reward coins 100", "closed",
                                               "failed to show The ad is not loaded."}));

    std::shared_ptr<ads::RewardedInterstitialAd> ri;
    // The ad arrives through the callback and must be moved out, as the test keeps the only handle
    // it will use later.
    network.loadRewardedInterstitial("unit", {}, [&](auto ad, const ads::AdError* error) {
        EXPECT_EQ(error, nullptr);
        ri = std::move(ad);
    });
    frames(1);
    ASSERT_NE(ri, nullptr);
    heard.clear();
    // The load is already done, so these handlers need only be in place before the show.
    ri->events.presented = [this] { heard.push_back("presented"); };
    ri->events.paid = [this](const ads::AdValue&) { heard.push_back("paid"); };
    ri->events.dismissed = [this] { heard.push_back("dismissed"); };
    ri->events.failedToPresent = [this] { heard.push_back("failed to present"); };
    ri->show([this](const ads::Reward&) { heard.push_back("reward"); });
    EXPECT_TRUE(engine.overlay().up());
    engine.overlay().close();
    ri->show([this](const ads::Reward&) { heard.push_back("second reward"); });
    // Paid comes first, then the reward callback, then dismissed. The callback given to the second
    // show is never called.
    EXPECT_EQ(heard, (std::vector<std::string>{"presented", "paid", "reward", "dismissed",
                                               "failed to present"}));
}

TEST_F(SimulatedNetworkTest, ASecondaryPlacementIsShownOnceAndThenLoadsAgain) {
    engine.settings().section<AdSettings>().latencySeconds = 0.25f;
    ads::SimulatedSecondaryNetwork network(host());
    Listener listener;
    network.addListener(&listener);
    network.initialise("1234567", true);
    // Initialising only begins the load; the placement becomes ready once the latency has passed.
    EXPECT_FALSE(network.isReady("VoxaRewardedID"));
    runUntil(0.25);
    EXPECT_TRUE(network.isReady("VoxaRewardedID"));
    listener.heard.clear();
    network.show("VoxaRewardedID");
    ASSERT_TRUE(engine.overlay().up());
    EXPECT_EQ(engine.overlay().card()->title, "Test ad");
    EXPECT_NE(engine.overlay().card()->body.find("Secondary"), std::string::npos);
    EXPECT_FALSE(network.isReady("VoxaRewardedID"));
    // A refused show answers at once with an error and result 0, so these two lines stand before
    // the finish of the card still up.
    network.show("VoxaRewardedID");  // not again while it is up
    engine.overlay().close();
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"start VoxaRewardedID",
                                        "error Placement VoxaRewardedID is not ready",
                                        "finish VoxaRewardedID 0", "finish VoxaRewardedID 2"}));
    EXPECT_FALSE(network.isReady("VoxaRewardedID"));
    // Counted from the present time: closing the card began the next load, and it takes another
    // 0.25 s.
    runUntil(engine.time() + 0.25);
    EXPECT_TRUE(network.isReady("VoxaRewardedID"));
    // After this the show and the close run as before, but nothing is heard.
    network.removeListener(&listener);
    listener.heard.clear();
    network.show("VoxaRewardedID");
    engine.overlay().close();
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(SimulatedNetworkTest, TheControllerRunsOnTheSimulatedNetworksByDefault) {
    // No factory is set in this fixture, so the controller gets the networks the game itself runs
    // with.
    make("admob").add<GoogleAdMobController>();
    runUntil(1.1);  // the default latency is 1 s
    GoogleAdMobController& c = *GoogleAdMobController::Instance;
    c.ShowInterstitialAd();
    ASSERT_TRUE(engine.overlay().up());
    engine.overlay().close();
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HandleAdClosed event received"), lines.end());
    const auto ads = traced("ad");
    EXPECT_EQ(std::count(ads.begin(), ads.end(), "primary configure child-directed"), 1);
    // The child flag reaches both networks: the secondary gets it with its initialisation, the
    // primary with its request configuration.
    EXPECT_EQ(
        std::count(ads.begin(), ads.end(), "secondary initialise 1234567 test child-directed"), 1);
    c.ShowVoxaInterstitial();
    EXPECT_TRUE(engine.overlay().up());
    engine.overlay().close();
}

TEST_F(SimulatedNetworkTest, InstanceEndsWithItsEngine) {
    {
        // Destroyed at the end of this block together with its controller. Instance is static and
        // outlives both, so it must be cleared or it would point to a dead object.
        Engine other;
        other.scene().create("admob").add<GoogleAdMobController>();
        ASSERT_NE(GoogleAdMobController::Instance, nullptr);
    }
    EXPECT_EQ(GoogleAdMobController::Instance, nullptr);
    make("admob").add<GoogleAdMobController>();  // a later engine's controller is the live one
    EXPECT_EQ(GoogleAdMobController::Instance,
              engine.scene().find("admob").get<GoogleAdMobController>());
}

}  // namespace
}  // namespace tw::test
