#pragma once
// Which rasters the front end keeps, and when the next scene's are made. At most
// kScreensHeld screens' worth (RGBA bytes of the window) of art is held at any moment: the
// scene on screen, and the first scene it may load whose art fits beside it; a scene it may
// load before that one, whose art does not fit, gets its quarter-size stand-ins (a sixteenth
// of the pixels), so that it is drawn at once, softly, while its own art comes. When a scene
// is loaded the one left behind goes before the new one is drawn; a stand-in goes as soon as
// the rasters it stands in for are in (after a resize, the old sizes); a raster made for a
// moment (a growing picture's steps) goes when it has not been drawn for two seconds, or at
// once when the budget would be passed, and then the next scene's warm-up gives way too.
#include <set>
#include <vector>

#include "platform/sdl/art/raster_cache.hpp"

namespace tw {
class Engine;
class SceneCatalog;
}  // namespace tw

namespace tw::sdl {

class SceneArt {
  public:
    // `standIns`: the renderer draws a picture from another size of it while its own is made
    // (the window); without them (screenshots, counting) it waits for every picture.
    SceneArt(RasterCache& rasters, const SceneCatalog& catalog, bool standIns = true);
    ~SceneArt();
    SceneArt(const SceneArt&) = delete;
    SceneArt& operator=(const SceneArt&) = delete;

    static constexpr double kScreensHeld = 3;
    // Beside the art held, at most this many screens of surfaces are in flight (see
    // RasterCache::holdAtMost): a resize, which keeps the old sizes until the new ones are in,
    // makes its new ones a screen at a time.
    static constexpr double kScreensInFlight = 1;

    // Right after a frame that loaded a scene, before it is drawn: the scene left behind goes.
    void sceneChanged(const Engine& engine);
    // Once a frame on which no scene was loaded: makes textures of finished work for at most
    // `uploadBudgetMs`, and once per scene queues the next one's art if it fits.
    void warmNext(const Engine& engine, double uploadBudgetMs);
    // Once a frame: lets go of what no scene at hand needs.
    void letGo();
    // The screen changed size: the scene on screen is queued again first, at the new size; the
    // old sizes stand in until those are made, and go then. Nothing is warmed meanwhile.
    void resized(const Engine& engine);
    // The system is short of memory (SDL_APP_LOWMEMORY): only what the scene on screen draws
    // is kept. The next scene's warm-up goes, queued or made (it is warmed again from the next
    // scene on, and a scene waits for what it lacks), and so do the stand-ins and the rasters
    // made for a moment.
    void lowMemory();

    // The rasters kept for the scenes at hand.
    const std::set<RasterCache::Key>& kept() const { return keep_; }

  private:
    struct Warmed {
        int scene;
        bool full;  // else its quarter-size stand-ins
    };
    // Lists the pictures of the scene on screen and of those warmed for it, at the camera's
    // scale; true while some of them wait for the mask of a picture over them.
    bool listKept(const Engine& engine);
    void decideWarmUp(const Engine& engine);
    void swapOutStandIns();
    // Before a texture of `more` bytes is made: what passes the budget goes first.
    void makeRoom(std::size_t more);
    std::size_t budget() const;

    RasterCache& rasters_;
    const SceneCatalog& catalog_;
    bool standIns_;
    std::set<RasterCache::Key> keep_;      // the rasters of the scenes at hand
    std::set<RasterCache::Key> own_;       // of those, the scene on screen's
    std::set<RasterCache::Key> given_;     // warm-up given back to stay within the budget
    std::set<RasterCache::Key> standing_;  // rasters that only stand in for others
    std::set<RasterCache::Key> quarters_;  // the warm-up's quarter-size stand-ins
    std::vector<Warmed> warmed_;
    std::size_t screenBytes_ = 0;
    int kept_ = -1, decided_ = -1;
    bool undecided_ = false, settling_ = false, relist_ = false;
    long framesSinceSweep_ = 0;
    static constexpr long kSweepFrames = 120;
};

// Gives the heap's free memory back to the system: a scene's surfaces are freed once they are
// textures, but the allocator keeps the pages for itself unless told.
void trimHeap();

// The bytes the pictures' rasters take (4 a pixel, the part only for a part).
std::size_t bytesOf(const PictureList& pictures);

}  // namespace tw::sdl
