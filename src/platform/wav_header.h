// The game's look at a WAV file before SDL_mixer gets it. SDL 1.2 trusts what a file says: it
// reads a format block as long as its own whatever the file holds, takes a chunk header from
// past the end of the file, divides by an ADPCM block size of zero, and its converter plans its
// steps in a fixed list that no channels, or a rate far from the device's, overrun. Those files
// end the game with a message instead of a crash. SDL 2's reader checks every length against
// the file and reads nothing beyond it, so there the walk is left to it. On either, what is not
// a RIFF WAVE file is refused: SDL 2's mixer would take it for music and decode it whole (a
// module whose loop never ends, without end). Every other file goes to the mixer, which either
// plays it or says in its own words why not. No SDL in this module: the unit tests and the
// fuzz target link it alone.
#pragma once

#include <cstddef>

// Room for the longest reason check_wav_header writes.
constexpr size_t WAV_REASON_SIZE = 96;

// SDL's audio format codes, as the mixer reports the device's: the bits of a sample in the low
// byte, WAV_FORMAT_SIGNED for signed samples, WAV_FORMAT_BIG_ENDIAN for big-endian ones.
constexpr unsigned WAV_FORMAT_SIGNED = 0x8000;
constexpr unsigned WAV_FORMAT_BIG_ENDIAN = 0x1000;
constexpr unsigned WAV_FORMAT_U8 = 0x0008;
constexpr unsigned WAV_FORMAT_S16LSB = 0x8010;

// The format the mixer converts every effect to: the open device's.
struct WavDevice {
    unsigned format; // an SDL audio format code
    unsigned channels;
    long rate; // samples per second
};

// Whose WAV reader the mixer hands the file to (the backend says which, port).
enum WavReader { WAV_READER_SDL12, WAV_READER_SDL2 };

// What the check learnt of a file.
struct WavFormat {
    bool complete;      // when SDL 1.2 reads the file through to its samples; the rest is then
                        // set (never for SDL 2's reader, which the check does not walk for)
    unsigned encoding;  // 1 PCM, 2 MS ADPCM, 0x11 IMA ADPCM
    unsigned channels;  // as the file gives them
    unsigned long rate; // samples per second
    unsigned bits;      // per sample, as the file gives them
    size_t data_offset; // where the samples start in the file
    size_t data_length; // how many bytes of samples there are
    int steps;          // what SDL's converter plans to the device's format (see wav_conversion)
};

// Looks at a whole WAV file in memory as reader's loader will: SDL 1.2's walked through. True
// when it may go to the mixer, which then loads it or gives its own reason; *format says how far
// SDL 1.2 gets. False when it is no RIFF WAVE file, or SDL would crash on it or read past what the
// file holds, with what is wrong, one line of plain text, in reason.
bool check_wav_header(const unsigned char *bytes, size_t size, const WavDevice &device,
                      WavReader reader, WavFormat *format, char *reason, size_t reason_size);

// SDL 1.2's converter keeps its steps in a list of ten, the last for the closing null.
constexpr int WAV_CONVERSION_ROOM = 9;
// No way from the sound's format to the device's: the mixer refuses the sound, saying nothing.
constexpr int WAV_CONVERSION_NONE = -1;

struct WavConversion {
    int steps;   // 0 to WAV_CONVERSION_ROOM; more when SDL's planning overruns its list
    long growth; // how many times the samples' length the converter's buffer must hold
};

// The steps SDL 1.2's converter plans from a sound of format, channels and rate (as SDL holds
// them: the channels in a byte, the rate as a signed 32-bit number) to the device's format.
// Counting stops at WAV_CONVERSION_ROOM + 1 steps: for no channels or a rate close to none, SDL
// never stops planning.
WavConversion wav_conversion(unsigned format, unsigned channels, long rate,
                             const WavDevice &device);
