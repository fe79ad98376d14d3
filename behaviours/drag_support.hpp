#pragma once
// What the two drag behaviours share: the pointer's world position and the indicators that a
// held tool shows in each scene.
#include <string>
#include <tw/engine.hpp>
#include <vector>

namespace drag {

// The pointer's screen position at depth `depth`, through the main camera.
tw::Vec3 pointerWorld(const tw::Engine& engine, float depth);

// Declares the indicators that a held tool shows in scene `scene` (only while the object named
// `onlyFor` is held, when given), from the stage file beside its behaviours; the scene check
// holds the scene's file to them. Returns true, for a registration expression.
bool addIndicators(int scene, std::vector<const char*> names, const char* onlyFor = nullptr);

// Switches the renderers of the current scene's indicators for a held object (in table order;
// a missing indicator ends the switching there).
void showIndicators(tw::Engine& engine, const std::string& heldName, bool on);

}  // namespace drag
