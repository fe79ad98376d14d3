// The simulated primary network's banner: its strip is kept from the moment the controller asks
// for it, the test ad shows there once it fills, and both go when the banner is destroyed.
#include "ads/GoogleAdMobController.hpp"
#include "ads/ad_settings.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class Banner : public StageFixture {};

TEST_F(Banner, ShowsMarkedAsATestAdOnceFilledAndGoesWhenDestroyed) {
    boot(0);
    frames(1);  // the controller starts and asks for its ads
    EXPECT_TRUE(engine.overlay().bannerReserved()) << "the strip is kept from the request on";
    EXPECT_FALSE(engine.overlay().banner().has_value());
    runUntil(engine.settings().section<AdSettings>().latencySeconds + 0.1);
    ASSERT_TRUE(engine.overlay().banner().has_value());
    EXPECT_EQ(*engine.overlay().banner(), "Test Ad");
    GoogleAdMobController::Instance->DestroyBannerAd();
    EXPECT_FALSE(engine.overlay().banner().has_value());
    EXPECT_FALSE(engine.overlay().bannerReserved());
    GoogleAdMobController::Instance->RequestBannerAd();
    EXPECT_TRUE(engine.overlay().bannerReserved());
}

TEST_F(Banner, AnUnfilledBannerShowsNothingButKeepsItsStrip) {
    engine.settings().section<AdSettings>().fillRate = 0;
    boot(0);
    runUntil(3);
    EXPECT_FALSE(engine.overlay().banner().has_value());
    EXPECT_TRUE(engine.overlay().bannerReserved());
}

}  // namespace
}  // namespace tw::test
