/*
 * Walks a scene's data and works out which pictures it needs and how many pixels each will cover,
 * before anything is drawn. One walk, eachPicture, serves every caller: it hands pictures and
 * texts to two callbacks, and a caller passes an empty one for the kind it does not want. The
 * picture lists go to the RasterCache, while texts are set directly through the TextCache. Sizes
 * depend on the camera's scale at the time of the call, so a list is out of date once that
 * changes.
 */
#include "platform/sdl/prerasterize.hpp"

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/scene_loader.hpp"
#include "platform/sdl/raster_cache.hpp"
#include "platform/sdl/text_cache.hpp"

namespace tw::sdl {

Vec2 pictureWorldSize(Vec2 asked, const std::string& image, RasterCache& cache) {
    if (asked.x != 0 || asked.y != 0) return asked;
    // An image without a known size comes out as zero, which PixelSize::of later raises to 1 by 1.
    return cache.naturalSize(image).value_or(Vec2{});
}

namespace {

// The product of the x and y scales from the object up through its parents in the file,
// multiplied in the same order as Transform::worldScale2D.
Vec2 worldScale(const ObjectData& o, const std::map<std::string, const ObjectData*>& byName) {
    Vec2 s{o.scale.x, o.scale.y};
    int guard = 0;
    // The guard ends the climb after 64 parents, so objects that name each other as parent cannot
    // loop forever.
    for (auto it = byName.find(o.parent); !o.parent.empty() && it != byName.end() && guard < 64;
         it = byName.find(it->second->parent), ++guard) {
        s.x *= it->second->scale.x;
        s.y *= it->second->scale.y;
        if (it->second->parent.empty()) break;
    }
    return s;
}

}  // namespace

namespace {

// Calls `picture(image, pixel size)` for every picture of the scene and `words(text, height)`
// for every text, at the sizes they will have at the camera's scale.
template <class Picture, class Words>
void eachPicture(const SceneData& scene, const Camera& camera, RasterCache& cache,
                 Picture&& picture, Words&& words) {
    // Parents are found by name; where a name occurs twice, emplace keeps the first object. The
    // pointers lead into scene.objects, which must not change during the walk.
    std::map<std::string, const ObjectData*> byName;
    for (const ObjectData& o : scene.objects) byName.emplace(o.name, &o);
    const float ppu = camera.pixelsPerUnit();
    auto warm = [&](const std::string& image, Vec2 asked, Vec2 scale) {
        if (image.empty()) return;
        const Vec2 world = pictureWorldSize(asked, image, cache);
        // With 100 pixels per unit, a picture 2 units wide is asked for at 300 pixels when scaled
        // by 1.5, but still at 200 when scaled by 0.5.
        picture(image, PixelSize::of({world.x * rasterScale(scale.x) * ppu,
                                      world.y * rasterScale(scale.y) * ppu}));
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
            // Particles change size as they live, so one raster at the larger end serves them all;
            // the object's own scale is not applied.
            const float big =
                std::fmax(o.particles->settings.sizeStart, o.particles->settings.sizeEnd);
            warm(o.particles->settings.image, {big, big}, {1, 1});
        }
        // Unlike pictures, texts do follow a scale below 1, and only the vertical one counts,
        // since a text is set by its line height.
        if (o.text && !o.text->text.empty())
            words(o.text->text, o.text->size * std::fabs(scale.y) * ppu);
    }
}

}  // namespace

// Lists what the scene uses whether or not it is cached, each image and size once, in the order
// first met.
PictureList picturesOf(const SceneData& scene, const Camera& camera, RasterCache& cache) {
    PictureList all;
    std::set<std::tuple<std::string, int, int>> seen;
    eachPicture(
        scene, camera, cache,
        [&](const std::string& image, PixelSize px) {
            if (seen.insert({image, px.w, px.h}).second) all.emplace_back(image, px);
        },
        [](const std::string&, float) {});
    return all;
}

PictureList picturesToRasterize(const SceneData& scene, const Camera& camera, RasterCache& cache) {
    PictureList wanted;
    std::set<std::tuple<std::string, int, int>> seen;  // many objects share a picture
    eachPicture(
        scene, camera, cache,
        [&](const std::string& image, PixelSize px) {
            // has() is also true for a picture that failed before, so a broken file is not tried
            // again for each scene.
            if (!cache.has(image, px) && seen.insert({image, px.w, px.h}).second)
                wanted.emplace_back(image, px);
        },
        [](const std::string&, float) {});
    return wanted;
}

int prerasterize(const SceneData& scene, const Camera& camera, RasterCache& cache,
                 TextCache* text) {
    // Texts are made here one by one and are not part of the returned count, which covers pictures
    // alone.
    if (text)
        eachPicture(
            scene, camera, cache, [](const std::string&, PixelSize) {},
            [&](const std::string& words, float height) { text->texture(words, height); });
    return cache.warm(picturesToRasterize(scene, camera, cache));
}

}  // namespace tw::sdl
