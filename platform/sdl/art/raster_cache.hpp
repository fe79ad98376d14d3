#pragma once
// SVG art rasterized at the pixel size it has on screen, kept per (image, pixel size). Reading
// an SVG costs about 5 ms for a 512 px image and 100 ms for a full 1080p background, so scenes
// warm this cache before they show (see prerasterize.hpp), the scene after the current one is
// rasterized by worker threads while it plays, and pictures no scene at hand needs are let go.
//
// The workers belong to the cache and never touch the renderer: they make surfaces, and the
// thread that owns the renderer turns them into textures. Work can be queued before there is a
// renderer at all (the window's first scene is rasterized while the window is being made).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <tw/asset_source.hpp>
#include <tw/math.hpp>

namespace tw::sdl {

struct Opacity;

// A pixel size for a picture `px` pixels big on screen: rounded, at least 1, at most 4096.
// A raster may hold only a part of the picture at that size (a background bigger than the
// screen, of which the screen shows a part): the rectangle crop x, y, w, h in its pixels.
struct PixelSize {
    int w = 1, h = 1;
    int cropX = 0, cropY = 0, cropW = 0, cropH = 0;  // cropW 0: the whole picture
    // A part may be cut out of a bigger part rasterized whole (fromW 0: made as itself): the
    // rasterizer's arithmetic depends on the part it is given, so a part of the part the screen
    // shows (the menu's interior where the facade's doorway shows it) is cut out of that part,
    // made as before, and its pixels are the same.
    int fromX = 0, fromY = 0, fromW = 0, fromH = 0;
    static PixelSize of(Vec2 px);
    bool cropped() const { return cropW > 0; }
    PixelSize whole() const { return {w, h}; }
    // NOLINTNEXTLINE(modernize-use-nullptr): the literal 0 is inside the defaulted comparison
    friend auto operator<=>(const PixelSize&, const PixelSize&) = default;
};

// The scale a picture is rasterized at: its own, but never below 1. A picture scaled down (a door
// folding away, a button growing in from nothing) keeps the one raster of its full size and the
// GPU shrinks it, so an opening animation costs no rasterizing at all.
inline float rasterScale(float scale) {
    return std::max(1.0f, std::fabs(scale));
}

using PictureList = std::vector<std::pair<std::string, PixelSize>>;

// Whether this build can start threads; the browser build without -pthread cannot. Without
// them, work for later waits in the queue and collect() rasterizes a few milliseconds' worth
// of it each frame, on the renderer's thread, a big picture a band of rows at a time (one whole
// background at a phone's pixel ratio would be a frame of most of a second).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kRasterThreads = false;
#else
inline constexpr bool kRasterThreads = true;
#endif

class RasterCache {
  public:
    static constexpr float kUnitsPerWorldUnit = 100;  // SVG user units in one world unit
    using Key = std::pair<std::string, PixelSize>;

    // The largest SVG file a picture may be: the game's own are below 16 KiB, and one a
    // thousand times that would take seconds to parse and rasterize before the first frame.
    static constexpr std::uint64_t kLargestSvgBytes = caps::kPicture.bytes;

    // `renderer` may be null until attach(): until then work is only queued. The pictures are
    // the SVG files of `folder` in the data.
    RasterCache(SDL_Renderer* renderer, std::shared_ptr<const AssetSource> data,
                std::string folder = "assets/art");
    // Does not wait for a picture a worker is still rasterizing: the worker drops it when done.
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;
    void attach(SDL_Renderer* renderer) { renderer_ = renderer; }

    // The image's own size in world units; nothing when the file is missing or unreadable.
    std::optional<Vec2> naturalSize(const std::string& image);
    // The image at that pixel size, rasterized now on first use; null if it cannot be read.
    SDL_Texture* texture(const std::string& image, PixelSize size);
    // The image at that pixel size if it is ready; if not, and another size of it is, that one
    // stands in while the asked-for size is rasterized in the background. Rasterized now only
    // when there is nothing to stand in. `drawnFrom` tells which it is (a part of the picture
    // stands in only where `parts` allows it).
    // With `ask` false the asked-for size is not queued: another size stands in while the
    // size to draw is still being decided.
    SDL_Texture* textureOrStandIn(const std::string& image, PixelSize size, PixelSize* drawnFrom,
                                  bool parts, bool ask = true);
    bool has(const std::string& image, PixelSize size) const;
    // Whether some raster of the image is held, of any size.
    bool hasAnySize(const std::string& image) const;
    // Rasterizes every missing one of these at once, side by side on the machine's cores, and
    // makes their textures as they come; returns how many were made.
    int warm(const PictureList& wanted);
    // Queues these for the workers, behind what is queued already, for a scene still to come;
    // each becomes a texture on a later collect(). `urgent` ones go first and may take every
    // core (for a scene that is about to show), the others leave half of them free.
    void warmInBackground(const PictureList& wanted, bool urgent = false);
    // Queues bigger parts of pictures that parts will be cut out of once their size is
    // decided (a background under another, cut to what the upper one's holes show, which is
    // known once the upper one is made): each is rasterized at once, beside the upper one, and a
    // part asked for later whose `from` is one of them is cut out of its raster, or waits for
    // it while it is being made, instead of rasterizing it again. A base is held only until a
    // part has been cut out of it, or until evictUnused() finds it no longer kept.
    void warmBases(const PictureList& parts, bool urgent = false);
    // Makes textures of what the workers have finished, on the renderer's thread, for at most
    // `budgetMs` (at least one picture), so that a frame keeps its pace. Returns how many.
    // With `only`, just those of them (the rest wait for a later collect()).
    int collect(double budgetMs = 1e9, const std::set<Key>* only = nullptr);
    // Waits until every queued picture is rasterized and collected.
    void finishBackground();
    bool warmingInBackground() const;
    // Whether each of these is rasterized (a texture, or a surface waiting for collect()).
    bool rasterized(const PictureList& pictures) const;
    // While paused the workers start no new picture (the one each is making it finishes), and
    // what the render thread waits for it makes itself: for a frame that should have every
    // core to itself and the GL driver's threads, the window's first.
    void pauseWorkers(bool paused);
    // Held back, the workers that take work for later run at the lowest priority, on what the
    // other threads leave idle: before the window's first frame, beside the threads making the
    // window and drawing it. Only where the process may raise them again after (Android's
    // limit, CAP_SYS_NICE; else false, and nothing changes): a worker left at the lowest
    // priority would make next to nothing on a machine busy with other programs. True when the
    // workers are held or let go as asked.
    bool holdBackPatientWorkers(bool held);

    // Textures and the surfaces in flight (made or being made by the workers, not yet textures)
    // together stay within `bytes`: a worker starts a picture that would pass it only when no
    // surface is in flight, so every picture is made in the end, one at a time if need be. What
    // the thread that waits makes itself is counted but never held back (see pauseWorkers).
    // SIZE_MAX, as made: no bound.
    void holdAtMost(std::size_t bytes);
    // The bytes of the surfaces in flight: those the workers (or a wait) are making or have
    // made, the bases held for parts to be cut out of, and without threads the bands made.
    std::size_t surfacesInFlight() const;
    // Waits until no worker is making a picture and none may start one (paused, nothing queued
    // that it may take, or held at the bound): what the workers do on their own is done.
    void waitForIdleWorkers();

    // Counts frames, for evictUnused(); once a frame, before drawing.
    void nextFrame() { ++frame_; }
    // Destroys the textures that are not in `keep` and were not used in the last `idleFrames`
    // frames. Returns how many went.
    int evictUnused(const std::set<Key>& keep, long idleFrames);
    // Every texture goes and queued work is dropped; the SVG text stays.
    void clear();
    // The renderer's textures are gone, or with `remade` the renderer with them (the new one
    // takes its place): each raster held is made again at once from its picture (the cache keeps
    // no surfaces), on every core.
    void texturesLost(SDL_Renderer* remade = nullptr);
    // Queued work for later (a scene still to come) is dropped; what is asked for urgently stays.
    void dropLater();

    // Which parts of one of its textures are solid; null for a texture it did not make.
    const Opacity* opacity(SDL_Texture* texture) const;
    // The tile mask of the image at that size, once it has been rasterized at it; it is kept
    // after the texture goes (a few bytes per 16x16 tile), so what a picture hides is known
    // before it is made again.
    const Opacity* mask(const std::string& image, PixelSize size) const;

    // The rasters held, and letting go of one of them.
    std::vector<Key> keys() const;
    void drop(const Key& key);
    // Told the bytes of each new texture before it is made, so that room can be made for it
    // first (see SceneArt); null: no one is told.
    void onGrow(std::function<void(std::size_t)> grow) { grow_ = std::move(grow); }

    std::size_t size() const { return textures_.size(); }
    // Pixels held in textures, times 4: what the textures take in the driver's memory.
    std::size_t textureBytes() const;
    int rasterizations() const { return rasterizations_; }
    double rasterSeconds() const { return rasterSeconds_; }
    // What the workers' queue holds and whether they have seen it: the jobs waiting there, and
    // the workers that have not looked at it since the last job was queued (each looks whenever
    // it is woken or done with a job). For diagnostics (work queued that no one saw), and for a
    // test that must know every worker saw a job and left it.
    struct QueueSeen {
        std::size_t waiting = 0;
        unsigned notLooked = 0;
    };
    QueueSeen queueSeen() const;

  private:
    struct Job {
        std::string image;
        PixelSize size;
        std::shared_ptr<const std::string> svg;
        SDL_Surface* surface = nullptr;
        std::shared_ptr<const Opacity> opacity;
        double seconds = 0;
        unsigned long generation = 0;
        bool base = false;  // rasterized for parts to be cut out of it, not made a texture
        std::shared_ptr<SDL_Surface> from;  // the base a part is cut out of, while it is made
        int rowsMade = 0;  // without threads: the rows of `surface` made so far, band by band
        std::size_t counted = 0;  // the bytes of its surfaces counted in flight
    };
    struct Workers;  // the threads and what they share; outlives the cache while a job runs
    struct Entry {
        SDL_Texture* texture = nullptr;  // null: the picture cannot be read (kept, not retried)
        int w = 0, h = 0;
        long usedAt = 0;  // frame number
    };

    std::shared_ptr<const std::string> source(const std::string& image);
    void complain(const std::string& image, const std::string& why);
    // Queues the missing ones; `urgent` goes ahead of what is queued. Returns the keys queued
    // or already on their way.
    std::vector<Key> request(const PictureList& wanted, bool urgent, bool bases = false);
    // Waits until none of `keys` is still being made, making textures of each as it comes.
    void await(const std::vector<Key>& keys);
    static void make(Job& job);
    // Without threads: the next band of the job's rows, about `ms` long; true once it is whole.
    bool makeBand(Job& job, double ms);
    // Without threads: rasterizes the queue's first jobs, band by band, for about `budgetMs`.
    void rasterizeQueued(double budgetMs);
    // Makes textures of finished work for at most `budgetMs` (at least one).
    int uploadFinished(double budgetMs, const std::set<Key>* only = nullptr);
    SDL_Texture* upload(Job& job);
    Entry* find(const Key& key);
    // The textures' bytes changed: the workers' bound follows.
    void noteHeld();

    SDL_Renderer* renderer_;
    std::shared_ptr<const AssetSource> data_;
    std::string folder_;
    std::map<std::string, std::shared_ptr<const std::string>> sources_;  // image -> SVG text
    std::map<std::string, std::optional<Vec2>> natural_;
    std::map<Key, Entry> textures_;
    std::unordered_map<SDL_Texture*, std::shared_ptr<const Opacity>> solid_;
    std::map<Key, std::shared_ptr<const Opacity>> masks_;
    std::set<std::string> complained_;
    std::shared_ptr<Workers> workers_;
    std::function<void(std::size_t)> grow_;
    long frame_ = 0;
    int rasterizations_ = 0;
    double rasterSeconds_ = 0;
    double bandPixelMs_ = 0;  // what a pixel of a band took, lately (0: not measured yet)
};

}  // namespace tw::sdl
