/*
 * Turns pointer actions into text lines, carrying each screen point through the camera into world
 * coordinates, and appends them to a file headed by its replay command.
 */
#include "platform/sdl/window/input_recorder.hpp"

#include <cstdio>
#include <stdexcept>

namespace tw::sdl {

std::string inputLine(const PointerAction& a, double gameTime, const Camera& camera) {
    char line[96];
    const Vec3 w = camera.screenToWorld({a.screen.x, a.screen.y, 0});
    const double x = w.x, y = w.y;
    switch (a.kind) {
        case PointerAction::Kind::Down:
            std::snprintf(line, sizeof line, "%.3f press %.3f %.3f", gameTime, x, y);
            break;
        case PointerAction::Kind::Move:
            std::snprintf(line, sizeof line, "%.3f move %.3f %.3f", gameTime, x, y);
            break;
        // A release has no position: WindowGame::deliver records a move first when the pointer
        // came up somewhere new.
        case PointerAction::Kind::Up:
            std::snprintf(line, sizeof line, "%.3f release", gameTime);
            break;
    }
    return line;
}

InputRecorder::InputRecorder(const std::string& file, int scene) : out_(file) {
    if (!out_) throw std::runtime_error(file + ": cannot be written");
    out_ << "# played by hand; replay with: truck-workshop --headless --scene " << scene
         << " --input " << file << " --seconds T\n";
}

void InputRecorder::record(const PointerAction& action, double gameTime, const Camera& camera) {
    out_ << inputLine(action, gameTime, camera) << "\n";
    // Flushed line by line, so a run that ends abruptly keeps the input recorded so far.
    out_.flush();
}

}  // namespace tw::sdl
