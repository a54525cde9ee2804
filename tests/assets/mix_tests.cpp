// The game's own mix, captured from the game's audio module (mix_capture) running on SDL's
// disk audio driver: the music with two minutes of real play's effects over it, and the music
// alone on the same clock. The mix must never reach full scale, and every effect must stand
// at least 6 dB above the music in loudness over its own length, wherever it falls.

#include "asset_io.h"
#include "players.h"
#include "process.h"

#include "base/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double EFFECT_OVER_MUSIC_DB = 6.0;
constexpr int FULL_SCALE = 32767;
constexpr int CAPTURE_TIMEOUT_MS = 180000;
constexpr double SCRIPT_SECONDS = 120.0; // mix_capture's END_SECONDS

struct Played {
    size_t frame;
    int sound;
};

struct Capture {
    bool ran = false;
    std::string log;
    long music_start = -1;
    std::vector<Played> played;
    Pcm pcm;     // the mixer's buffers, from the first
    Pcm written; // what the disk driver wrote
};

Capture capture(const std::string &dir, bool music_only)
{
    Capture c;
    const std::string prefix = dir + "/" + (music_only ? "music" : "mix");
    std::vector<std::string> args = {prefix};
    if (music_only) {
        args.push_back("music-only");
    }
    Child child(
        MIX_CAPTURE_PROGRAM, dir,
        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + prefix + ".disk", "SDL_DISKAUDIODELAY=0"},
        args);
    const ChildResult result = child.finish(CAPTURE_TIMEOUT_MS);
    c.log = result.err;
    c.ran = result.exit_status == 0 && !result.timed_out;
    std::istringstream in(read_file(prefix + ".txt"));
    std::string word;
    if (in >> word >> c.music_start && word == "music") {
        for (Played p{}; in >> p.frame >> p.sound;) {
            c.played.push_back(p);
        }
    }
    c.pcm = read_raw_pcm16(prefix + ".raw", SOUND_RATE, STEREO);
    c.written = read_raw_pcm16(prefix + ".disk", SOUND_RATE, STEREO);
    return c;
}

// Where the driver's file holds the recorded buffers, sample for sample, or -1. Before them
// it holds only the silence SDL writes while the device is still paused.
long recorded_at(const Capture &c)
{
    const size_t buffer = 256 * STEREO;
    for (size_t at = 0; at + c.pcm.samples.size() <= c.written.samples.size(); at += buffer) {
        if (std::equal(c.pcm.samples.begin(), c.pcm.samples.end(),
                       c.written.samples.begin() + static_cast<long>(at))) {
            const bool silent_before = std::all_of(
                c.written.samples.begin(), c.written.samples.begin() + static_cast<long>(at),
                [](int16_t v) { return v == 0; });
            return silent_before ? static_cast<long>(at / STEREO) : -1;
        }
    }
    return -1;
}

// Each effect as the mixer plays it: its mono samples on both channels.
std::vector<Pcm> load_effects()
{
    std::vector<Pcm> effects;
    for (const char *file : SOUND_FILES) {
        effects.push_back(read_pcm16_wav(asset_path(asset_name(file))));
    }
    return effects;
}

double effect_db(const Pcm &effect)
{
    return rms_db(effect, 0, effect.frames());
}

class GameMix : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        dir = make_temp_dir();
        std::vector<std::string> names = {asset_name(MUSIC_FILE)};
        for (const char *file : SOUND_FILES) {
            names.push_back(asset_name(file));
        }
        copy_files(QUILLVEX_ASSET_DIR, dir, names);
        mix = capture(dir, false);
        music = capture(dir, true);
        effects = load_effects();
        remove_tree(dir);
    }

    void SetUp() override
    {
        ASSERT_TRUE(mix.ran) << mix.log;
        ASSERT_TRUE(music.ran) << music.log;
        ASSERT_GE(mix.music_start, 0);
        ASSERT_GE(music.music_start, 0);
        ASSERT_FALSE(mix.played.empty());
        ASSERT_TRUE(music.played.empty());
        ASSERT_GE(music.pcm.frames(), music_frame(script_frames()));
        ASSERT_GE(mix.pcm.frames(), static_cast<size_t>(mix.music_start) + script_frames());
        for (const Pcm &e : effects) {
            ASSERT_EQ(e.channels, 1);
            ASSERT_EQ(e.rate, SOUND_RATE);
        }
    }

    static size_t script_frames()
    {
        return static_cast<size_t>(SCRIPT_SECONDS * SOUND_RATE);
    }
    // The frame of the music-only capture that holds the same music as frame f of the mix
    // counted from the music's start.
    static size_t music_frame(size_t f)
    {
        return static_cast<size_t>(music.music_start) + f;
    }

    static inline std::string dir;
    static inline Capture mix;
    static inline Capture music;
    static inline std::vector<Pcm> effects;
};

// What the hook recorded is what the driver wrote: the captures are the game's output.
TEST_F(GameMix, RecordsWhatTheDriverWrites)
{
    const long mix_at = recorded_at(mix);
    const long music_at = recorded_at(music);
    RecordProperty("silent_frames_before_mixing", std::to_string(mix_at));
    EXPECT_GE(mix_at, 0);
    EXPECT_GE(music_at, 0);
}

// The two minutes are real play: every effect sounds in them, the discus most often.
TEST_F(GameMix, PlaysEveryEffect)
{
    std::vector<int> count(SOUND_COUNT, 0);
    for (const Played &p : mix.played) {
        ASSERT_GE(p.sound, 0);
        ASSERT_LT(p.sound, SOUND_COUNT);
        ++count[static_cast<size_t>(p.sound)];
    }
    for (int k = 0; k < SOUND_COUNT; ++k) {
        RecordProperty(std::string(asset_name(SOUND_FILES[k])) + "_played", count[k]);
        EXPECT_GT(count[static_cast<size_t>(k)], 0) << asset_name(SOUND_FILES[k]);
    }
    EXPECT_EQ(*std::max_element(count.begin(), count.end()), count[SOUND_DISCUS]);
}

// The capture is the music plus every effect at its frame, sample for sample: so the clock,
// the schedule and the music-only capture line up, no effect was dropped for want of a
// channel, and the mixer never had to clamp a sum.
TEST_F(GameMix, IsTheMusicPlusEachEffectAtItsFrame)
{
    const size_t start = static_cast<size_t>(mix.music_start);
    std::vector<int> expected(script_frames() * STEREO);
    for (size_t f = 0; f < script_frames(); ++f) {
        for (int c = 0; c < STEREO; ++c) {
            expected[f * STEREO + c] = music.pcm.samples[music_frame(f) * STEREO + c];
        }
    }
    for (const Played &p : mix.played) {
        ASSERT_GE(p.frame, start);
        const Pcm &e = effects.at(static_cast<size_t>(p.sound));
        for (size_t i = 0; i < e.frames() && p.frame - start + i < script_frames(); ++i) {
            for (int c = 0; c < STEREO; ++c) {
                expected[(p.frame - start + i) * STEREO + c] += e.samples[i];
            }
        }
    }
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        worst = std::max(worst, std::abs(mix.pcm.samples[start * STEREO + i] - expected[i]));
    }
    RecordProperty("effects_played", static_cast<int>(mix.played.size()));
    EXPECT_EQ(worst, 0);
}

TEST_F(GameMix, NeverReachesFullScale)
{
    int peak = 0;
    int at_full_scale = 0;
    for (int16_t v : mix.pcm.samples) {
        const int magnitude = std::abs(static_cast<int>(v));
        peak = std::max(peak, magnitude);
        at_full_scale += magnitude >= FULL_SCALE;
    }
    RecordProperty("peak_dbfs", std::to_string(to_db(peak / 32768.0)));
    EXPECT_EQ(at_full_scale, 0);
    EXPECT_LT(peak, FULL_SCALE);
}

// Each effect as played in the script against the music under it, frame for frame.
TEST_F(GameMix, EveryEffectPlayedStandsAboveTheMusicUnderIt)
{
    double smallest = 1000.0;
    for (const Played &p : mix.played) {
        const Pcm &e = effects.at(static_cast<size_t>(p.sound));
        const size_t from = music_frame(p.frame - static_cast<size_t>(mix.music_start));
        const double margin = effect_db(e) - rms_db(music.pcm, from, e.frames());
        smallest = std::min(smallest, margin);
        EXPECT_GE(margin, EFFECT_OVER_MUSIC_DB)
            << asset_name(SOUND_FILES[p.sound]) << " at frame " << p.frame;
    }
    RecordProperty("smallest_margin_db", std::to_string(smallest));
}

// Each effect against the loudest stretch of music as long as itself anywhere in the loop,
// so the margin holds wherever in the tune the game plays it.
TEST_F(GameMix, EveryEffectStandsAboveTheLoudestMusic)
{
    const size_t first = music_frame(0);
    for (int k = 0; k < SOUND_FILE_COUNT; ++k) {
        const Pcm &e = effects[static_cast<size_t>(k)];
        const double loudest = loudest_window_db(music.pcm, first, script_frames(), e.frames());
        const double margin = effect_db(e) - loudest;
        RecordProperty(std::string(asset_name(SOUND_FILES[k])) + "_margin_db",
                       std::to_string(margin));
        EXPECT_GE(margin, EFFECT_OVER_MUSIC_DB) << asset_name(SOUND_FILES[k]);
    }
}

} // namespace
