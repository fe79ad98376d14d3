#pragma once
// SIGINT, SIGTERM and SIGHUP end a run cleanly instead of killing it: the handler only notes
// the signal; the run (headless or windowed) finishes the frame it is in, writes out its trace
// and exits with 128 + the signal's number (130, 143, 129), saying so in one line. The handler
// is reset after the first signal, so a second one kills a run that no longer ends its frames.
// The executables catch them; a library caller (a test) is left with the signals as they were.
//
// A run that does not reach the end of a frame within kStopGrace of the signal (still loading
// its data, or inside one long step: a mount, a parse, a frame that stalls) is ended by a
// watchdog thread with the same line and exit code, and with what of its trace it had written.
#include <chrono>
#include <string>

namespace tw {

inline constexpr std::chrono::milliseconds kStopGrace{500};

void catchStopSignals();
// The signal that asked the run to stop, or 0.
int stopSignal();
// The run has seen the signal at the end of a frame and is ending in order: the watchdog
// leaves it to.
void stopTaken();
// The run's game time, for the watchdog's line (0 while loading).
void noteGameTime(double seconds);
// The window's display went away: says so in one line ("stopped: the display went away at game
// time 12.350 s") and exits with SIGHUP's code, 129, at once
// (platform/sdl/window/lost_display.hpp).
[[noreturn]] void stopForLostDisplay();
// What the run says and exits with when `signal` stopped it.
int stopExitCode(int signal);
std::string stopMessage(int signal, double gameTime);

}  // namespace tw
