#pragma once
// The run state: the truck colour picked in the paint stage. It lives for the whole run of the
// process, survives every scene load and is never saved.
#include <optional>
#include <string>

#include <tw/behaviour.hpp>

class gamamanger : public tw::Behaviour {
    TW_BEHAVIOUR(gamamanger)
    static void settruck(const std::string& truckarg) { truck = truckarg; }
    // Empty until a colour has been picked in this run.
    static std::optional<std::string> gettruck() { return truck; }
    static inline std::optional<std::string> truck;
};
