#pragma once
// The display going away under a window (the X server ended, its connection broke) ends the run
// as a stop signal does, not as Xlib's own handler does (a line of its own and exit(1), with the
// buffered trace lost): one line, "stopped: the display went away at game time 12.350 s", and
// the exit code of SIGHUP, 129 (the line to the display hung up). The window writes its trace a
// line at a time, so what it traced is whole.
namespace tw::sdl {

// Takes over the display's fatal error on X (after SDL has opened it); elsewhere does nothing.
void endRunOnLostDisplay();

}  // namespace tw::sdl
