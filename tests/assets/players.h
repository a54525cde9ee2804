// The music through its two players, openmpt123 and SDL_mixer (MikMod) as the game opens it,
// and the level measures the music and mix checks share. All sound here is 22050 Hz 16-bit
// stereo, interleaved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int SOUND_RATE = 22050;
constexpr int STEREO = 2;

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    size_t frames() const
    {
        return channels ? samples.size() / static_cast<size_t>(channels) : 0;
    }
};

// A 16-bit PCM WAV file; empty when it is not one.
Pcm read_pcm16_wav(const std::string &path);

// Raw 16-bit little-endian samples, as SDL's disk audio driver writes them.
Pcm read_raw_pcm16(const std::string &path, int rate, int channels);

// Runs a shell command; its standard output and error, with "exit status N" appended when
// it fails.
std::string run_and_capture(const std::string &command);

// openmpt123's reported duration of a module in seconds, -1 when it reports none; log gets
// the whole output.
double openmpt_duration(const std::string &module, std::string &log);

// openmpt123's 16-bit render of a module at 22050 Hz, played 1 + repeats times. log gets the
// program's output. Empty when the render fails.
Pcm render_with_openmpt(const std::string &module, int repeats, std::string &log);

// The module through SDL_mixer opened as the game opens it (22050 Hz, 16-bit stereo, 256
// frames a buffer), looping as the game plays it, at the given music volume (0..128): the
// first frames from the buffer the music starts in. The disk audio driver, writing to
// /dev/null as fast as it can, stands in for a sound card.
Pcm render_with_mixer(const std::string &module, size_t frames, int volume);

// Level in dB of full scale, over both channels of frames [first, first + count).
double rms_db(const Pcm &pcm, size_t first, size_t count);

// The loudest stretch of window frames anywhere in [first, first + count), in dB of full scale.
double loudest_window_db(const Pcm &pcm, size_t first, size_t count, size_t window);

// The loop length of a looping render: the shift near nominal frames, within search frames
// either way, at which the sound repeats most exactly, compared one second long from
// compare_at. A render that repeats exactly matches there to the sample.
size_t repeat_period(const Pcm &pcm, size_t nominal, size_t search, size_t compare_at);

// A ratio of full scale in dB; -200 for silence.
double to_db(double ratio);
