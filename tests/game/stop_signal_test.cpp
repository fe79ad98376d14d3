// SIGINT, SIGTERM and SIGHUP stop a headless run between frames: the trace is written out whole,
// one line says what happened, and the exit code is 128 + the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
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

// No frame ends while the data loads (here: 40 scenes, each with an include of 9,999 objects,
// minutes under the sanitizers), so the watchdog ends the run: the same line and exit code.
TEST(StopSignals, EndARunThatIsStillLoadingWithTheSameLineAndExitCode) {
    TempDir dir("stop_loading");
    std::filesystem::create_directories(dir / "data/scenes/common");
    std::filesystem::create_directories(dir / "data/assets");
    std::string stock = R"({"objects": [)";
    for (int i = 0; i < 9999; ++i)
        stock += (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + R"("})";
    dir.write("data/scenes/common/stock.json", stock + "]}");
    for (int i = 0; i < 40; ++i)
        dir.write("data/scenes/" + std::to_string(i) + "_s.json",
                  R"({"include": ["common/stock.json"], "objects": []})");
    const std::string err = (dir / "err.txt").string();
    Started run({TW_HEADLESS_EXE, "--scene", "0", "--seconds", "999999", "--trace",
                 (dir / "trace.txt").string(), "--data", (dir / "data").string()},
                (dir / "out.txt").string(), err);
    ASSERT_TRUE(waitUntil([&] { return run.catches(SIGTERM); }));
    run.signal(SIGTERM);
    int code = 0;
    ASSERT_TRUE(waitUntil([&] { return run.ended(code); })) << "still loading a minute later";
    EXPECT_EQ(code, 143);
    EXPECT_EQ(readWhole(err), "stopped by SIGTERM at game time 0.000 s\n");
}

// The X server going away under the window ends the run as a signal does: one line, exit 129,
// the trace whole. Needs Xvfb (bash tools/setup-debian.sh --bench).
TEST(StopSignals, ALostDisplayEndsTheWindowWithItsTraceWholeAndOneLine) {
    int code = 0;
    const std::string xvfb = shell("command -v Xvfb", code);
    if (code != 0) GTEST_SKIP() << "no Xvfb (bash tools/setup-debian.sh --bench)";
    int display = 80;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock"))
        ++display;
    TempDir dir("lost_display");
    Started server({xvfb.substr(0, xvfb.find('\n')), ":" + std::to_string(display), "-screen", "0",
                    "1280x720x24", "-nolisten", "tcp"},
                   (dir / "xvfb.out").string(), (dir / "xvfb.err").string());
    ASSERT_TRUE(waitUntil(
        [&] { return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)); }));
    const std::string trace = (dir / "trace.txt").string(), err = (dir / "err.txt").string();
    Started game(
        {TW_GAME_EXE, "--autoplay", "--trace", trace, "--data", TW_GAME_DATA},
        (dir / "out.txt").string(), err,
        {"DISPLAY=:" + std::to_string(display), "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
         // No session bus: SDL's video start would have libdbus fork a dbus-launch
         // beside the raster workers, and under the sanitizers that child can hang.
         "DBUS_SESSION_BUS_ADDRESS=disabled:"});
    // The menu's opening is under way: its first sounds are traced.
    ASSERT_TRUE(waitUntil([&] { return readWhole(trace).find(" audio ") != std::string::npos; }))
        << readWhole(err);
    server.signal(SIGTERM);
    server.wait();
    EXPECT_EQ(game.wait(), 129);
    const std::string said = readWhole(err);
    EXPECT_EQ(said.rfind("stopped: the display went away at game time ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    const std::string text = readWhole(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.rfind("0.000 scene 0\n", 0), 0u) << text.substr(0, 80);
}

}  // namespace
}  // namespace tw::test
