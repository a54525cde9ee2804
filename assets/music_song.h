// The tune of "repbeat.it", the game's background music, on the samples of music_samples.h:
// ten 64-row patterns in A minor at 125 beats a minute, 40 bars (76.82 s) before it repeats,
// in the form A A' B break A'' tag: a lead melody over a bass line that follows the chords,
// and drums that start light, fill out in A', drop to half time in B, stop in the break over
// a held bass while a snare roll climbs back, play their fullest in A'' and fall back in the
// tag, ready to start over. Notes die away into rests rather than stop dead, so the loop never
// falls silent.
#pragma once

#include "it_writer.h"

// The module without its samples.
ItModule make_tune();
