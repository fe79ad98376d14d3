// The grown-up's gate in front of the store link, on the real menu and end scene.
#include <sstream>

#include "flow/ParentalGate.hpp"
#include "flow/gamamanger.hpp"
#include "flow/game_settings.hpp"
#include "stage_fixture.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

// Compared whole against what the trace records after "url ", so a change to the address the game
// opens must be made here as well.
const std::string kStore = "https://play.google.com/store/apps/details?id=com.truckworkshop.game";

// Plays the real scenes frame by frame. The store counts as opened when a url event is in the
// trace, and the gate counts as up while its panel object is active.
class ParentalGateTest : public StageFixture {
  protected:
    // A frame runs between press and release, and another after it, so the checks that follow see
    // the tap's effect.
    void tap(const std::string& name) {
        pressAt(at(name));
        frames(1);
        release();
        frames(1);
    }
    // Presses the control, keeps it down for `seconds`, lets go.
    void holdGate(double seconds) {
        pressAt(at("parentalgate"));
        hold(seconds);
        release();
        frames(1);
    }
    bool gateUp() { return obj("gatepanel").active(); }
    // The menu with the gate just opened from its rate button.
    void openFromMenu() {
        boot(0);
        runUntil(10.5);
        tap("ratebtn");
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(gateUp());
    }
    void TearDown() override {
        StageFixture::TearDown();
        // truck is static and outlives a single test, so it is emptied here to keep one test's
        // state out of the next.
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

TEST_F(ParentalGateTest, OnlyAFullHoldOpensTheStoreAndTheRingFillsOnTheWay) {
    openFromMenu();
    // Neither press may count towards the other: a tap followed by 2.9 s would pass three seconds
    // if held time added up.
    tap("parentalgate");
    holdGate(2.9);
    EXPECT_TRUE(traced("url").empty()) << "a tap and a 2.9 s hold";
    EXPECT_TRUE(gateUp());

    pressAt(at("parentalgate"));
    hold(1.6);  // half way: six of the twelve dots
    int full = 0;
    // Twelve dots over three seconds is one every 0.25 s, so 1.6 s has filled six and the seventh
    // is due at 1.75 s.
    for (int i = 1; i <= ParentalGate::kDots; ++i)
        full += obj("gatedot" + std::to_string(i)).sprite().image == "gate_dot_full.svg";
    EXPECT_EQ(full, 6);
    release();
    frames(1);
    EXPECT_EQ(obj("gatedot1").sprite().image, "gate_dot.svg") << "letting go empties the ring";

    // Read before the press, so the store is expected three seconds after this moment and not at
    // the release.
    const double pressed = engine.time();
    pressAt(at("parentalgate"));
    hold(3.1);
    EXPECT_EQ(traced("url"), std::vector<std::string>{kStore});
    EXPECT_NEAR(when("url " + kStore), pressed + 3, 0.02);
    EXPECT_FALSE(gateUp()) << "the gate goes once it has let the grown-up through";
    release();
    frames(1);
    // The store opened while the control was still down, so letting go must not open it a second
    // time.
    EXPECT_EQ(traced("url").size(), 1u);
}

TEST_F(ParentalGateTest, TheGateClosesAfterTenQuietSecondsOrOnATapBeside) {
    openFromMenu();
    hold(9.9);
    EXPECT_TRUE(gateUp());
    // Brings the quiet time to 10.1 s, just past the ten-second limit that the previous check
    // stayed under.
    hold(0.2);
    EXPECT_FALSE(gateUp());

    tap("ratebtn");
    ASSERT_TRUE(gateUp());
    tap("playbtn");  // under the backdrop: beside the panel, not the play button
    EXPECT_FALSE(gateUp());
    EXPECT_EQ(engine.sceneIndex(), 0);
    holdGate(3.1);  // the control is gone with its panel
    EXPECT_TRUE(traced("url").empty());
}

TEST_F(ParentalGateTest, AHeldControlKeepsThePanelUpPastItsTime) {
    openFromMenu();
    hold(8);
    const double pressed = engine.time();
    pressAt(at("parentalgate"));
    // The hold ends 11.1 s after the gate opened. The store is due at about 11 s, so the panel
    // must outlast its ten seconds while the control is down.
    hold(3.1);
    EXPECT_NEAR(when("url " + kStore), pressed + 3, 0.02);
}

TEST_F(ParentalGateTest, TheEndSceneRateButtonIsGatedToo) {
    boot(13);
    runUntil(4.5);
    tap("ratebtn");
    EXPECT_TRUE(gateUp());
    EXPECT_TRUE(traced("url").empty());
    holdGate(3.05);
    EXPECT_EQ(traced("url"), std::vector<std::string>{kStore});
    EXPECT_EQ(engine.sceneIndex(), 13);
}

TEST_F(ParentalGateTest, WithTheGateOffATapOpensTheStoreAndNoPanelShows) {
    // Set before boot, so the scene starts with the gate already off.
    engine.settings().section<GameSettings>().parentalGate = false;
    boot(13);
    runUntil(4.5);
    tap("ratebtn");
    EXPECT_EQ(traced("url"), std::vector<std::string>{kStore});
    EXPECT_FALSE(gateUp());
}

// The same through the test interface: an input script and a settings file.
TEST(ParentalGateRun, AnInputScriptHoldsTheGateOpenOnlyAfterThreeSeconds) {
    const TempDir dir("gate");
    // Runs the whole game once in this process with the given script and returns the url lines of
    // its trace. Empty settings leave the settings file unset, so the defaults apply.
    auto urls = [&](const std::string& script, const std::string& settings) {
        RunOptions o;
        o.scene = 0;
        o.seconds = 16;
        o.dataDir = TW_GAME_DATA;
        o.traceFile = "-";
        o.inputFile = dir.write("input.txt", script);
        if (!settings.empty()) o.settingsFile = dir.write("settings.json", settings);
        std::ostringstream out, err;
        // EXPECT and not ASSERT, because a lambda that returns a value cannot hold a fatal
        // assertion.
        EXPECT_EQ(runHeadless(o, out, err), 0) << err.str();
        std::vector<std::string> found;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            if (line.find(" url ") != std::string::npos) found.push_back(line);
        // The next run shares this process and would otherwise start with the static left by this
        // one.
        gamamanger::truck.reset();
        return found;
    };
    EXPECT_TRUE(urls("10.5 tap ratebtn\n", "").empty());
    // Pressed at 11.0, the hold is complete at 14.0, before the release at 14.2. The trace must
    // carry the moment of completion.
    EXPECT_EQ(urls("10.5 tap ratebtn\n11.0 press-on parentalgate\n14.2 release\n", ""),
              std::vector<std::string>{"14.000 url " + kStore});
    EXPECT_EQ(urls("10.5 tap ratebtn\n", R"({"parentalGate": false})"),
              std::vector<std::string>{"10.500 url " + kStore});
}

}  // namespace
}  // namespace tw::test
