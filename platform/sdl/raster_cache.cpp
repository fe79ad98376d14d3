/*
 * Makes textures from SVG files in two steps: rasterize() turns the text into a surface, on any
 * thread, and upload() turns the surface into a texture on the renderer's thread. texture() does
 * both at once, warm() spreads the first step over several threads and waits, and
 * warmInBackground() leaves it to one worker or, without threads, to a queue. Background results
 * appear only through collect(). The maps belong to the calling thread; the worker shares done_
 * with it, under a mutex, and reads SVG text through pointers into sources_.
 */
#include "platform/sdl/raster_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/sdl/svg_size.hpp"

namespace tw::sdl {

PixelSize PixelSize::of(Vec2 px) {
    auto side = [](float v) {
        // Negated so that NaN also gives 1. The cap comes before the rounding, so a huge value
        // cannot overflow the int: 5000 gives 4096, 299.6 gives 300.
        if (!(v > 1)) return 1;
        return static_cast<int>(std::lround(std::min(v, 4096.0f)));
    };
    return {side(px.x), side(px.y)};
}

RasterCache::RasterCache(SDL_Renderer* renderer, std::filesystem::path artDir)
    : renderer_(renderer), artDir_(std::move(artDir)) {}

RasterCache::~RasterCache() {
    // Destroying a thread that has not been joined ends the program, and the worker still writes
    // to done_.
    finishBackground();
    clear();
}

void RasterCache::clear() {
    // Pictures still being made become textures first and are then destroyed with the rest;
    // otherwise they would turn up after the clearing.
    finishBackground();
    for (auto& [key, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
    textures_.clear();
}

void RasterCache::complain(const std::string& image, const std::string& why) {
    // One message per image, however many sizes or reasons follow.
    if (complained_.insert(image).second) std::cerr << "art/" << image << ": " << why << "\n";
}

// Reads each file once, a failure being remembered as empty text. Jobs keep the returned pointer
// while other images are added, which works because a std::map does not move its entries; erasing
// or changing one while a job is waiting would leave that job with a bad pointer.
const std::string* RasterCache::source(const std::string& image) {
    auto it = sources_.find(image);
    if (it == sources_.end()) {
        std::ifstream in(artDir_ / image, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        it = sources_.emplace(image, text.str()).first;
        if (!in) complain(image, "cannot be read");
    }
    return it->second.empty() ? nullptr : &it->second;
}

std::optional<Vec2> RasterCache::naturalSize(const std::string& image) {
    auto it = natural_.find(image);
    if (it != natural_.end()) return it->second;
    std::optional<Vec2> size;
    if (const std::string* svg = source(image)) {
        // An SVG declared 250 units wide is 2.5 world units wide.
        if (auto units = svgDeclaredSize(*svg))
            size = Vec2{units->x / kUnitsPerWorldUnit, units->y / kUnitsPerWorldUnit};
        else
            complain(image, "declares no width and height");
    }
    // A missing size is stored too, so the file is not parsed again.
    natural_.emplace(image, size);
    return size;
}

bool RasterCache::has(const std::string& image, PixelSize size) const {
    return textures_.count({image, size.w, size.h}) != 0;
}

namespace {

// Reads the SVG at exactly that pixel size. Touches nothing shared, so pictures can be
// rasterized side by side on worker threads.
SDL_Surface* rasterize(const std::string& svg, PixelSize size) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, size.w, size.h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface || (surface->w <= size.w && surface->h <= size.h)) return surface;
    // SDL_image rounds the surface size up, so 100 units asked at 60 px can come back 61 px
    // wide with an empty last column: keep exactly the asked-for pixels.
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(
        0, std::min(surface->w, size.w), std::min(surface->h, size.h),
        surface->format->BitsPerPixel, surface->format->format);
    if (exact) {
        // Plain copying keeps each pixel's alpha and colour; blending would mix half-clear edges
        // with the empty target.
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface, nullptr, exact, nullptr);
    }
    SDL_FreeSurface(surface);
    return exact;
}

}  // namespace

// Takes over the surface and frees it, whether or not the texture can be made. The key must not be
// in textures_ yet: emplace would keep the old entry, and the new texture would have no owner.
// That is why the callers check first.
SDL_Texture* RasterCache::upload(const std::string& image, PixelSize size, SDL_Surface* surface,
                                 double seconds) {
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // smooth when turned or scaled
    } else {
        complain(image, std::string("cannot be rasterized: ") + SDL_GetError());
    }
    ++rasterizations_;
    rasterSeconds_ += seconds;
    textures_.emplace(std::make_tuple(image, size.w, size.h), texture);  // a failure is kept too
    return texture;
}

SDL_Texture* RasterCache::texture(const std::string& image, PixelSize size) {
    const auto key = std::make_tuple(image, size.w, size.h);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    const std::string* svg = source(image);
    if (!svg) {
        // The null entry makes later calls return at once.
        textures_.emplace(key, nullptr);
        return nullptr;
    }
    const Uint64 begin = SDL_GetPerformanceCounter();
    SDL_Surface* surface = rasterize(*svg, size);
    return upload(image, size, surface, secondsSince(begin));
}

// Drops what is cached or listed twice and looks up the SVG text here, on the calling thread,
// since source() changes sources_.
std::vector<RasterCache::Job> RasterCache::jobsFor(const PictureList& wanted) {
    std::vector<Job> jobs;
    std::set<std::tuple<std::string, int, int>> queued;
    for (const auto& [image, size] : wanted) {
        if (has(image, size) || !queued.insert({image, size.w, size.h}).second) continue;
        if (const std::string* svg = source(image))
            jobs.push_back({image, size, svg});
        else
            textures_.emplace(std::make_tuple(image, size.w, size.h), nullptr);
    }
    // The big pictures first, so the cores finish together.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return static_cast<long>(a.size.w) * a.size.h > static_cast<long>(b.size.w) * b.size.h;
    });
    return jobs;
}

int RasterCache::warm(const PictureList& wanted) {
    finishBackground();  // what the worker has begun is not done twice
    std::vector<Job> jobs = jobsFor(wanted);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic counter gives every index to one thread only, so no two write the same job
        // and the list itself needs no lock.
        for (std::size_t i; (i = next++) < jobs.size();) {
            const Uint64 begin = SDL_GetPerformanceCounter();
            jobs[i].surface = rasterize(*jobs[i].svg, jobs[i].size);
            jobs[i].seconds = secondsSince(begin);
        }
    };
    // hardware_concurrency() may return 0 when the number is unknown, hence the minimum of 1.
    const unsigned cores = kRasterThreads ? std::max(1u, std::thread::hardware_concurrency()) : 1;
    const auto helpers = std::min<std::size_t>(cores, jobs.size());
    std::vector<std::thread> threads;
    // Counting starts at 1 because this thread works as well: with 8 cores and 3 jobs, two threads
    // are started.
    for (std::size_t i = 1; i < helpers; ++i) threads.emplace_back(work);
    work();
    // The surfaces may be read only after every thread has ended.
    for (std::thread& t : threads) t.join();
    // Textures are made here, on the thread that owns the renderer.
    for (Job& j : jobs) upload(j.image, j.size, j.surface, j.seconds);
    return static_cast<int>(jobs.size());
}

void RasterCache::warmInBackground(const PictureList& wanted) {
    // Needed before worker_ is assigned, as assigning over a running thread ends the program. It
    // also drops what is left of an earlier queue, so the new list replaces it.
    finishBackground();
    std::vector<Job> jobs = jobsFor(wanted);
    if (jobs.empty()) return;
    if constexpr (!kRasterThreads) {
        // Smallest first from the back of the queue: the frame budget fits more of them.
        queued_ = std::move(jobs);
        return;
    }
    worker_ = std::thread([this, jobs = std::move(jobs)]() mutable {
        for (Job& j : jobs) {
            const Uint64 begin = SDL_GetPerformanceCounter();
            j.surface = rasterize(*j.svg, j.size);
            j.seconds = secondsSince(begin);
            // Taken after the rasterizing and held only for the push, so collect() hardly ever
            // waits for the worker.
            const std::lock_guard lock(doneMutex_);
            done_.push_back(std::move(j));
        }
    });
}

void RasterCache::collect() {
    // Without a worker, a few milliseconds of the queue each frame (at least one picture).
    constexpr double kFrameBudget = 0.004;
    // The time is checked before each picture, not during it: at 1.5 ms each, three are made and
    // the loop ends at 4.5 ms. Pictures already cached cost nothing.
    for (double spent = 0; !queued_.empty() && spent < kFrameBudget;) {
        Job j = std::move(queued_.back());
        queued_.pop_back();
        if (has(j.image, j.size)) continue;
        const Uint64 begin = SDL_GetPerformanceCounter();
        SDL_Surface* surface = rasterize(*j.svg, j.size);
        const double seconds = secondsSince(begin);
        upload(j.image, j.size, surface, seconds);
        spent += seconds;
    }
    std::vector<Job> ready;
    {
        const std::lock_guard lock(doneMutex_);
        // Swapping the list out keeps the lock short; the slower uploads run without it.
        ready.swap(done_);
    }
    for (Job& j : ready) {
        if (has(j.image, j.size)) {  // made in the meantime, in the foreground
            // upload() would have freed the surface, but it is skipped here.
            SDL_FreeSurface(j.surface);
            continue;
        }
        upload(j.image, j.size, j.surface, j.seconds);
    }
}

void RasterCache::finishBackground() {
    if (worker_.joinable()) worker_.join();
    queued_.clear();  // a warm() that follows makes what it needs of them at once
    // The worker has ended and the queue is empty, so this only uploads finished surfaces, without
    // rasterizing more.
    collect();
}

double RasterCache::secondsSince(unsigned long long begin) {
    return static_cast<double>(SDL_GetPerformanceCounter() - begin) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace tw::sdl
