// The game's own mix, captured from the game's audio module (mix_capture) running on SDL's
// disk audio driver: the music with two minutes of real play's effects over it, and the music
// alone on the same clock. Its loudness is read by ffmpeg's EBU R128 meter: the music alone at
// -21 LUFS, every effect's loudest 400 ms 4 to 12 LU above it (the discus, heard at every
// turn, at the low end), the music's loudest peak and the loudest effect's together under
// -1 dBFS, and the whole mix near -18 LUFS, the level recommended for handheld devices.

#include "asset_io.h"
#include "meter.h"
#include "players.h"
#include "process.h"

#include "base/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int FULL_SCALE = 32767;
constexpr int CAPTURE_TIMEOUT_MS = 180000;
constexpr double PLAY_SECONDS = 120.0; // mix_capture's END_SECONDS

constexpr double MUSIC_LUFS = -21.0;
constexpr double MUSIC_TOLERANCE_LU = 1.5;
constexpr double MIX_LUFS = -18.0;
constexpr double MIX_TOLERANCE_LU = 2.0;
constexpr double MIX_PEAK_DBFS = -1.0;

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

// Each effect file as the mixer reads it: mono.
std::vector<Pcm> load_effects()
{
    std::vector<Pcm> effects;
    for (const char *file : SOUND_FILES) {
        effects.push_back(read_pcm16_wav(asset_path(asset_name(file))));
    }
    return effects;
}

size_t play_frames()
{
    return static_cast<size_t>(PLAY_SECONDS * SOUND_RATE);
}

// Everything the checks read, made once per run: both captures, the effects, openmpt123's
// render of one loop, and the meter's readings of them.
struct Mix {
    Capture mix;
    Capture music;
    std::vector<Pcm> effects;
    Pcm openmpt;
    std::string openmpt_log;
    Loudness mix_loudness;     // the two minutes of play
    Loudness music_loudness;   // the music alone in the game, over the same two minutes
    Loudness openmpt_loudness; // the music alone through openmpt123, one loop
    std::vector<Loudness> effect_loudness;
};

const Mix &game_mix()
{
    static const Mix made = [] {
        Mix m;
        const std::string dir = make_temp_dir();
        std::vector<std::string> names = {asset_name(MUSIC_FILE)};
        for (const char *file : SOUND_FILES) {
            names.push_back(asset_name(file));
        }
        copy_files(QUILLVEX_ASSET_DIR, dir, names);
        m.mix = capture(dir, false);
        m.music = capture(dir, true);
        remove_tree(dir);
        m.effects = load_effects();
        m.openmpt = render_with_openmpt(asset_path(asset_name(MUSIC_FILE)), 0, m.openmpt_log);
        auto from_start = [](const Capture &c) {
            const size_t start = static_cast<size_t>(std::max(c.music_start, 0L));
            return c.pcm.frames() >= start + play_frames()
                       ? measure_loudness(c.pcm, start, play_frames())
                       : Loudness{};
        };
        m.mix_loudness = from_start(m.mix);
        m.music_loudness = from_start(m.music);
        m.openmpt_loudness = measure_loudness(m.openmpt);
        for (const Pcm &e : m.effects) {
            m.effect_loudness.push_back(e.channels == 1 ? measure_loudness(as_played(e))
                                                        : Loudness{});
        }
        return m;
    }();
    return made;
}

class GameMix : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const Mix &m = game_mix();
        ASSERT_TRUE(m.mix.ran) << m.mix.log;
        ASSERT_TRUE(m.music.ran) << m.music.log;
        ASSERT_GE(m.mix.music_start, 0);
        ASSERT_GE(m.music.music_start, 0);
        ASSERT_FALSE(m.mix.played.empty());
        ASSERT_TRUE(m.music.played.empty());
        ASSERT_GE(m.music.pcm.frames(), music_frame(play_frames()));
        ASSERT_GE(m.mix.pcm.frames(), static_cast<size_t>(m.mix.music_start) + play_frames());
        for (const Pcm &e : m.effects) {
            ASSERT_EQ(e.channels, 1);
            ASSERT_EQ(e.rate, SOUND_RATE);
        }
    }

    // The frame of the music-only capture that holds the same music as frame f of the mix
    // counted from the music's start.
    static size_t music_frame(size_t f)
    {
        return static_cast<size_t>(game_mix().music.music_start) + f;
    }
};

// What the hook recorded is what the driver wrote: the captures are the game's output.
TEST_F(GameMix, RecordsWhatTheDriverWrites)
{
    const long mix_at = recorded_at(game_mix().mix);
    const long music_at = recorded_at(game_mix().music);
    RecordProperty("silent_frames_before_mixing", std::to_string(mix_at));
    EXPECT_GE(mix_at, 0);
    EXPECT_GE(music_at, 0);
}

// The two minutes are real play: every effect sounds in them, the discus most often.
TEST_F(GameMix, PlaysEveryEffect)
{
    std::vector<int> count(SOUND_COUNT, 0);
    for (const Played &p : game_mix().mix.played) {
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
// channel, the mixer never had to clamp a sum, and each effect plays as its file's samples on
// both channels, as the effect checks below take it.
TEST_F(GameMix, IsTheMusicPlusEachEffectAtItsFrame)
{
    const Mix &m = game_mix();
    const size_t start = static_cast<size_t>(m.mix.music_start);
    std::vector<int> expected(play_frames() * STEREO);
    for (size_t f = 0; f < play_frames(); ++f) {
        for (int c = 0; c < STEREO; ++c) {
            expected[f * STEREO + c] = m.music.pcm.samples[music_frame(f) * STEREO + c];
        }
    }
    for (const Played &p : m.mix.played) {
        ASSERT_GE(p.frame, start);
        const Pcm &e = m.effects.at(static_cast<size_t>(p.sound));
        for (size_t i = 0; i < e.frames() && p.frame - start + i < play_frames(); ++i) {
            for (int c = 0; c < STEREO; ++c) {
                expected[(p.frame - start + i) * STEREO + c] += e.samples[i];
            }
        }
    }
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        worst = std::max(worst, std::abs(m.mix.pcm.samples[start * STEREO + i] - expected[i]));
    }
    RecordProperty("effects_played", static_cast<int>(m.mix.played.size()));
    EXPECT_EQ(worst, 0);
}

TEST_F(GameMix, NeverReachesFullScale)
{
    int peak = 0;
    int at_full_scale = 0;
    for (int16_t v : game_mix().mix.pcm.samples) {
        const int magnitude = std::abs(static_cast<int>(v));
        peak = std::max(peak, magnitude);
        at_full_scale += magnitude >= FULL_SCALE;
    }
    RecordProperty("peak_dbfs", std::to_string(to_db(peak / 32768.0)));
    EXPECT_EQ(at_full_scale, 0);
    EXPECT_LT(peak, FULL_SCALE);
}

TEST_F(GameMix, TwoMinutesOfPlayAreNearTheHandheldLevel)
{
    const Loudness &l = game_mix().mix_loudness;
    ASSERT_TRUE(l.measured) << l.log;
    RecordProperty("integrated_lufs", std::to_string(l.integrated_lufs));
    RecordProperty("true_peak_dbfs", std::to_string(l.true_peak_dbfs));
    EXPECT_NEAR(l.integrated_lufs, MIX_LUFS, MIX_TOLERANCE_LU);
}

// The music's loudest peak, in either player, and the loudest effect's, together.
TEST_F(GameMix, MusicAndEffectPeaksTogetherLeaveHeadroom)
{
    const Mix &m = game_mix();
    ASSERT_TRUE(m.music_loudness.measured) << m.music_loudness.log;
    ASSERT_TRUE(m.openmpt_loudness.measured) << m.openmpt_loudness.log << m.openmpt_log;
    double effect_peak = -200.0;
    for (const Loudness &e : m.effect_loudness) {
        ASSERT_TRUE(e.measured) << e.log;
        effect_peak = std::max(effect_peak, e.true_peak_dbfs);
    }
    const double music_peak =
        std::max(m.music_loudness.true_peak_dbfs, m.openmpt_loudness.true_peak_dbfs);
    const double together = peaks_together_dbfs(music_peak, effect_peak);
    RecordProperty("music_true_peak_dbfs", std::to_string(music_peak));
    RecordProperty("effect_true_peak_dbfs", std::to_string(effect_peak));
    RecordProperty("together_dbfs", std::to_string(together));
    EXPECT_LT(together, MIX_PEAK_DBFS);
}

// ---- the music alone, in both players --------------------------------------------------

struct MusicCase {
    const char *player;
    bool openmpt;
};

void PrintTo(const MusicCase &c, std::ostream *os)
{
    *os << c.player;
}

class MusicLoudness : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicLoudness, IsMinus21Lufs)
{
    const Mix &m = game_mix();
    const Loudness &l = GetParam().openmpt ? m.openmpt_loudness : m.music_loudness;
    ASSERT_TRUE(l.measured) << l.log << m.openmpt_log;
    RecordProperty("integrated_lufs", std::to_string(l.integrated_lufs));
    RecordProperty("true_peak_dbfs", std::to_string(l.true_peak_dbfs));
    EXPECT_NEAR(l.integrated_lufs, MUSIC_LUFS, MUSIC_TOLERANCE_LU);
}

// openmpt123 renders one loop; the game's mixer is heard over the two minutes of play.
const MusicCase MUSIC_CASES[] = {{"Openmpt", true}, {"Mixer", false}};

std::string music_case_name(const ::testing::TestParamInfo<MusicCase> &c)
{
    return c.param.player;
}

INSTANTIATE_TEST_SUITE_P(Players, MusicLoudness, ::testing::ValuesIn(MUSIC_CASES), music_case_name);

// ---- each effect over the music ---------------------------------------------------------

struct EffectCase {
    int sound;
    double min_lu; // above the music's integrated loudness, in the game
    double max_lu;
};

void PrintTo(const EffectCase &c, std::ostream *os)
{
    *os << asset_name(SOUND_FILES[c.sound]);
}

class EffectLoudness : public ::testing::TestWithParam<EffectCase> {};

// The effect's loudest 400 ms as the game plays it, against the music as the game plays it.
TEST_P(EffectLoudness, StandsAboveTheMusicWithoutBuryingIt)
{
    const Mix &m = game_mix();
    ASSERT_TRUE(m.music_loudness.measured) << m.music_loudness.log;
    const Loudness &e = m.effect_loudness.at(static_cast<size_t>(GetParam().sound));
    ASSERT_TRUE(e.measured) << e.log;
    const double above = e.momentary_max_lufs - m.music_loudness.integrated_lufs;
    RecordProperty("momentary_max_lufs", std::to_string(e.momentary_max_lufs));
    RecordProperty("above_music_lu", std::to_string(above));
    RecordProperty("true_peak_dbfs", std::to_string(e.true_peak_dbfs));
    EXPECT_GE(above, GetParam().min_lu);
    EXPECT_LE(above, GetParam().max_lu);
}

const EffectCase EFFECT_CASES[] = {
    {SOUND_BALL, 4.0, 12.0}, {SOUND_DISCUS, 4.0, 6.0},  {SOUND_ROBOT, 4.0, 12.0},
    {SOUND_TICK, 4.0, 12.0}, {SOUND_TIMEUP, 4.0, 12.0},
};

// The discus sounds at every turn while the player steers; the rarer, more important sounds
// must stand out above it, by their loudest 400 ms as the game plays them.
TEST_F(GameMix, DiscusSitsBelowTheRareSounds)
{
    const double BELOW_LU = 2.0;
    const std::vector<Loudness> &e = game_mix().effect_loudness;
    const Loudness &discus = e.at(SOUND_DISCUS);
    ASSERT_TRUE(discus.measured) << discus.log;
    for (int id : {SOUND_BALL, SOUND_ROBOT, SOUND_TIMEUP}) {
        const Loudness &other = e.at(static_cast<size_t>(id));
        ASSERT_TRUE(other.measured) << other.log;
        EXPECT_LE(discus.momentary_max_lufs, other.momentary_max_lufs - BELOW_LU)
            << asset_name(SOUND_FILES[id]);
    }
}

std::string effect_case_name(const ::testing::TestParamInfo<EffectCase> &c)
{
    const std::string file = asset_name(SOUND_FILES[c.param.sound]);
    return file.substr(0, file.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectLoudness, ::testing::ValuesIn(EFFECT_CASES),
                         effect_case_name);

} // namespace
