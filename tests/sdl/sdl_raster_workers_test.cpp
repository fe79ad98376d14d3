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

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/art/raster_cache.hpp"
#include "run_command.hpp"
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
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int code = 0;
    const std::string out =
        shell(std::string("TW_WORKERS_CHILD=1 ") + self +
                  " --gtest_filter=RasterWorkersChild.SdlKnows* --gtest_brief=1",
              code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;  // ran, not skipped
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
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int code = 0;
    const std::string out =
        shell(std::string("TW_CORES_CHILD=1 ") + self +
                  " --gtest_filter=RasterWorkersChild.OnePerCore* --gtest_brief=1",
              code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;  // ran, not skipped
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
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int code = 0;
    const std::string out =
        shell(std::string("TW_NICE_CHILD=1 ") + self +
                  " --gtest_filter=RasterWorkersChild.HeldBack* --gtest_brief=1",
              code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;  // ran, not skipped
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

}  // namespace
}  // namespace tw::test
