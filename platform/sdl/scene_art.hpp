#pragma once
// Which rasters the front end keeps, and when the next scene's are made. At most
// kScreensHeld screens' worth (RGBA bytes of the window) of art is held at any moment: the
// scene on screen, and the first scene it may load whose art fits beside it (a scene whose
// next one does not fit warms none: that one is drawn first from quick low-resolution
// stand-ins). When a scene is loaded the one left behind goes before the new one is drawn;
// after a resize the old sizes go once the new ones are in; a raster made for a moment (a
// growing picture's steps) goes when it has not been drawn for two seconds.
#include <set>

#include "platform/sdl/raster_cache.hpp"

namespace tw {
class Engine;
class SceneCatalog;
}  // namespace tw

namespace tw::sdl {

class SceneArt {
  public:
    SceneArt(RasterCache& rasters, const SceneCatalog& catalog)
        : rasters_(rasters), catalog_(catalog) {}

    static constexpr double kScreensHeld = 3;

    // Right after a frame that loaded a scene, before it is drawn: the scene left behind goes.
    void sceneChanged(const Engine& engine);
    // Once a frame on which no scene was loaded: makes textures of finished work for at most
    // `uploadBudgetMs`, and once per scene queues the next one's art if it fits.
    void warmNext(const Engine& engine, double uploadBudgetMs);
    // Once a frame: lets go of what no scene at hand needs.
    void letGo();
    // The screen changed size: the scene on screen is queued again first, at the new size; the
    // old sizes stand in until those are made, and go then.
    void resized(const Engine& engine);

  private:
    RasterCache& rasters_;
    const SceneCatalog& catalog_;
    std::set<RasterCache::Key> keep_;  // the rasters of the scenes at hand
    int kept_ = -1, warmed_ = -1, letGoIn_ = -1;
    long framesSinceSweep_ = 0;
    static constexpr int kLetGoAfterResize = 2;
    static constexpr long kSweepFrames = 120;
};

// Gives the heap's free memory back to the system: a scene's surfaces are freed once they are
// textures, but the allocator keeps the pages for itself unless told.
void trimHeap();

}  // namespace tw::sdl
