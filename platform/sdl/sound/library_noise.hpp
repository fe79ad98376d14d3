#pragma once
// The sound library's own messages. On Linux, SDL's audio goes through ALSA, whose library
// prints a line to stderr for every step that fails while it looks for a sound card: a machine
// without one gets a page of "ALSA lib ..." before the game's own one line, "no sound (...): the
// game runs silent", which says all a player needs. --verbose lets them through.

namespace tw::sdl {

// Before SDL's audio starts: ALSA's messages go nowhere. Elsewhere (no ALSA) it does nothing.
void quietSoundLibrary();

}  // namespace tw::sdl
