#pragma once
#include <stdexcept>
#include <string>

namespace tw {

// Thrown when a behaviour looks up a named object (or a component) that is not there. The engine
// catches it around every hook and sequence step: that hook or step ends, nothing is reported.
struct MissingObject : std::runtime_error {
    explicit MissingObject(const std::string& what) : std::runtime_error(what) {}
};

// A mistake in the game's own code or data (an unknown tween key, a wrong value type): reported
// loudly with the behaviour's name.
struct ProgrammingError : std::logic_error {
    explicit ProgrammingError(const std::string& what) : std::logic_error(what) {}
};

}  // namespace tw
