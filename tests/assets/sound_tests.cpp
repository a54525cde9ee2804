// The five sound effects, read with SDL's own WAV loader as SDL_mixer does. How loud they are,
// over the music and against each other, is checked on the game's mix (mix_tests).

#include "asset_io.h"

#include "SDL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;

struct SoundCase {
    const char *file;
    double max_seconds;
};

void PrintTo(const SoundCase &c, std::ostream *os)
{
    *os << c.file;
}

// In the order of the game's sound list; the tick must be short enough to repeat each second.
const SoundCase SOUNDS[] = {
    {asset_name(SOUND_FILES[0]), 1.5}, {asset_name(SOUND_FILES[1]), 1.5},
    {asset_name(SOUND_FILES[2]), 1.5}, {asset_name(SOUND_FILES[3]), 0.1},
    {asset_name(SOUND_FILES[4]), 1.5},
};

struct Sound {
    bool loaded = false;
    SDL_AudioSpec format{};
    std::vector<Sint16> samples;
};

Sound load(const char *file)
{
    Sound sound;
    Uint8 *data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(asset_path(file).c_str(), &sound.format, &data, &length)) {
        return sound;
    }
    const Sint16 *first = reinterpret_cast<const Sint16 *>(data);
    sound.samples.assign(first, first + length / sizeof(Sint16));
    SDL_FreeWAV(data);
    sound.loaded = true;
    return sound;
}

double seconds(const Sound &s)
{
    return static_cast<double>(s.samples.size()) / s.format.channels / s.format.freq;
}

int peak(const Sound &s)
{
    int biggest = 0;
    for (Sint16 v : s.samples) {
        biggest = std::max(biggest, std::abs(static_cast<int>(v)));
    }
    return biggest;
}

double rms(const Sound &s)
{
    double sum = 0.0;
    for (Sint16 v : s.samples) {
        sum += static_cast<double>(v) * v;
    }
    return s.samples.empty() ? 0.0
                             : std::sqrt(sum / static_cast<double>(s.samples.size())) / 32768.0;
}

// Sign changes a second: a rough measure of where a sound's energy sits in the spectrum.
double crossings_per_second(const Sound &s)
{
    int changes = 0;
    for (size_t i = 1; i < s.samples.size(); ++i) {
        changes += (s.samples[i - 1] < 0) != (s.samples[i] < 0);
    }
    return changes / seconds(s);
}

class SoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundTest, LoadsAs22050Hz16Bit)
{
    const Sound s = load(GetParam().file);
    ASSERT_TRUE(s.loaded) << SDL_GetError();
    EXPECT_EQ(s.format.freq, RATE);
    EXPECT_EQ(s.format.format, AUDIO_S16LSB);
    EXPECT_GT(seconds(s), 0.0);
    EXPECT_LE(seconds(s), GetParam().max_seconds);
}

double db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// Loud enough to be heard over the music, with room left for a second effect and the music
// at the same moment.
TEST_P(SoundTest, IsAudibleAndLeavesHeadroom)
{
    const double MAX_PEAK_DB = -6.0;
    const double MIN_RMS_DB = -24.0;
    const Sound s = load(GetParam().file);
    ASSERT_TRUE(s.loaded);
    RecordProperty("peak_db", std::to_string(db(peak(s) / 32768.0)));
    RecordProperty("rms_db", std::to_string(db(rms(s))));
    EXPECT_LE(db(peak(s) / 32768.0), MAX_PEAK_DB);
    EXPECT_GE(db(rms(s)), MIN_RMS_DB);
}

std::string case_name(const ::testing::TestParamInfo<SoundCase> &info)
{
    const std::string file = info.param.file;
    return file.substr(0, file.find('.'));
}

INSTANTIATE_TEST_SUITE_P(All, SoundTest, ::testing::ValuesIn(SOUNDS), case_name);

// No two effects may be the same sound: each pair differs clearly in length or in pitch.
TEST(SoundSet, EffectsAreDistinct)
{
    const double CLEAR_RATIO = 1.2;
    std::vector<Sound> sounds;
    for (const SoundCase &c : SOUNDS) {
        sounds.push_back(load(c.file));
        ASSERT_TRUE(sounds.back().loaded) << c.file;
    }
    auto ratio = [](double a, double b) {
        return std::max(a, b) / std::min(a, b);
    };
    for (size_t a = 0; a < sounds.size(); ++a) {
        for (size_t b = 0; b < a; ++b) {
            const double length_ratio = ratio(seconds(sounds[a]), seconds(sounds[b]));
            const double pitch_ratio =
                ratio(crossings_per_second(sounds[a]), crossings_per_second(sounds[b]));
            EXPECT_TRUE(length_ratio >= CLEAR_RATIO || pitch_ratio >= CLEAR_RATIO)
                << SOUNDS[a].file << " vs " << SOUNDS[b].file;
        }
    }
}

} // namespace
