#pragma once
// In the browser, what the page and its test read of the game after each frame, on `Module`:
// `gameTime` (seconds; it stands still while the game is held), `frames` (how many frames the
// game has run, held ones too, so a test can wait on frames where game time stands still),
// `camera` (the world-to-screen mapping in canvas pixels, so a test can touch a named object
// wherever the insets put it), `standIns` (how many pictures the last frame that drew the scene
// drew from a stand-in: 0 once its art is made at the screen's size), `waitingForData` (a scene
// load is held for its data; the page is told of each change through `onWaitingForData`, and
// shows its waiting sign), and while a card is up `card` (its panel, close button and the
// rectangles its texts are drawn in, and `closeShown`, whether its close button shows yet).
#include <optional>

#include "platform/sdl/overlay/overlay_view.hpp"

namespace tw {
class Engine;
}

namespace tw::sdl {

void reportToPage(const Engine& engine, int standIns, const std::optional<OverlayLayout>& card,
                  bool closeShown);

}  // namespace tw::sdl
