// The simulated primary network's banner: the test ad shows along the top once it fills, and goes
// when the banner is destroyed.
#include "ads/GoogleAdMobController.hpp"
#include "ads/ad_settings.hpp"
#include "stage_fixture.hpp"

namespace tw::test {
namespace {

class Banner : public StageFixture {};

TEST_F(Banner, ShowsMarkedAsATestAdOnceFilledAndGoesWhenDestroyed) {
    boot(0);
    frames(1);  // the controller starts and asks for its ads
    EXPECT_FALSE(engine.overlay().banner().has_value());
    runUntil(engine.settings().section<AdSettings>().latencySeconds + 0.1);
    ASSERT_TRUE(engine.overlay().banner().has_value());
    EXPECT_EQ(*engine.overlay().banner(), "Test Ad");
    GoogleAdMobController::Instance->DestroyBannerAd();
    EXPECT_FALSE(engine.overlay().banner().has_value());
    GoogleAdMobController::Instance->RequestBannerAd();
    runUntil(engine.time() + engine.settings().section<AdSettings>().latencySeconds + 0.1);
    EXPECT_TRUE(engine.overlay().banner().has_value()) << "a new banner shows again";
}

TEST_F(Banner, AnUnfilledBannerShowsNothing) {
    engine.settings().section<AdSettings>().fillRate = 0;
    boot(0);
    runUntil(3);
    EXPECT_FALSE(engine.overlay().banner().has_value());
}

}  // namespace
}  // namespace tw::test
