#pragma once
// What the two simulated networks share: the host's engine and settings, the seeded fill draw,
// game-time timers and the test card.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>

namespace tw {
class Behaviour;
class Engine;
}  // namespace tw

namespace tw {
struct OverlayCard;
}

namespace ads::sim {

// Seconds before a test card's close button shows.
constexpr float kInterstitialCloseAfter = 3;
constexpr float kRewardedCloseAfter = 5;

// The full-screen test card of a network ("primary" or "secondary") for an ad of that kind:
// its title and text.
tw::OverlayCard testCard(std::string_view network, std::string_view kind);

struct Core {
    Core(tw::Behaviour& host, std::string_view network, std::uint32_t seedSalt);

    // Draws whether the next load fills.
    bool fills();
    // Runs `then` after the load latency, in game time, unless the host has ended by then.
    void afterLatency(std::function<void()> then);
    void trace(std::string_view event) const;
    // Puts up a full-screen test card; false when another card is up.
    bool showCard(std::string_view kind, float closeButtonAfter, std::function<void()> onClosed);
    tw::Engine& engine() const;

    tw::Behaviour& host;
    std::string network;
    float fillRate;
    float latencySeconds;
    bool childDirected;
    std::mt19937 generator;
    unsigned nativeAdsServed = 0;  // every fourth native test ad comes without an image
};

}  // namespace ads::sim
