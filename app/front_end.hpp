#pragma once
// The window and the screenshots of truck-workshop: everything of the game that needs SDL. On
// the desktop it is a module of its own beside the executable (truck-workshop-window.so),
// opened only when a run shows a window or takes screenshots, so that a headless run loads no
// window, sound or image library at all; the module finds the engine and the game in the
// executable. The browser build links it in.
#include <iosfwd>

#include "app/command_line.hpp"

// Runs the window, or a headless run that takes screenshots or counts (--stats). Returns the exit
// code.
extern "C" int twRunFrontEnd(tw::app::CommandLine& line, std::ostream& out, std::ostream& err);
using TwRunFrontEnd = int (*)(tw::app::CommandLine&, std::ostream&, std::ostream&);
