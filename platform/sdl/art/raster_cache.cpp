#include "platform/sdl/art/raster_cache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <ostream>
#include <thread>

#include <tw/log.hpp>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <string>
#endif

#include "platform/sdl/art/opacity.hpp"
#include "platform/sdl/art/prerasterize.hpp"
#include "platform/sdl/art/svg_size.hpp"

namespace tw::sdl {

PixelSize PixelSize::of(Vec2 px) {
    auto side = [](float v) {
        if (!(v > 1)) return 1;
        return static_cast<int>(std::lround(std::min(v, 4096.0f)));
    };
    return {side(px.x), side(px.y)};
}

namespace {

// The `size.w` x `size.h` pixels of `all` from (skipX, skipY) on, as far as it reaches.
SDL_Surface* cutOut(SDL_Surface* all, int skipX, int skipY, PixelSize size) {
    SDL_Surface* cut =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, std::min(all->w - skipX, size.w)),
                                       std::max(1, std::min(all->h - skipY, size.h)),
                                       all->format->BitsPerPixel, all->format->format);
    if (cut) {
        SDL_SetSurfaceBlendMode(all, SDL_BLENDMODE_NONE);
        SDL_Rect from{skipX, skipY, cut->w, cut->h};
        SDL_BlitSurface(all, &from, cut, nullptr);
    }
    return cut;
}

// Reads the SVG at exactly that pixel size. Touches nothing shared, so pictures can be
// rasterized side by side on worker threads.
SDL_Surface* rasterize(const std::string& whole, PixelSize size) {
    std::string part;
    int skipX = 0, skipY = 0;  // where the part lies in the bigger one it is cut out of
    if (size.cropped()) {
        // Only the part: the same picture with its root's viewBox cut down to it.
        const bool within = size.fromW > 0 && size.fromX <= size.cropX &&
                            size.fromY <= size.cropY &&
                            size.cropX + size.cropW <= size.fromX + size.fromW &&
                            size.cropY + size.cropH <= size.fromY + size.fromH;
        PixelSize made = size;
        if (within) {
            made.cropX = size.fromX;
            made.cropY = size.fromY;
            made.cropW = size.fromW;
            made.cropH = size.fromH;
            skipX = size.cropX - size.fromX;
            skipY = size.cropY - size.fromY;
        }
        part = svgPart(whole, made.w, made.h, made.cropX, made.cropY, made.cropW, made.cropH);
        if (part.empty()) return nullptr;
        made = {made.cropW, made.cropH};
        size = {size.cropW, size.cropH};
        if (within) {
            SDL_Surface* all = rasterize(part, made);
            if (!all) return nullptr;
            SDL_Surface* cut = cutOut(all, skipX, skipY, size);
            SDL_FreeSurface(all);
            return cut;
        }
    }
    const std::string& svg = part.empty() ? whole : part;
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
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface, nullptr, exact, nullptr);
    }
    SDL_FreeSurface(surface);
    return exact;
}

// The standard clock, not SDL's: workers start before SDL is initialised.
using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point begin) {
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The cores this process may run on: fewer than the machine has when it is pinned to some
// (taskset, a container's cpuset), and then one worker per core of the machine would only
// crowd out the render thread.
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// The workers that take work for later run at a lower priority than the frame being drawn (on
// Linux a thread has a priority of its own; a thread may lower its own, not raise it again).
constexpr int kPatientNice = 5;

#ifdef __linux__
// Held back (see holdBackPatientWorkers): only what every other thread leaves idle.
constexpr int kHeldBackNice = 19;

long threadId() {
    return syscall(SYS_gettid);
}

// Whether this process may raise a thread's priority from kHeldBackNice to kPatientNice again:
// its nice limit allows it (Android gives apps 40), or it may set any (CAP_SYS_NICE).
bool mayRaisePriority() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) == 0 &&
        limit.rlim_cur >= static_cast<rlim_t>(20 - kPatientNice))  // RLIM_INFINITY too
        return true;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) != 0) continue;
        const unsigned long long caps = std::stoull(line.substr(7), nullptr, 16);
        constexpr int kCapSysNice = 23;
        return (caps >> kCapSysNice & 1) != 0;
    }
    return false;
}
#endif

}  // namespace

// Rasterizes the job's picture and finds its solid parts, on whichever thread takes it.
// A part to be cut out of a bigger part that is made already (`from`) is only cut out of it:
// the same pixels as rasterizing the bigger part again. A base is only rasterized.
void RasterCache::make(Job& job) {
    const auto begin = Clock::now();
    if (job.surface) SDL_FreeSurface(job.surface);  // bands of it made before: made whole now
    job.rowsMade = 0;
    if (job.from)
        job.surface = cutOut(job.from.get(), job.size.cropX - job.size.fromX,
                             job.size.cropY - job.size.fromY, {job.size.cropW, job.size.cropH});
    else
        job.surface = rasterize(*job.svg, job.size);
    if (job.surface && !job.base)
        job.opacity = std::make_shared<const Opacity>(opacityOf(job.surface));
    job.seconds += secondsSince(begin);
}

// The worker threads and the queue they share with the cache. Each thread holds this too, so a
// thread still rasterizing when the cache goes finds it alive, drops its picture and ends; the
// cache waits for that (one picture at most), so that no worker outlives it: a game that stops
// at once (no display) would otherwise exit under a worker still using the statics a picture
// is made with.
struct RasterCache::Workers {
    struct Queued {
        Job job;
        bool urgent = false;
    };
    std::mutex mutex;
    std::condition_variable work, done;
    std::deque<Queued> queue;  // urgent jobs first
    std::vector<Job> finished;
    std::map<Key, unsigned long> pending;  // queued, being made or finished -> generation
    // Surfaces in flight (see holdAtMost): their bytes, the textures' bytes and the bound on the
    // two together. Each job counts what its surfaces take from the moment it is made until its
    // surface is a texture or freed; a base counts its raster while it is held.
    std::size_t inFlight = 0, held = 0, bound = SIZE_MAX;
    unsigned busy = 0;      // workers making a job
    unsigned patients = 0;  // workers that take work for later
    std::condition_variable idle;
    // A part rasterized only for parts to be cut out of it (see warmBases). It is queued, in
    // the hands of one thread, or made; parts taken while it is being made wait in `cuts` and
    // are cut by the thread that made it. It goes once a part has been cut out of it.
    struct Base {
        enum class State { queued, making, made } state = State::queued;
        std::shared_ptr<SDL_Surface> surface;
        unsigned long generation = 0;
        double seconds = 0;
        std::vector<Job> cuts;
        std::size_t counted = 0;  // the bytes of its raster, once made, counted in flight
    };
    std::map<Key, Base> bases;
    unsigned long generation = 0;
    bool stop = false;
    bool paused = false;  // no new work is taken (see pauseWorkers)
    int patientNice = kPatientNice;
    std::vector<long> patientThreads;  // their thread ids, to set their priority
    unsigned running = 0;              // threads not yet ended
    std::condition_variable ended;
    // Jobs queued so far, and how many had been when each worker last looked at the queue.
    unsigned long queuedJobs = 0;
    std::vector<unsigned long> seenJobs;

    static std::size_t bytesOf(const PixelSize& s) {
        const int w = s.cropped() ? s.cropW : s.w, h = s.cropped() ? s.cropH : s.h;
        return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    }
    static std::size_t bytesOf(const SDL_Surface* surface) {
        return surface
                   ? static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4
                   : 0;
    }
    // What a job's surfaces take while it is made: a part of a bigger part that is not made
    // already is cut out of that part rasterized whole, and both are there for a moment.
    static std::size_t madeBytes(const Job& job) {
        const PixelSize& s = job.size;
        const std::size_t from =
            !job.base && s.fromW > 0
                ? static_cast<std::size_t>(s.fromW) * static_cast<std::size_t>(s.fromH) * 4
                : 0;
        return bytesOf(s) + from;
    }
    // The bytes counted for a job or a base become `bytes`; fewer may let a worker start.
    void count(std::size_t& counted, std::size_t bytes) {
        inFlight = inFlight - counted + bytes;
        const bool fewer = bytes < counted;
        counted = bytes;
        if (fewer) work.notify_all();
    }
    // Whether a worker may start this job now: nothing is in flight but bases held (so that the
    // biggest picture is made too), or it fits beside what is, under the bound.
    bool fits(const Job& job) const {
        // Bases held wait for their parts, which may wait for other pictures (the one over
        // them), so only the rest is what `nothing in flight` asks: else they hold it for good.
        std::size_t waiting = 0;
        for (const auto& [key, base] : bases) waiting += base.counted;
        if (inFlight == waiting) return true;
        // A part of a base held or being made takes nothing beside it: cut out of its raster,
        // which goes then (counted as held, the base would keep its own cut from being made).
        if (!job.base && job.size.fromW > 0) {
            auto it = bases.find(baseOf(job));
            if (it != bases.end() && it->second.generation == job.generation &&
                it->second.state != Base::State::queued)
                return true;
        }
        const std::size_t room = bound > held ? bound - held : 0;
        return inFlight <= room && madeBytes(job) <= room - inFlight;
    }
    bool mayTake(bool patient) const {
        return !paused && !queue.empty() && (queue.front().urgent || patient) &&
               fits(queue.front().job);
    }

    // Every worker takes urgent work; only the `patient` ones take work for later.
    struct Start {
        std::shared_ptr<Workers> workers;
        bool patient;
        unsigned index;  // in seenJobs
    };
    static int run(void* start) {
        const std::unique_ptr<Start> s(static_cast<Start*>(start));
        Workers& w = *s->workers;
        std::unique_lock lock(w.mutex);
#ifdef __linux__
        if (s->patient) {
            w.patientThreads.push_back(threadId());
            setpriority(PRIO_PROCESS, 0, w.patientNice);
        }
#endif
        w.serve(lock, s->patient, s->index);
        --w.running;
        w.ended.notify_all();
        return 0;
    }

    void serve(std::unique_lock<std::mutex>& lock, bool patient, unsigned index) {
        Workers& w = *this;
        for (;;) {
            w.work.wait(lock, [&] {
                w.seenJobs[index] = w.queuedJobs;
                return w.stop || w.mayTake(patient);
            });
            if (w.stop) return;
            Queued next = std::move(w.queue.front());
            w.queue.pop_front();
            ++w.busy;
            process(lock, std::move(next.job));
            --w.busy;
            w.idle.notify_all();
            if (w.stop) return;
        }
    }

    static Key baseOf(const Job& job) {
        const PixelSize& s = job.size;
        PixelSize base{s.w, s.h, s.fromX, s.fromY, s.fromW, s.fromH};
        return {job.image, base};
    }

    // Makes a job taken off the queue on this thread, `lock` held on entry and exit and let go
    // while rasterizing. A part of a base that is made is cut out of it; one whose base is still
    // queued makes the base first; one whose base another thread is making waits for it there
    // (that thread cuts it), so the bigger part is rasterized once, whichever comes first.
    void process(std::unique_lock<std::mutex>& lock, Job job) {
        if (job.base) {
            makeBase(lock, std::move(job));
            return;
        }
        if (job.size.fromW > 0) {
            const Key key = baseOf(job);
            auto it = bases.find(key);
            if (it != bases.end() && it->second.generation == job.generation) {
                Base& base = it->second;
                switch (base.state) {
                    case Base::State::making:
                        base.cuts.push_back(std::move(job));
                        return;
                    case Base::State::made:
                        // Its raster, and the bytes counted for it, go with the part.
                        job.from = std::move(base.surface);
                        job.seconds = base.seconds;
                        job.counted += std::exchange(base.counted, 0);
                        bases.erase(it);
                        break;
                    case Base::State::queued: {
                        auto queued =
                            std::find_if(queue.begin(), queue.end(), [&](const Queued& q) {
                                return q.job.base && Key{q.job.image, q.job.size} == key;
                            });
                        if (queued == queue.end()) break;  // not to be found: made whole below
                        Job bigger = std::move(queued->job);
                        queue.erase(queued);
                        base.cuts.push_back(std::move(job));
                        makeBase(lock, std::move(bigger));
                        return;
                    }
                }
            }
        }
        count(job.counted, job.from ? bytesOf(job.from.get()) + bytesOf(job.size) : madeBytes(job));
        lock.unlock();
        make(job);
        job.from.reset();
        lock.lock();
        count(job.counted, bytesOf(job.surface));
        finish(std::move(job));
    }

    void makeBase(std::unique_lock<std::mutex>& lock, Job job) {
        const Key key{job.image, job.size};
        if (auto it = bases.find(key); it != bases.end()) it->second.state = Base::State::making;
        count(job.counted, bytesOf(job.size));
        lock.unlock();
        make(job);
        lock.lock();
        baseMade(lock, std::move(job));
    }

    // A base's raster is made (whole, or band by band without threads): the parts waiting for
    // it are cut out of it, or it is held for those to come.
    void baseMade(std::unique_lock<std::mutex>& lock, Job job) {
        const Key key{job.image, job.size};
        std::shared_ptr<SDL_Surface> surface(job.surface, SDL_FreeSurface);
        job.surface = nullptr;
        auto it = bases.find(key);
        if (it == bases.end() || it->second.generation != job.generation ||
            job.generation != generation) {  // cleared before or while it was being made
            if (it != bases.end() && it->second.generation == job.generation) bases.erase(it);
            surface.reset();
            count(job.counted, 0);
            return;
        }
        Base& base = it->second;
        std::vector<Job> cuts = std::move(base.cuts);
        if (cuts.empty() || stop) {
            base.state = Base::State::made;
            base.surface = std::move(surface);
            base.seconds = job.seconds;
            base.counted = std::exchange(job.counted, 0);
            return;
        }
        bases.erase(it);
        for (Job& cut : cuts) count(cut.counted, bytesOf(cut.size));
        lock.unlock();
        for (Job& cut : cuts) {
            cut.from = surface;
            if (cut.from) make(cut);
            cut.from.reset();
        }
        if (!cuts.empty()) cuts.front().seconds += job.seconds;
        surface.reset();  // consumed by its cuts
        lock.lock();
        count(job.counted, 0);
        for (Job& cut : cuts) {
            count(cut.counted, bytesOf(cut.surface));
            finish(std::move(cut));
        }
    }

    // A job made: ready for collect(), or dropped when the cache is going.
    void finish(Job job) {
        if (stop) {
            SDL_FreeSurface(job.surface);
            count(job.counted, 0);
            return;
        }
        finished.push_back(std::move(job));
        done.notify_all();
    }
};

RasterCache::RasterCache(SDL_Renderer* renderer, std::shared_ptr<const AssetSource> data,
                         std::string folder)
    : renderer_(renderer),
      data_(std::move(data)),
      folder_(std::move(folder)),
      workers_(std::make_shared<Workers>()) {
    // SDL finds out what the processor can do on first use, unguarded: a worker making its first
    // surface while SDL_Init's audio asks too could make the audio see a half-written answer
    // (no SSE2), choose no sample converter at all, and fail to load every sound ("No
    // conversion from source format to float available"). Asked here, before any worker
    // starts, the answer is whole for everyone.
    SDL_HasSSE2();
    const unsigned cores = usableCores();
    // Work for a scene still to come leaves cores to the frame being drawn (and the GL
    // driver's own threads); a scene that is waited for gets them all.
    const unsigned patient = std::max(1u, cores / 2);
    if constexpr (kRasterThreads) {
        workers_->running = cores;
        workers_->seenJobs.assign(cores, 0);
        for (unsigned i = 0; i < cores; ++i) {
            // SDL's threads: a worker calls SDL, and on Android SDL attaches the threads it makes
            // to the Java VM (and detaches them when they end), as it asks of every such thread.
            auto* start = new Workers::Start{workers_, i < patient, i};
            if (SDL_Thread* t = SDL_CreateThread(Workers::run, "tw-raster", start)) {
                SDL_DetachThread(t);
                if (i < patient) {
                    const std::lock_guard lock(workers_->mutex);
                    ++workers_->patients;
                }
                continue;
            }
            delete start;  // one worker fewer; what is waited for the render thread makes
            const std::lock_guard lock(workers_->mutex);
            --workers_->running;
            workers_->seenJobs[i] = ~0UL;  // none to look
        }
    }
}

RasterCache::~RasterCache() {
    {
        const std::lock_guard lock(workers_->mutex);
        workers_->stop = true;
        workers_->queue.clear();
        for (Job& j : workers_->finished) SDL_FreeSurface(j.surface);
        workers_->finished.clear();
        workers_->bases.clear();
    }
    workers_->work.notify_all();
    {
        std::unique_lock lock(workers_->mutex);
        workers_->ended.wait(lock, [this] { return workers_->running == 0; });
    }
    for (auto& [key, e] : textures_) {
        if (e.texture) SDL_DestroyTexture(e.texture);
    }
}

void RasterCache::clear() {
    {
        const std::lock_guard lock(workers_->mutex);
        ++workers_->generation;  // what the workers are making now is dropped when it comes
        for (Workers::Queued& q : workers_->queue) {
            if (!q.job.base) workers_->pending.erase({q.job.image, q.job.size});
            SDL_FreeSurface(q.job.surface);  // without threads: the bands made of it
            workers_->count(q.job.counted, 0);
        }
        workers_->queue.clear();
        // What is made and not yet a texture goes now, not at the next collect().
        for (Job& j : workers_->finished) {
            auto on = workers_->pending.find({j.image, j.size});
            if (on != workers_->pending.end() && on->second == j.generation)
                workers_->pending.erase(on);
            SDL_FreeSurface(j.surface);
            workers_->count(j.counted, 0);
        }
        workers_->finished.clear();
        // Parts waiting for a base are dropped with it; a base being made is thrown away when
        // its maker finds it of an older generation.
        for (auto& [key, base] : workers_->bases)
            for (const Job& cut : base.cuts) workers_->pending.erase({cut.image, cut.size});
        std::erase_if(workers_->bases, [&](auto& b) {
            if (b.second.state == Workers::Base::State::making) return false;
            std::size_t counted = b.second.counted;  // the map hands out const elements
            workers_->count(counted, 0);
            return true;
        });
        for (auto& [key, base] : workers_->bases) base.cuts.clear();
    }
    for (auto& [key, e] : textures_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    textures_.clear();
    solid_.clear();
    noteHeld();
}

void RasterCache::texturesLost(SDL_Renderer* remade) {
    PictureList held;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.texture) {  // a picture that cannot be read stays so
            ++it;
            continue;
        }
        held.push_back(it->first);
        if (!remade) SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
    }
    solid_.clear();
    if (remade) renderer_ = remade;
    noteHeld();
    warm(held);
}

void RasterCache::dropLater() {
    const std::lock_guard lock(workers_->mutex);
    std::erase_if(workers_->queue, [&](Workers::Queued& q) {
        if (q.urgent) return false;
        workers_->pending.erase({q.job.image, q.job.size});
        SDL_FreeSurface(q.job.surface);  // without threads: the bands made of it
        workers_->count(q.job.counted, 0);
        return true;
    });
}

void RasterCache::holdAtMost(std::size_t bytes) {
    {
        const std::lock_guard lock(workers_->mutex);
        if (workers_->bound == bytes) return;
        workers_->bound = bytes;
    }
    workers_->work.notify_all();
}

std::size_t RasterCache::surfacesInFlight() const {
    const std::lock_guard lock(workers_->mutex);
    return workers_->inFlight;
}

void RasterCache::waitForIdleWorkers() {
    std::unique_lock lock(workers_->mutex);
    Workers& w = *workers_;
    w.idle.wait(lock,
                [&] { return w.busy == 0 && (w.running == 0 || !w.mayTake(w.patients > 0)); });
}

void RasterCache::noteHeld() {
    const std::size_t bytes = textureBytes();
    {
        const std::lock_guard lock(workers_->mutex);
        if (bytes == workers_->held) return;
        workers_->held = bytes;
    }
    workers_->work.notify_all();
}

void RasterCache::complain(const std::string& image, const std::string& why) {
    if (complained_.insert(image).second)
        diagnostics() << data_->name(joinPath(folder_, image)) << ": " << why << "\n";
}

namespace {

// What makes the text of a picture no picture, or "" for a usable one. A cut-off file is
// caught by its missing end tag (the rasterizer would draw what it got, or nothing, silently).
std::string svgProblem(const std::string& text) {
    if (text.empty()) return "is empty";
    if (text.find("<svg") == std::string::npos) return "is no SVG picture (no <svg> element)";
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos || end < 5 || text.compare(end - 5, 6, "</svg>") != 0)
        return "is cut off (it does not end with </svg>)";
    return {};
}

}  // namespace

std::shared_ptr<const std::string> RasterCache::source(const std::string& image) {
    auto it = sources_.find(image);
    if (it != sources_.end()) return it->second;
    std::shared_ptr<const std::string> svg;
    const std::string path = joinPath(folder_, image);
    try {
        if (const AssetEntry e = data_->stat(path);
            e.kind == EntryKind::file && e.size > kLargestSvgBytes) {
            complain(image, "is " + std::to_string(e.size) + " bytes, more than the " +
                                std::to_string(kLargestSvgBytes) + " a picture may be");
        } else {
            std::string text = data_->read(path);
            if (const std::string problem = svgProblem(text); !problem.empty())
                complain(image, problem);
            else
                svg = std::make_shared<const std::string>(std::move(text));
        }
    } catch (const AssetError& e) {
        if (complained_.insert(image).second) diagnostics() << e.what() << "\n";
    }
    return sources_.emplace(image, std::move(svg)).first->second;
}

std::optional<Vec2> RasterCache::naturalSize(const std::string& image) {
    auto it = natural_.find(image);
    if (it != natural_.end()) return it->second;
    std::optional<Vec2> size;
    if (const auto svg = source(image)) {
        if (auto units = svgDeclaredSize(*svg))
            size = Vec2{units->x / kUnitsPerWorldUnit, units->y / kUnitsPerWorldUnit};
        else
            complain(image, "declares no width and height");
    }
    natural_.emplace(image, size);
    return size;
}

bool RasterCache::has(const std::string& image, PixelSize size) const {
    return textures_.count({image, size}) != 0;
}

bool RasterCache::hasAnySize(const std::string& image) const {
    auto it = textures_.lower_bound({image, PixelSize{0, 0}});
    for (; it != textures_.end() && it->first.first == image; ++it)
        if (it->second.texture) return true;
    return false;
}

const Opacity* RasterCache::mask(const std::string& image, PixelSize size) const {
    auto it = masks_.find({image, size});
    return it == masks_.end() ? nullptr : it->second.get();
}

std::vector<RasterCache::Key> RasterCache::keys() const {
    std::vector<Key> all;
    for (const auto& [key, e] : textures_)
        if (e.texture) all.push_back(key);
    return all;
}

void RasterCache::drop(const Key& key) {
    auto it = textures_.find(key);
    if (it == textures_.end() || !it->second.texture) return;
    solid_.erase(it->second.texture);
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
    noteHeld();
}

RasterCache::Entry* RasterCache::find(const Key& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    it->second.usedAt = frame_;
    return &it->second;
}

const Opacity* RasterCache::opacity(SDL_Texture* texture) const {
    auto it = solid_.find(texture);
    return it == solid_.end() ? nullptr : it->second.get();
}

std::size_t RasterCache::textureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, e] : textures_)
        if (e.texture) bytes += static_cast<std::size_t>(e.w) * static_cast<std::size_t>(e.h) * 4;
    return bytes;
}

std::vector<RasterCache::Key> RasterCache::request(const PictureList& wanted, bool urgent,
                                                   bool bases) {
    std::vector<Key> keys;
    std::vector<Workers::Queued> fresh;
    {
        const std::lock_guard lock(workers_->mutex);
        for (const auto& picture : wanted) {
            const std::string& image = picture.first;
            const PixelSize size = picture.second;
            Key key{image, size};
            if (textures_.count(key)) continue;
            bool coming = false;
            if (bases) {
                auto on = workers_->bases.find(key);
                coming =
                    on != workers_->bases.end() && on->second.generation == workers_->generation;
            } else {
                auto on = workers_->pending.find(key);
                coming = on != workers_->pending.end() && on->second == workers_->generation;
            }
            if (coming) {
                keys.push_back(key);
                if (!urgent) continue;
                // Already queued behind others: it moves to the front.
                auto queued = std::find_if(
                    workers_->queue.begin(), workers_->queue.end(), [&](const auto& q) {
                        return q.job.base == bases && q.job.image == image && q.job.size == size;
                    });
                if (queued != workers_->queue.end() && !queued->urgent) {
                    Workers::Queued q = std::move(*queued);
                    workers_->queue.erase(queued);
                    q.urgent = true;
                    fresh.push_back(std::move(q));
                }
                continue;
            }
            Job job;
            job.image = image;
            job.size = size;
            job.generation = workers_->generation;
            job.base = bases;
            fresh.push_back({std::move(job), urgent});
            keys.push_back(key);
        }
    }
    // Reading the files happens outside the lock; an unreadable picture is recorded as such.
    std::erase_if(fresh, [&](Workers::Queued& q) {
        if (q.job.svg) return false;
        q.job.svg = source(q.job.image);
        if (q.job.svg) return false;
        if (!q.job.base) textures_.emplace(Key{q.job.image, q.job.size}, Entry{});
        std::erase(keys, Key{q.job.image, q.job.size});
        return true;
    });
    if (fresh.empty()) return keys;
    {
        const std::lock_guard lock(workers_->mutex);
        // The big pictures first, so the cores finish together.
        std::stable_sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) {
            return static_cast<long>(a.job.size.w) * a.job.size.h >
                   static_cast<long>(b.job.size.w) * b.job.size.h;
        });
        auto front = workers_->queue.begin();
        while (front != workers_->queue.end() && front->urgent) ++front;
        for (Workers::Queued& q : fresh) {
            if (q.job.base)
                workers_->bases[{q.job.image, q.job.size}] = {
                    Workers::Base::State::queued, nullptr, workers_->generation, 0, {}};
            else
                workers_->pending[{q.job.image, q.job.size}] = workers_->generation;
            if (q.urgent)
                front = std::next(workers_->queue.insert(front, std::move(q)));
            else
                workers_->queue.push_back(std::move(q));
        }
        workers_->queuedJobs += fresh.size();
    }
    workers_->work.notify_all();
    return keys;
}

RasterCache::QueueSeen RasterCache::queueSeen() const {
    const std::lock_guard lock(workers_->mutex);
    QueueSeen seen{workers_->queue.size(), 0};
    for (unsigned long jobs : workers_->seenJobs) seen.notLooked += jobs < workers_->queuedJobs;
    return seen;
}

SDL_Texture* RasterCache::upload(Job& job) {
    SDL_Texture* texture = nullptr;
    if (job.surface && renderer_ && grow_)
        grow_(static_cast<std::size_t>(job.surface->w) * static_cast<std::size_t>(job.surface->h) *
              4);
    if (job.surface && renderer_) texture = SDL_CreateTextureFromSurface(renderer_, job.surface);
    int w = 0, h = 0;
    if (job.surface) {
        w = job.surface->w;
        h = job.surface->h;
        SDL_FreeSurface(job.surface);
        job.surface = nullptr;
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // smooth when turned or scaled
    } else {
        complain(job.image, std::string("cannot be rasterized: ") + SDL_GetError());
    }
    ++rasterizations_;
    rasterSeconds_ += job.seconds;
    // A failure is kept too, so it is not tried again every frame.
    if (texture && job.opacity) masks_[Key{job.image, job.size}] = job.opacity;
    if (texture) solid_[texture] = std::move(job.opacity);
    textures_.insert_or_assign(Key{job.image, job.size}, Entry{texture, w, h, frame_});
    return texture;
}

namespace {

// A band of rows of a picture without threads: long enough that reading the SVG again for each
// (a millisecond or two) is a small part of it, short enough that a frame keeps its pace.
constexpr double kBandMs = 8;
constexpr int kFirstBandRows = 48;  // until the time a pixel takes is known
constexpr int kLeastBandRows = 16;

}  // namespace

bool RasterCache::makeBand(Job& job, double ms) {
    const PixelSize& size = job.size;
    const int w = size.cropped() ? size.cropW : size.w, h = size.cropped() ? size.cropH : size.h;
    // A part cut out of a bigger part is made whole: its pixels are that part's.
    if (size.fromW > 0 || h <= kLeastBandRows * 2) {
        make(job);
        return true;
    }
    const auto begin = Clock::now();
    int rows = bandPixelMs_ > 0 ? static_cast<int>(ms / (bandPixelMs_ * w)) : kFirstBandRows;
    rows = std::clamp(rows, kLeastBandRows, h - job.rowsMade);
    if (h - job.rowsMade - rows < kLeastBandRows) rows = h - job.rowsMade;  // no sliver left over
    PixelSize band = size;
    if (!band.cropped()) {
        band.cropX = 0;
        band.cropY = 0;
        band.cropW = size.w;
        band.cropH = size.h;
    }
    band.cropY += job.rowsMade;
    band.cropH = rows;
    SDL_Surface* part = rasterize(*job.svg, band);
    if (part && !job.surface)
        job.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, part->format->BitsPerPixel,
                                                     part->format->format);
    if (!part || !job.surface) {  // nothing to show: upload() says so
        if (part) SDL_FreeSurface(part);
        if (job.surface) SDL_FreeSurface(job.surface);
        job.surface = nullptr;
        job.rowsMade = 0;
        job.seconds += secondsSince(begin);
        return true;
    }
    SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
    SDL_Rect to{0, job.rowsMade, part->w, part->h};
    SDL_BlitSurface(part, nullptr, job.surface, &to);
    SDL_FreeSurface(part);
    job.rowsMade += rows;
    const double took = secondsSince(begin);
    job.seconds += took;
    const double perPixel = took * 1000 / (static_cast<double>(w) * rows);
    bandPixelMs_ = bandPixelMs_ > 0 ? (bandPixelMs_ + perPixel) / 2 : perPixel;
    if (job.rowsMade < h) return false;
    job.rowsMade = 0;
    if (!job.base) job.opacity = std::make_shared<const Opacity>(opacityOf(job.surface));
    return true;
}

void RasterCache::rasterizeQueued(double budgetMs) {
    // This thread rasterizes the queue from its front, a budget's worth (at least one band).
    const auto begin = Clock::now();
    do {
        std::unique_lock lock(workers_->mutex);
        if (workers_->queue.empty()) break;
        Job& front = workers_->queue.front().job;
        if (front.size.fromW > 0) {
            // A part is cut out of its base, which is made first if it is still queued.
            Job next = std::move(front);
            workers_->queue.pop_front();
            workers_->process(lock, std::move(next));
            continue;
        }
        // A base is made band by band too (a whole background's part at a phone's pixel ratio
        // is most of a second), then goes the workers' road.
        Job* next = &front;
        lock.unlock();
        const bool whole = makeBand(*next, std::max(budgetMs, kBandMs));
        lock.lock();
        workers_->count(next->counted, Workers::bytesOf(next->surface));
        if (!whole) continue;
        Job made = std::move(workers_->queue.front().job);
        workers_->queue.pop_front();
        if (made.base)
            workers_->baseMade(lock, std::move(made));
        else
            workers_->finish(std::move(made));
    } while (secondsSince(begin) * 1000 < budgetMs);
}

int RasterCache::collect(double budgetMs, const std::set<Key>* only) {
    if (!renderer_) return 0;  // textures wait for the renderer
    if constexpr (!kRasterThreads) rasterizeQueued(budgetMs);
    return uploadFinished(budgetMs, only);
}

int RasterCache::uploadFinished(double budgetMs, const std::set<Key>* only) {
    std::vector<Job> ready;
    {
        const std::lock_guard lock(workers_->mutex);
        ready.swap(workers_->finished);
    }
    const auto begin = Clock::now();
    int made = 0;
    std::vector<Job> later;
    for (Job& j : ready) {
        const Key key{j.image, j.size};
        const bool stale = j.generation != workers_->generation || textures_.count(key);
        if (!stale &&
            ((only && !only->count(key)) || (made > 0 && secondsSince(begin) * 1000 >= budgetMs))) {
            later.push_back(std::move(j));
            continue;
        }
        if (stale) {
            SDL_FreeSurface(j.surface);
        } else {
            upload(j);
            ++made;
        }
        const std::size_t held = textureBytes();
        const std::lock_guard lock(workers_->mutex);
        workers_->held = held;  // the texture first, so that what it frees is not counted twice
        workers_->count(j.counted, 0);
        auto on = workers_->pending.find(key);
        if (on != workers_->pending.end() && on->second == j.generation)
            workers_->pending.erase(on);
    }
    if (!later.empty()) {
        const std::lock_guard lock(workers_->mutex);
        workers_->finished.insert(workers_->finished.begin(),
                                  std::make_move_iterator(later.begin()),
                                  std::make_move_iterator(later.end()));
    }
    return made;
}

void RasterCache::await(const std::vector<Key>& keys) {
    if (!renderer_) return;  // nothing can become a texture yet: the work stays queued
    std::set<Key> want(keys.begin(), keys.end());
    for (;;) {
        // Only what it waits for, and only what is finished: the window's first frame waits for
        // its stand-ins alone, and turning the full pictures the workers made meanwhile into
        // textures kept it from the screen (a 1080p background's texture takes milliseconds under
        // software GL); without threads the queue's other work is not this wait's.
        uploadFinished(1e9, &want);
        std::erase_if(want, [&](const Key& k) { return textures_.count(k) != 0; });
        if (want.empty()) return;
        {
            std::unique_lock lock(workers_->mutex);
            // One still queued is made here, on this thread, beside the workers.
            auto queued =
                std::find_if(workers_->queue.begin(), workers_->queue.end(), [&](const auto& q) {
                    return !q.job.base && want.count({q.job.image, q.job.size}) != 0;
                });
            if (queued != workers_->queue.end()) {
                Job job = std::move(queued->job);
                workers_->queue.erase(queued);
                workers_->process(lock, std::move(job));
                continue;
            } else {
                const bool coming = std::any_of(want.begin(), want.end(), [&](const Key& k) {
                    auto on = workers_->pending.find(k);
                    return on != workers_->pending.end() && on->second == workers_->generation;
                });
                if (!coming) return;  // dropped by clear()
                workers_->done.wait(lock, [&] {
                    return std::any_of(workers_->finished.begin(), workers_->finished.end(),
                                       [&](const Job& j) {
                                           return want.count({j.image, j.size}) != 0;
                                       });
                });
                continue;
            }
        }
    }
}

SDL_Texture* RasterCache::texture(const std::string& image, PixelSize size) {
    const Key key{image, size};
    if (Entry* e = find(key)) return e->texture;
    await(request({{image, size}}, /*urgent=*/true));
    Entry* e = find(key);
    return e ? e->texture : nullptr;
}

SDL_Texture* RasterCache::textureOrStandIn(const std::string& image, PixelSize size,
                                           PixelSize* drawnFrom, bool parts, bool ask) {
    if (drawnFrom) *drawnFrom = size;
    if (Entry* e = find({image, size})) return e->texture;
    // The nearest other size of the whole picture: the smallest of those at least as big, else
    // the biggest; a raster of the same size (a part, or the whole) comes first.
    const long wanted = static_cast<long>(size.w) * size.h;
    const std::pair<std::string, PixelSize>* best = nullptr;
    auto score = [&](const PixelSize& s) {
        const long area = static_cast<long>(s.w) * s.h;
        const long off = area >= wanted ? area - wanted : (wanted - area) * 4;
        return std::make_pair(s.w == size.w && s.h == size.h ? 0 : 1, off);
    };
    for (auto it = textures_.lower_bound({image, PixelSize{0, 0}});
         it != textures_.end() && it->first.first == image; ++it) {
        if (!it->second.texture || (it->first.second.cropped() && !parts)) continue;
        if (!best || score(it->first.second) < score(best->second)) best = &it->first;
    }
    if (!best) {
        if constexpr (!kRasterThreads) {
            // On the one thread, a quarter-size stand-in now (a sixteenth of the work) and its
            // own size in bands over the next frames, rather than a frame that makes it whole.
            const PixelSize quarter = quarterSize({{image, size}}).front().second;
            if ((!quarter.cropped() || parts) && !(quarter == size)) {
                SDL_Texture* standIn = texture(image, quarter);
                if (standIn) {
                    if (drawnFrom) *drawnFrom = quarter;
                    if (ask) request({{image, size}}, /*urgent=*/true);
                    return standIn;
                }
            }
        }
        return texture(image, size);
    }
    Entry& e = textures_.at(*best);
    e.usedAt = frame_;
    if (drawnFrom) *drawnFrom = best->second;
    if (ask) request({{image, size}}, /*urgent=*/true);
    return e.texture;
}

int RasterCache::warm(const PictureList& wanted) {
    const int before = rasterizations_;
    await(request(wanted, /*urgent=*/true));
    return rasterizations_ - before;
}

void RasterCache::warmInBackground(const PictureList& wanted, bool urgent) {
    request(wanted, urgent);
}

void RasterCache::warmBases(const PictureList& parts, bool urgent) {
    request(parts, urgent, /*bases=*/true);
}

void RasterCache::pauseWorkers(bool paused) {
    {
        const std::lock_guard lock(workers_->mutex);
        workers_->paused = paused;
    }
    if (!paused) workers_->work.notify_all();
}

bool RasterCache::holdBackPatientWorkers(bool held) {
#ifdef __linux__
    static const bool mayRaise = mayRaisePriority();
    if (!mayRaise) return false;  // never held, so nothing to let go either
    const std::lock_guard lock(workers_->mutex);
    const int nice = held ? kHeldBackNice : kPatientNice;
    if (workers_->patientNice == nice) return true;
    workers_->patientNice = nice;
    for (long thread : workers_->patientThreads)
        setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice);
    return true;
#else
    (void)held;
    return false;
#endif
}

bool RasterCache::rasterized(const PictureList& pictures) const {
    const std::lock_guard lock(workers_->mutex);
    return std::all_of(pictures.begin(), pictures.end(), [&](const auto& picture) {
        const Key key{picture.first, picture.second};
        if (textures_.count(key)) return true;
        return std::any_of(workers_->finished.begin(), workers_->finished.end(), [&](const Job& j) {
            return j.generation == workers_->generation && j.image == key.first &&
                   j.size == key.second;
        });
    });
}

bool RasterCache::warmingInBackground() const {
    const std::lock_guard lock(workers_->mutex);
    return !workers_->pending.empty();
}

void RasterCache::finishBackground() {
    std::vector<Key> keys;
    {
        const std::lock_guard lock(workers_->mutex);
        for (const auto& [key, generation] : workers_->pending)
            if (generation == workers_->generation) keys.push_back(key);
    }
    await(keys);
    collect();
}

int RasterCache::evictUnused(const std::set<Key>& keep, long idleFrames) {
    {
        // A base nothing has been cut out of goes with the pictures no longer kept.
        const std::lock_guard lock(workers_->mutex);
        std::erase_if(workers_->bases, [&](auto& b) {
            if (b.second.state != Workers::Base::State::made || keep.count(b.first)) return false;
            std::size_t counted = b.second.counted;  // the map hands out const elements
            workers_->count(counted, 0);
            return true;
        });
    }
    int gone = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.texture || keep.count(it->first) ||
            frame_ - it->second.usedAt <= idleFrames) {
            ++it;
            continue;
        }
        solid_.erase(it->second.texture);
        SDL_DestroyTexture(it->second.texture);
        it = textures_.erase(it);
        ++gone;
    }
    if (gone > 0) noteHeld();
    return gone;
}

}  // namespace tw::sdl
