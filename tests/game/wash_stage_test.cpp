// Scene 11, the wash, played by its buttons on the real scene file.
#include <algorithm>

#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class WashStageTest : public StageFixture {
  protected:
    void SetUp() override { boot(11); }
    // Runs until the button lights up; returns when that was.
    double whenEnabled(const std::string& button, double limit = 40) {
        const double end = engine.time() + limit;
        while (!obj(button).button().enabled() && engine.time() < end) frames(1);
        EXPECT_TRUE(obj(button).button().enabled()) << button << " never lit up";
        return engine.time();
    }
    bool jetsPlaying() {
        bool all = true;
        for (const char* jet : {"waterright", "waterroof", "waterleft"})
            all = all && obj(jet).particles().playing;
        return all;
    }
    float foam() { return alpha("bubbles"); }
    // Up to the soap button: the truck has come in, the first rinse has run.
    void rinsed() {
        whenEnabled("totibtn");
        tap("totibtn");
        whenEnabled("totibtn");
        tap("totibtn");
        whenEnabled("soapbtn");
    }
};

TEST_F(WashStageTest, PlayedByItsButtonsFromArrivalToThePaint) {
    // The secondary network's interstitial is asked for as the scene starts.
    frames(1);
    const auto ads = traced("ad");
    EXPECT_TRUE(std::count(ads.begin(), ads.end(), "secondary show-interstitial") +
                    std::count(ads.begin(), ads.end(), "secondary not-shown-interstitial") ==
                1)
        << ::testing::PrintToString(ads);
    for (const char* b : {"totibtn", "soapbtn", "towelbtn", "nextbtn"})
        EXPECT_FALSE(obj(b).button().enabled()) << b;

    EXPECT_NEAR(whenEnabled("totibtn"), 3, 0.05);
    EXPECT_NEAR(at("truck").x, -0.23f, 1e-3f);
    EXPECT_EQ(count("audio", "trucksound stop"), 1u);
    const float wheel = obj("tire1").transform().localEulerAngles().z;
    frames(30);
    EXPECT_EQ(obj("tire1").transform().localEulerAngles().z, wheel);  // wheels stand still
    EXPECT_TRUE(obj("totiind").sprite().rendererOn);

    // First rinse: the tap is unavailable for 5 s; the water runs until the second press.
    tap("totibtn");
    const double rinse = engine.time();
    EXPECT_FALSE(obj("totiind").sprite().rendererOn);
    EXPECT_TRUE(jetsPlaying());
    EXPECT_NEAR(whenEnabled("totibtn") - rinse, 5, 0.05);
    hold(20);
    EXPECT_TRUE(jetsPlaying());
    EXPECT_EQ(count("audio", "showersound stop"), 0u);
    tap("totibtn");
    EXPECT_FALSE(jetsPlaying());
    EXPECT_EQ(count("audio", "showersound stop"), 1u);
    EXPECT_TRUE(obj("soapbtn").button().enabled());
    EXPECT_TRUE(obj("soapind").sprite().rendererOn);

    // Soaping: 7 passes of 2 s from no foam, the mover leaves, the tap lights up.
    EXPECT_EQ(foam(), 0);
    tap("soapbtn");
    const double soap = engine.time();
    EXPECT_TRUE(obj("soap").sprite().rendererOn);
    EXPECT_FALSE(obj("soapbtn").button().enabled());
    EXPECT_NEAR(whenEnabled("totibtn") - soap, 0.5 + 7 * 2 + 1, 0.05);
    EXPECT_NEAR(foam(), 1.05f, 1e-4f);  // above 1, as written
    EXPECT_NEAR(at("mover").x, -4.7f, 1e-3f);
    EXPECT_EQ(count("particles", "bubbleParticle stop"), 1u);
    const float spun = obj("soap").transform().localEulerAngles().z;
    frames(30);
    EXPECT_EQ(obj("soap").transform().localEulerAngles().z, spun);  // the spin has ended

    // Second rinse: 8 steps of 1 s down to about 0.57.
    tap("totibtn");
    const double second = engine.time();
    EXPECT_NEAR(whenEnabled("towelbtn") - second, 8, 0.05);
    EXPECT_NEAR(foam(), 1.05f - 8 * 0.06f, 1e-4f);
    EXPECT_FALSE(jetsPlaying());
    EXPECT_TRUE(obj("towelind").sprite().rendererOn);

    // Drying: 8 passes down to about -0.07, then the truck leaves and the cue plays.
    tap("towelbtn");
    const double dry = engine.time();
    EXPECT_FALSE(obj("soap").sprite().rendererOn);
    EXPECT_TRUE(obj("towel").sprite().rendererOn);
    const double next = whenEnabled("nextbtn");
    EXPECT_NEAR(next - dry, 0.5 + 8 * 2 + 1 + 3 + 1.75, 0.05);
    EXPECT_NEAR(foam(), 1.05f - 8 * 0.06f - 8 * 0.08f, 1e-4f);  // below 0, as written
    EXPECT_NEAR(at("truck").x, 9.46f, 1e-3f);
    EXPECT_NE(obj("tire1").transform().localEulerAngles().z, wheel);  // spun on the way out
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_TRUE(obj("nextbtn").sprite().rendererOn);
    EXPECT_NE(obj("nextbtn").findBehaviour("ButtonEffect"), nullptr);
    EXPECT_TRUE(obj("towel").sprite().rendererOn);

    // A fourth tap press, were the tap lit by other means, only switches it off again.
    const auto showers = count("audio", "showersound play");
    obj("totibtn").button().setEnabled(true);
    tap("totibtn");
    EXPECT_FALSE(obj("totibtn").button().enabled());
    EXPECT_EQ(count("audio", "showersound play"), showers);
    EXPECT_FALSE(jetsPlaying());

    hold(5);
    EXPECT_EQ(engine.sceneIndex(), 11);
    tap("nextbtn");
    EXPECT_EQ(engine.sceneIndex(), nextIndex());
}

// The passes test after the work, so a phase always runs at least once whatever the foam.
// Of the three buttons along the top only the one that can be pressed is drawn in full colour;
// the others are faded, whatever the phase.
TEST_F(WashStageTest, OnlyTheLiveButtonIsDrawnBright) {
    auto lit = [&] {
        std::string on;
        for (const char* b : {"totibtn", "soapbtn", "towelbtn"}) {
            const Color c = obj(b).sprite().color;
            const bool bright = c.a == 1 && c.r == 1;
            EXPECT_EQ(bright, obj(b).button().enabled()) << b << " at " << engine.time();
            if (bright) on += b;
        }
        return on;
    };
    frames(1);
    EXPECT_EQ(lit(), "");  // arriving: none
    whenEnabled("totibtn");
    frames(1);
    EXPECT_EQ(lit(), "totibtn");
    tap("totibtn");
    EXPECT_EQ(lit(), "");  // the first rinse runs
    whenEnabled("totibtn");
    frames(1);
    tap("totibtn");
    EXPECT_EQ(lit(), "soapbtn");
    tap("soapbtn");
    EXPECT_EQ(lit(), "");
}

TEST_F(WashStageTest, EachPhaseRunsOnceEvenWhenTheFoamIsAlreadyThere) {
    rinsed();
    obj("bubbles").sprite().color = {1, 1, 1, 1.2f};
    tap("soapbtn");
    const double soap = engine.time();
    EXPECT_NEAR(whenEnabled("totibtn") - soap, 0.5 + 2 + 1, 0.05);  // one pass
    EXPECT_NEAR(foam(), 1.35f, 1e-4f);

    obj("bubbles").sprite().color = {1, 1, 1, 0.5f};
    tap("totibtn");
    const double rinse = engine.time();
    EXPECT_NEAR(whenEnabled("towelbtn") - rinse, 1, 0.05);  // one step
    EXPECT_NEAR(foam(), 0.44f, 1e-4f);

    obj("bubbles").sprite().color = {1, 1, 1, -0.5f};
    tap("towelbtn");
    const double dry = engine.time();
    EXPECT_NEAR(whenEnabled("nextbtn") - dry, 0.5 + 2 + 1 + 3 + 1.75, 0.05);  // one pass
    EXPECT_NEAR(foam(), -0.58f, 1e-4f);
}

}  // namespace
}  // namespace tw::test
