#include "platform/sdl/scene_art.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

void SceneArt::warmNext(const Engine& engine, double uploadBudgetMs) {
    rasters_.collect(uploadBudgetMs);
    const int current = engine.sceneIndex();
    if (current == warmed_) return;
    warmed_ = current;
    keep_.clear();
    auto keep = [&](const SceneData& data) {
        for (const auto& picture : picturesOf(data, engine.camera(), rasters_))
            keep_.insert(picture);
    };
    if (const SceneData* data = catalog_.find(current)) keep(*data);
    // One scene ahead, not every one it may load: the art of two scenes besides the one on
    // screen would be held for a choice the player makes only once.
    const SceneData* next = nullptr;
    if (const auto likely = GameInfo::instance().likelyNext(current))
        next = catalog_.find(*likely);
    else if (!GameInfo::instance().scene(current))
        next = catalog_.find(current + 1);
    if (next) keep(*next);
    // The scene left behind goes before the next one comes, so the two are never held at
    // once: what the last frame drew stays (the new scene, or stand-ins after a resize).
    if (rasters_.evictUnused(keep_, 0) > 0) trimHeap();
    if (next) rasters_.warmInBackground(picturesToRasterize(*next, engine.camera(), rasters_));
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
    warmed_ = -1;
    if (const SceneData* data = catalog_.find(engine.sceneIndex()))
        rasters_.warmInBackground(picturesToRasterize(*data, engine.camera(), rasters_),
                                  /*urgent=*/true);
    letGoIn_ = kLetGoAfterResize;
}

}  // namespace tw::sdl
