#pragma once
// What the two drag behaviours share: the pointer's world position and the indicators that a
// held tool shows in each scene.
#include <string>

#include <tw/engine.hpp>

namespace drag {

// The pointer's screen position at depth `depth`, through the main camera.
tw::Vec3 pointerWorld(const tw::Engine& engine, float depth);

// Switches the renderers of the current scene's indicators for a held object (in table order;
// a missing indicator ends the switching there).
void showIndicators(tw::Engine& engine, const std::string& heldName, bool on);

}  // namespace drag
