#include "platform/sdl/prerasterize.hpp"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/scene_loader.hpp"
#include "platform/sdl/raster_cache.hpp"
#include "platform/sdl/text_cache.hpp"

namespace tw::sdl {

Vec2 pictureWorldSize(Vec2 asked, const std::string& image, RasterCache& cache) {
    if (asked.x != 0 || asked.y != 0) return asked;
    return cache.naturalSize(image).value_or(Vec2{});
}

namespace {

// The product of the x and y scales from the object up through its parents in the file,
// multiplied in the same order as Transform::worldScale2D.
Vec2 worldScale(const ObjectData& o, const std::map<std::string, const ObjectData*>& byName) {
    Vec2 s{o.scale.x, o.scale.y};
    int guard = 0;
    for (auto it = byName.find(o.parent); !o.parent.empty() && it != byName.end() && guard < 64;
         it = byName.find(it->second->parent), ++guard) {
        s.x *= it->second->scale.x;
        s.y *= it->second->scale.y;
        if (it->second->parent.empty()) break;
    }
    return s;
}

}  // namespace

int prerasterize(const SceneData& scene, const Camera& camera, RasterCache& cache, TextCache* text,
                 int limit) {
    std::map<std::string, const ObjectData*> byName;
    for (const ObjectData& o : scene.objects) byName.emplace(o.name, &o);
    const float ppu = camera.pixelsPerUnit();
    int made = 0;
    std::vector<std::pair<std::string, PixelSize>> wanted;  // the whole scene, made at once
    auto warm = [&](const std::string& image, Vec2 asked, Vec2 scale) {
        if (image.empty() || (limit > 0 && made >= limit)) return;
        const Vec2 world = pictureWorldSize(asked, image, cache);
        const PixelSize px = PixelSize::of(
            {world.x * rasterScale(scale.x) * ppu, world.y * rasterScale(scale.y) * ppu});
        if (cache.has(image, px)) return;
        if (limit <= 0) {
            wanted.emplace_back(image, px);
            return;
        }
        cache.texture(image, px);
        ++made;
    };
    for (const ObjectData& o : scene.objects) {
        const Vec2 scale = worldScale(o, byName);
        if (o.sprite) {
            warm(o.sprite->image, o.sprite->size, scale);
            for (const auto& [name, image] : o.sprite->collection)
                warm(image, o.sprite->size, scale);
            if (o.animator)
                for (const std::string& frame : o.animator->frames)
                    warm(frame, o.sprite->size, scale);
        }
        if (o.image) warm(o.image->texture, o.image->size, scale);
        if (o.particles && !o.particles->settings.image.empty()) {
            const float big =
                std::fmax(o.particles->settings.sizeStart, o.particles->settings.sizeEnd);
            warm(o.particles->settings.image, {big, big}, {1, 1});
        }
        if (o.text && text && !o.text->text.empty())
            text->texture(o.text->text, o.text->size * std::fabs(scale.y) * ppu);
    }
    if (!wanted.empty()) made += cache.warm(wanted);
    return made;
}

}  // namespace tw::sdl
