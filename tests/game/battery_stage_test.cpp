// Scenes 8 and 9, battery charging and the battery lid, played on the real scene files.
#include <functional>

#include "behaviours/Drag.hpp"
#include "behaviours/button_effects.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class BatteryFixture : public StageFixture {
  protected:
    void tap(Vec3 where) {
        pressAt(where);
        frames(1);
        release();
        frames(1);
    }
    // The middle of an object's collider, where a finger lands on it.
    Vec3 middle(const std::string& name) {
        const BoxCollider& c = obj(name).collider();
        return obj(name).transform().toWorld({c.offset.x, c.offset.y, 0});
    }
    // Moves the held pointer to `to` in small steps, a frame each, or until `until` holds.
    void slide(Vec3 from, Vec3 to, int steps = 30, const std::function<bool()>& until = {}) {
        for (int i = 1; i <= steps && !(until && until()); ++i) {
            moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            frames(1);
        }
    }
};

// --- scene 8 -------------------------------------------------------------------------------

class ChargingStageTest : public BatteryFixture {
  protected:
    void SetUp() override { boot(8); }
    // Lid and battery tapped; returns once the charger can be dragged.
    void openAndTakeOut() {
        frames(2);
        tap(at("takkan"));
        runUntil(engine.time() + 1.1);
        tap(at("batterysmall"));
        waitForTool("charger");
    }
    // Grabs the charger and drags it onto the battery; returns the time of the contact.
    double clampOn() {
        runUntil(engine.time() + 0.5);  // come to rest after the elastic arrival
        const Vec3 from = middle("charger");
        pressAt(from);
        frames(1);
        slide(from, Vec3{0.9f, -2.5f, 0}, 30, [&] { return !obj("charger").get<Drag>(); });
        EXPECT_EQ(obj("charger").get<Drag>(), nullptr) << "the charger never clamped on";
        return engine.time();
    }
};

TEST_F(ChargingStageTest, TheLidAndTheBatteryEachTakeOneTapInTurn) {
    EXPECT_FALSE(obj("batterybig").sprite().rendererOn);
    EXPECT_FALSE(obj("batterysmall").button().enabled());
    obj("batterysmall").button().press();  // before the lid is open: nothing
    frames(2);
    EXPECT_FALSE(obj("batterybig").sprite().rendererOn);
    EXPECT_TRUE(obj("batterysmall").sprite().rendererOn);

    tap(at("takkan"));
    EXPECT_FALSE(obj("takkan").button().enabled());
    EXPECT_FALSE(obj("takkanind").sprite().rendererOn);
    EXPECT_FALSE(obj("batind").sprite().rendererOn);  // not before the lid has slid up
    runUntil(engine.time() + 1.1);
    EXPECT_NEAR(at("takkan").y, -0.57f, 1e-4f);
    EXPECT_TRUE(obj("batind").sprite().rendererOn);
    EXPECT_TRUE(obj("batterysmall").button().enabled());
    tap(at("takkan"));  // a second tap on the lid does nothing
    runUntil(engine.time() + 1.1);
    EXPECT_NEAR(at("takkan").y, -0.57f, 1e-4f);

    tap(at("batterysmall"));
    const double tapped = engine.time();
    EXPECT_FALSE(obj("batterysmall").button().enabled());
    EXPECT_FALSE(obj("batterysmall").sprite().rendererOn);
    EXPECT_FALSE(obj("batind").sprite().rendererOn);
    EXPECT_TRUE(obj("batterybig").sprite().rendererOn);
    obj("batterysmall").button().press();  // once only
    waitForTool("charger");
    EXPECT_NEAR(engine.time() - tapped, 2.0, 0.05);  // 1 s of battery, then 0.6 + 0.4 s
    EXPECT_NE(obj("charger").get<ScaleBtnEffect>(), nullptr);
    EXPECT_NEAR(at("batterybig").x, 1.71f, 1e-4f);
    EXPECT_NEAR(at("batterybig").y, -2.77f, 1e-4f);
    runUntil(engine.time() + 1);
    EXPECT_NEAR(at("charger").x, -3.42f, 1e-3f);
    EXPECT_EQ(count("audio", "itemcome play"), 1u);
    EXPECT_EQ(count("button", "takkan disabled"), 1u);
    EXPECT_EQ(count("button", "batterysmall disabled"), 1u);
    EXPECT_EQ(count("button", "batterysmall enabled"), 1u);
}

TEST_F(ChargingStageTest, OnlyTheBigBatteryClampsTheCharger) {
    openAndTakeOut();
    runUntil(engine.time() + 0.5);
    const Vec3 rest = at("charger");
    const Vec3 from = middle("charger");
    pressAt(from);
    frames(1);
    EXPECT_TRUE(obj("chargeind").sprite().rendererOn);
    // Over the lid and the bay, whose colliders are not the battery's.
    slide(from, at("batterysmall"));
    slide(at("batterysmall"), at("takkan"));
    EXPECT_NE(obj("charger").get<Drag>(), nullptr);
    EXPECT_TRUE(obj("charger").collider().enabled());
    EXPECT_TRUE(obj("chargeind").sprite().rendererOn);
    release();
    frames(2);
    EXPECT_FALSE(obj("chargeind").sprite().rendererOn);
    EXPECT_NEAR((at("charger") - rest).length(), 0, 1e-4f);  // back where it was picked up

    const double contact = clampOn();
    EXPECT_FALSE(obj("chargeind").sprite().rendererOn);
    EXPECT_FALSE(obj("charger").collider().enabled());
    EXPECT_EQ(obj("charger").get<ScaleBtnEffect>(), nullptr);
    // The paused pulse went with the clamp: nothing swells the charger again.
    EXPECT_EQ(engine.tweens().count(obj("charger")), 1u);  // its move to the clamp
    release();
    runUntil(contact + 1.1);
    EXPECT_EQ(count("audio", "mouseup play"), 1u);  // only the first drop
    EXPECT_NEAR(at("charger").x, 0.9f, 1e-4f);
    EXPECT_NEAR(at("charger").y, -2.5f, 1e-4f);
    EXPECT_EQ(obj("charger").transform().localScale().x, 1);
}

TEST_F(ChargingStageTest, TwentyBlinksWhileThePowerBarGrowsThenTheBatteryLid) {
    openAndTakeOut();
    const double contact = clampOn();
    release();
    std::vector<std::string> pictures;
    float power = 0;
    bool meterShown = true, stayedClamped = true;
    while (engine.sceneIndex() == 8 && engine.time() < contact + 12) {
        const std::string& image = obj("batterybig").sprite().image;
        if (pictures.empty() || pictures.back() != image) pictures.push_back(image);
        if (engine.time() > contact + 1.02) {
            meterShown = meterShown && obj("cell").sprite().rendererOn &&
                         obj("bijli").sprite().rendererOn && obj("power").sprite().rendererOn;
            stayedClamped =
                stayedClamped && (at("charger") - Vec3{0.9f, -2.5f, 0}).length() < 1e-4f;
        } else if (engine.time() < contact + 0.99) {
            EXPECT_FALSE(obj("cell").sprite().rendererOn);
        }
        power = obj("power").transform().localScale().x;
        frames(1);
    }
    EXPECT_TRUE(meterShown);
    EXPECT_TRUE(stayedClamped);
    // The not-charging picture showed before the first switch, then forty switches.
    ASSERT_EQ(pictures.size(), 41u);
    EXPECT_EQ(pictures.front(), "battery_big.svg");
    EXPECT_EQ(pictures[1], "battery_big_charging.svg");
    EXPECT_EQ(pictures.back(), "battery_big.svg");  // "batterynotcharging"
    EXPECT_EQ(count("audio", "chargesound play"), 20u);
    EXPECT_EQ(count("audio", "chargesound stop"), 1u);
    const double began = when("audio chargesound play");
    EXPECT_NEAR(began - contact, 1.0, 0.05);
    EXPECT_NEAR(when(nextLine()) - began, 8.0, 0.05);
    EXPECT_GT(power, 0.8f);  // the 9 s bar had not quite filled
    EXPECT_LT(power, 0.95f);
    EXPECT_EQ(traced("scene"), scenesToNext());
}

TEST_F(ChargingStageTest, AChargerButtonBringsTheChargerOnce) {
    // This scene brings the charger by itself; a scene may also offer a button for it.
    GameObject& ind = make("btnind");
    ind.addComponent<Sprite>();
    GameObject& btn = make("chargerbtn");
    Button& b = btn.addComponent<Button>();
    b.targetObject = "stage";
    b.behaviour = "chargebattery";
    b.method = "charger";
    frames(1);
    b.press();
    EXPECT_FALSE(b.enabled());
    EXPECT_FALSE(ind.sprite().rendererOn);
    b.press();
    waitForTool("charger");
    EXPECT_NEAR(at("charger").x, -3.42f, 0.05f);
    EXPECT_EQ(count("audio", "itemcome play"), 1u);
}

TEST_F(ChargingStageTest, WithoutItsIndicatorTheChargerNeverClamps) {
    openAndTakeOut();
    engine.scene().destroy(obj("chargeind"));
    frames(1);
    runUntil(engine.time() + 0.5);
    const Vec3 from = middle("charger");
    pressAt(from);
    frames(1);
    slide(from, Vec3{0.9f, -2.5f, 0});
    EXPECT_NE(obj("charger").get<Drag>(), nullptr);
    EXPECT_TRUE(obj("charger").collider().enabled());
    runUntil(engine.time() + 2);
    EXPECT_EQ(count("audio", "chargesound play"), 0u);
}

// --- scene 9 -------------------------------------------------------------------------------

class LidStageTest : public BatteryFixture {
  protected:
    void SetUp() override {
        boot(9);
        frames(2);
    }
    // Carries the battery into its bay; returns the time of the fit.
    double fit() {
        const Vec3 from = middle("batterybig");
        pressAt(from);
        frames(1);
        EXPECT_TRUE(obj("mfind").sprite().rendererOn);
        for (int i = 1; i <= 40 && engine.scene().tryFind("batterybig"); ++i) {
            moveTo(from + (at("batteryplace") - from) * (static_cast<float>(i) / 40));
            frames(1);
        }
        EXPECT_EQ(engine.scene().tryFind("batterybig"), nullptr);
        return engine.time();
    }
};

TEST_F(LidStageTest, TheLidWaitsForTheBattery) {
    const Vec3 lid = at("takkan");
    tap(lid);
    runUntil(engine.time() + 1.5);
    EXPECT_EQ(at("takkan").y, lid.y);
    EXPECT_FALSE(obj("takkanind").sprite().rendererOn);
    EXPECT_TRUE(traced("button").empty());
    // Dropped short of the bay, the battery goes back and nothing is fitted.
    const Vec3 from = middle("batterybig");
    pressAt(from);
    frames(1);
    slide(from, from + Vec3{-0.4f, 0, 0}, 10);
    release();
    frames(2);
    EXPECT_FALSE(obj("mfind").sprite().rendererOn);
    EXPECT_NEAR(at("batterybig").x, 1.71f, 1e-4f);
    EXPECT_FALSE(obj("batterysmall").sprite().rendererOn);
}

TEST_F(LidStageTest, TheBatteryFitsOnceAndItsReleaseDoesNothing) {
    fit();
    EXPECT_FALSE(obj("mfind").sprite().rendererOn);
    EXPECT_FALSE(obj("batteryplace").collider().enabled());
    EXPECT_TRUE(obj("batterysmall").sprite().rendererOn);
    EXPECT_TRUE(obj("takkan").button().enabled());
    EXPECT_TRUE(obj("takkanind").sprite().rendererOn);
    moveTo(Vec3{3, 1, 0});
    frames(2);
    release();
    frames(2);
    EXPECT_EQ(count("audio", "mousedown play"), 1u);
    EXPECT_EQ(count("audio", "mouseup play"), 0u);
    EXPECT_FALSE(obj("mfind").sprite().rendererOn);  // no release came to show or hide it
}

TEST_F(LidStageTest, AnyColliderFitsTheBatteryAndOnlyOnce) {
    GameObject& stray = makeCollider("stray", {-3, 2, 0}, {0.3f, 0.3f}, false);
    frames(1);
    stray.transform().setPosition(at("batteryplace"));
    frames(2);
    EXPECT_EQ(engine.scene().tryFind("batterybig"), nullptr);  // destroyed by name
    EXPECT_TRUE(obj("takkan").button().enabled());
    GameObject& another = makeCollider("another", {-3, 2, 0}, {0.3f, 0.3f}, false);
    frames(1);
    another.transform().setPosition(at("batteryplace"));
    frames(2);
    EXPECT_EQ(count("button", "takkan enabled"), 1u);
}

TEST_F(LidStageTest, TheLidClosesOnOneTapThenTheCueAndTheTireInflation) {
    fit();
    release();
    frames(1);
    tap(at("takkan"));
    const double tapped = when("button takkan disabled");
    EXPECT_FALSE(obj("takkanind").sprite().rendererOn);
    runUntil(engine.time() + 0.5);
    tap(at("takkan"));  // once only
    runUntil(tapped + 1.1);
    EXPECT_NEAR(at("takkan").y, -1.41433f, 1e-4f);
    EXPECT_NEAR(when("particles taskparticles play") - tapped, 1.0, 0.05);
    EXPECT_EQ(when("audio completion play"), when("particles taskparticles play"));
    EXPECT_EQ(when("audio excellent play"), when("particles taskparticles play"));
    runUntil(tapped + 3.6);
    EXPECT_NEAR(when(nextLine()) - tapped, 3.5, 0.05);
    EXPECT_EQ(count("audio", "completion play"), 1u);
    EXPECT_EQ(count("audio", "excellent play"), 1u);
    EXPECT_EQ(count("button", "takkan disabled"), 1u);
    EXPECT_EQ(traced("scene"), scenesToNext());
}

}  // namespace
}  // namespace tw::test
