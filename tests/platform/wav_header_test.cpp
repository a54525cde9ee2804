// The WAV check on its own: what it refuses and why, what it hands to the mixer, and its count
// of the steps SDL's converter plans, against SDL 1.2 and SDL_mixer themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SDL.h"
#include "SDL_mixer.h"
#include "platform/wav_header.h"
#include "port/wav_reader.h"
#include "wav_bytes.h"

namespace {

// The device the game opens.
const WavDevice GAME_DEVICE = {WAV_FORMAT_S16LSB, 2, 22050};

// A plain file like the game's own: 22050 Hz mono 16-bit, four samples.
const std::string SAMPLES(8, '\x11');
const std::string DATA = chunk("data", SAMPLES);
const std::string GOOD = wav(chunk("fmt ", pcm_block(1, 22050, 16)) + DATA);

struct Verdict {
    bool ok;
    WavFormat format;
    std::string reason;
};

Verdict check(const std::string &file, const WavDevice &device = GAME_DEVICE,
              WavReader reader = WAV_READER_SDL12)
{
    Verdict v{};
    char reason[WAV_REASON_SIZE] = "";
    v.ok = check_wav_header(reinterpret_cast<const unsigned char *>(file.data()), file.size(),
                            device, reader, &v.format, reason, sizeof reason) == 1;
    v.reason = reason;
    return v;
}

std::string with_fmt(const std::string &block, const std::string &data = DATA)
{
    return wav(chunk("fmt ", block) + data);
}

// IMA ADPCM's format block: blocks of align bytes, 505 samples in each.
std::string ima_block(unsigned channels, unsigned align, unsigned bits = 4)
{
    return fmt_block(0x11, channels, 22050, bits, align) + le(2, 2) + le(505, 2);
}

TEST(WavHeader, ReadsPlainPcmThroughToItsSamples)
{
    Verdict v = check(GOOD);
    ASSERT_TRUE(v.ok) << v.reason;
    EXPECT_TRUE(v.format.complete);
    EXPECT_EQ(v.format.encoding, 1u);
    EXPECT_EQ(v.format.channels, 1u);
    EXPECT_EQ(v.format.rate, 22050u);
    EXPECT_EQ(v.format.bits, 16u);
    EXPECT_EQ(v.format.data_offset, GOOD.size() - SAMPLES.size());
    EXPECT_EQ(v.format.data_length, SAMPLES.size());
    EXPECT_EQ(v.format.steps, 1) << "mono to stereo";

    // What SDL passes over: fact and LIST before the format, anything between it and the
    // samples, a format block longer than 16 bytes, a RIFF length that is wrong or missing.
    const std::string list = chunk("LIST", "INFOsome");
    const std::string fact = chunk("fact", le(4, 4));
    for (const std::string &file :
         {wav(fact + list + chunk("fmt ", pcm_block(2, 44100, 8)) + DATA),
          with_fmt(pcm_block(8, 4000, 16) + le(0, 2), chunk("junk", "abc") + DATA),
          "RIFF" + le(0xFFFFFFFF, 4) + GOOD.substr(8), "RIFFWAVE" + GOOD.substr(12),
          "WAVEWAVE" + GOOD.substr(12)}) {
        Verdict w = check(file);
        EXPECT_TRUE(w.ok && w.format.complete) << w.reason;
        EXPECT_EQ(w.format.data_offset + w.format.data_length, file.size());
    }
}

struct Refusal {
    std::string file;
    std::string reason;
};

// What SDL 1.2's reader would crash on or read past the file for.
const std::vector<Refusal> SDL12_REFUSALS = {
    // Headers SDL would finish from beyond the end of the file.
    {"RIFF", "truncated RIFF header (4 bytes, 12 needed)"},
    {"RIFF" + le(4, 4) + "WAV", "truncated RIFF header (11 bytes, 12 needed)"},
    {wav(""), "no 'fmt ' chunk"},
    {wav(chunk("LIST", "x")), "no 'fmt ' chunk"},
    {with_fmt(pcm_block(1, 22050, 16), ""), "no 'data' chunk"},
    {with_fmt(pcm_block(1, 22050, 16), chunk("LIST", "x") + "dat"), "no 'data' chunk"},
    // Chunks longer than what is left of the file.
    {wav("fmt " + le(16, 4) + "short"), "truncated 'fmt ' chunk (16 bytes, 5 in the file)"},
    {wav("LIST" + le(0x7FFFFFFF, 4)), "truncated 'LIST' chunk (2147483647 bytes, 0 in the file)"},
    {with_fmt(pcm_block(1, 22050, 16), "data" + le(9, 4) + SAMPLES),
     "truncated 'data' chunk (9 bytes, 8 in the file)"},
    {with_fmt(pcm_block(1, 22050, 16), "junk" + le(0xFFFFFFF0, 4) + DATA),
     "truncated 'junk' chunk (4294967280 bytes, 16 in the file)"},
    // Format blocks shorter than what SDL reads of them unchecked.
    {with_fmt(pcm_block(1, 22050, 16).substr(0, 14)),
     "truncated 'fmt ' chunk (14 bytes, 16 needed)"},
    {with_fmt("\x07"), "truncated 'fmt ' chunk (1 bytes, 2 needed)"},
    // No channels, to SDL's byte: its converter adds steps without end.
    {with_fmt(pcm_block(0, 22050, 16)), "unsupported WAV format (22050 Hz, 0 channels)"},
    {with_fmt(pcm_block(256, 22050, 8)), "unsupported WAV format (22050 Hz, 256 channels)"},
    {with_fmt(ms_block(256, 22050, 7 * 256), chunk("data", std::string(7 * 256, '\0'))),
     "unsupported WAV format (22050 Hz, 256 channels)"},
    // Rates SDL's converter cannot reach within its list.
    {with_fmt(pcm_block(1, 0, 16)), "unsupported WAV format (0 Hz, 1 channels)"},
    {with_fmt(pcm_block(1, 40, 16)), "unsupported WAV format (40 Hz, 1 channels)"},
    {with_fmt(pcm_block(1, 100, 8)), "unsupported WAV format (100 Hz, 1 channels)"},
    {with_fmt(pcm_block(2, 2147483647, 16)), "unsupported WAV format (2147483647 Hz, 2 channels)"},
    {with_fmt(pcm_block(1, 0x80000000, 16)), "unsupported WAV format (2147483648 Hz, 1 channels)"},
    // ADPCM blocks of no size, which SDL divides by.
    {with_fmt(ima_block(1, 0)), "ADPCM blocks of 0 bytes"},
    {with_fmt(ima_block(2, 0, 8)), "ADPCM blocks of 0 bytes"},
    {with_fmt(ms_block(1, 22050, 0)), "ADPCM blocks of 0 bytes"},
    {with_fmt(ms_block(3, 22050, 0)), "ADPCM blocks of 0 bytes"},
};

TEST(WavHeader, RefusesWhatSdlWouldCrashOnOrReadPastTheFileFor)
{
    for (const Refusal &c : SDL12_REFUSALS) {
        Verdict v = check(c.file);
        EXPECT_FALSE(v.ok) << c.reason;
        EXPECT_EQ(v.reason, c.reason);
    }
}

// SDL 2's reader checks every length against the file: the same files go to its mixer, which
// reads what there is or says why not. So do a data chunk that claims more than the file holds
// and a chunk of odd length followed by its pad byte, which SDL 1.2 reads out of step.
TEST(WavHeader, HandsSdl2sReaderWhatSdl12sWouldReadPastTheFileFor)
{
    std::vector<Refusal> cases = SDL12_REFUSALS;
    cases.push_back({with_fmt(pcm_block(1, 22050, 16), "data" + le(4000, 4) + SAMPLES),
                     "truncated 'data' chunk (4000 bytes, 8 in the file)"});
    cases.push_back(
        {wav(chunk("fmt ", pcm_block(1, 22050, 16)) + chunk("LIST", "odd") + '\0' + DATA),
         "truncated '?dat' chunk (2145 bytes, 9 in the file)"});
    for (const Refusal &c : cases) {
        if (c.file.compare(0, 4, "RIFF") != 0)
            continue;
        Verdict sdl12 = check(c.file);
        EXPECT_FALSE(sdl12.ok);
        EXPECT_EQ(sdl12.reason, c.reason);
        Verdict sdl2 = check(c.file, GAME_DEVICE, WAV_READER_SDL2);
        EXPECT_TRUE(sdl2.ok) << c.reason << ": " << sdl2.reason;
        EXPECT_FALSE(sdl2.format.complete) << c.reason;
    }
}

// A file that does not start as a RIFF WAVE file does is no sound for either mixer: SDL 2's
// would decode it as music (a module's loop, without end).
TEST(WavHeader, RefusesWhatIsNoWavFileOnEitherReader)
{
    const Refusal cases[] = {
        {"", "not a WAV file (the file is empty)"},
        {"RIF", "not a WAV file (3 bytes, too short for a 'RIFF' tag)"},
        {"not a sound file at all", "not a WAV file (it starts with 'not ', not 'RIFF')"},
        {"RIFX" + GOOD.substr(4), "not a WAV file (it starts with 'RIFX', not 'RIFF')"},
        {std::string("IMPM\0\x01", 6) + GOOD, "not a WAV file (it starts with 'IMPM', not 'RIFF')"},
        {std::string("\x89PNG\r\n", 6), "not a WAV file (it starts with '?PNG', not 'RIFF')"},
        {"FORM" + GOOD.substr(4), "not a WAV file (it starts with 'FORM', not 'RIFF')"},
        {"OggS" + GOOD.substr(4), "not a WAV file (it starts with 'OggS', not 'RIFF')"},
    };
    for (WavReader reader : {WAV_READER_SDL12, WAV_READER_SDL2})
        for (const Refusal &c : cases) {
            Verdict v = check(c.file, GAME_DEVICE, reader);
            EXPECT_FALSE(v.ok) << c.reason;
            EXPECT_EQ(v.reason, c.reason);
        }
    // Both tags the mixer hands its WAV reader pass.
    for (const std::string &file : {GOOD, "WAVE" + GOOD.substr(4)})
        EXPECT_TRUE(check(file, GAME_DEVICE, WAV_READER_SDL2).ok);
}

// The converter's buffer is the samples' length times its growth, in an int: past that SDL
// allocates a wrapped size and converts into it.
TEST(WavHeader, RefusesSamplesTooLongToConvertInAnInt)
{
    // 100 Hz mono 16-bit to the device: stereo, then 128 times the rate.
    const std::string block = pcm_block(1, 100, 16);
    const long growth = 256;
    const size_t longest = INT32_MAX / growth / 2 * 2;
    Verdict fits = check(with_fmt(block, chunk("data", std::string(longest, '\0'))));
    EXPECT_TRUE(fits.ok && fits.format.complete) << fits.reason;
    Verdict too_long = check(with_fmt(block, chunk("data", std::string(longest + 2, '\0'))));
    EXPECT_FALSE(too_long.ok);
    EXPECT_EQ(too_long.reason, "too many samples to convert (8388608 bytes, 256 times)");
}

// What SDL stops at by itself, saying why, goes to the mixer unread.
TEST(WavHeader, HandsOverWhatSdlRefusesInItsOwnWords)
{
    const std::string files[] = {
        "RIFF" + le(4, 4) + "AVI ",
        "WAVE" + le(4, 4) + "WAVE" + GOOD.substr(12),
        wav(DATA),
        wav(chunk("junk", "abcd") + chunk("fmt ", pcm_block(1, 22050, 16)) + DATA),
        wav(chunk("LIST", "") + chunk("fmt ", pcm_block(1, 22050, 16)) + DATA),
        with_fmt(""),
        with_fmt(pcm_block(1, 22050, 16), chunk("data", "")),
        with_fmt(fmt_block(0xFFFE, 2, 22050, 16, 4)),
        with_fmt(fmt_block(0x55, 1, 22050, 16, 2)),
        with_fmt(std::string("\x07\x00", 2)),
        with_fmt(pcm_block(1, 22050, 24)),
        with_fmt(pcm_block(1, 22050, 4)),
        with_fmt(ima_block(1, 256).substr(0, 18)),
        with_fmt(ms_block(1, 22050, 256).substr(0, 40)),
        with_fmt(ms_block(1, 22050, 256).substr(0, 20) + le(3, 2)),
        with_fmt(ima_block(3, 0)),
        with_fmt(ima_block(1, 0, 24)),
    };
    for (const std::string &file : files) {
        Verdict v = check(file);
        EXPECT_TRUE(v.ok) << v.reason;
        EXPECT_FALSE(v.format.complete) << file.size() << " bytes";
    }
    // Read through, with no way to the device's channels at another rate: the mixer refuses.
    for (unsigned channels : {3u, 9u}) {
        Verdict v = check(pcm_wav(channels, 44100, 16, 4));
        EXPECT_TRUE(v.ok && v.format.complete) << v.reason;
        EXPECT_EQ(v.format.steps, WAV_CONVERSION_NONE);
    }
}

// Every file cut short is refused, and never read past its end (the sanitizer build sees to
// that: each cut is a copy of its own exact size).
TEST(WavHeader, EveryCutOfAGoodFileIsRefused)
{
    for (size_t keep = 0; keep < GOOD.size(); ++keep) {
        std::vector<unsigned char> cut(GOOD.begin(), GOOD.begin() + static_cast<long>(keep));
        WavFormat format;
        char reason[WAV_REASON_SIZE];
        EXPECT_EQ(check_wav_header(cut.data(), cut.size(), GAME_DEVICE, WAV_READER_SDL12, &format,
                                   reason, sizeof reason),
                  0)
            << keep;
    }
}

// The count of steps against SDL's own planning, for every format SDL plans within its list,
// to every device format the mixer may be given; beyond the list SDL cannot be asked.
TEST(WavConversion, CountsTheStepsSdlPlans)
{
    const long rates[] = {1,       50,         99,        100,    199,       200,
                          1000,    2000,       4000,      11025,  22050,     22099,
                          22100,   44100,      96000,     192000, 250000,    700000,
                          1000000, 2000000000, INT32_MAX, -1,     INT32_MIN, INT32_MIN + 1};
    const unsigned channel_counts[] = {1,  2,  3,  4,  5,  6,   7,   8,  9,
                                       12, 16, 32, 64, 96, 128, 192, 255};
    const int device_rates[] = {8000, 11025, 22050, 44100, 48000, 96000};
    const unsigned device_formats[] = {WAV_FORMAT_S16LSB, 0x9010, WAV_FORMAT_U8, 0x8008, 0x0010};
    const int slots =
        static_cast<int>(sizeof(SDL_AudioCVT::filters) / sizeof(SDL_AudioCVT::filters[0]));
    ASSERT_EQ(slots, WAV_CONVERSION_ROOM + 1);
    int compared = 0, beyond = 0;
    for (unsigned channels : channel_counts)
        for (long rate : rates)
            for (unsigned format : {WAV_FORMAT_U8, WAV_FORMAT_S16LSB})
                for (int device_rate : device_rates)
                    for (unsigned device_channels : {1u, 2u, 4u, 6u})
                        for (unsigned device_format : device_formats) {
                            const WavDevice device = {device_format, device_channels, device_rate};
                            WavConversion plan = wav_conversion(format, channels, rate, device);
                            if (plan.steps > WAV_CONVERSION_ROOM) {
                                ++beyond;
                                continue;
                            }
                            SDL_AudioCVT cvt;
                            int built = SDL_BuildAudioCVT(
                                &cvt, static_cast<Uint16>(format), static_cast<Uint8>(channels),
                                static_cast<int>(rate), static_cast<Uint16>(device_format),
                                static_cast<Uint8>(device_channels), device_rate);
                            ++compared;
                            SCOPED_TRACE(testing::Message()
                                         << std::hex << format << std::dec << " " << channels
                                         << " channels at " << rate << " Hz to " << std::hex
                                         << device_format << std::dec << " " << device_channels
                                         << " channels at " << device_rate << " Hz");
                            if (plan.steps == WAV_CONVERSION_NONE) {
                                EXPECT_EQ(built, -1);
                                continue;
                            }
                            ASSERT_GE(built, 0);
                            EXPECT_EQ(cvt.filter_index, plan.steps);
                            EXPECT_EQ(cvt.len_mult, plan.growth);
                        }
    EXPECT_GT(compared, 10000);
    EXPECT_GT(beyond, 100);
}

TEST(WavConversion, StopsCountingWhereSdlRunsOutOfItsList)
{
    const struct {
        unsigned format, channels;
        long rate;
    } overruns[] = {
        {WAV_FORMAT_S16LSB, 0, 22050},     // doubles no channels without end
        {WAV_FORMAT_S16LSB, 1, 0},         // doubles no rate without end
        {WAV_FORMAT_S16LSB, 1, INT32_MIN}, // 2^31, doubled in 32 bits, is no rate
        {WAV_FORMAT_S16LSB, 1, 40},        // stereo and nine doublings
        {WAV_FORMAT_U8, 1, 100},           // and two format steps, seven doublings
        {WAV_FORMAT_S16LSB, 2, INT32_MAX}, // sixteen halvings
    };
    for (const auto &c : overruns)
        EXPECT_EQ(wav_conversion(c.format, c.channels, c.rate, GAME_DEVICE).steps,
                  WAV_CONVERSION_ROOM + 1)
            << c.channels << " channels at " << c.rate << " Hz";
}

// What the check hands over, the real mixer either loads and plays or refuses in its words.
class RealMixer : public ::testing::Test {
  protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256), 0) << SDL_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        device = {format, static_cast<unsigned>(channels), rate};
    }
    void TearDown() override
    {
        Mix_CloseAudio();
        SDL_Quit();
    }
    WavDevice device{};
};

TEST_F(RealMixer, PlaysOrRefusesInItsOwnWordsWhatTheCheckHandsOver)
{
    const struct {
        std::string file;
        std::string error; // empty: it plays
    } cases[] = {
        {ima_wav(1, 22050, 4), ""},
        {ima_wav(2, 22050, 4), ""},
        {wav(chunk("fmt ", ms_block(1, 22050, 256)) + chunk("data", std::string(1024, '\0'))), ""},
        {pcm_wav(1, 2000, 16, 400), ""},
        {pcm_wav(1, 250000, 16, 400), ""},
        {pcm_wav(1, 99, 16, 40), ""},
        {pcm_wav(1, 200, 8, 40), ""},
        {pcm_wav(9, 22050, 16, 400), ""},
        {pcm_wav(16, 22050, 16, 400), ""},
        {pcm_wav(255, 22050, 8, 40), ""},
        {pcm_wav(2, 0xFFFFFFFF, 16, 40), ""},
        {"RIFFWAVE" + GOOD.substr(12), ""},
        {with_fmt(pcm_block(2, 22050, 16), chunk("data", std::string(15, '\x20'))), ""},
        {"RIFF" + le(4, 4) + "AVI ", "Unrecognized file type (not WAVE)"},
        {wav(DATA), "Complex WAVE files not supported"},
        {wav(chunk("LIST", "") + chunk("fmt ", pcm_block(1, 22050, 16)) + DATA),
         "Error reading from datastream"},
        {with_fmt(fmt_block(0xFFFE, 2, 22050, 16, 4)), "Unknown WAVE data format: 0xfffe"},
        {with_fmt(fmt_block(0x55, 1, 22050, 16, 2)), "MPEG Layer 3 data not supported"},
        {with_fmt(pcm_block(1, 22050, 24)), "Unknown 24-bit PCM data format"},
        {with_fmt(ima_block(1, 256).substr(0, 18)),
         "Unexpected length of a chunk with an IMA ADPCM format"},
        // No way to convert, and no word of why.
        {pcm_wav(9, 44100, 16, 4), "-"},
    };
    for (const auto &c : cases) {
        Verdict v = check(c.file, device);
        ASSERT_TRUE(v.ok) << v.reason;
        SDL_ClearError();
        Mix_Chunk *loaded =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(c.file.data(), static_cast<int>(c.file.size())), 1);
        if (c.error.empty()) {
            ASSERT_NE(loaded, nullptr) << c.file.size() << " bytes: " << SDL_GetError();
            EXPECT_TRUE(v.format.complete);
            EXPECT_GE(Mix_PlayChannel(-1, loaded, 0), 0) << SDL_GetError();
            SDL_Delay(20);
            Mix_HaltChannel(-1);
            Mix_FreeChunk(loaded);
            continue;
        }
        EXPECT_EQ(loaded, nullptr) << c.error;
        EXPECT_EQ(SDL_GetError(), c.error == "-" ? "" : c.error);
    }
}

// On SDL 2 the check leaves the walk to SDL's reader; what it then hands over, SDL 2's mixer
// reads as far as the file goes, and the backend refuses only a conversion the mixer would
// size past its int.
class Sdl2Mixer : public RealMixer {
  protected:
    void SetUp() override
    {
        if (!wav_reader_checks_lengths())
            GTEST_SKIP() << "SDL 1.2's reader is walked by the check itself";
        RealMixer::SetUp();
    }
};

bool conversion_fits(const std::string &file, std::string *reason)
{
    char text[WAV_REASON_SIZE] = "";
    bool fits = wav_conversion_fits(reinterpret_cast<const unsigned char *>(file.data()),
                                    file.size(), text, sizeof text);
    *reason = text;
    return fits;
}

TEST_F(Sdl2Mixer, PlaysOrRefusesInItsWordsWhatSdl12sReaderWouldReadPastTheFileFor)
{
    const struct {
        std::string file;
        std::string error; // empty: it plays
    } cases[] = {
        {with_fmt(pcm_block(1, 22050, 16), "data" + le(4000, 4) + SAMPLES), ""},
        {wav(chunk("fmt ", pcm_block(1, 22050, 16)) + chunk("LIST", "odd") + '\0' + DATA), ""},
        {with_fmt(pcm_block(1, 22050, 16), chunk("LIST", "x") + "dat"),
         "Missing data chunk in WAVE file"},
        {with_fmt(pcm_block(1, 22050, 16), "junk" + le(0xFFFFFFF0, 4) + DATA),
         "Missing data chunk in WAVE file"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(check(c.file).ok);
        Verdict v = check(c.file, device, WAV_READER_SDL2);
        ASSERT_TRUE(v.ok) << v.reason;
        std::string why;
        EXPECT_TRUE(conversion_fits(c.file, &why)) << why;
        SDL_ClearError();
        Mix_Chunk *loaded =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(c.file.data(), static_cast<int>(c.file.size())), 1);
        if (!c.error.empty()) {
            EXPECT_EQ(loaded, nullptr);
            EXPECT_EQ(SDL_GetError(), c.error);
            continue;
        }
        ASSERT_NE(loaded, nullptr) << c.file.size() << " bytes: " << SDL_GetError();
        EXPECT_GE(Mix_PlayChannel(-1, loaded, 0), 0) << SDL_GetError();
        Mix_HaltChannel(-1);
        Mix_FreeChunk(loaded);
    }
}

// One sample a second, mono, to the device's 22050 stereo: 176400 times the samples' bytes
// (to floats, to stereo, the new rate, twice that for the resampler's scratch). From 12174
// bytes on the mixer's int overflows, and past 2^32 it wraps to a short buffer that the
// conversion overruns.
TEST_F(Sdl2Mixer, RefusesAConversionPastTheMixersInt)
{
    std::string why;
    EXPECT_TRUE(conversion_fits(pcm_wav(1, 1, 16, 6086), &why)) << why;
    EXPECT_TRUE(conversion_fits(pcm_wav(1, 22050, 16, 600000), &why)) << why;
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {pcm_wav(1, 1, 16, 6087), "too many samples to convert (12174 bytes, 176400 times)"},
        {pcm_wav(1, 1, 16, 12176), "too many samples to convert (24352 bytes, 176400 times)"},
        {pcm_wav(1, 1, 8, 24352), "too many samples to convert (24352 bytes, 352800 times)"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(check(c.file, device, WAV_READER_SDL2).ok);
        EXPECT_FALSE(conversion_fits(c.file, &why));
        EXPECT_EQ(why, c.reason);
    }
}

} // namespace
