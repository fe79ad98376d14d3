#pragma once
// Where a banner ad goes: a smart banner, the full width of the screen along its top, as tall as
// the screen's height in density-independent pixels (dp, 160 to the inch) asks: 32 dp up to
// 400 dp, 50 dp up to 720 dp, 90 dp above. The game lays nothing that must be touched there
// (tests/sdl/sdl_screen_layout_test.cpp holds every scene to it).
#include <algorithm>
#include <cmath>
#include <tw/math.hpp>

namespace tw {

inline float smartBannerHeightDp(float screenHeightDp) {
    return screenHeightDp <= 400 ? 32.0f : screenHeightDp <= 720 ? 50.0f : 90.0f;
}

struct ScreenArea {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, y down
};

inline ScreenArea bannerArea(Vec2 screen, float pixelsPerDp) {
    const float perDp = std::max(pixelsPerDp, 0.01f);
    const float h = std::min(smartBannerHeightDp(screen.y / perDp) * perDp, screen.y);
    return {0, 0, screen.x, h};
}

// When the display does not say: the density of a phone of that diagonal showing the screen.
inline float phonePixelsPerDp(Vec2 screen, float inches = 6.4f) {
    return std::hypot(screen.x, screen.y) / inches / 160.0f;
}

}  // namespace tw
