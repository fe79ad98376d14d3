#pragma once
// The sound with which every button of the menu and the end scene answers a press, on the
// frame of the press: the scene's "clicksound". Each button plays it after doing its own work,
// so a scene that lacks the sound still does what the button says (the lookup ends the
// handler). A scene load asked for here happens at the end of the frame; the sound plays to its
// end over it (the window's audio lets a sound played once finish after its scene).
#include <tw/engine.hpp>

inline constexpr const char* kPressSound = "clicksound";

inline void playPressSound(tw::Behaviour& from) {
    from.scene().find(kPressSound).audio().play();
}
