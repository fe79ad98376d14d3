#pragma once
// SVG art rasterized at the pixel size it has on screen, kept per (image, pixel size). Reading
// an SVG costs about 5 ms for a 512 px image, so scenes warm this cache before they show (see
// prerasterize.hpp) and the window drops it only when its size changes.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/math.hpp"

namespace tw::sdl {

// A pixel size for a picture `px` pixels big on screen: rounded, at least 1, at most 4096.
struct PixelSize {
    int w = 1, h = 1;
    static PixelSize of(Vec2 px);
    friend auto operator<=>(const PixelSize&, const PixelSize&) = default;
};

// The scale a picture is rasterized at: its own, but never below 1. A picture scaled down (a door
// folding away, a button growing in from nothing) keeps the one raster of its full size and the
// GPU shrinks it, so an opening animation costs no rasterizing at all.
inline float rasterScale(float scale) {
    return std::max(1.0f, std::fabs(scale));
}

using PictureList = std::vector<std::pair<std::string, PixelSize>>;

// Whether this build can start threads; the browser build without -pthread cannot.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kRasterThreads = false;
#else
inline constexpr bool kRasterThreads = true;
#endif

class RasterCache {
  public:
    static constexpr float kUnitsPerWorldUnit = 100;  // SVG user units in one world unit

    RasterCache(SDL_Renderer* renderer, std::filesystem::path artDir);
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // The image's own size in world units; nothing when the file is missing or unreadable.
    std::optional<Vec2> naturalSize(const std::string& image);
    // The image at that pixel size, rasterized on first use; null if it cannot be read.
    SDL_Texture* texture(const std::string& image, PixelSize size);
    bool has(const std::string& image, PixelSize size) const;
    // Rasterizes every missing one of these at once, side by side on the machine's cores;
    // returns how many were made.
    int warm(const PictureList& wanted);
    // Starts rasterizing these on a worker thread, for a scene that is still to come; each
    // becomes a texture on a later collect(). A warm-up still running is finished first.
    // Where there are no threads (the browser build), the pictures wait in a queue instead and
    // collect() rasterizes a few milliseconds' worth of them each frame.
    void warmInBackground(const PictureList& wanted);
    // Makes textures of what the worker has finished; once a frame, on the renderer's thread.
    void collect();
    bool warmingInBackground() const { return worker_.joinable() || !queued_.empty(); }
    // Waits for a warm-up still running and collects what it made.
    void finishBackground();
    // The window changed size: every texture goes, the SVG text stays.
    void clear();

    std::size_t size() const { return textures_.size(); }
    int rasterizations() const { return rasterizations_; }
    double rasterSeconds() const { return rasterSeconds_; }

  private:
    const std::string* source(const std::string& image);
    struct Job {
        std::string image;
        PixelSize size;
        const std::string* svg = nullptr;
        SDL_Surface* surface = nullptr;
        double seconds = 0;
    };
    std::vector<Job> jobsFor(const PictureList& wanted);
    SDL_Texture* upload(const std::string& image, PixelSize size, SDL_Surface* surface,
                        double seconds);
    static double secondsSince(unsigned long long begin);
    void complain(const std::string& image, const std::string& why);

    SDL_Renderer* renderer_;
    std::filesystem::path artDir_;
    std::map<std::string, std::string> sources_;  // image -> SVG text
    std::map<std::string, std::optional<Vec2>> natural_;
    std::map<std::tuple<std::string, int, int>, SDL_Texture*> textures_;
    std::set<std::string> complained_;
    std::thread worker_;
    std::vector<Job> queued_;  // without threads: still to rasterize, a few each frame
    std::mutex doneMutex_;
    std::vector<Job> done_;  // finished by the worker, waiting for collect()
    int rasterizations_ = 0;
    double rasterSeconds_ = 0;
};

}  // namespace tw::sdl
