/*
 * Gives both simulated networks their timing, fill draws, trace lines and test cards, all reached
 * through the host behaviour's engine. A Core copies its settings when it is built, so later
 * changes to them do not reach it, and it keeps a reference to the host, which has to outlive its
 * use.
 */
#include "ads/simulation_support.hpp"

#include <tw/engine.hpp>

#include "ads/ad_settings.hpp"

namespace ads::sim {

namespace {
// The callback is taken by value so that the coroutine owns it during the wait.
tw::Sequence waitThen(tw::Behaviour& /*host*/, float seconds, std::function<void()> then) {
    co_await tw::Wait{seconds};
    then();
}
}  // namespace

Core::Core(tw::Behaviour& h, std::string_view name, std::uint32_t seedSalt)
    : host(h),
      network(name),
      fillRate(h.engine().settings().section<AdSettings>().fillRate),
      latencySeconds(h.engine().settings().section<AdSettings>().latencySeconds),
      childDirected(h.engine().settings().section<AdSettings>().childDirected),
      generator(h.engine().settings().section<AdSettings>().seed ^ seedSalt) {}

// Keeps the top 24 bits and divides by 2^24, so the draw is at least 0 and below 1: a rate of 1
// always fills and 0 never does. A raw 0x80000000 gives 0.5, which fills at rate 0.6 but not at
// 0.5.
bool Core::fills() {
    // The raw generator output is the same on every standard library; a distribution is not.
    const double draw = static_cast<double>(generator() >> 8) / static_cast<double>(1u << 24);
    return draw < static_cast<double>(fillRate);
}

void Core::afterLatency(std::function<void()> then) {
    waitThen(host, latencySeconds, std::move(then));
}

void Core::trace(std::string_view event) const {
    engine().trace().emit(engine().time(), "ad", network + " " + std::string(event));
}

tw::OverlayCard testCard(std::string_view network, std::string_view kind) {
    tw::OverlayCard card;
    card.title = "Test ad";
    const std::string who = network == "primary" ? "Primary" : "Secondary";
    card.body = who + " ad network: test " + std::string(kind) +
                "\nThis is a test ad. Close it to go back to the game.";
    return card;
}

bool Core::showCard(std::string_view kind, float closeButtonAfter, std::function<void()> onClosed) {
    tw::OverlayCard card = testCard(network, kind);
    card.closeButtonAfter = closeButtonAfter;
    card.onClosed = std::move(onClosed);
    return engine().overlay().show(std::move(card));
}

tw::Engine& Core::engine() const {
    return host.engine();
}

}  // namespace ads::sim
