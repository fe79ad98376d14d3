/*
 * Turns an object's transform chain into the screen rectangle, angle and mirror flags a sprite is
 * drawn with. The turn and the narrowing are gathered walking up the parents, while scale and
 * position come from the transform's world values.
 */
#include "platform/sdl/draw/sprite_placement.hpp"

#include <algorithm>
#include <cmath>

#include <tw/transform.hpp>
#include "platform/sdl/art/raster_cache.hpp"

namespace tw::sdl {

Placement place(const Transform& t, Vec2 worldSize, const Camera& camera) {
    // Turns and mirrors compose from the object upwards: a parent's mirror reverses the sense
    // of every turn below it.
    float angle = t.localEulerAngles().z;
    float narrow = std::fabs(std::cos(t.localEulerAngles().y * kDegToRad));
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        const Vec3 s = p->localScale();
        // Mirrored on one axis reverses the turn; on both it is a half turn and keeps it. A child
        // at 30 under an x-mirrored parent at 10 gives 10 - 30 = -20.
        const float sense = (s.x < 0) != (s.y < 0) ? -1.0f : 1.0f;
        angle = p->localEulerAngles().z + sense * angle;
        narrow *= std::fabs(std::cos(p->localEulerAngles().y * kDegToRad));
    }
    const Vec2 scale = t.worldScale2D();
    const float ppu = camera.pixelsPerUnit();
    Placement out;
    out.center = camera.worldToScreen(t.position());
    out.size = {std::fabs(worldSize.x * scale.x) * ppu * narrow,
                std::fabs(worldSize.y * scale.y) * ppu};
    // Leaves out narrow, so a card turning about its upright axis does not ask for a new raster
    // size at each angle.
    out.unshrunk = {worldSize.x * rasterScale(scale.x) * ppu,
                    worldSize.y * rasterScale(scale.y) * ppu};
    out.flipX = scale.x < 0;
    out.flipY = scale.y < 0;
    out.angle = -angle;
    return out;
}

unsigned char channel(float value) {
    if (!(value > 0)) return 0;  // NaN draws as nothing
    return static_cast<unsigned char>(std::lround(std::min(value, 1.0f) * 255.0f));
}

}  // namespace tw::sdl
