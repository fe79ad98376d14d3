/*
 * Copies the engine's time, its camera and the card's rectangles into the web page's Module
 * object, where scripts on the page can read them. Outside the browser build the function is
 * empty, so callers need no condition of their own.
 */
#include "platform/sdl/page_report.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <tw/engine.hpp>

namespace tw::sdl {

#ifdef __EMSCRIPTEN__

namespace {
// `which` is an index into the names in the script, so their order and the numbers passed by
// reportToPage must change together.
void reportRect(int which, const SDL_FRect& r) {
    EM_ASM(
        {
            const names = [ "panel", "closeButton", "title", "body", "closeLabel" ];
            Module.card = Module.card || {};
            Module.card[names[$0]] = {x : $1, y : $2, w : $3, h : $4};
        },
        which, r.x, r.y, r.w, r.h);
}
}  // namespace

void reportToPage(const Engine& engine, const std::optional<OverlayLayout>& card) {
    const Camera& c = engine.camera();
    const Vec2 d = c.shift();
    EM_ASM(
        {
            Module.gameTime = $0;
            Module.camera = {
                screenWidth : $1, screenHeight : $2, halfWidth : $3, halfHeight : $4,
                shiftX : $5, shiftY : $6, insetTop : $7, insetLeft : $8
            };
        },
        engine.time(), c.screen.x, c.screen.y, c.halfWidth(), c.halfHeight(), d.x, d.y,
        c.insets.top, c.insets.left);
    if (!card) {
        // Clears the rectangles of a card that has gone; reportRect makes a new object for the
        // next one.
        EM_ASM({ Module.card = null; });
        return;
    }
    reportRect(0, card->panel);
    reportRect(1, card->closeButton);
    reportRect(2, card->title);
    reportRect(3, card->body);
    reportRect(4, card->closeLabel);
}

#else

void reportToPage(const Engine&, const std::optional<OverlayLayout>&) {}

#endif

}  // namespace tw::sdl
