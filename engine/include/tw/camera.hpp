#pragma once
// The orthographic main camera. Scenes are laid out for 16:9 with a half-height of 3 world units;
// the camera widens its view (never crops) so the design area is always fully visible: a wider
// screen shows more background left and right, a narrower one more above and below.
#include <algorithm>

#include <tw/math.hpp>

namespace tw {

struct Camera {
    static constexpr float kDesignHalfHeight = 3.0f;
    static constexpr float kDesignHalfWidth = kDesignHalfHeight * 16.0f / 9.0f;
    Vec3 position{0, 0, -10};
    Vec2 screen{1280, 720};  // pixels

    float aspect() const { return screen.x / screen.y; }
    float halfHeight() const { return std::max(kDesignHalfHeight, kDesignHalfWidth / aspect()); }
    float halfWidth() const { return halfHeight() * aspect(); }
    float pixelsPerUnit() const { return screen.y / (2 * halfHeight()); }

    // Screen pixels (y down) to world; `s.z` is the depth in front of the camera, which for an
    // orthographic camera only shifts the result's z.
    Vec3 screenToWorld(Vec3 s) const {
        return {(s.x / screen.x * 2 - 1) * halfWidth() + position.x,
                (1 - s.y / screen.y * 2) * halfHeight() + position.y, position.z + s.z};
    }
    Vec2 worldToScreen(Vec3 w) const {
        return {((w.x - position.x) / halfWidth() + 1) / 2 * screen.x,
                (1 - (w.y - position.y) / halfHeight()) / 2 * screen.y};
    }
};

}  // namespace tw
