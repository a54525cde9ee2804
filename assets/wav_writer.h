// Writes mono 16-bit PCM RIFF WAVE files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Returns false when the file cannot be written.
bool write_wav_mono16(const std::string &path, int sample_rate,
                      const std::vector<int16_t> &samples);
