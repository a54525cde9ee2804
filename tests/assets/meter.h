// ffmpeg's EBU R128 meter (the ebur128 filter, ffmpeg from Debian), for the loudness checks:
// integrated loudness, the loudest 400 ms and the true peak of a stretch of sound.
#pragma once

#include "players.h"

#include <string>

struct Loudness {
    bool measured = false;
    double integrated_lufs = 0.0;
    double momentary_max_lufs = 0.0; // the loudest 400 ms window, read every 100 ms
    double true_peak_dbfs = 0.0;     // over both channels
    std::string log;                 // ffmpeg's words, for a failure's message
};

// Measures frames [first, first + count) of pcm.
Loudness measure_loudness(const Pcm &pcm, size_t first, size_t count);
Loudness measure_loudness(const Pcm &pcm);

// A mono effect as the game's mixer plays it, the same on both channels of a stereo output,
// with half a second of silence either side so that the meter's window passes right over it.
Pcm as_played(const Pcm &mono);

// The sum of two peaks, in dB of full scale, as if they fell on the same sample.
double peaks_together_dbfs(double a_dbfs, double b_dbfs);
