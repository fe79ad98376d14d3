// The native ad panel over the simulated primary network (and, for the ad without images, a
// fake one): when it asks, what it shows and registers, and how it fails.
#include <gtest/gtest.h>

#include <sstream>

#include <tw/scene_loader.hpp>
#include "ads/AdmobNative.hpp"
#include "ads/ad_networks.hpp"
#include "ads/ad_settings.hpp"
#include "engine_fixture.hpp"
#include "flow/game_settings.hpp"
#include "headless_trace.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

class NativePanel : public EngineFixture {
  protected:
    // A panel as a scene lays it out: the card (inactive until an ad shows) holds the widgets.
    AdmobNative& build(bool cardActive = false) {
        engine.settings().section<AdSettings>().latencySeconds = 0.25f;
        engine.settings().section<AdSettings>().primaryAppId = "app-1";
        engine.settings().section<AdSettings>().nativeId = "native-1";
        GameObject& card = make("adcard");
        card.setActive(cardActive);
        for (const char* name : {"adicon", "adimage", "adchoices"}) {
            GameObject& w = make(name);
            w.transform().setParent(&card.transform());
            w.addComponent<ImageWidget>().texture = std::string("before_") + name;
        }
        for (const char* name : {"adheadline", "adcalltoaction", "adadvertiser"}) {
            GameObject& w = make(name);
            w.transform().setParent(&card.transform());
            w.addComponent<TextWidget>();
        }
        GameObject& panel = engine.scene().createPending("adpanel");
        AdmobNative& native =
            static_cast<AdmobNative&>(panel.addBehaviour(std::make_unique<AdmobNative>()));
        engine.activate({&panel});
        return native;
    }
    std::vector<std::string> ads() const { return traced("ad"); }
    std::size_t count(const std::string& what) const {
        const auto all = ads();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), what));
    }
    std::string text(const char* name) { return engine.scene().find(name).text().text; }
    std::string texture(const char* name) { return engine.scene().find(name).image().texture; }
};

TEST_F(NativePanel, WithoutFillItFailsEveryTwoSecondsFromHalfASecondAndTriesAgain) {
    engine.settings().section<AdSettings>().fillRate = 0;
    build();
    runUntil(6.4);
    EXPECT_EQ(ads().front(), "primary initialise app-1");
    std::vector<std::string> loads;
    for (const std::string& line : trace)
        if (line.find("ad primary load-native") != std::string::npos)
            loads.push_back(line.substr(0, line.find(' ')));
    // The scene starts on its first frame, 1/60 s in; the first call is half a second later.
    EXPECT_EQ(loads, (std::vector<std::string>{"0.517", "2.517", "4.517"}));
    EXPECT_EQ(count("primary failed-native"), 3u);
    std::size_t failures = 0;
    for (const std::string& line : logLines())
        failures += line == "Native ad failed to load: No fill.";
    EXPECT_EQ(failures, 3u);
    // The message stands in the headline though the card stays put away.
    EXPECT_EQ(text("adheadline"), "Native ad failed to load: No fill.");
    EXPECT_FALSE(engine.scene().find("adcard").active());
}

TEST_F(NativePanel, WithFillOneRequestShowsTheAdAndTheRepeatingCallThenDoesNothing) {
    engine.settings().section<AdSettings>().fillRate = 1;
    AdmobNative& native = build();
    runUntil(9);
    EXPECT_EQ(count("primary load-native"), 1u);
    EXPECT_EQ(count("primary loaded-native"), 1u);
    EXPECT_EQ(count("primary view-native"), 1u);  // seen once, however long it shows
    ASSERT_NE(native.adNative, nullptr);
    EXPECT_TRUE(engine.scene().find("adcard").active());
    EXPECT_EQ(texture("adicon"), "ad_test_icon.svg");
    EXPECT_EQ(texture("adchoices"), "ad_choices.svg");
    EXPECT_EQ(texture("adimage"), "ad_test_image.svg");
    EXPECT_EQ(text("adheadline"), native.adNative->headlineText());
    EXPECT_EQ(text("adadvertiser"), native.adNative->advertiserText());
    EXPECT_EQ(text("adcalltoaction"), native.adNative->callToActionText());
    // A press on a registered part is a click, but a click leads out of the game: it goes
    // through the game's grown-up's gate, and a scene without one lets nothing out. With the
    // gate turned off, each press is a click.
    GameObject& cta = engine.scene().find("adcalltoaction");
    cta.addComponent<BoxCollider>().size = {2, 1};
    engine.activate({});
    auto press = [&] {
        pressAt(cta.transform().position());
        frames(1);
        release();
        frames(1);
    };
    press();
    EXPECT_EQ(count("primary click-native"), 0u);
    engine.settings().section<GameSettings>().parentalGate = false;
    press();
    EXPECT_EQ(count("primary click-native"), 1u);
}

TEST_F(NativePanel, ACardActiveAtStartNeverRequests) {
    engine.settings().section<AdSettings>().fillRate = 1;
    build(/*cardActive=*/true);
    runUntil(6);
    EXPECT_EQ(count("primary load-native"), 0u);
    EXPECT_EQ(count("primary initialise app-1"), 1u);
}

// A network whose one ad has no images.
struct NoImageAd : ads::NativeAd {
    std::string iconTexture() const override { return "icon.svg"; }
    std::string adChoicesLogoTexture() const override { return "logo.svg"; }
    std::vector<std::string> imageTextures() const override { return {}; }
    std::string headlineText() const override { return "Headline"; }
    std::string callToActionText() const override { return "Go"; }
    std::string advertiserText() const override { return "Someone"; }
    bool registerIconImage(GameObject& o) override { return note("icon " + o.name()); }
    bool registerAdChoicesLogo(GameObject& o) override { return note("logo " + o.name()); }
    bool registerHeadline(GameObject& o) override { return note("headline " + o.name()); }
    bool registerCallToAction(GameObject& o) override { return note("cta " + o.name()); }
    bool registerAdvertiser(GameObject& o) override { return note("advertiser " + o.name()); }
    std::size_t registerImages(const std::vector<GameObject*>& objects) override {
        note("images");
        return objects.size();
    }
    void guardClicks(ClickGuard) override { note("guard"); }
    bool note(const std::string& what) {
        registered.push_back(what);
        return true;
    }
    std::vector<std::string> registered;
};

struct OneAdNetwork : ads::PrimaryAdNetwork {
    struct Loader : ads::NativeAdLoader {
        explicit Loader(OneAdNetwork& n) : network(n) {}
        void loadAd(const ads::AdRequest& request) override {
            network.childDirected = request.childDirected;
            events.loaded(network.ad);
        }
        OneAdNetwork& network;
    };
    void initialize(const std::string&) override {}
    std::shared_ptr<ads::NativeAdLoader> createNativeAdLoader(const std::string& id) override {
        loaderIds.push_back(id);
        return std::make_shared<Loader>(*this);
    }
    void setiOSAppPauseOnBackground(bool) override {}
    void setRequestConfiguration(const ads::RequestConfiguration&) override {}
    std::shared_ptr<ads::BannerView> createBanner(const std::string&, ads::AdSize,
                                                  ads::AdPosition) override {
        return nullptr;
    }
    std::shared_ptr<ads::InterstitialAd> createInterstitial(const std::string&) override {
        return nullptr;
    }
    std::shared_ptr<ads::RewardedAd> createRewarded(const std::string&) override { return nullptr; }
    void loadRewardedInterstitial(const std::string&, const ads::AdRequest&,
                                  ads::RewardedInterstitialLoaded) override {}
    std::shared_ptr<NoImageAd> ad = std::make_shared<NoImageAd>();
    std::vector<std::string> loaderIds;
    bool childDirected = false;
};

TEST_F(NativePanel, AnAdWithoutImagesLeavesTheBodyImageAndRegistersTheRestInOrder) {
    auto network = std::make_shared<OneAdNetwork>();
    ads::useAdNetworks([&](Behaviour&) { return ads::AdNetworks{network, nullptr}; });
    build();
    runUntil(1);
    ads::useAdNetworks(nullptr);
    EXPECT_EQ(network->loaderIds, std::vector<std::string>{"native-1"});
    EXPECT_TRUE(network->childDirected) << "every request says the app is for children";
    EXPECT_EQ(texture("adimage"), "before_adimage");
    EXPECT_EQ(texture("adicon"), "icon.svg");
    EXPECT_EQ(text("adcalltoaction"), "Go");
    EXPECT_EQ(network->ad->registered,
              (std::vector<std::string>{"icon adicon", "logo adchoices", "headline adheadline",
                                        "cta adcalltoaction", "advertiser adadvertiser", "guard"}));
}

// A network whose loads wait until the test answers them, in any order.
struct HeldLoadsNetwork : OneAdNetwork {
    struct HeldLoader : ads::NativeAdLoader {
        void loadAd(const ads::AdRequest&) override {}
    };
    std::shared_ptr<ads::NativeAdLoader> createNativeAdLoader(const std::string&) override {
        loads.push_back(std::make_shared<HeldLoader>());
        return loads.back();
    }
    std::vector<std::shared_ptr<HeldLoader>> loads;
};

// With a latency above the 2 s between requests two loads are out at once. The failure of one
// sent before the ad on show came in is only logged (a failure while the panel waits hides it,
// as above).
TEST_F(NativePanel, AFailureOfARequestSentBeforeTheAdOnShowCameInOnlyLogs) {
    auto network = std::make_shared<HeldLoadsNetwork>();
    ads::useAdNetworks([&](Behaviour&) { return ads::AdNetworks{network, nullptr}; });
    build();
    runUntil(3);  // requests at 0.517 and 2.517, neither answered
    ads::useAdNetworks(nullptr);
    ASSERT_EQ(network->loads.size(), 2u);
    network->loads[0]->events.loaded(network->ad);
    frames(1);
    ASSERT_TRUE(engine.scene().find("adcard").active());
    network->loads[1]->events.failedToLoad("No fill.");
    frames(1);
    EXPECT_TRUE(engine.scene().find("adcard").active()) << "an older failure hid the ad on show";
    EXPECT_EQ(text("adheadline"), "Headline");
    EXPECT_EQ(logLines().back(), "Native ad failed to load: No fill.");
    runUntil(9);
    EXPECT_EQ(network->loads.size(), 2u) << "a panel that shows an ad asks for no other";
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// In the end scene the panel keeps to its corner: no box of the ad overlaps a button's, so no
// touch meant for home, replay or rate lands on the ad (the camera keeps the design area at
// every shape of screen, so world boxes tell for all of them).
TEST(NativePanelInTheEndScene, NoPartOfTheAdOverlapsAButton) {
    const SceneCatalog catalog = loadCatalog(TW_GAME_DATA);
    Engine engine;
    engine.abortOnBug = false;
    instantiateScene(engine, *catalog.find(13));
    auto box = [&](const char* name) {
        GameObject& o = engine.scene().find(name);
        const Vec3 c = o.transform().position();
        const Vec2 half = {o.collider().size.x / 2, o.collider().size.y / 2};
        return std::array<float, 4>{c.x - half.x, c.x + half.x, c.y - half.y, c.y + half.y};
    };
    // Buttons at their full size, as they end up after growing in.
    for (const char* button : {"homebtn", "replaybtn", "ratebtn"}) {
        const Vec3 c = engine.scene().find(button).transform().position();
        const std::array<float, 4> b{c.x - 0.5f, c.x + 0.5f, c.y - 0.5f, c.y + 0.5f};
        for (const char* part :
             {"adchoices", "adicon", "adheadline", "adadvertiser", "adimage", "adcalltoaction"}) {
            const auto a = box(part);
            const bool apart = a[1] < b[0] || b[1] < a[0] || a[3] < b[2] || b[3] < a[2];
            EXPECT_TRUE(apart) << part << " overlaps " << button;
        }
    }
    engine.shutdown();
}

// The end scene's buttons grow in from nothing after 3 s; until then they must not take the
// presses meant for the ad shown beside them (a box scaled to 0 once caught every press on the
// screen). With the gate off, a tap on the call to action is a click the moment the ad shows.
TEST(NativePanelInTheEndScene, ATapOnTheShownAdIsAClickWhileTheButtonsAreStillHidden) {
    TempDir dir{"native_tap"};
    RunOptions o;
    o.scene = 13;
    o.seconds = 2.5;
    o.settingsFile = dir.write("settings.json", R"({"parentalGate": false})");
    o.inputText = "2.0 tap adcalltoaction\n";
    const HeadlessTrace run = runHeadlessTrace(o);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string& trace = run.trace;
    ASSERT_NE(trace.find("ad primary view-native"), std::string::npos) << trace;
    EXPECT_NE(trace.find("2.000 ad primary click-native"), std::string::npos) << trace;
}

}  // namespace
}  // namespace tw::test
