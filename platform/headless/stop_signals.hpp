#pragma once
// SIGINT, SIGTERM and SIGHUP end a run cleanly instead of killing it: the handler only notes
// the signal; the run (headless or windowed) finishes the frame it is in, writes out its trace
// and exits with 128 + the signal's number (130, 143, 129), saying so in one line. The handler
// is reset after the first signal, so a second one kills a run that no longer ends its frames.
// The executables catch them; a library caller (a test) is left with the signals as they were.
#include <string>

namespace tw {

void catchStopSignals();
// The signal that asked the run to stop, or 0.
int stopSignal();
// What the run says and exits with when `signal` stopped it.
int stopExitCode(int signal);
std::string stopMessage(int signal, double gameTime);

}  // namespace tw
