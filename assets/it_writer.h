// Writes an Impulse Tracker module in sample mode (no instruments), in the layout both MikMod
// (SDL_mixer 1.2's module player) and OpenMPT accept, as libmodplug (SDL2_mixer's) does:
// Cwt/Cmwt 2.14, signed 16-bit samples with the data-present flag, exact pattern lengths, every
// cell sent with its channel's mask byte and no reuse bits, and no sample byte of 0.
#pragma once

#include <cstdint>
#include <vector>

// A cell's note: 0..119, where NOTE_C5 plays a sample at its c5_speed; or none, or a cut.
constexpr int NO_NOTE = -1;
constexpr uint8_t NOTE_CUT = 254;
constexpr int NOTE_C5 = 60;
// A cell's volume column: 0..64, or none; VOLUME_SLIDE_DOWN + x lowers the volume by x on
// every tick of the row but its first, so by 5x a row at 6 ticks a row.
constexpr int NO_VOLUME = -1;
constexpr int VOLUME_SLIDE_DOWN = 95;
// Commands; 0 is none.
constexpr uint8_t CMD_JUMP = 2;   // B: go on at an order
constexpr uint8_t CMD_TEMPO = 20; // T

struct ItCell {
    int note = NO_NOTE;
    int sample = 0; // 0: none, the field is left out
    int volume = NO_VOLUME;
    int command = 0;
    int param = 0;
};

struct ItSample {
    const char *name;
    std::vector<int16_t> pcm;
    int loop_begin; // -1: not looped; otherwise the loop runs to the end of the sample
    int c5_speed;
    uint8_t pan; // 0..64, applied through the sample because MikMod ignores channel pans
};

struct ItModule {
    const char *title;
    int rows_per_beat; // these two for editors
    int rows_per_bar;
    int speed; // ticks per row
    int tempo;
    int channels;
    int rows;                      // of every pattern
    std::vector<ItSample> samples; // numbered from 1 in the cells
    // Played in order, then the song ends: each rows * channels cells, row after row.
    std::vector<std::vector<ItCell>> patterns;
};

std::vector<uint8_t> write_it(const ItModule &module);
