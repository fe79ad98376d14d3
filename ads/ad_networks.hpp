#pragma once
// Where the ad controller gets its two networks. By default the simulated ones; tests put
// fakes here, and a phone build would put its real bindings here.
#include <functional>
#include <memory>

#include "ads/primary_ad_network.hpp"
#include "ads/secondary_ad_network.hpp"

namespace tw {
class Behaviour;
}

namespace ads {

struct AdNetworks {
    std::shared_ptr<PrimaryAdNetwork> primary;
    std::shared_ptr<SecondaryAdNetwork> secondary;
};

// Makes the networks for one controller; `host` is that controller, whose engine runs the
// networks' timers.
using AdNetworkMaker = std::function<AdNetworks(tw::Behaviour& host)>;

// An empty maker puts back the simulated networks.
void useAdNetworks(AdNetworkMaker maker);
AdNetworks makeAdNetworks(tw::Behaviour& host);

}  // namespace ads
