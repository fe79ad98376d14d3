/*
 * Chooses the networks: a maker installed through useAdNetworks wins; without one, each call
 * builds a fresh simulated pair bound to the host.
 */
#include "ads/ad_networks.hpp"

#include "ads/simulated_networks.hpp"

namespace ads {

namespace {
AdNetworkMaker& maker() {
    static AdNetworkMaker current;
    return current;
}
}  // namespace

void useAdNetworks(AdNetworkMaker m) {
    maker() = std::move(m);
}

AdNetworks makeAdNetworks(tw::Behaviour& host) {
    if (maker()) return maker()(host);
    return {std::make_shared<SimulatedPrimaryNetwork>(host),
            std::make_shared<SimulatedSecondaryNetwork>(host)};
}

}  // namespace ads
