#pragma once
// The headless runner's input: one event a line, times in game seconds, world coordinates.
//   0.50 press 1.25 -0.40      0.60 move 2.00 -0.40      0.90 release
//   1.00 press-on cloth        1.10 move-on dust 0.2 0   1.00 tap pinkbtn
//   1.20 press-on card 0.5 -1  (beside the object, by an offset)
// Blank lines and # comments are allowed.
#include <stdexcept>
#include <string>
#include <vector>

#include <tw/math.hpp>

namespace tw {

struct InputEvent {
    enum class Kind { Press, Move, Release, PressOn, MoveOn, Tap };
    double time = 0;
    Kind kind{};
    Vec2 point{};        // world point, or offset for press-on and move-on
    std::string target;  // object name for press-on, move-on, tap
    int line = 0;
};

struct InputScriptError : std::runtime_error {
    explicit InputScriptError(const std::string& what) : std::runtime_error(what) {}
};

// Throws InputScriptError naming `file` and the line number. Events come back in time order.
std::vector<InputEvent> parseInputScript(const std::string& text, const std::string& file);

}  // namespace tw
