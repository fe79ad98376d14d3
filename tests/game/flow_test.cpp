// The game's flow on the real scene files: the menu's opening, the loading scene, the end scene
// and the loop back home.
#include "ads/GoogleAdMobController.hpp"
#include "behaviours/BgSoundController.hpp"
#include "flow/gamamanger.hpp"
#include "flow/store_link.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

// Plays real scenes on the shared stage fixture: a test boots a scene by index, moves simulated
// time on, taps buttons by name, and judges the scene index, object states and trace. The chosen
// truck colour is a static of gamamanger, so it outlives both a scene change and an engine
// shutdown. That lets the end scene read what was set before boot, and it is why the colour is
// reset after each test. The StoreLink test needs no engine and checks the address builder alone.
class FlowTest : public StageFixture {
  protected:
    // Skips objects marked destroyed that the scene still lists, so a duplicate that has been
    // removed does not count.
    std::size_t named(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& o : engine.scene().objects()) n += !o->destroyed() && o->name() == name;
        return n;
    }
    // Without the reset a colour set by one test would reach the next, and the plain truck test
    // would depend on the order of running.
    void TearDown() override {
        StageFixture::TearDown();
        gamamanger::truck.reset();
    }
};

TEST_F(FlowTest, TheMenuButtonsDoNothingDuringTheOpeningThenPlayLeadsThroughLoading) {
    boot(0);
    runUntil(5);
    tap("playbtn");  // still tiny and disabled
    tap("ratebtn");
    runUntil(10.2);
    tap("playbtn");
    EXPECT_EQ(engine.sceneIndex(), 0);
    EXPECT_TRUE(traced("url").empty());
    runUntil(10.5);  // pressable from 10.3 s, full hit areas from 10.4 s
    tap("playbtn");
    EXPECT_EQ(engine.sceneIndex(), 1);
    // The engine's clock runs on across scene changes, so the wait is measured from here; 2.9 and
    // 3.1 bracket a load of about 3 s.
    const double loaded = engine.time();
    runUntil(loaded + 2.9);
    EXPECT_EQ(engine.sceneIndex(), 1);
    runUntil(loaded + 3.1);
    EXPECT_EQ(engine.sceneIndex(), 2);
}

TEST_F(FlowTest, RateOpensTheStorePageEachTimeAndTheMenuStays) {
    engine.settings().section<GameSettings>().parentalGate =
        false;  // the grown-up's gate: parental_gate_test.cpp
    boot(0);
    runUntil(10.5);
    tap("ratebtn");
    tap("ratebtn");
    EXPECT_EQ(engine.sceneIndex(), 0);
    const std::string address =
        "https://play.google.com/store/apps/details?id=com.truckworkshop.game";
    // The whole list is compared, so a tap that opened nothing or opened the page twice would
    // fail.
    EXPECT_EQ(traced("url"), (std::vector<std::string>{address, address}));
}

TEST(StoreLink, GoesOnlyToAPlainHostAndAnIdOfTheStoresForm) {
    GameSettings s;
    s.applicationId = "org.example_2.Trucks";
    s.storeHost = "store-1.example.org";
    EXPECT_EQ(storeAddress(s),
              "https://store-1.example.org/store/apps/details?id=org.example_2.Trucks");
    // A section set by hand is held to the forms the file is.
    s.storeHost = "store.example.org/evil?x=1";
    EXPECT_THROW(storeAddress(s), std::invalid_argument);
    // The host is made valid again, so the next throw can only come from the application id.
    s.storeHost = "store.example.org";
    s.applicationId = "com.example.a b&c=d";
    EXPECT_THROW(storeAddress(s), std::invalid_argument);
}

TEST_F(FlowTest, TheEndSceneShowsTheStoredColourAndEnablesItsButtonsAfter4Seconds) {
    for (const char* colour : {"pink", "red", "green"}) {
        SCOPED_TRACE(colour);
        gamamanger::settruck(colour);
        // Each pass starts from a fresh boot; the colour set just above survives the shutdown
        // because it is static.
        engine.shutdown();
        boot(13);
        const double start = engine.time();
        frames(1);
        for (const char* truck : {"pinktruck", "redtruck", "greentruck", "plaintruck"})
            EXPECT_EQ(obj(truck).sprite().rendererOn,
                      std::string(truck) == std::string(colour) + "truck")
                << truck;
        runUntil(start + 3.9);
        EXPECT_FALSE(obj("homebtn").button().enabled());
        runUntil(start + 4.1);
        EXPECT_TRUE(obj("homebtn").button().enabled());
        EXPECT_NEAR(at(std::string(colour) + "truck").x, -0.3f, 1e-4);
    }
}

TEST_F(FlowTest, AnEndSceneOpenedBeforeAnyColourShowsThePlainTruck) {
    boot(13);
    frames(1);
    EXPECT_TRUE(obj("plaintruck").sprite().rendererOn);
    EXPECT_FALSE(obj("redtruck").sprite().rendererOn);
}

TEST_F(FlowTest, CloudsSpawnEveryFiveSecondsWithTheElapsedTimeLogged) {
    boot(13);
    // Three spawns of at most 5.02 s each end by 15.06 s and a fourth needs 20 s, so 16 s gives
    // exactly three.
    runUntil(16);
    std::vector<double> logged;
    for (const auto& line : logLines())
        if (line.find_first_not_of("0123456789.") == std::string::npos)
            logged.push_back(std::stod(line));
    ASSERT_EQ(logged.size(), 3u);
    for (double t : logged) {
        EXPECT_GT(t, 5.0);
        EXPECT_LT(t, 5.02);
    }
    EXPECT_GE(engine.scene().findTagged("").size(), 3u);
}

TEST_F(FlowTest, ReplayRunsLoadingAgainAndHomeReplaysTheOpeningWithOneMusicAndOneController) {
    gamamanger::settruck("green");
    boot(13);
    runUntil(4.5);
    tap("replaybtn");
    EXPECT_EQ(engine.sceneIndex(), 1);
    engine.loadNow(13);  // straight back to the end scene
    // Past the 4 s at which the end scene enables its buttons, counted from the new load.
    runUntil(engine.time() + 4.5);
    tap("homebtn");
    EXPECT_EQ(engine.sceneIndex(), 0);
    frames(2);
    EXPECT_EQ(named("music"), 1u);
    EXPECT_EQ(named("admob"), 1u);
    EXPECT_EQ(count("audio", "music play"), 1u);     // the music never restarted
    EXPECT_EQ(count("audio", "dooropen play"), 2u);  // the opening plays again
    ASSERT_NE(GoogleAdMobController::Instance, nullptr);
    // Compares addresses: the static pointer must refer to the one controller still in the scene,
    // not to a duplicate that was dropped.
    EXPECT_EQ(&GoogleAdMobController::Instance->object(), &obj("admob"));
    EXPECT_EQ(gamamanger::gettruck(), "green");
}

}  // namespace
}  // namespace tw::test
