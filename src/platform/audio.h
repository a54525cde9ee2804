// The mixer: background music looping for the whole run and five effects (see sound.h).
#pragma once

#include "SDL.h"
#include "SDL_mixer.h"
#include "base/sound.h"

// Opens the mixer, loads the music and the five effects, registers close_audio, starts the
// music looping forever. Start-up, after init_fonts. Every failure is fatal.
void init_audio();
// Loads one WAV effect; never null, a failure is fatal. init_audio.
Mix_Chunk *load_sound(const char *path);
// Frees the effects and the music, closes the mixer. Exit handler.
void close_audio();
