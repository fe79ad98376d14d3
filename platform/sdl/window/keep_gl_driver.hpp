#pragma once
// Under AddressSanitizer, keeps the GL driver that SDL loaded in memory until the process ends.
// Mesa unloads its driver when the display connection closes, and the few blocks the driver
// never frees are then reported by LeakSanitizer from an "<unknown module>" that no
// suppression can name; kept loaded, they are reported from the driver's own file, which
// tools/lsan.supp suppresses. Elsewhere it does nothing.
namespace tw::sdl {

void keepGlDriverLoaded();

}  // namespace tw::sdl
