#pragma once
// Writes the player's pointer input in the headless runner's --input format, in game seconds
// and world coordinates, so a game played by hand replays headless:
//   0.500 press 1.250 -0.400    0.600 move 2.000 -0.400    0.900 release
#include <fstream>
#include <string>

#include <tw/camera.hpp>
#include "platform/sdl/window/pointer_input.hpp"

namespace tw::sdl {

class InputRecorder {
  public:
    // Throws std::runtime_error when the file cannot be written.
    InputRecorder(const std::string& file, int scene);
    // `gameTime` is the time of the frame that will handle the action.
    void record(const PointerAction& action, double gameTime, const Camera& camera);

  private:
    std::ofstream out_;
};

// One line of the format, without the newline.
std::string inputLine(const PointerAction& action, double gameTime, const Camera& camera);

}  // namespace tw::sdl
