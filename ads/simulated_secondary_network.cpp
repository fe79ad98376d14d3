// The simulated secondary network; the trace scheme is in simulated_networks.hpp.
// Initialising loads the default and the rewarded placement; a placement that has been shown
// loads again, and so does a failed one when the game asks to show it.
#include <algorithm>

#include <tw/engine.hpp>
#include "ads/ad_settings.hpp"
#include "ads/simulated_networks.hpp"
#include "ads/simulation_support.hpp"

namespace ads {

// The salt is XORed into the seed from the settings, so this network draws a different run of
// fills than the primary one, whose salt is 0, while both still repeat with the same seed.
SimulatedSecondaryNetwork::SimulatedSecondaryNetwork(tw::Behaviour& host)
    : core_(std::make_shared<sim::Core>(host, "secondary", 0x9e3779b9u)),
      defaultPlacement_(host.engine().settings().section<AdSettings>().secondaryInterstitialId) {
    const AdSettings& settings = host.engine().settings().section<AdSettings>();
    // The default placement is written second: if the settings give both the same id, there is one
    // placement and its kind is interstitial.
    placements_[settings.secondaryRewardedId].kind = "rewarded";
    placements_[defaultPlacement_].kind = "interstitial";
}

// Timers and the card callback hold their own copy of the alive_ pointer, so they can still read
// the flag after the network is gone and then leave its members alone.
SimulatedSecondaryNetwork::~SimulatedSecondaryNetwork() {
    *alive_ = false;
}

// A listener added twice is kept once, so it hears each event once.
void SimulatedSecondaryNetwork::addListener(SecondaryAdListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void SimulatedSecondaryNetwork::removeListener(SecondaryAdListener* listener) {
    std::erase(listeners_, listener);
}

void SimulatedSecondaryNetwork::initialise(const std::string& gameId, bool testMode) {
    // Loading again would reset placements that are already ready or showing.
    if (initialised_) return;
    initialised_ = true;
    core_->trace("initialise " + gameId + (testMode ? " test" : " live") +
                 (core_->childDirected ? " child-directed" : " not-child-directed"));
    for (auto& [id, placement] : placements_) load(id);
}

std::string SimulatedSecondaryNetwork::defaultPlacement() const {
    return defaultPlacement_;
}

// Uses find, as show does, so asking about an unknown id answers false and adds no placement.
bool SimulatedSecondaryNetwork::isReady(const std::string& placementId) const {
    const auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.state == State::Ready;
}

void SimulatedSecondaryNetwork::show(const std::string& placementId) {
    const auto it = placements_.find(placementId);
    if (it == placements_.end() || it->second.state != State::Ready) {
        failShow(placementId, "Placement " + placementId + " is not ready");
        // Only an idle placement loads here: a loading one has its timer running, and a showing
        // one loads again from cardClosed. The state is read after the listeners were told, so it
        // counts what they did. The iterator still holds because placements are never erased.
        if (initialised_ && it != placements_.end() && it->second.state == State::Idle)
            load(placementId);
        return;
    }
    Placement& placement = it->second;
    const float closeAfter =
        placement.kind == "rewarded" ? sim::kRewardedCloseAfter : sim::kInterstitialCloseAfter;
    const bool up =
        core_->showCard(placement.kind, closeAfter, [this, alive = alive_, placementId] {
            if (*alive) cardClosed(placementId);
        });
    // The placement stays Ready, so the same ad can be shown once the other card is gone.
    if (!up) {
        failShow(placementId, "Another ad is showing");
        return;
    }
    // Set before the listeners are told, so isReady is already false inside OnVoxaAdsDidStart.
    placement.state = State::Showing;
    core_->trace("show-" + placement.kind);
    tellListeners([&](SecondaryAdListener& l) { l.OnVoxaAdsDidStart(placementId); });
}

void SimulatedSecondaryNetwork::load(const std::string& placementId) {
    Placement& placement = placements_[placementId];
    placement.state = State::Loading;
    core_->trace("load-" + placement.kind);
    core_->afterLatency([this, alive = alive_, placementId] {
        if (*alive) loadFinished(placementId);
    });
}

void SimulatedSecondaryNetwork::loadFinished(const std::string& placementId) {
    Placement& placement = placements_[placementId];
    if (placement.state != State::Loading) return;
    if (core_->fills()) {
        // The state changes before the listeners hear of it, so one may call show straight from
        // OnVoxaAdsReady.
        placement.state = State::Ready;
        core_->trace("loaded-" + placement.kind);
        tellListeners([&](SecondaryAdListener& l) { l.OnVoxaAdsReady(placementId); });
    } else {
        placement.state = State::Idle;
        core_->trace("failed-" + placement.kind);
        tellListeners([&](SecondaryAdListener& l) {
            l.OnVoxaAdsDidError("No fill for placement " + placementId);
        });
    }
}

// The state is still Showing while the listeners hear of the finish, so a show of this placement
// from inside that callback fails as not ready. The load afterwards moves it on to Loading.
void SimulatedSecondaryNetwork::cardClosed(const std::string& placementId) {
    const std::string kind = placements_[placementId].kind;
    if (kind == "rewarded") core_->trace("reward-rewarded");
    core_->trace("closed-" + kind);
    // The card shows the whole ad: closing it comes after the end. Then the next ad loads.
    tellListeners(
        [&](SecondaryAdListener& l) { l.OnVoxaAdsDidFinish(placementId, ShowResult::Finished); });
    load(placementId);
}

// Every listener gets the error before any gets the failed finish. The placement's state is left
// as it is, and show decides whether to load.
void SimulatedSecondaryNetwork::failShow(const std::string& placementId,
                                         const std::string& message) {
    core_->trace("not-shown-" + kindOf(placementId));
    tellListeners([&](SecondaryAdListener& l) { l.OnVoxaAdsDidError(message); });
    tellListeners(
        [&](SecondaryAdListener& l) { l.OnVoxaAdsDidFinish(placementId, ShowResult::Failed); });
}

std::string SimulatedSecondaryNetwork::kindOf(const std::string& placementId) const {
    const auto it = placements_.find(placementId);
    return it == placements_.end() ? placementId : it->second.kind;
}

// A listener may remove itself from inside its callback.
template <class Call>
void SimulatedSecondaryNetwork::tellListeners(Call call) {
    // Walks a copy, since a callback may change listeners_. The check against the live list skips
    // a listener that an earlier one removed: with A and B, if A removes B, B is not called. One
    // added meanwhile waits for the next event.
    const std::vector<SecondaryAdListener*> now = listeners_;
    for (SecondaryAdListener* l : now)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
}

}  // namespace ads
