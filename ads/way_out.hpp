#pragma once
// What stands between a press on an ad and the page it leads to. The game puts its grown-up's
// gate here once at start (flow/store_link.cpp); the native panel hands every click of its ad
// to it. With nothing put here a click goes straight through.
#include <functional>

namespace tw {
class Behaviour;
}

namespace ads {

// Runs `leave` now, later (once a grown-up has passed) or never; `from` is the behaviour whose
// scene the click happened in.
using WayOut = void (*)(tw::Behaviour& from, std::function<void()> leave);

void guardWaysOut(WayOut guard);
void leaveGame(tw::Behaviour& from, std::function<void()> leave);

}  // namespace ads
