/*
 * Copies the engine's time, camera, waiting state and card layout into fields of the page's Module
 * object, in builds for the web. reportToPage() is the single entry point and passes plain numbers
 * to small JavaScript functions. Elsewhere it does nothing, so callers need no platform check.
 */
#include "platform/sdl/diagnostics/page_report.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <tw/engine.hpp>

#ifdef __EMSCRIPTEN__
EM_JS(void, pageGameState,
      (double time, double screenWidth, double screenHeight, double halfWidth, double halfHeight,
       double shiftX, double shiftY, double insetTop, double insetLeft, int standIns),
      {
          Module.gameTime = time;
          Module.frames = (Module.frames || 0) + 1;
          Module.standIns = standIns;
          Module.camera = {screenWidth, screenHeight, halfWidth, halfHeight,
                           shiftX,      shiftY,       insetTop,  insetLeft};
      });
// The callback fires only when the state flips, and before Module.waitingForData takes the new
// value.
EM_JS(void, pageWaiting, (int waiting), {
    const on = !!waiting;
    if (on != !!Module.waitingForData && Module.onWaitingForData) Module.onWaitingForData(on);
    Module.waitingForData = on;
});
// Must run before pageCardRect, which writes into Module.card. The object is reused while the card
// stays up and becomes null when it goes.
EM_JS(void, pageCard, (int up, int closeShown), {
    Module.card = up ? (Module.card || {}) : null;
    if (up) Module.card.closeShown = !!closeShown;
});
EM_JS(void, pageCardRect, (int which, double x, double y, double w, double h), {
    const names = [ "panel", "closeButton", "title", "body", "closeLabel" ];
    Module.card[names[which]] = {x, y, w, h};
});
#endif

namespace tw::sdl {

#ifdef __EMSCRIPTEN__

void reportToPage(const Engine& engine, int standIns, const std::optional<OverlayLayout>& card,
                  bool closeShown) {
    const Camera& c = engine.camera();
    const Vec2 d = c.shift();
    pageGameState(engine.time(), c.screen.x, c.screen.y, c.halfWidth(), c.halfHeight(), d.x, d.y,
                  c.insets.top, c.insets.left, standIns);
    pageWaiting(engine.waitingForData());
    pageCard(card.has_value(), closeShown);
    if (!card) return;
    // Same order as the names in pageCardRect, which are picked by index.
    const SDL_FRect* rects[] = {&card->panel, &card->closeButton, &card->title, &card->body,
                                &card->closeLabel};
    for (int i = 0; i < 5; ++i) pageCardRect(i, rects[i]->x, rects[i]->y, rects[i]->w, rects[i]->h);
}

#else

void reportToPage(const Engine&, int, const std::optional<OverlayLayout>&, bool) {}

#endif

}  // namespace tw::sdl
