/*
 * Registers the ads' section of the settings during static initialisation, tying each name in the
 * file to a member of AdSettings.
 */
#include "ads/ad_settings.hpp"

#include <tw/settings.hpp>

namespace {
using S = AdSettings;
// Numeric entries carry their bounds: fillRate runs from 0 to 1, latencySeconds from 0 to 60, and
// seed covers the whole range of its 32-bit field. A new member needs an entry here to be readable
// from the file.
const bool adSettingsRegistered = tw::registerSettings<S>({
    tw::textSetting("primaryAppId", &S::primaryAppId),
    tw::textSetting("bannerId", &S::bannerId),
    tw::textSetting("interstitialId", &S::interstitialId),
    tw::textSetting("rewardedId", &S::rewardedId),
    tw::textSetting("rewardedInterstitialId", &S::rewardedInterstitialId),
    tw::textSetting("nativeId", &S::nativeId),
    tw::textSetting("testDeviceId", &S::testDeviceId),
    tw::textSetting("secondaryGameId", &S::secondaryGameId),
    tw::textSetting("secondaryInterstitialId", &S::secondaryInterstitialId),
    tw::textSetting("secondaryRewardedId", &S::secondaryRewardedId),
    tw::flagSetting("secondaryTestAds", &S::secondaryTestAds),
    tw::flagSetting("childDirected", &S::childDirected),
    tw::flagSetting("testMode", &S::testMode),
    tw::numberSetting("fillRate", &S::fillRate, 0, 1),
    tw::numberSetting("latencySeconds", &S::latencySeconds, 0, 60, "seconds"),
    tw::wholeSetting("seed", &S::seed, 0, 0xffffffffu),
});
}  // namespace
