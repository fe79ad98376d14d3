#pragma once
// Where an object's picture lands on screen: pure arithmetic on the transform and the camera,
// kept apart from SDL so it can be checked on its own.
#include <tw/camera.hpp>
#include <tw/math.hpp>

namespace tw {
class Transform;
}

namespace tw::sdl {

struct Placement {
    Vec2 center;      // screen pixels, y down
    Vec2 size;        // drawn size in pixels, always positive
    Vec2 unshrunk;    // what to rasterize at: never below the picture's own size (see rasterScale)
    float angle = 0;  // clockwise degrees on screen, as SDL_RenderCopyEx wants
    bool flipX = false, flipY = false;
};

// `worldSize` is the picture's size at scale 1. The world scale stretches it (a negative axis
// mirrors it), the z angles turn it (a mirrored parent turns its children the other way, as a
// mirror does), and y angles narrow it by |cos y|, as a card turning about its upright axis.
Placement place(const Transform& transform, Vec2 worldSize, const Camera& camera);

// A colour channel as drawn: clamped to 0..1 and scaled to 0..255.
unsigned char channel(float value);

}  // namespace tw::sdl
