/*
 * Holds one process-wide function pointer, null at first; a leave action goes through it when set,
 * else runs directly.
 */
#include "ads/way_out.hpp"

namespace ads {

namespace {
WayOut& guard() {
    static WayOut current = nullptr;
    return current;
}
}  // namespace

void guardWaysOut(WayOut g) {
    guard() = g;
}

void leaveGame(tw::Behaviour& from, std::function<void()> leave) {
    if (guard())
        guard()(from, std::move(leave));
    else
        leave();
}

}  // namespace ads
