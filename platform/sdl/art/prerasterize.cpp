#include "platform/sdl/art/prerasterize.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <tw/scene_loader.hpp>
#include "platform/sdl/art/hidden_part.hpp"
#include "platform/sdl/art/raster_cache.hpp"
#include "platform/sdl/art/text_cache.hpp"

namespace tw::sdl {

PixelSize visiblePart(PixelSize full, Vec2 center, Vec2 screen) {
    constexpr int kGrid = 32;
    const float left = center.x - static_cast<float>(full.w) / 2,
                top = center.y - static_cast<float>(full.h) / 2;
    auto span = [&](float start, float screenSide, int side, int& from, int& to) {
        from = std::clamp(static_cast<int>(std::floor(-start / kGrid)) * kGrid, 0, side);
        to = std::clamp(static_cast<int>(std::ceil((screenSide - start) / kGrid)) * kGrid, 0, side);
    };
    int x0, x1, y0, y1;
    span(left, screen.x, full.w, x0, x1);
    span(top, screen.y, full.h, y0, y1);
    // Only a picture bigger than the screen (a background) is cut: a smaller one that starts
    // half off the screen is usually on its way in.
    if (static_cast<float>(full.w) <= screen.x && static_cast<float>(full.h) <= screen.y)
        return full.whole();
    const long shown = static_cast<long>(x1 - x0) * (y1 - y0);
    const long all = static_cast<long>(full.w) * full.h;
    if (shown <= 0 || shown * 10 >= all * 9) return full.whole();
    PixelSize part = full.whole();
    part.cropX = x0;
    part.cropY = y0;
    part.cropW = x1 - x0;
    part.cropH = y1 - y0;
    return part;
}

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

// Where the object stands in the world by the file, as Transform::position() computes it; nothing
// when it or a parent is turned (then its picture is never cut to a part).
std::optional<Vec3> worldPosition(const ObjectData& o,
                                  const std::map<std::string, const ObjectData*>& byName) {
    if (!(o.rotation == Vec3{})) return std::nullopt;
    Vec3 p = o.position;
    int guard = 0;
    for (auto it = byName.find(o.parent); !o.parent.empty() && it != byName.end() && guard < 64;
         it = byName.find(it->second->parent), ++guard) {
        const ObjectData& up = *it->second;
        if (!(up.rotation == Vec3{})) return std::nullopt;
        p = {up.position.x + up.scale.x * p.x, up.position.y + up.scale.y * p.y,
             up.position.z + up.scale.z * p.z};
        if (up.parent.empty()) break;
    }
    return p;
}

// Whether the object and every parent start active: one that starts inactive (the parental
// gate, the end scene's ad card) shows only on demand, and its pictures are made then.
bool activeAtStart(const ObjectData& o, const std::map<std::string, const ObjectData*>& byName) {
    if (!o.active) return false;
    int guard = 0;
    for (auto it = byName.find(o.parent); !o.parent.empty() && it != byName.end() && guard < 64;
         it = byName.find(it->second->parent), ++guard) {
        if (!it->second->active) return false;
        if (it->second->parent.empty()) break;
    }
    return true;
}

}  // namespace

namespace {

// A sprite of the file that may stand still over the whole scene: unturned, unmirrored, at its
// own size, one picture (no collection or frames to switch to), bigger than the screen.
struct StillBackground {
    std::size_t index;
    int order;
    PlacedRaster raster;
    std::string image;
    bool cover;  // shown at full alpha: what its solid tiles cover is hidden
};

// Calls `picture(image, pixel size, undecided)` for every picture of the scene and
// `words(text, height)` for every text, at the sizes they will have at the camera's scale.
// `undecided`: a background under another whose tile mask is not known yet (it has not been
// rasterized at this size), given at the part the screen shows, which is more than it will be.
template <class Picture, class Words>
void eachPicture(const SceneData& scene, const Camera& camera, RasterCache& cache,
                 Picture&& picture, Words&& words) {
    std::map<std::string, const ObjectData*> byName;
    for (const ObjectData& o : scene.objects) byName.emplace(o.name, &o);
    const float ppu = camera.pixelsPerUnit();
    auto pixels = [&](const std::string& image, Vec2 asked, Vec2 scale) {
        const Vec2 world = pictureWorldSize(asked, image, cache);
        return PixelSize::of(
            {world.x * rasterScale(scale.x) * ppu, world.y * rasterScale(scale.y) * ppu});
    };
    // Where a sprite is cut to what the screen shows, as the renderer cuts it (unturned,
    // unmirrored, at its own size): its screen centre.
    auto cutAt = [&](const ObjectData& o, Vec2 scale) -> std::optional<Vec2> {
        const auto position = worldPosition(o, byName);
        if (!position || scale.x != 1 || scale.y != 1) return std::nullopt;
        return camera.worldToScreen(*position);
    };
    std::vector<StillBackground> still;
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        const ObjectData& o = scene.objects[i];
        if (!o.sprite || o.sprite->image.empty() || !o.sprite->collection.empty() || o.animator ||
            !activeAtStart(o, byName))
            continue;
        const Vec2 scale = worldScale(o, byName);
        const auto at = cutAt(o, scale);
        if (!at) continue;
        const PixelSize px = pixels(o.sprite->image, o.sprite->size, scale);
        const PixelSize part = visiblePart(px, *at, camera.screen);
        if (!part.cropped()) continue;
        const Vec2 topLeft{at->x - static_cast<float>(px.w) / 2,
                           at->y - static_cast<float>(px.h) / 2};
        still.push_back({i,
                         o.sprite->order,
                         {part, topLeft},
                         o.sprite->image,
                         o.sprite->rendererOn && o.sprite->color.a >= 1});
    }
    // A still background's part, cut further to what the still ones drawn over it leave.
    auto underCovers = [&](const StillBackground& b, bool& undecided) {
        PlacedRaster part = b.raster;
        for (const StillBackground& up : still) {
            if (!up.cover || !(up.order > b.order || (up.order == b.order && up.index > b.index)))
                continue;
            const Opacity* mask = cache.mask(up.image, up.raster.size);
            if (!mask) {
                undecided = true;
                return b.raster.size;
            }
            part.size = partShownUnder(part, up.raster, *mask, camera.screen);
        }
        return part.size;
    };
    auto warm = [&](const std::string& image, Vec2 asked, Vec2 scale,
                    std::optional<Vec2> at = std::nullopt) {
        if (image.empty()) return;
        const PixelSize px = pixels(image, asked, scale);
        picture(image, at ? visiblePart(px, *at, camera.screen) : px, false);
    };
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        const ObjectData& o = scene.objects[i];
        const Vec2 scale = worldScale(o, byName);
        if (o.text && !o.text->text.empty())
            words(o.text->text, o.text->size * std::fabs(scale.y) * ppu);
        if (!activeAtStart(o, byName)) continue;
        if (o.sprite) {
            auto b = std::find_if(still.begin(), still.end(),
                                  [&](const StillBackground& s) { return s.index == i; });
            if (b != still.end()) {
                bool undecided = false;
                const PixelSize part = underCovers(*b, undecided);
                picture(b->image, part, undecided);
            } else {
                const std::optional<Vec2> at = cutAt(o, scale);
                warm(o.sprite->image, o.sprite->size, scale, at);
                for (const auto& entry : o.sprite->collection)
                    warm(entry.second, o.sprite->size, scale, at);
                if (o.animator)
                    for (const std::string& frame : o.animator->frames)
                        warm(frame, o.sprite->size, scale, at);
            }
        }
        if (o.image) warm(o.image->texture, o.image->size, scale);
        if (o.particles && !o.particles->settings.image.empty()) {
            const float big =
                std::fmax(o.particles->settings.sizeStart, o.particles->settings.sizeEnd);
            warm(o.particles->settings.image, {big, big}, {1, 1});
        }
    }
}

// The scene's pictures, each once; those `wanted` says no to are left out, and undecided ones
// go to `undecided` when it is given.
template <class Wanted>
PictureList listPictures(const SceneData& scene, const Camera& camera, RasterCache& cache,
                         PictureList* undecided, Wanted&& wanted) {
    PictureList all;
    std::set<std::tuple<std::string, PixelSize>> seen;  // many objects share a picture
    eachPicture(
        scene, camera, cache,
        [&](const std::string& image, PixelSize px, bool later) {
            if (!wanted(image, px) || !seen.insert({image, px}).second) return;
            (later && undecided ? *undecided : all).emplace_back(image, px);
        },
        [](const std::string&, float) {});
    return all;
}

}  // namespace

PictureList picturesOf(const SceneData& scene, const Camera& camera, RasterCache& cache,
                       PictureList* undecided) {
    return listPictures(scene, camera, cache, undecided,
                        [](const std::string&, PixelSize) { return true; });
}

PictureList quarterSize(const PictureList& pictures) {
    PictureList quarters;
    for (const auto& [image, full] : pictures) {
        PixelSize q{std::max(1, full.w / 4), std::max(1, full.h / 4)};
        if (full.cropped()) {
            q.cropX = std::min(full.cropX / 4, q.w - 1);
            q.cropY = std::min(full.cropY / 4, q.h - 1);
            q.cropW = std::clamp((full.cropX + full.cropW + 3) / 4 - q.cropX, 1, q.w - q.cropX);
            q.cropH = std::clamp((full.cropY + full.cropH + 3) / 4 - q.cropY, 1, q.h - q.cropY);
        }
        quarters.emplace_back(image, q);
    }
    return quarters;
}

PictureList picturesToRasterize(const SceneData& scene, const Camera& camera, RasterCache& cache,
                                PictureList* undecided) {
    return listPictures(
        scene, camera, cache, undecided,
        [&](const std::string& image, PixelSize px) { return !cache.has(image, px); });
}

void queueFirstFrame(const SceneData& scene, const Camera& camera, RasterCache& cache,
                     bool fullToo) {
    PictureList undecided;
    const PictureList full = picturesToRasterize(scene, camera, cache, &undecided);
    PictureList all = full;
    all.insert(all.end(), undecided.begin(), undecided.end());
    cache.warmInBackground(quarterSize(all), /*urgent=*/true);
    if (!fullToo) return;
    // The lower background's part first: of one core's work, it is the most (70-140 ms at
    // 1080p for the menu's interior), and its cut waits for it.
    cache.warmBases(undecided);
    cache.warmInBackground(full);
}

int prerasterize(const SceneData& scene, const Camera& camera, RasterCache& cache, TextCache* text,
                 bool pictures) {
    if (text)
        eachPicture(
            scene, camera, cache, [](const std::string&, PixelSize, bool) {},
            [&](const std::string& words, float height) { text->texture(words, height); });
    if (!pictures) return 0;
    // What a background over another hides is known once the upper one is made.
    PictureList undecided;
    int made = cache.warm(picturesToRasterize(scene, camera, cache, &undecided));
    if (!undecided.empty()) made += cache.warm(picturesToRasterize(scene, camera, cache));
    return made;
}

}  // namespace tw::sdl
