// The grown-up's gate in front of every way out, on the real menu and end scene: four digits
// asked in words on a shuffled keypad, a wrong key closing it, and the native ad's click
// through it too.
#include <set>
#include <sstream>

#include "flow/ParentalGate.hpp"
#include "flow/gamamanger.hpp"
#include "flow/game_settings.hpp"
#include "headless_trace.hpp"
#include "stage_fixture.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

const std::string kStore = "https://play.google.com/store/apps/details?id=com.truckworkshop.game";
const char* const kNames[] = {"zero", "one", "two",   "three", "four",
                              "five", "six", "seven", "eight", "nine"};

class ParentalGateTest : public StageFixture {
  protected:
    ParentalGate& gate() { return *obj("parentalgate").get<ParentalGate>(); }
    bool gateUp() { return obj("gatepanel").active(); }
    std::string key(int digit) { return "gatekey" + std::to_string(digit); }
    // Taps the first `count` digits the gate asks for, in order.
    void answer(int count = ParentalGate::kAsked) {
        const auto asked = gate().asked();
        for (int i = 0; i < count; ++i) tap(key(asked[i]));
    }
    // A digit the gate does not ask for next.
    int wrongDigit(int next) { return (gate().asked()[next] + 1) % ParentalGate::kKeys; }
    // The menu with the gate just opened from its rate button.
    void openFromMenu() {
        boot(0);
        runUntil(10.5);
        tap("ratebtn");
        ASSERT_TRUE(gateUp());
    }
    void TearDown() override {
        StageFixture::TearDown();
        gamamanger::truck.reset();
    }
};

TEST_F(ParentalGateTest, RateOpensTheGateNotTheStore) {
    boot(0);
    EXPECT_FALSE(gateUp());
    runUntil(10.5);
    tap("ratebtn");
    EXPECT_TRUE(gateUp());
    EXPECT_TRUE(traced("url").empty());
    EXPECT_EQ(engine.sceneIndex(), 0);
}

TEST_F(ParentalGateTest, TheAskedDigitsInWordsAndInOrderOpenTheStoreEachKeyWithItsSound) {
    openFromMenu();
    const auto asked = gate().asked();
    std::string words;
    for (int d : asked) words += std::string(words.empty() ? "" : ", ") + kNames[d];
    EXPECT_EQ(obj("gatetask").text().text, words);
    EXPECT_EQ(std::set<int>(asked.begin(), asked.end()).size(), 4u) << "four different digits";

    for (int i = 0; i < ParentalGate::kAsked; ++i) {
        const std::size_t sounds = count("audio", "gatekeysound play");
        pressAt(at(key(asked[i])));
        frames(1);
        EXPECT_EQ(count("audio", "gatekeysound play"), sounds + 1)
            << "a sound in the press's frame";
        EXPECT_EQ(traced("url").empty(), i < 3) << "after key " << i + 1;
        release();
        frames(1);
    }
    EXPECT_EQ(traced("url"), std::vector<std::string>{kStore});
    EXPECT_FALSE(gateUp()) << "the gate goes once it has let the grown-up through";
    EXPECT_EQ(engine.sceneIndex(), 0);
}

TEST_F(ParentalGateTest, WithoutItsKeySoundTheGateStillLetsAGrownUpThrough) {
    openFromMenu();
    engine.scene().destroy(obj("gatekeysound"));
    frames(1);
    answer();
    EXPECT_EQ(traced("url"), std::vector<std::string>{kStore});
}

TEST_F(ParentalGateTest, AWrongKeyAtAnyStepClosesThePanelAndNothingOpens) {
    openFromMenu();
    for (int step = 0; step < ParentalGate::kAsked; ++step) {
        SCOPED_TRACE("wrong at step " + std::to_string(step));
        if (!gateUp()) tap("ratebtn");
        ASSERT_TRUE(gateUp());
        answer(step);
        EXPECT_TRUE(gateUp());
        const std::size_t sounds = count("audio", "gatekeysound play");
        tap(key(wrongDigit(step)));
        EXPECT_EQ(count("audio", "gatekeysound play"), sounds + 1) << "a wrong key sounds too";
        EXPECT_FALSE(gateUp());
        // The keys went with their panel: the old answer taps nothing now.
        answer();
        EXPECT_TRUE(traced("url").empty());
    }
}

TEST_F(ParentalGateTest, EveryOpeningAsksNewDigitsOnKeysInANewOrder) {
    openFromMenu();
    std::vector<Vec3> slots;
    for (int d = 0; d < ParentalGate::kKeys; ++d) slots.push_back(at(key(d)));
    std::set<std::array<int, 4>> asked;
    std::set<std::vector<float>> layouts;
    for (int opening = 0; opening < 12; ++opening) {
        tap("gatebackdrop");  // beside the panel: it closes
        ASSERT_FALSE(gateUp());
        tap("ratebtn");
        ASSERT_TRUE(gateUp());
        asked.insert(gate().asked());
        std::vector<float> layout;
        std::set<std::pair<float, float>> places;
        for (int d = 0; d < ParentalGate::kKeys; ++d) {
            layout.push_back(at(key(d)).x);
            places.insert({at(key(d)).x, at(key(d)).y});
        }
        layouts.insert(layout);
        // The keys take the file's ten places between them, one each.
        std::set<std::pair<float, float>> expected;
        for (Vec3 s : slots) expected.insert({s.x, s.y});
        EXPECT_EQ(places, expected);
    }
    EXPECT_GE(asked.size(), 11u) << "the digits repeat";
    EXPECT_GE(layouts.size(), 11u) << "the keys stay put";
}

TEST_F(ParentalGateTest, TheGateClosesAfterTenQuietSecondsOrOnATapBesideButNotOnItsCard) {
    openFromMenu();
    hold(6);
    answer(1);  // a key renews its time
    hold(9.9);
    EXPECT_TRUE(gateUp());
    hold(0.2);
    EXPECT_FALSE(gateUp());

    tap("ratebtn");
    ASSERT_TRUE(gateUp());
    tap("gatetask");  // on the card, off the keys: a grown-up's near miss keeps the panel
    EXPECT_TRUE(gateUp());
    tap("playbtn");  // under the backdrop: beside the panel, not the play button
    EXPECT_FALSE(gateUp());
    EXPECT_EQ(engine.sceneIndex(), 0);
    EXPECT_TRUE(traced("url").empty());
}

TEST_F(ParentalGateTest, TheEndSceneRateButtonIsGatedToo) {
    boot(13);
    runUntil(4.5);
    tap("ratebtn");
    EXPECT_TRUE(gateUp());
    EXPECT_TRUE(traced("url").empty());
    answer();
    EXPECT_EQ(traced("url"), std::vector<std::string>{kStore});
    EXPECT_EQ(engine.sceneIndex(), 13);
}

TEST_F(ParentalGateTest, TheNativeAdsClickIsCountedOnlyOnceAGrownUpPassed) {
    boot(13);
    runUntil(4.5);
    ASSERT_TRUE(obj("adcard").active()) << "a native ad is on show";
    tap("adcalltoaction");
    EXPECT_TRUE(gateUp());
    EXPECT_EQ(count("ad", "primary click-native"), 0u);
    tap("adheadline");  // under the backdrop now: beside the panel
    EXPECT_FALSE(gateUp());
    EXPECT_EQ(count("ad", "primary click-native"), 0u);

    tap("adicon");  // every part of the ad leads out
    ASSERT_TRUE(gateUp());
    answer(3);
    EXPECT_EQ(count("ad", "primary click-native"), 0u);
    tap(key(gate().asked()[3]));  // the fourth right key
    EXPECT_EQ(count("ad", "primary click-native"), 1u);
    EXPECT_TRUE(traced("url").empty()) << "the ad's way out is the ad's, not the store";
    EXPECT_FALSE(gateUp());
}

TEST_F(ParentalGateTest, WithTheGateOffEveryWayOutGoesOnATapAndNoPanelShows) {
    engine.settings().section<GameSettings>().parentalGate = false;
    boot(13);
    runUntil(4.5);
    tap("ratebtn");
    EXPECT_EQ(traced("url"), std::vector<std::string>{kStore});
    tap("adcalltoaction");
    EXPECT_EQ(count("ad", "primary click-native"), 1u);
    EXPECT_FALSE(gateUp());
}

// Watches a headless run for the digits each opening of the gate asks.
class AskedDigits : public RunObserver {
  public:
    void frameDone(Engine& engine) override {
        GameObject* card = engine.scene().tryFind("parentalgate");
        const ParentalGate* gate = card ? card->get<ParentalGate>() : nullptr;
        if (!gate || !gate->isOpen() || gate->asked() == last) return;
        last = gate->asked();
        seen.push_back(last);
    }
    std::array<int, ParentalGate::kAsked> last{};
    std::vector<std::array<int, ParentalGate::kAsked>> seen;
};

// The same through the test interface: an input script and a settings file. A headless run
// draws the same digits every time.
TEST(ParentalGateRun, AScriptedRunAsksTheSameDigitsEveryTimeAndTheSettingTurnsTheGateOff) {
    const TempDir dir("gate");
    const std::string script = "10.5 tap ratebtn\n11 tap gatebackdrop\n11.5 tap ratebtn\n";
    auto run = [&](const std::string& settings, AskedDigits* watch = nullptr) {
        RunOptions o;
        o.scene = 0;
        o.seconds = 12;
        o.inputFile = dir.write("input.txt", script);
        o.observer = watch;
        if (!settings.empty()) o.settingsFile = dir.write("settings.json", settings);
        std::string trace = traceOfRun(o);
        gamamanger::truck.reset();
        return trace;
    };
    AskedDigits first, second;
    const std::string trace = run("", &first);
    EXPECT_EQ(run("", &second), trace);
    ASSERT_EQ(first.seen.size(), 2u) << "two openings";
    EXPECT_EQ(second.seen, first.seen);
    EXPECT_NE(first.seen[0], first.seen[1]);
    EXPECT_EQ(trace.find(" url "), std::string::npos);
    const std::string off = run(R"({"parentalGate": false})");
    EXPECT_NE(off.find("10.500 url " + kStore), std::string::npos) << off;
}

}  // namespace
}  // namespace tw::test
