// The windowed game with no display to show it on stops at once and says what to do, instead
// of running unseen frames on SDL's offscreen driver.
#include <gtest/gtest.h>

#include <string>

#include "run_command.hpp"

namespace tw::test {
namespace {

// With no session bus, SDL's video start has libdbus fork a dbus-launch while the raster
// workers are already making the menu's stand-ins; under the sanitizers the forked child can
// hang in the allocator before it execs, and the game waits on it for ever. The bus is turned
// off for these runs: what they test is the display check, not D-Bus.
int runWindowWith(const std::string& env, std::string& out) {
    int code = 0;
    out = shell(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
        "DBUS_SESSION_BUS_ADDRESS=disabled: " +
            env + " " + std::string(TW_GAME_EXE) + " --quit-after 30 --data " + TW_GAME_DATA,
        code);
    return code;
}

TEST(NoDisplay, TheWindowRefusesWithOneLineNamingTheWayOut) {
    std::string out;
    EXPECT_EQ(runWindowWith("", out), 2) << out;
    EXPECT_EQ(out,
              "cannot open a window: no display found (DISPLAY not set, WAYLAND_DISPLAY not set); "
              "set DISPLAY to a running X display, or run with --headless\n");
}

TEST(NoDisplay, ADisplayThatIsNotThereIsRefusedToo) {
    std::string out;
    EXPECT_EQ(runWindowWith("DISPLAY=:65001 XDG_RUNTIME_DIR=/nonexistent", out), 2) << out;
    EXPECT_NE(out.find("no display found (DISPLAY=:65001"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

}  // namespace
}  // namespace tw::test
