// The raster workers start before SDL does (the first scene is rasterized while the window
// opens). SDL finds out what the processor can do on first use, without a lock: a reader on
// another thread can see the answer half-written, and SDL's audio, seeing no SSE2 on x86-64
// (where it keeps no plain fallback), once chose no sample converter at all and every sound
// failed to load. The cache asks SDL before its first worker starts.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_test.hpp"
#include "platform/sdl/art/raster_cache.hpp"
#include "sdl_test_support.hpp"

namespace tw::test {
namespace {

// The test stands in for SDL_HasSSE2 (this program's own definition is the one the cache
// calls): each call notes how many threads the process had when SDL was asked, and passes the
// question on to SDL's.
std::atomic<long> threadsAtFirstAsk{-1};

long threadCount() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator{});
}

}  // namespace
}  // namespace tw::test

extern "C" SDL_bool SDL_HasSSE2(void) {
    long none = -1;
    tw::test::threadsAtFirstAsk.compare_exchange_strong(none, tw::test::threadCount());
    using Ask = SDL_bool (*)();
    static const auto sdls = reinterpret_cast<Ask>(dlsym(RTLD_NEXT, "SDL_HasSSE2"));
    return sdls ? sdls() : SDL_FALSE;
}

namespace tw::test {
namespace {

// A door in front of the rasterizer, for a test to hold a worker inside a picture: shut, every
// thread but the one that shut it waits there until it is opened.
class Door {
  public:
    void shut() {
        const std::lock_guard lock(mutex_);
        shut_ = true;
        keeper_ = std::this_thread::get_id();
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            shut_ = false;
        }
        changed_.notify_all();
    }
    // False when no thread came: workers that stopped for good fail the test, not hang it.
    [[nodiscard]] bool waitInside(int threads) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return inside_ >= threads; });
    }
    int inside() {
        const std::lock_guard lock(mutex_);
        return inside_;
    }
    void pass() {
        std::unique_lock lock(mutex_);
        if (!shut_ || std::this_thread::get_id() == keeper_) return;
        ++inside_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !shut_; });
        --inside_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool shut_ = false;
    std::thread::id keeper_;
    int inside_ = 0;
};

Door rasterizerDoor;

}  // namespace
}  // namespace tw::test

// SDL_image's rasterizer, behind the door.
extern "C" SDL_Surface* IMG_LoadSizedSVG_RW(SDL_RWops* src, int width, int height) {
    tw::test::rasterizerDoor.pass();
    using Load = SDL_Surface* (*)(SDL_RWops*, int, int);
    static const auto images = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "IMG_LoadSizedSVG_RW"));
    return images ? images(src, width, height) : nullptr;
}

namespace tw::test {
namespace {

// In a fresh process (run by the test below), so that no other test's thread comes or goes
// while they are counted: the cache asks SDL before it starts its first worker, so SDL has its
// whole answer before any worker can make a surface. Certain by construction, where a hunt for
// the race over many runs only made it likely.
TEST(RasterWorkersChild, SdlKnowsTheProcessorBeforeTheFirstWorkerStarts) {
    if (!std::getenv("TW_WORKERS_CHILD"))
        GTEST_SKIP() << "run by RasterWorkers.StartOnlyOnceSdlKnowsTheProcessor";
    const long before = threadCount();
    sdl::RasterCache cache(nullptr, shotData());
    EXPECT_EQ(threadsAtFirstAsk.load(), before) << "SDL asked after a worker had started";
    EXPECT_GT(threadCount(), before);  // the workers did start, after
}

TEST(RasterWorkers, StartOnlyOnceSdlKnowsTheProcessor) {
    runChildTest("TW_WORKERS_CHILD=1", "RasterWorkersChild.SdlKnows*");
}

// One worker per core the process may run on, not per core of the machine: pinned to one core
// (taskset, a container), a worker per machine core would only crowd out the render thread.
// Each is a thread SDL made (named by SDL), which on Android SDL attaches to the Java VM.
// In a fresh process, so that no other test's thread is still ending while they are counted.
TEST(RasterWorkersChild, OnePerCoreTheProcessMayUse) {
    if (!std::getenv("TW_CORES_CHILD"))
        GTEST_SKIP() << "run by RasterWorkers.OnePerCoreTheProcessMayUse";
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // this thread, and those it starts
    // SDL's threads name themselves once they run.
    auto named = [](const std::string& name) {
        int count = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string line;
            count += std::getline(comm, line) && line == name;
        }
        return count;
    };
    const long before = threadCount();
    sdl::RasterCache cache(nullptr, shotData());
    EXPECT_EQ(threadCount() - before, 1);
    for (int i = 0; i < 200 && named("tw-raster") < 1; ++i) SDL_Delay(5);
    EXPECT_EQ(named("tw-raster"), 1) << "the worker is no thread of SDL's";
}

TEST(RasterWorkers, OnePerCoreTheProcessMayUse) {
    runChildTest("TW_CORES_CHILD=1", "RasterWorkersChild.OnePerCore*");
}

// The threads of the process named `name`, by their nice value.
std::map<int, int> nicesOf(const std::string& name) {
    std::map<int, int> count;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (!std::getline(comm, line) || line != name) continue;
        std::ifstream statFile(task.path() / "stat");
        std::string stat;
        std::getline(statFile, stat);
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // from the state on
        std::string field;
        for (int i = 0; i <= 16; ++i) fields >> field;  // the 19th field of the line
        ++count[std::stoi(field)];
    }
    return count;
}

// Before the window's first frame the workers for later are held back to the lowest priority,
// beside the threads making the window, and let go to their own after it; only where the
// process may raise them again, else they stay at their own all along. Every worker sets its
// priority from what is asked when it starts, so one that starts after the asking is held too.
// In a fresh process, so that only this cache's workers are counted.
TEST(RasterWorkersChild, HeldBackTheWorkersForLaterRunAtTheLowestPriorityUntilLetGo) {
    if (!std::getenv("TW_NICE_CHILD"))
        GTEST_SKIP() << "run by RasterWorkers.HeldBackTheWorkersForLaterRunAtTheLowestPriority";
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const int cores = CPU_COUNT(&set), patient = std::max(1, cores / 2);
    sdl::RasterCache cache(nullptr, shotData());
    const bool held = cache.holdBackPatientWorkers(true);  // as the workers start
    const int lowest = held ? 19 : 5;
    const int own = getpriority(PRIO_PROCESS, 0);
    // SDL's threads name themselves once they run: until every worker has, and set its priority.
    auto started = [&] {
        std::map<int, int> n = nicesOf("tw-raster");
        return n[lowest] == patient && n[own] == cores - patient;
    };
    for (int i = 0; i < 2000 && !started(); ++i) SDL_Delay(5);
    std::map<int, int> nices = nicesOf("tw-raster");
    EXPECT_EQ(nices[lowest], patient);
    // Those that take urgent work only are never held: at this thread's priority.
    EXPECT_EQ(nices[own], cores - patient);
    EXPECT_EQ(cache.holdBackPatientWorkers(false), held);
    nices = nicesOf("tw-raster");
    EXPECT_EQ(nices[5], patient);
    EXPECT_EQ(nices[19], 0);
}

TEST(RasterWorkers, HeldBackTheWorkersForLaterRunAtTheLowestPriorityUntilLetGo) {
    runChildTest("TW_NICE_CHILD=1", "RasterWorkersChild.HeldBack*");
}

// A scene change never waits for a picture no worker will make: with every worker paused, what
// the render thread waits for it makes itself, however the picture stands: queued for later
// (which only the patient workers take), queued urgently, let go by the budget after it was
// made, or dropped from the queue by clear(). Each is asked for and waited for twice, so a
// `pending` entry left behind by the first time would show as a picture not made the second.
class PausedWorkers : public OffscreenSdl {
  protected:
    PausedWorkers() { cache.pauseWorkers(true); }
    sdl::OffscreenTarget target{64, 64};
    sdl::RasterCache cache{target.renderer, shotData()};
};

TEST_F(PausedWorkers, WhatASceneChangeWaitsForIsMadeByTheThreadThatWaits) {
    const sdl::PictureList later{{"box.svg", {40, 40}}, {"halves.svg", {48, 48}}};
    const sdl::PictureList now{{"box.svg", {24, 24}}};
    struct Case {
        const char* name;
        std::function<void()> before;  // how the pictures stand when the scene changes
    };
    const Case cases[] = {
        {"queued for later", [&] { cache.warmInBackground(later); }},
        {"queued urgently", [&] { cache.warmInBackground(later, /*urgent=*/true); }},
        {"let go by the budget",
         [&] {
             cache.warm(later);
             for (const auto& picture : later) cache.drop(picture);
         }},
        {"dropped by clear",
         [&] {
             cache.warmInBackground(later);
             cache.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int time = 0; time < 2; ++time) {
            c.before();
            EXPECT_TRUE(cache.warmingInBackground() || !cache.rasterized(later));
            sdl::PictureList all = later;
            all.insert(all.end(), now.begin(), now.end());
            cache.warm(all);  // returns: nobody else would make them
            for (const auto& [image, size] : all) EXPECT_TRUE(cache.has(image, size)) << image;
            EXPECT_FALSE(cache.warmingInBackground());  // nothing left waiting for a worker
            for (const auto& picture : all) cache.drop(picture);
        }
    }
}

// The pixels of `texture`, drawn at its own size into the top left corner of `target`.
std::vector<Uint32> pixelsOf(sdl::OffscreenTarget& target, SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_SetRenderDrawColor(target.renderer, 0, 0, 0, 0);
    SDL_RenderClear(target.renderer);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, w, h};
    SDL_RenderCopy(target.renderer, texture, nullptr, &at);
    SDL_RenderPresent(target.renderer);
    std::vector<Uint32> pixels;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(target.surface->pixels) + y * target.surface->pitch);
        pixels.insert(pixels.end(), row, row + w);
    }
    return pixels;
}

// A background under another is cut to what the upper one's holes show once that one is made;
// the part it is cut out of is rasterized meanwhile (a base), and the cut is made from that
// raster, with the pixels of the part made whole, however the base stands when the cut is asked
// for: queued for later or urgently (the thread that waits makes both), or dropped by clear()
// (the part is made whole). Each is asked for twice, so that a base or a `pending` entry left
// behind by the first shows the second time.
TEST_F(PausedWorkers, APartOfABaseIsCutOutOfItWithThePixelsOfThePartMadeWhole) {
    const sdl::PixelSize base{600, 300, 64, 32, 352, 224};
    const sdl::PixelSize part{600, 300, 256, 64, 96, 96, 64, 32, 352, 224};  // across the border
    sdl::OffscreenTarget canvas{600, 300};
    sdl::RasterCache whole{canvas.renderer, shotData()};
    const std::vector<Uint32> expected = pixelsOf(canvas, whole.texture("halves.svg", part));
    ASSERT_EQ(expected.size(), 96u * 96);
    sdl::RasterCache cut{canvas.renderer, shotData()};
    cut.pauseWorkers(true);
    const sdl::PictureList bases{{"halves.svg", base}};
    struct Case {
        const char* name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"queued for later", [&] { cut.warmBases(bases); }},
        {"queued urgently", [&] { cut.warmBases(bases, /*urgent=*/true); }},
        {"dropped by clear",
         [&] {
             cut.warmBases(bases);
             cut.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int time = 0; time < 2; ++time) {
            c.before();
            EXPECT_EQ(cut.warm({{"halves.svg", part}}), 1);
            EXPECT_TRUE(pixelsOf(canvas, cut.texture("halves.svg", part)) == expected);
            EXPECT_FALSE(cut.has("halves.svg", base));  // a base never becomes a texture
            EXPECT_FALSE(cut.warmingInBackground());
            cut.drop({"halves.svg", part});
        }
    }
}

// The workers keep the textures and the surfaces in flight (made, not yet textures) within a
// bound, so that a scene change or a resize does not make every picture side by side beside
// the art held. A picture that would pass it is started only when nothing is in flight, and
// what the thread that waits needs it makes itself, so nothing waits for a held worker; and
// each way a surface's flight ends gives its bytes back, or the workers would stop for good.
// The door holds a worker inside a picture where a case needs one in the middle of its work.
class BoundedWorkers : public OffscreenSdl {
  protected:
    BoundedWorkers() { cache.holdAtMost(kBound); }
    ~BoundedWorkers() override { rasterizerDoor.open(); }  // no worker left inside
    static constexpr std::size_t kBound = 20000;           // one of these, never two:
    static constexpr std::size_t kFirst = 64 * 64 * 4, kNext = 60 * 60 * 4;
    const sdl::PictureList first{{"box.svg", {64, 64}}}, next{{"box.svg", {60, 60}}};
    sdl::OffscreenTarget target{64, 64};
    sdl::RasterCache cache{target.renderer, shotData()};
};

TEST_F(BoundedWorkers, AtTheBoundWhatASceneChangeWaitsForIsMadeByTheThreadThatWaits) {
    const sdl::PictureList coming{{"box.svg", {64, 64}},
                                  {"halves.svg", {64, 64}},
                                  {"box.svg", {60, 60}},
                                  {"halves.svg", {60, 60}}};  // the first is made first
    const sdl::PictureList rest(coming.begin() + 1, coming.end());
    for (const bool paused : {true, false}) {  // a scene change holds the workers, a wait not
        SCOPED_TRACE(paused ? "workers paused" : "workers not paused");
        rasterizerDoor.shut();
        cache.warmInBackground(coming, /*urgent=*/true);
        ASSERT_TRUE(
            rasterizerDoor.waitInside(1));  // one worker makes the first, the others are held
        EXPECT_EQ(cache.surfacesInFlight(), kFirst);
        cache.pauseWorkers(paused);
        cache.warm(rest);  // returns with the worker still inside: nothing here was theirs
        for (const auto& [image, size] : rest) EXPECT_TRUE(cache.has(image, size)) << image;
        EXPECT_EQ(rasterizerDoor.inside(), 1);
        EXPECT_EQ(cache.surfacesInFlight(), kFirst);  // those made here are textures already
        cache.pauseWorkers(false);
        rasterizerDoor.open();
        cache.finishBackground();
        EXPECT_TRUE(cache.has(coming.front().first, coming.front().second));
        EXPECT_EQ(cache.surfacesInFlight(), 0u);
        EXPECT_FALSE(cache.warmingInBackground());
        cache.clear();
    }
}

// Each case holds the workers at the bound with a surface and ends that surface's flight its
// own way; its bytes come back at once and the workers go on with the next picture.
TEST_F(BoundedWorkers, EachEndOfASurfacesFlightLetsTheWorkersGoOn) {
    auto held = [&] {  // the first made, waiting for a frame; the next held back
        cache.warmInBackground({first.front(), next.front()}, /*urgent=*/true);
        cache.waitForIdleWorkers();
        ASSERT_TRUE(cache.rasterized(first));
        ASSERT_FALSE(cache.rasterized(next));
    };
    struct Case {
        const char* name;
        std::function<void()> hold;  // the workers held at the bound by the first's surface
        std::function<void()> end;   // its flight ends
        bool queueNext;              // the end dropped the next one from the queue too
    };
    const Case cases[] = {
        {"made a texture", held, [&] { cache.collect(); }, false},
        {"dropped by clear()", held, [&] { cache.clear(); }, true},
        {"made for a generation cleared meanwhile",
         [&] {
             rasterizerDoor.shut();
             cache.warmInBackground({first.front(), next.front()}, /*urgent=*/true);
             ASSERT_TRUE(rasterizerDoor.waitInside(1));
             cache.clear();
             rasterizerDoor.open();
             cache.waitForIdleWorkers();  // the first's surface waits to be thrown away
         },
         [&] { cache.collect(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hold();
        EXPECT_EQ(cache.surfacesInFlight(), kFirst);
        cache.pauseWorkers(true);  // so that the next is not taken before the bytes are seen
        c.end();
        EXPECT_EQ(cache.surfacesInFlight(), 0u);
        cache.pauseWorkers(false);
        if (c.queueNext) cache.warmInBackground(next, /*urgent=*/true);
        cache.waitForIdleWorkers();
        EXPECT_TRUE(cache.rasterized(next));  // not held for good
        EXPECT_EQ(cache.surfacesInFlight(), kNext);
        cache.collect();
        EXPECT_EQ(cache.surfacesInFlight(), 0u);
        cache.clear();
    }
}

// A base counts while it is held for its parts; a part of it takes nothing beside it (or the
// base would keep its own part from being made) and the base's bytes go as it is cut, or as the
// base is let go, or thrown away when it was cleared while being made.
TEST_F(BoundedWorkers, ABaseCountsUntilItsPartIsCutOrItGoes) {
    const sdl::PixelSize base{600, 300, 64, 32, 352, 224};
    const sdl::PixelSize part{600, 300, 256, 64, 96, 96, 64, 32, 352, 224};
    const std::size_t baseBytes = 352 * 224 * 4, partBytes = 96 * 96 * 4;
    cache.holdAtMost(baseBytes + 1000);  // the base, and nothing of its size beside it
    const sdl::PictureList bases{{"halves.svg", base}}, parts{{"halves.svg", part}};
    auto madeThenHeld = [&] {
        cache.warmBases(bases, /*urgent=*/true);
        cache.waitForIdleWorkers();
        ASSERT_EQ(cache.surfacesInFlight(), baseBytes);
    };
    struct Case {
        const char* name;
        std::function<void()> end;
        std::size_t inFlight;  // after it
    };
    const Case cases[] = {
        {"held, then a part cut out of it",
         [&] {
             madeThenHeld();
             cache.warmInBackground(parts, /*urgent=*/true);
             cache.waitForIdleWorkers();
             EXPECT_TRUE(cache.rasterized(parts));
         },
         partBytes},
        {"a part waiting while it is made",
         [&] {
             rasterizerDoor.shut();
             cache.warmBases(bases, /*urgent=*/true);
             ASSERT_TRUE(rasterizerDoor.waitInside(1));
             cache.warmInBackground(parts, /*urgent=*/true);
             rasterizerDoor.open();
             cache.waitForIdleWorkers();
             EXPECT_TRUE(cache.rasterized(parts));
         },
         partBytes},
        {"held while a picture that passes the bound beside it is made",
         [&] {
             madeThenHeld();
             cache.warmInBackground(first, /*urgent=*/true);  // its part may wait for such a one
             cache.waitForIdleWorkers();
             EXPECT_TRUE(cache.rasterized(first));
             cache.collect();
             EXPECT_EQ(cache.surfacesInFlight(), baseBytes);
             cache.evictUnused({}, -1);
         },
         0},
        {"held, then let go",
         [&] {
             madeThenHeld();
             cache.evictUnused({}, -1);
         },
         0},
        {"held, then cleared",
         [&] {
             madeThenHeld();
             cache.clear();
         },
         0},
        {"cleared while it was made",
         [&] {
             rasterizerDoor.shut();
             cache.warmBases(bases, /*urgent=*/true);
             ASSERT_TRUE(rasterizerDoor.waitInside(1));
             cache.clear();
             rasterizerDoor.open();
             cache.waitForIdleWorkers();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.end();
        EXPECT_EQ(cache.surfacesInFlight(), c.inFlight);
        cache.collect();
        EXPECT_EQ(cache.surfacesInFlight(), 0u);
        cache.warmInBackground(first, /*urgent=*/true);  // the workers go on
        cache.waitForIdleWorkers();
        EXPECT_TRUE(cache.rasterized(first));
        cache.collect();
        EXPECT_EQ(cache.surfacesInFlight(), 0u);
        cache.clear();
    }
}

}  // namespace
}  // namespace tw::test
