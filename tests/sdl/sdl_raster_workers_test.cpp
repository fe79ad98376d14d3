// The raster workers start before SDL does (the first scene is rasterized while the window
// opens). SDL finds out what the processor can do on first use, without a lock: a reader on
// another thread can see the answer half-written, and SDL's audio, seeing no SSE2 on x86-64
// (where it keeps no plain fallback), once chose no sample converter at all and every sound
// failed to load. The cache asks SDL before its first worker starts.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/sdl/raster_cache.hpp"
#include "run_command.hpp"
#include "sdl_test_support.hpp"

namespace tw::test {
namespace {

// Run in a fresh process by the test below: SDL learns about the processor once per process.
TEST(RasterWorkersChild, SdlKnowsTheProcessorWhileTheWorkersMakeTheirFirstSurfaces) {
    const char* delay = std::getenv("TW_WORKERS_CHILD");
    if (!delay) GTEST_SKIP() << "run by RasterWorkers.StartOnlyOnceSdlKnowsTheProcessor";
    sdl::RasterCache cache(nullptr, shotData());
    sdl::PictureList pictures;
    for (int side = 16; side <= 64; side += 4) pictures.push_back({"box.svg", {side, side}});
    cache.warmInBackground(pictures, /*urgent=*/true);
    // Each run asks a little later, so that some ask while a worker is in the middle of it.
    std::this_thread::sleep_for(std::chrono::microseconds(std::atoi(delay)));
    EXPECT_TRUE(SDL_HasSSE2());
}

TEST(RasterWorkers, StartOnlyOnceSdlKnowsTheProcessor) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "SSE2 is certain only on x86-64";
#endif
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int wrong = 0;
    for (int run = 0; run < 150; ++run) {
        int code = 0;
        const std::string out = shell("TW_WORKERS_CHILD=" + std::to_string(run * 20) + " " + self +
                                          " --gtest_filter=RasterWorkersChild.* --gtest_brief=1",
                                      code);
        if (code != 0) {
            ++wrong;
            ADD_FAILURE() << out;
        }
    }
    EXPECT_EQ(wrong, 0);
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
    auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    };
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
    const auto before = threads();
    sdl::RasterCache cache(nullptr, shotData());
    EXPECT_EQ(threads() - before, 1);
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

}  // namespace
}  // namespace tw::test
