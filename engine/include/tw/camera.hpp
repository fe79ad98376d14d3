#pragma once
// The orthographic main camera. Scenes are laid out for 16:9 with a half-height of 3 world units;
// the camera widens its view (never crops) so the design area is always fully visible: a wider
// screen shows more background left and right, a narrower one more above and below.
//
// Insets are the pixels along each edge where the design area must not go (the banner ad's
// strip along the top, a notch or rounded corners): the design area is fitted, centred, into
// the rest of the screen, and the view still covers the whole screen, so the backgrounds reach
// every edge. With no insets the view is centred on the camera.
#include <algorithm>
#include <tw/math.hpp>

namespace tw {

struct Camera {
    static constexpr float kDesignHalfHeight = 3.0f;
    static constexpr float kDesignHalfWidth = kDesignHalfHeight * 16.0f / 9.0f;
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;  // pixels
    };
    Vec3 position{0, 0, -10};
    Vec2 screen{1280, 720};  // pixels
    Insets insets;

    float aspect() const { return screen.x / screen.y; }
    // The part of the screen inside the insets, in pixels (at least one).
    Vec2 inner() const {
        return {std::max(screen.x - insets.left - insets.right, 1.0f),
                std::max(screen.y - insets.top - insets.bottom, 1.0f)};
    }
    float halfHeight() const {
        const Vec2 in = inner();
        return std::max(kDesignHalfHeight / (in.y / screen.y),
                        kDesignHalfWidth / (in.x / screen.y));
    }
    float halfWidth() const { return halfHeight() * aspect(); }
    float pixelsPerUnit() const { return screen.y / (2 * halfHeight()); }
    // How far, in pixels, the camera's point lies from the screen's centre: the middle of the
    // part inside the insets.
    Vec2 shift() const {
        return {(insets.left - insets.right) / 2, (insets.top - insets.bottom) / 2};
    }

    // Screen pixels (y down) to world; `s.z` is the depth in front of the camera, which for an
    // orthographic camera only shifts the result's z.
    Vec3 screenToWorld(Vec3 s) const {
        const Vec2 d = shift();
        return {((s.x - d.x) / screen.x * 2 - 1) * halfWidth() + position.x,
                (1 - (s.y - d.y) / screen.y * 2) * halfHeight() + position.y, position.z + s.z};
    }
    Vec2 worldToScreen(Vec3 w) const {
        const Vec2 d = shift();
        return {((w.x - position.x) / halfWidth() + 1) / 2 * screen.x + d.x,
                (1 - (w.y - position.y) / halfHeight()) / 2 * screen.y + d.y};
    }
};

}  // namespace tw
