#pragma once
// In the browser, what the page and its test read of the game after each frame, on `Module`:
// `gameTime` (seconds; it stands still while the game is held), `camera` (the world-to-screen
// mapping in canvas pixels, so a test can touch a named object wherever the insets put it),
// `waitingForData` (a scene load is held for its data; the page is told of each change through
// `onWaitingForData`, and shows its waiting sign), and while a card is up `card` (its panel,
// close button and the rectangles its texts are drawn in).
#include <optional>

#include "platform/sdl/overlay/overlay_view.hpp"

namespace tw {
class Engine;
}

namespace tw::sdl {

void reportToPage(const Engine& engine, const std::optional<OverlayLayout>& card);

}  // namespace tw::sdl
