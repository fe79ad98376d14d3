#include "platform/sdl/scene_art.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <vector>

#include <tw/engine.hpp>
#include <tw/game_info.hpp>
#include <tw/scene_loader.hpp>
#include "platform/sdl/prerasterize.hpp"

namespace tw::sdl {

void trimHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {

std::size_t bytesOf(const PictureList& pictures) {
    std::size_t bytes = 0;
    for (const auto& [image, size] : pictures) {
        const int w = size.cropped() ? size.cropW : size.w, h = size.cropped() ? size.cropH : size.h;
        bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    }
    return bytes;
}

}  // namespace

void SceneArt::sceneChanged(const Engine& engine) {
    const int current = engine.sceneIndex();
    if (current == kept_) return;
    kept_ = current;
    warmed_ = -1;
    keep_.clear();
    std::set<RasterCache::Key> now;
    if (const SceneData* data = catalog_.find(current)) {
        const PictureList pictures = picturesOf(*data, engine.camera(), rasters_);
        keep_.insert(pictures.begin(), pictures.end());
        // Its quick stand-ins, if any, stay until the full ones have taken over.
        const PictureList quarters = quarterSize(pictures);
        now.insert(quarters.begin(), quarters.end());
    }
    now.insert(keep_.begin(), keep_.end());
    // The scene left behind goes before the new one is drawn, so that the two are never held
    // at once; the new one's pictures were made while the old one played, if they fitted.
    if (rasters_.evictUnused(now, -1) > 0) trimHeap();
}

void SceneArt::warmNext(const Engine& engine, double uploadBudgetMs) {
    rasters_.collect(uploadBudgetMs);
    sceneChanged(engine);
    const int current = engine.sceneIndex();
    if (current == warmed_) return;
    // One scene ahead, the first of those it may load whose art fits beside this one's within
    // the budget: rasters made for a choice the player may not make would crowd out memory.
    const SceneEntry* entry = GameInfo::instance().scene(current);
    const std::vector<int> candidates = entry ? entry->next : std::vector<int>{current + 1};
    // Not before their data is here (the browser's later package): asked again next frame.
    for (int index : candidates)
        if (!engine.sceneReady(index)) return;
    warmed_ = current;
    const std::size_t screen = static_cast<std::size_t>(engine.camera().screen.x) *
                               static_cast<std::size_t>(engine.camera().screen.y) * 4;
    const auto budget = static_cast<std::size_t>(kScreensHeld * static_cast<double>(screen));
    // What this scene holds once all its art is in, whether or not it is in yet.
    const std::size_t held = bytesOf(PictureList(keep_.begin(), keep_.end()));
    for (int index : candidates) {
        const SceneData* next = catalog_.find(index);
        if (!next) continue;
        PictureList more = picturesOf(*next, engine.camera(), rasters_);
        std::erase_if(more, [&](const auto& picture) { return keep_.count(picture) != 0; });
        if (held + bytesOf(more) > budget) continue;
        const PictureList missing = picturesToRasterize(*next, engine.camera(), rasters_);
        for (const auto& picture : picturesOf(*next, engine.camera(), rasters_))
            keep_.insert(picture);
        rasters_.warmInBackground(missing);
        return;
    }
}

void SceneArt::letGo() {
    ++framesSinceSweep_;
    if (letGoIn_ > 0) --letGoIn_;
    if (letGoIn_ == 0) {
        letGoIn_ = -1;
        // Not while the rasters of the new size are still coming: the old ones stand in.
        if (rasters_.warmingInBackground()) {
            letGoIn_ = 1;
            return;
        }
        rasters_.evictUnused(keep_, 1);
        trimHeap();
        framesSinceSweep_ = 0;
    } else if (framesSinceSweep_ >= kSweepFrames) {
        framesSinceSweep_ = 0;
        if (rasters_.evictUnused(keep_, kSweepFrames) > 0) trimHeap();
    }
}

void SceneArt::resized(const Engine& engine) {
    warmed_ = kept_ = -1;
    if (const SceneData* data = catalog_.find(engine.sceneIndex()))
        rasters_.warmInBackground(picturesToRasterize(*data, engine.camera(), rasters_),
                                  /*urgent=*/true);
    letGoIn_ = kLetGoAfterResize;
}

}  // namespace tw::sdl
