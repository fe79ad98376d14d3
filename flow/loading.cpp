#include "flow/loading.hpp"

#include <tw/autoplay.hpp>
#include "ads/GoogleAdMobController.hpp"
#include "chain/scene_table.hpp"

namespace {
const bool loadingRegistered = tw::registerBehaviour<loading>();
// Nothing to touch: the player watches (and closes the ad card, which the runner does).
const bool loadingPlayed = tw::registerAutoplay(scenes::loading, {});
}  // namespace

void loading::start() {
    // The controller comes with the menu scene; without one there is no ad, and the chain must
    // still go on.
    if (GoogleAdMobController::Instance) GoogleAdMobController::Instance->ShowInterstitialAd();
    loadscene();
}

tw::Sequence loading::loadscene() {
    co_await wait(3);
    loadNext();
}
