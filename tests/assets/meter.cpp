/*
 * Measures loudness by writing the chosen frames to a temporary WAV file, running ffmpeg's ebur128
 * filter over it and reading the figures out of its text log. The remaining functions prepare a
 * mono sound as padded stereo and estimate the peak of two sounds together.
 */
#include "meter.h"

#include "process.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

void put_u16(std::ofstream &out, uint32_t v)
{
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    out.write(b, 2);
}

void put_u32(std::ofstream &out, uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// first and count are in frames; the samples are interleaved, so both are multiplied by the
// channel count to index them.
bool write_wav(const std::string &path, const Pcm &pcm, size_t first, size_t count)
{
    const size_t channels = static_cast<size_t>(pcm.channels);
    const uint32_t bytes = static_cast<uint32_t>(count * channels * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: a 44-byte header less 8 is 36, plus the
    // sample data.
    put_u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put_u32(out, 16);
    put_u16(out, 1); // PCM
    put_u16(out, static_cast<uint32_t>(pcm.channels));
    put_u32(out, static_cast<uint32_t>(pcm.rate));
    put_u32(out, static_cast<uint32_t>(pcm.rate) * static_cast<uint32_t>(channels) * 2);
    put_u16(out, static_cast<uint32_t>(channels) * 2);
    put_u16(out, 16);
    out.write("data", 4);
    put_u32(out, bytes);
    for (size_t i = first * channels; i < (first + count) * channels; ++i) {
        put_u16(out, static_cast<uint16_t>(pcm.samples[i]));
    }
    return static_cast<bool>(out);
}

// The number after the first occurrence of label at or after from; false when there is none.
bool number_after(const std::string &text, const std::string &label, size_t from, double &value)
{
    const size_t at = text.find(label, from);
    return at != std::string::npos &&
           std::sscanf(text.c_str() + at + label.size(), "%lf", &value) == 1;
}

} // namespace

Loudness measure_loudness(const Pcm &pcm, size_t first, size_t count)
{
    Loudness result;
    if (pcm.channels == 0 || first + count > pcm.frames()) {
        result.log = "nothing to measure";
        return result;
    }
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/sound.wav";
    if (write_wav(path, pcm, first, count)) {
        // ffmpeg logs to standard error, hence the redirection; the null output discards the
        // decoded audio.
        result.log =
            run_and_capture("'" + std::string(FFMPEG_PROGRAM) + "' -nostats -hide_banner -i '" +
                            path + "' -af ebur128=peak=true -f null - 2>&1");
    }
    remove_tree(dir);
    // One line every 100 ms with the momentary loudness after "M:", then a summary.
    const std::string &log = result.log;
    const size_t summary = log.find("Summary:");
    // A failed write or run ends here too, with whatever log there is kept in the result.
    if (summary == std::string::npos) {
        return result;
    }
    // A floor for the maximum below; it stays if no momentary reading can be parsed.
    result.momentary_max_lufs = -200.0;
    // Stops at the summary; npos, the largest size_t, also ends the loop when no label is left.
    for (size_t at = log.find(" M:"); at < summary; at = log.find(" M:", at + 1)) {
        double m = 0.0;
        if (number_after(log, " M:", at, m)) {
            result.momentary_max_lufs = std::max(result.momentary_max_lufs, m);
        }
    }
    // The search for "Peak:" is case-sensitive, so it passes over the heading's own "peak:" and
    // finds the value after it.
    const size_t true_peak = log.find("True peak:", summary);
    result.measured = number_after(log, "I:", summary, result.integrated_lufs) &&
                      true_peak != std::string::npos &&
                      number_after(log, "Peak:", true_peak, result.true_peak_dbfs);
    return result;
}

Loudness measure_loudness(const Pcm &pcm)
{
    return measure_loudness(pcm, 0, pcm.frames());
}

Pcm as_played(const Pcm &mono)
{
    // Half a second of silence on each side: 22050 frames at a rate of 44100.
    const size_t pad = static_cast<size_t>(mono.rate) / 2;
    Pcm out{mono.rate, STEREO, std::vector<int16_t>((mono.frames() + 2 * pad) * STEREO, 0)};
    for (size_t f = 0; f < mono.frames(); ++f) {
        for (int c = 0; c < STEREO; ++c) {
            // Indexing by frame alone relies on the input having one channel.
            out.samples[(pad + f) * STEREO + static_cast<size_t>(c)] = mono.samples[f];
        }
    }
    return out;
}

double peaks_together_dbfs(double a_dbfs, double b_dbfs)
{
    // Assumes both peaks coincide, so amplitudes add, not decibels: -20 and -20 give 0.1 + 0.1 =
    // 0.2 before the conversion back.
    return to_db(std::pow(10.0, a_dbfs / 20.0) + std::pow(10.0, b_dbfs / 20.0));
}
