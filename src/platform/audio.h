// Sound: the mixer with the background music looping for the whole run, the five effects,
// and the music volume setting.
#pragma once

#include "base/sound.h"

constexpr int VOLUME_MAX = 100;
constexpr int VOLUME_STEP = 10;
constexpr int VOLUME_UP = 1;
constexpr int VOLUME_DOWN = -1;

// Opens the mixer, loads the music and the five effects, registers the exit handler that
// closes them, starts the music looping forever. Start-up, after init_fonts. Failures are fatal.
void init_audio();
// Starts the effect once on the first free mixing channel; dropped silently when all are busy.
// Any id other than the five plays the tick. The flow, for the sounds a tick reports and its
// own (the clock, the settlement).
void play_sound(int id);
// The music volume setting (0 to VOLUME_MAX) one VOLUME_STEP up (VOLUME_UP) or down
// (VOLUME_DOWN), clamped, and passed to the mixer unscaled, also when unchanged. The volume
// buttons, wherever a screen binds them; the game keeps the setting (Game::volume).
int adjust_volume(int volume, int direction);
