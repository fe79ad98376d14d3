#include "flow/loading.hpp"

#include "ads/GoogleAdMobController.hpp"

namespace {
const bool registered = tw::registerBehaviour<loading>();
}

void loading::start() {
    // The controller comes with the menu scene; without one there is no ad, and the chain must
    // still go on.
    if (GoogleAdMobController::Instance) GoogleAdMobController::Instance->ShowInterstitialAd();
    loadscene();
}

tw::Sequence loading::loadscene() {
    co_await wait(3);
    loadScene(2);
}
