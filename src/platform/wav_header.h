// The game's look at a WAV file before SDL_mixer gets it. SDL 1.2 trusts what a file says:
// its loader allocates whatever size a chunk claims and reads a format block shorter than
// its own, and its converter plans at most nine steps in a fixed list that no channels, or a
// rate hundreds of times from the device's, overrun. So the header is read here first, and a
// file SDL cannot take safely ends the game with a message instead of a crash. No SDL in
// this module: the unit tests and the fuzz target link it alone.
#pragma once

#include <cstddef>

// Formats the game hands to the mixer: SDL's converter has steps for all of these at any
// device rate it opens, with room to spare in its list.
constexpr unsigned WAV_MIN_CHANNELS = 1;
constexpr unsigned WAV_MAX_CHANNELS = 8;
constexpr unsigned long WAV_MIN_RATE = 4000;
constexpr unsigned long WAV_MAX_RATE = 192000;

// Room for the longest reason check_wav_header writes.
constexpr size_t WAV_REASON_SIZE = 96;

struct WavFormat {
    unsigned channels;
    unsigned long rate; // samples per second
    unsigned bits;      // per sample, 8 or 16
    size_t data_offset; // where the samples start in the file
    size_t data_length; // how many bytes of samples there are
};

// Walks the chunks of a whole WAV file in memory the way SDL's loader does. 1 when SDL can
// load and convert it safely, with its format in *format; 0 when it cannot, with what is
// wrong, one line of plain text, in reason.
int check_wav_header(const unsigned char *bytes, size_t size, WavFormat *format, char *reason,
                     size_t reason_size);
