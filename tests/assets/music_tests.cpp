// The background module "repbeat.it": its layout against the rules both module players
// enforce, and the tune as the game plays it through SDL_mixer (MikMod) and as openmpt123,
// an independent second opinion, plays it: how long it lasts before it repeats, that both
// players loop it without a gap or a click at the same length, that it never falls silent,
// that every sample sounds alike in both, and that the melody carries through every section.

#include "asset_io.h"
#include "players.h"
#include "process.h"

#include "SDL.h"
#include "SDL_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char *const MODULE = asset_name(MUSIC_FILE);
// A level lasts 60 seconds; the tune must not come round again within one.
constexpr double MIN_LOOP_SECONDS = 64.0;

// ---- layout -----------------------------------------------------------------------------

constexpr size_t ORDNUM_AT = 0x20, INSNUM_AT = 0x22, SMPNUM_AT = 0x24, PATNUM_AT = 0x26;
constexpr size_t CWT_AT = 0x28, CMWT_AT = 0x2A, FLAGS_AT = 0x2C, SPEED_AT = 0x32, TEMPO_AT = 0x33;
constexpr size_t ROWS_PER_BAR_AT = 0x1F;
constexpr size_t SAMPLE_GLOBAL_VOLUME_AT = 0x11, SAMPLE_NAME_AT = 0x14;
constexpr size_t ORDERS_AT = 0xC0;
constexpr uint32_t FLAG_INSTRUMENTS = 0x04;
constexpr uint8_t ORDER_END = 255, ORDER_SKIP = 254;

class ModuleLayout : public ::testing::Test {
  protected:
    void SetUp() override
    {
        bytes = read_bytes(asset_path(MODULE));
        ASSERT_GT(bytes.size(), ORDERS_AT);
        ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "IMPM");
        orders = read_u16le(bytes, ORDNUM_AT);
        samples = read_u16le(bytes, SMPNUM_AT);
        patterns = read_u16le(bytes, PATNUM_AT);
    }

    size_t sample_offset(uint32_t i) const
    {
        return read_u32le(bytes, ORDERS_AT + orders + 4 * i);
    }
    size_t pattern_offset(uint32_t i) const
    {
        return read_u32le(bytes, ORDERS_AT + orders + 4 * (samples + i));
    }
    std::string sample_name(uint32_t i) const
    {
        const auto at = bytes.begin() + static_cast<long>(sample_offset(i) + SAMPLE_NAME_AT);
        return std::string(at, std::find(at, at + 26, 0));
    }

    std::vector<uint8_t> bytes;
    uint32_t orders = 0, samples = 0, patterns = 0;
};

TEST_F(ModuleLayout, HeaderIsSampleModeIt214)
{
    EXPECT_EQ(read_u16le(bytes, INSNUM_AT), 0u);
    EXPECT_GE(samples, 3u);
    EXPECT_EQ(read_u16le(bytes, CWT_AT), 0x0214u);
    EXPECT_EQ(read_u16le(bytes, CMWT_AT), 0x0214u);
    EXPECT_EQ(read_u16le(bytes, FLAGS_AT) & FLAG_INSTRUMENTS, 0u);
    ASSERT_GE(orders, 2u);
    EXPECT_EQ(bytes.at(ORDERS_AT + orders - 1), ORDER_END);
    for (uint32_t i = 0; i + 1 < orders; ++i) {
        const uint8_t order = bytes.at(ORDERS_AT + i);
        EXPECT_TRUE(order < patterns || order == ORDER_SKIP)
            << "order " << i << " names pattern " << int(order);
    }
}

TEST_F(ModuleLayout, SamplesAreSignedWithDataInsideTheFile)
{
    constexpr uint8_t DATA_PRESENT = 0x01, SIXTEEN_BIT = 0x02, STEREO = 0x04, COMPRESSED = 0x08,
                      LOOP = 0x10;
    for (uint32_t i = 0; i < samples; ++i) {
        const size_t at = sample_offset(i);
        ASSERT_EQ(std::string(bytes.begin() + static_cast<long>(at),
                              bytes.begin() + static_cast<long>(at) + 4),
                  "IMPS");
        const uint8_t flags = bytes.at(at + 0x12);
        EXPECT_TRUE(flags & DATA_PRESENT) << "sample " << i;
        EXPECT_FALSE(flags & (STEREO | COMPRESSED)) << "sample " << i;
        EXPECT_EQ(bytes.at(at + 0x2E) & 0x01, 1) << "sample " << i << " not signed";
        const uint32_t frames = read_u32le(bytes, at + 0x30);
        const uint32_t loop_begin = read_u32le(bytes, at + 0x34);
        const uint32_t loop_end = read_u32le(bytes, at + 0x38);
        if (flags & LOOP) {
            EXPECT_LT(loop_begin, loop_end) << "sample " << i;
            EXPECT_LE(loop_end, frames) << "sample " << i;
        }
        const size_t data_bytes = frames * ((flags & SIXTEEN_BIT) ? 2u : 1u);
        EXPECT_GT(frames, 0u);
        EXPECT_LE(read_u32le(bytes, at + 0x48) + data_bytes, bytes.size()) << "sample " << i;
    }
}

// A volume column byte MikMod loads: a volume of 0..64, a slide, fine slide or pitch slide of
// 65..124, or a pan, portamento or vibrato of 128..212. It refuses the whole file for the
// values between.
bool volume_byte_accepted(uint8_t v)
{
    return v <= 124 || (v >= 128 && v <= 212);
}

// Walks exactly Length packed bytes, as OpenMPT does, and checks what MikMod is strict about.
TEST_F(ModuleLayout, PatternsPackExactlyTheirRows)
{
    constexpr uint8_t HAS_MASK = 0x80, NOTE = 0x01, SAMPLE = 0x02, VOLUME = 0x04, COMMAND = 0x08;
    constexpr uint8_t REUSE_BITS = 0xF0;
    for (uint32_t i = 0; i < patterns; ++i) {
        const size_t at = pattern_offset(i);
        ASSERT_NE(at, 0u);
        const size_t length = read_u16le(bytes, at);
        const uint32_t rows = read_u16le(bytes, at + 2);
        size_t p = at + 8;
        const size_t end = p + length;
        ASSERT_LE(end, bytes.size());
        uint32_t rows_ended = 0;
        while (p < end) {
            const uint8_t channel = bytes[p++];
            if (channel == 0) {
                ++rows_ended;
                continue;
            }
            ASSERT_TRUE(channel & HAS_MASK) << "pattern " << i << " byte " << p - at;
            ASSERT_LT(p, end);
            const uint8_t mask = bytes[p++];
            EXPECT_EQ(mask & REUSE_BITS, 0) << "pattern " << i;
            if (mask & NOTE) {
                EXPECT_TRUE(bytes.at(p) < 120 || bytes.at(p) >= 254) << "pattern " << i;
                ++p;
            }
            if (mask & SAMPLE) {
                EXPECT_GE(bytes.at(p), 1) << "pattern " << i;
                EXPECT_LE(bytes.at(p), samples) << "pattern " << i;
                ++p;
            }
            if (mask & VOLUME) {
                EXPECT_TRUE(volume_byte_accepted(bytes.at(p++))) << "pattern " << i;
            }
            if (mask & COMMAND) {
                p += 2;
            }
        }
        EXPECT_EQ(p, end) << "pattern " << i << " overruns its Length";
        EXPECT_EQ(rows_ended, rows) << "pattern " << i;
    }
}

TEST_F(ModuleLayout, PatternsOutlastALevel)
{
    const double row_seconds = bytes.at(SPEED_AT) * 2.5 / bytes.at(TEMPO_AT);
    double total = 0.0;
    for (uint32_t i = 0; i < orders && bytes.at(ORDERS_AT + i) != ORDER_END; ++i) {
        const uint8_t order = bytes.at(ORDERS_AT + i);
        if (order != ORDER_SKIP) {
            total += read_u16le(bytes, pattern_offset(order) + 2) * row_seconds;
        }
    }
    EXPECT_GE(total, MIN_LOOP_SECONDS);
}

// ---- SDL_mixer --------------------------------------------------------------------------

std::atomic<int> mixed_peak{0};

void track_peak(void *, Uint8 *stream, int len)
{
    const Sint16 *s = reinterpret_cast<const Sint16 *>(stream);
    int biggest = mixed_peak.load();
    for (int i = 0; i < len / 2; ++i) {
        biggest = std::max(biggest, std::abs(static_cast<int>(s[i])));
    }
    mixed_peak.store(biggest);
}

TEST(ModuleThroughMixer, LoadsAndLoopsAudibly)
{
    use_dummy_sdl_drivers();
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256), 0) << Mix_GetError();
    Mix_Music *music = Mix_LoadMUS(asset_path(MODULE).c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MOD);
    mixed_peak = 0;
    Mix_SetPostMix(track_peak, nullptr);
    EXPECT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
    SDL_Delay(1000);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // The dummy driver still runs the mixer, so MikMod's output can be heard here.
    RecordProperty("mixer_peak", mixed_peak.load());
    EXPECT_GT(mixed_peak.load(), 32768 / 20);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_Quit();
}

// ---- openmpt123 and SDL_mixer --------------------------------------------------------

const std::string MODULE_PATH = asset_path(MODULE);

// How far the two players' loops may differ: the game's mixer restarts the song on a buffer
// boundary, 256 frames apart, so the song is timed to end just before one.
constexpr double SAME_LENGTH_SECONDS = 0.003;
constexpr size_t PERIOD_SEARCH_FRAMES = SOUND_RATE / 20;
constexpr size_t COMPARE_AFTER_LOOP_FRAMES = 5 * SOUND_RATE; // past what rings over the seam
constexpr int FULL_MUSIC_VOLUME = 128;                       // the game's until the first press

size_t seconds_to_frames(double seconds)
{
    return static_cast<size_t>(std::lround(seconds * SOUND_RATE));
}

void expect_openmpt_quiet(const std::string &log)
{
    EXPECT_EQ(log.find("exit status"), std::string::npos) << log;
    std::string lower = log;
    for (char &c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(lower.find("warning"), std::string::npos) << log;
    EXPECT_EQ(lower.find("error"), std::string::npos) << log;
}

double reported_seconds()
{
    std::string log;
    const double seconds = openmpt_duration(MODULE_PATH, log);
    expect_openmpt_quiet(log);
    return seconds;
}

TEST(ModuleThroughOpenmpt, LastsAtLeastALevelAndRendersCleanly)
{
    ASSERT_TRUE(std::filesystem::exists(OPENMPT123_PROGRAM))
        << "openmpt123 not found (Debian package openmpt123)";
    const double seconds = reported_seconds();
    RecordProperty("reported_seconds", std::to_string(seconds));
    EXPECT_GE(seconds, MIN_LOOP_SECONDS);

    std::string log;
    const Pcm wav = render_with_openmpt(MODULE_PATH, 0, log);
    expect_openmpt_quiet(log);
    ASSERT_EQ(wav.channels, STEREO);
    ASSERT_EQ(wav.rate, SOUND_RATE);
    EXPECT_GE(static_cast<double>(wav.frames()) / SOUND_RATE, MIN_LOOP_SECONDS);
    int peak = 0;
    for (int16_t v : wav.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(rms_db(wav, 0, wav.frames()), -40.0) << "rendered music is nearly silent";
    EXPECT_LT(peak, 32767) << "rendered music clips";
}

// Both players' renders across the loop, and where each one repeats; made once per run.
struct LoopRenders {
    double reported = -1.0;
    Pcm openmpt;
    Pcm mixer;
    size_t openmpt_period = 0; // 0: the render was too short to tell
    size_t mixer_period = 0;
};

const LoopRenders &loop_renders()
{
    static const LoopRenders renders = [] {
        LoopRenders r;
        r.reported = reported_seconds();
        if (r.reported <= 0.0) {
            return r;
        }
        std::string log;
        r.openmpt = render_with_openmpt(MODULE_PATH, 1, log);
        const size_t nominal = seconds_to_frames(r.reported);
        r.mixer = render_with_mixer(MODULE_PATH, nominal + 2 * COMPARE_AFTER_LOOP_FRAMES,
                                    FULL_MUSIC_VOLUME);
        auto period = [nominal](const Pcm &pcm) -> size_t {
            if (pcm.frames() < nominal + COMPARE_AFTER_LOOP_FRAMES + 2 * SOUND_RATE) {
                return 0;
            }
            return repeat_period(pcm, nominal, PERIOD_SEARCH_FRAMES, COMPARE_AFTER_LOOP_FRAMES);
        };
        r.openmpt_period = period(r.openmpt);
        r.mixer_period = period(r.mixer);
        return r;
    }();
    return renders;
}

TEST(MusicLoop, BothPlayersRepeatAtTheReportedLength)
{
    const LoopRenders &r = loop_renders();
    ASSERT_GT(r.reported, 0.0);
    ASSERT_NE(r.openmpt_period, 0u) << "openmpt123 render too short";
    ASSERT_NE(r.mixer_period, 0u) << "SDL_mixer render too short";
    const double openmpt_seconds = static_cast<double>(r.openmpt_period) / SOUND_RATE;
    const double mixer_seconds = static_cast<double>(r.mixer_period) / SOUND_RATE;
    RecordProperty("openmpt_loop_frames", std::to_string(r.openmpt_period));
    RecordProperty("mixer_loop_frames", std::to_string(r.mixer_period));
    // openmpt123 prints whole milliseconds.
    EXPECT_NEAR(openmpt_seconds, r.reported, 0.001);
    EXPECT_NEAR(mixer_seconds, openmpt_seconds, SAME_LENGTH_SECONDS);
    EXPECT_GE(mixer_seconds, MIN_LOOP_SECONDS);
}

// Sample steps are in either channel, in 16-bit units.
std::vector<int> steps(const Pcm &pcm, size_t first, size_t end)
{
    std::vector<int> out;
    const size_t ch = static_cast<size_t>(pcm.channels);
    for (size_t f = std::max<size_t>(first, 1); f < std::min(end, pcm.frames()); ++f) {
        for (size_t c = 0; c < ch; ++c) {
            out.push_back(std::abs(pcm.samples[f * ch + c] - pcm.samples[(f - 1) * ch + c]));
        }
    }
    return out;
}

// The longest run of frames in [first, end) where both channels stay below -60 dBFS.
size_t longest_hush(const Pcm &pcm, size_t first, size_t end)
{
    const int QUIET = 33; // 32768 * 10^(-60/20)
    size_t longest = 0;
    size_t run = 0;
    const size_t ch = static_cast<size_t>(pcm.channels);
    for (size_t f = first; f < std::min(end, pcm.frames()); ++f) {
        bool quiet = true;
        for (size_t c = 0; c < ch; ++c) {
            quiet = quiet && std::abs(static_cast<int>(pcm.samples[f * ch + c])) < QUIET;
        }
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class MusicSeam : public ::testing::TestWithParam<const char *> {};

TEST_P(MusicSeam, HasNoGapAndNoClick)
{
    const LoopRenders &r = loop_renders();
    const bool openmpt = std::string(GetParam()) == "openmpt123";
    const Pcm &pcm = openmpt ? r.openmpt : r.mixer;
    const size_t seam = openmpt ? r.openmpt_period : r.mixer_period;
    ASSERT_NE(seam, 0u) << "render too short";
    const size_t MAX_HUSH = SOUND_RATE * 5 / 1000;
    const size_t around = SOUND_RATE / 2;
    const size_t hush = longest_hush(pcm, seam - around, seam + around);
    RecordProperty("longest_hush_frames", std::to_string(hush));
    EXPECT_LE(hush, MAX_HUSH) << "a gap at the loop point";

    std::vector<int> music = steps(pcm, 0, seam);
    std::nth_element(music.begin(), music.begin() + static_cast<long>(music.size() * 99 / 100),
                     music.end());
    const int p99 = music[music.size() * 99 / 100];
    const std::vector<int> at_seam = steps(pcm, seam - 1, seam + 2);
    const int jump = *std::max_element(at_seam.begin(), at_seam.end());
    RecordProperty("seam_step", jump);
    RecordProperty("step_p99", p99);
    EXPECT_LE(jump, p99) << "a click at the loop point";
}

// Rests, the break and its stop-time bars always leave something sounding: nowhere in the
// loop does the music fall below -60 dBFS for longer than 100 ms.
class MusicHush : public ::testing::TestWithParam<const char *> {};

TEST_P(MusicHush, NeverFallsSilentForLong)
{
    const LoopRenders &r = loop_renders();
    const bool openmpt = std::string(GetParam()) == "openmpt123";
    const Pcm &pcm = openmpt ? r.openmpt : r.mixer;
    const size_t loop = openmpt ? r.openmpt_period : r.mixer_period;
    ASSERT_NE(loop, 0u) << "render too short";
    const size_t MAX_HUSH = SOUND_RATE / 10;
    const size_t hush = longest_hush(pcm, 0, loop);
    RecordProperty("longest_hush_ms", std::to_string(hush * 1000.0 / SOUND_RATE));
    EXPECT_LE(hush, MAX_HUSH);
}

std::string player_name(const ::testing::TestParamInfo<const char *> &player)
{
    return std::string(player.param) == "openmpt123" ? "Openmpt" : "Mixer";
}

INSTANTIATE_TEST_SUITE_P(Players, MusicSeam, ::testing::Values("openmpt123", "SDL_mixer"),
                         player_name);
INSTANTIATE_TEST_SUITE_P(Players, MusicHush, ::testing::Values("openmpt123", "SDL_mixer"),
                         player_name);

// One sample alone: a copy of the module in which every other sample's global volume is 0,
// so both players render just the notes that sample plays.
class SoloSample : public ModuleLayout {
  protected:
    void SetUp() override
    {
        ModuleLayout::SetUp();
        dir = make_temp_dir();
    }
    void TearDown() override
    {
        remove_tree(dir);
    }
    // The index of the sample with that name, or samples when there is none.
    uint32_t find_sample(const std::string &name) const
    {
        uint32_t i = 0;
        while (i < samples && sample_name(i) != name) {
            ++i;
        }
        return i;
    }
    std::string solo_copy(uint32_t keep) const
    {
        std::vector<uint8_t> copy = bytes;
        for (uint32_t i = 0; i < samples; ++i) {
            if (i != keep) {
                copy.at(sample_offset(i) + SAMPLE_GLOBAL_VOLUME_AT) = 0;
            }
        }
        const std::string path = dir + "/solo.it";
        write_file(path, std::string(copy.begin(), copy.end()));
        return path;
    }
    size_t song_frames() const
    {
        return seconds_to_frames(reported_seconds());
    }

    std::string dir;
};

// MikMod honours a sample's global volume as OpenMPT does: with every sample silenced, both
// render silence, which the solo checks below rely on.
TEST_F(SoloSample, SilencingEverySampleSilencesBothPlayers)
{
    const std::string path = solo_copy(samples);
    std::string log;
    const Pcm openmpt = render_with_openmpt(path, 0, log);
    const Pcm mixer = render_with_mixer(path, song_frames(), FULL_MUSIC_VOLUME);
    ASSERT_GT(openmpt.frames(), 0u) << log;
    ASSERT_GT(mixer.frames(), 0u);
    EXPECT_LT(rms_db(openmpt, 0, openmpt.frames()), -90.0);
    EXPECT_LT(rms_db(mixer, 0, mixer.frames()), -90.0);
}

// Every sample plays in the game as it does in OpenMPT: none silent, none at another level.
TEST_F(SoloSample, EverySampleSoundsAlikeInBothPlayers)
{
    const double AUDIBLE_DB = -70.0;
    const double SAME_LEVEL_DB = 1.0;
    for (uint32_t i = 0; i < samples; ++i) {
        const std::string name = sample_name(i);
        const std::string path = solo_copy(i);
        std::string log;
        const Pcm openmpt = render_with_openmpt(path, 0, log);
        const Pcm mixer = render_with_mixer(path, song_frames(), FULL_MUSIC_VOLUME);
        ASSERT_GT(openmpt.frames(), 0u) << log;
        ASSERT_GT(mixer.frames(), 0u) << name;
        const double in_openmpt = rms_db(openmpt, 0, song_frames());
        const double in_mixer = rms_db(mixer, 0, song_frames());
        RecordProperty(name + "_openmpt_db", std::to_string(in_openmpt));
        RecordProperty(name + "_mixer_db", std::to_string(in_mixer));
        EXPECT_GT(in_openmpt, AUDIBLE_DB) << name;
        EXPECT_GT(in_mixer, AUDIBLE_DB) << name;
        EXPECT_NEAR(in_mixer, in_openmpt, SAME_LEVEL_DB) << name;
    }
}

// The melody is the sample named "lead". In each 8-bar section it sounds in most bars, in
// both players: no section without a tune to follow.
TEST_F(SoloSample, MelodyPlaysThroughEverySection)
{
    const int BARS_PER_SECTION = 8;
    const int MIN_BARS_WITH_MELODY = 6;
    const double AUDIBLE_DB = -50.0;
    const uint32_t lead = find_sample("lead");
    ASSERT_LT(lead, samples) << "no sample named lead";
    const size_t row_frames = seconds_to_frames(bytes.at(SPEED_AT) * 2.5 / bytes.at(TEMPO_AT));
    const size_t bar_frames = row_frames * bytes.at(ROWS_PER_BAR_AT);
    const size_t bars = song_frames() / bar_frames;
    ASSERT_GE(bars, static_cast<size_t>(BARS_PER_SECTION));

    const std::string path = solo_copy(lead);
    std::string log;
    const Pcm openmpt = render_with_openmpt(path, 0, log);
    const Pcm mixer = render_with_mixer(path, song_frames(), FULL_MUSIC_VOLUME);
    for (const Pcm *pcm : {&openmpt, &mixer}) {
        const char *player = pcm == &openmpt ? "openmpt123" : "SDL_mixer";
        ASSERT_GE(pcm->frames(), bars * bar_frames) << player << log;
        for (size_t section = 0; section * BARS_PER_SECTION < bars; ++section) {
            int with_melody = 0;
            const size_t first = section * BARS_PER_SECTION;
            const size_t last = std::min(bars, first + BARS_PER_SECTION);
            for (size_t bar = first; bar < last; ++bar) {
                with_melody += rms_db(*pcm, bar * bar_frames, bar_frames) > AUDIBLE_DB;
            }
            EXPECT_GE(with_melody, std::min<int>(MIN_BARS_WITH_MELODY, last - first))
                << player << ": bars " << first + 1 << " to " << last;
        }
    }
}

} // namespace
