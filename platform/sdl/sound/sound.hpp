#pragma once
// Sound: SDL's audio device opened by the game (Audio), the mixer of voices and music on the
// audio thread and the limiter that keeps the sum under full scale, and the decoders (OGG Vorbis,
// WAV) that turn a sound file into samples, and the sound library's own noise kept quiet.
//
// It may use the rooms below it: none (cmake/layers.cmake holds it to that).
#include "platform/sdl/sound/audio.hpp"
#include "platform/sdl/sound/library_noise.hpp"
#include "platform/sdl/sound/limiter.hpp"
#include "platform/sdl/sound/mixer.hpp"
#include "platform/sdl/sound/sound_decoder.hpp"
