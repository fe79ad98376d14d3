#include "flow/gamamanger.hpp"

#include <tw/game_info.hpp>

namespace {
// No colour is picked when a run starts, whatever an earlier run in the process picked.
const bool gamamangerRegistered =
    tw::registerBehaviour<gamamanger>() && tw::registerRunState([] { gamamanger::truck.reset(); });

// A run may start with a colour already picked (--truck), as if the paint stage had stored it.
const bool preset = [] {
    tw::GameInfo::instance().addPreset(
        {"truck", "pink|red|green", "start with the truck already painted in that colour",
         [](const std::string& colour) {
             if (colour != "pink" && colour != "red" && colour != "green")
                 return std::optional<std::string>("must be pink, red or green, not " + colour);
             gamamanger::settruck(colour);
             return std::optional<std::string>();
         }});
    return true;
}();
}  // namespace
