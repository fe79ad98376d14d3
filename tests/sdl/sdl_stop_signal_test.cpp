// The window, too, ends on SIGHUP, SIGINT and SIGTERM after its frame, with 128 + the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "run_command.hpp"
#include "temp_dir.hpp"

namespace tw::test {
namespace {

TEST(WindowStopSignals, EndTheWindowAfterItsFrameWithTheirExitCode) {
    const std::pair<int, int> cases[] = {{SIGHUP, 129}, {SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& [sig, code] : cases) {
        SCOPED_TRACE(sig);
        TempDir dir("window_stop");
        const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
        // The trace on standard output is written line by line: its first line says the
        // window's game is running.
        // (Under the sanitizers, the leak check would count what the display and GL driver
        // libraries keep at exit, and turn every exit code into 1: this test is about the code.)
        Started game(
            {TW_GAME_EXE, "--trace", "-", "--data", TW_GAME_DATA}, out, err,
            {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_TRUE(waitUntil([&] { return readWhole(out).find('\n') != std::string::npos; }));
        game.signal(sig);
        EXPECT_EQ(game.wait(), code) << readWhole(err);
        EXPECT_NE(readWhole(err).find("stopped by SIG"), std::string::npos) << readWhole(err);
    }
}

}  // namespace
}  // namespace tw::test
