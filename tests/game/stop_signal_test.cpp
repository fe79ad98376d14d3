// SIGINT, SIGTERM and SIGHUP stop a headless run between frames: the trace is written out whole,
// one line says what happened, and the exit code is 128 + the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

TEST(StopSignals, EndTheHeadlessRunWithItsTraceWholeAndTheirExitCode) {
    struct Case {
        int signal;
        int code;
        const char* name;
    };
    for (const Case& c : {Case{SIGINT, 130, "SIGINT"}, Case{SIGTERM, 143, "SIGTERM"},
                          Case{SIGHUP, 129, "SIGHUP"}}) {
        SCOPED_TRACE(c.name);
        TempDir dir("stop_signal");
        const std::string trace = (dir / "trace.txt").string(), err = (dir / "err.txt").string();
        // Long enough never to end by itself; the chain loops under the built-in player.
        Started run({TW_HEADLESS_EXE, "--scene", "0", "--seconds", "999999", "--autoplay",
                     "--trace", trace, "--data", TW_GAME_DATA},
                    (dir / "out.txt").string(), err);
        // Some of the trace has reached the file (it is written in blocks): the run is well
        // under way.
        ASSERT_TRUE(waitUntil([&] { return readWhole(trace).size() > 0; }));
        run.signal(c.signal);
        EXPECT_EQ(run.wait(), c.code);
        const std::string text = readWhole(trace);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << "cut off: ..." << text.substr(text.size() - 40);
        const std::string said = readWhole(err);
        EXPECT_EQ(said.rfind(std::string("stopped by ") + c.name + " at game time ", 0), 0u)
            << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

}  // namespace
}  // namespace tw::test
