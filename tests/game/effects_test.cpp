// The feedback and motion effects' curves, the single music object and the cloud remover.
#include <algorithm>

#include "behaviours/BgSoundController.hpp"
#include "behaviours/button_effects.hpp"
#include "behaviours/destroyclouds.hpp"
#include "behaviours/spins.hpp"
#include "behaviours/textblink.hpp"
#include "engine_fixture.hpp"

namespace tw::test {
namespace {

// Checks motion and feedback behaviours on small objects built in the test, by stepping frames and
// reading transforms, colours, logs and traces. Moving values are judged either by the range they
// cover, through sweep(), or by their change over a fixed number of frames. The music test
// replaces the scene builder, because it needs scene loads, while the others build their objects
// directly in the current scene.
class EffectsTest : public EngineFixture {
  protected:
    // The range an axis sweeps over `seconds` of frames.
    template <class Read>
    std::pair<float, float> sweep(float seconds, Read read) {
        // Both limits start far outside any expected value, so the first reading replaces them.
        // The frame count is seconds times 60, so 3 seconds run 180 frames, and read() is called
        // twice in each of them; a reader with side effects must tolerate that.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frames(1);
            lo = std::min(lo, read());
            hi = std::max(hi, read());
        }
        return {lo, hi};
    }
};

TEST_F(EffectsTest, APulseOfA2By2ToolSwellsTo2Point1WithAnElasticOvershoot) {
    GameObject& tool = make("cloth");
    tool.transform().setLocalScale({2, 2, 1});
    tool.add<ScaleBtnEffect>();
    // Latches whether y ever passed 2.1 while sweep() gathers the range of x, so one run covers
    // both axes. Being a latch, it is unaffected by the second read in a frame.
    bool passed21 = false;
    const auto [lo, hi] = sweep(3, [&] {
        passed21 = passed21 || tool.transform().localScale().y > 2.1f;
        return tool.transform().localScale().x;
    });
    EXPECT_NEAR(lo, 2.0f, 0.01f);
    EXPECT_GT(hi, 2.1f);  // overshoots near 2.1
    EXPECT_LT(hi, 2.16f);
    EXPECT_TRUE(passed21);
    EXPECT_EQ(tool.transform().localScale().z, 1);
}

TEST_F(EffectsTest, AWobbleSwingsFromRestPlus5ToMinus5) {
    // The low end is the same for both rest angles but the high end moves with them: rest 0 swings
    // between -5 and 5, rest 20 between -5 and 25.
    for (float rest : {0.0f, 20.0f}) {
        SCOPED_TRACE(rest);
        GameObject& btn = make("btn");
        btn.transform().setLocalEulerAngles({0, 0, rest});
        btn.add<ButtonEffect>();
        const auto [lo, hi] = sweep(4, [&] { return btn.transform().localEulerAngles().z; });
        EXPECT_NEAR(lo, -5, 0.8f);
        EXPECT_NEAR(hi, rest + 5, 0.8f);
        engine.scene().destroy(btn);
        frames(1);
    }
}

TEST_F(EffectsTest, SpinsTurnAtTheirTablesRates) {
    struct Case {
        std::function<void(GameObject&)> add;
        float degreesPerSecond;
    };
    const Case cases[] = {
        {[](GameObject& o) { o.add<Leftrotation>(); }, 15000.0f / 80},
        {[](GameObject& o) { o.add<leftfastrotation>(); }, 150000.0f / 80},  // ten times as far
        {[](GameObject& o) { o.add<Rightrotation>(); }, -15000.0f / 100},
        {[](GameObject& o) { o.add<Rotation>(); }, -20},
        {[](GameObject& o) { o.add<leftrotationtires>(); }, 15000.0f / 90},
        {[](GameObject& o) { o.add<soaprotation>(); }, -18000.0f / 80},
    };
    for (const Case& c : cases) {
        GameObject& wheel = make("wheel");
        c.add(wheel);
        frames(2);  // start tilts by 5; the tween begins on the next frame
        const float before = wheel.transform().localEulerAngles().z;
        frames(60);
        // Sixty frames are one second, so the difference is directly the rate. For 15000/80 that
        // is 187.5 degrees with 1.875 of tolerance. The fast spin covers 1875 degrees, over five
        // full turns, so the comparison needs angles that keep counting past 360.
        EXPECT_NEAR(wheel.transform().localEulerAngles().z - before, c.degreesPerSecond,
                    std::fabs(c.degreesPerSecond) * 0.01f);
        engine.scene().destroy(wheel);
        frames(1);
    }
}

TEST_F(EffectsTest, TextBlinksBlueRedYellowAndStopsWithoutAWidget) {
    GameObject& text = make("colortext");
    text.addComponent<TextWidget>();
    text.add<textblink>();
    frames(1);
    EXPECT_EQ(text.text().color, (Color{0, 0, 1, 1}));
    // Each colour lasts 30 frames, half a second, so the third step comes back to blue after 1.5
    // seconds.
    frames(30);
    EXPECT_EQ(text.text().color, (Color{1, 0, 0, 1}));
    frames(30);
    EXPECT_EQ(text.text().color, (Color{1, 0.9215686f, 0.01568628f, 1}));
    frames(30);
    EXPECT_EQ(text.text().color, (Color{0, 0, 1, 1}));
    make("bare").add<textblink>();
    // Long enough for more than a whole colour cycle on the object without a text widget, so a
    // complaint at any colour change would reach the log.
    frames(100);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(EffectsTest, OneMusicObjectPlaysAcrossLoads) {
    engine.setSceneBuilder([](Engine& e, int index) {
        if (index != 0) return true;
        // The object stays pending until activate(), so looping, play on start and the controller
        // are all in place before it comes alive.
        GameObject& music = e.scene().createPending("music");
        auto& a = music.addComponent<AudioSource>();
        a.loop = a.playOnStart = true;
        music.addBehaviour(std::make_unique<BgSoundController>());
        e.activate({&music});
        return true;
    });
    engine.loadNow(0);
    frames(1);
    engine.loadScene(13);
    frames(1);
    engine.loadScene(0);  // home: the menu's copy removes itself
    frames(2);
    ASSERT_EQ(engine.scene().findTagged("").size(), 1u);
    // One play across three loads shows that the second copy went away without sounding and the
    // first was never restarted. The comparison after it ties the surviving object to the one the
    // controller reports as its instance.
    EXPECT_EQ(traced("audio"), (std::vector<std::string>{"music play"}));
    EXPECT_EQ(&BgSoundController::Instance()->object(), &engine.scene().find("music"));
}

TEST_F(EffectsTest, TheCloudRemoverDestroysWhateverEntersIt) {
    GameObject& remover = makeCollider("remover", {-8.5f, 2, 0}, {1, 6}, true);
    remover.add<destroyclouds>();
    GameObject& cloud = makeCollider("clouds", {-6, 2, 0}, {2, 1}, false);
    frames(1);
    // The cloud starts to the right of the remover and is carried past its centre at -8.5 within
    // one second; 90 frames leave half a second to spare.
    engine.tweens().moveTo(cloud, {{"x", -9}, {"time", 1}, {"easetype", Ease::linear}});
    frames(90);
    EXPECT_EQ(engine.scene().tryFind("clouds"), nullptr);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"destroyed"}));
}

}  // namespace
}  // namespace tw::test
