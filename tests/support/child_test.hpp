#pragma once
// A test that needs a process of its own (threads counted, priorities read, a window's whole run
// from its first frame) is written as a suite named *Child, which ctest leaves out, and is run
// from its parent test by runChildTest: this test program again, that test only, with the
// environment that tells it to run instead of skipping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "run_command.hpp"

namespace tw::test {

// The window on SDL's offscreen video and dummy sound, without the leak check: the window's
// driver libraries leak at exit under the dev build.
inline constexpr const char* kOffscreenWindow =
    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";

// `environment` is "NAME=value ..." set for the child; fails, at the caller's line, unless the one
// test `filter` names ran there and passed.
inline void runChildTest(const std::string& environment, const std::string& filter,
                         const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const ::testing::ScopedTrace at(file, line, filter);
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    int code = 0;
    const std::string out =
        shell(environment + " " + self + " --gtest_filter=" + filter + " --gtest_brief=1", code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;  // ran, not skipped
}

}  // namespace tw::test
