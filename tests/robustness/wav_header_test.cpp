// The WAV check on its own: what it lets through to the mixer and what it refuses, and why
// its limits keep SDL's converter inside its list of steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SDL.h"
#include "platform/wav_header.h"

namespace {

// Emits the low `bytes` bytes of value, least significant first, whatever the host's byte order:
// le(22050, 2) gives 0x22 0x56. Higher bytes are dropped without complaint, so a 2-byte field
// can't hold more than 0xffff.
std::string le(uint32_t value, int bytes)
{
    std::string out;
    for (int k = 0; k < bytes; ++k)
        out += static_cast<char>((value >> (8 * k)) & 0xff);
    return out;
}

// The size field holds the true body length, so files with a lying or cut-off chunk are put
// together by hand from tag and le() instead. No pad byte follows an odd body: the 3-byte junk
// chunk below runs straight into data, and the check has to accept that.
std::string chunk(const std::string &tag, const std::string &body)
{
    return tag + le(static_cast<uint32_t>(body.size()), 4) + body;
}

// Gives 16 bytes for all arguments. Bytes per second is a 32-bit product that may wrap: rate
// 0xFFFFFFFF with 2 channels of 16 bits has frame 4 and stores 0xFFFFFFFC. The wrap is well
// defined because the operands are unsigned.
std::string fmt_block(unsigned encoding, unsigned channels, uint32_t rate, unsigned bits)
{
    unsigned frame = channels * bits / 8;
    return le(encoding, 2) + le(channels, 2) + le(rate, 4) + le(rate * frame, 4) + le(frame, 2) +
           le(bits, 2);
}

// The RIFF length counts the WAVE tag and the chunks but not the 8 bytes before them. GOOD has 24
// bytes of format chunk and 16 of data chunk, so it states 44 in a file of 52.
std::string wav(const std::string &chunks)
{
    return "RIFF" + le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// A plain file like the game's own: 22050 Hz mono 16-bit, four samples.
const std::string SAMPLES(8, '\x11');
// Built from SAMPLES, which must stay defined above it: globals in one source file are initialised
// in the order they appear. The samples begin at byte 44.
const std::string GOOD = wav(chunk("fmt ", fmt_block(1, 1, 22050, 16)) + chunk("data", SAMPLES));

struct Verdict {
    bool ok;
    WavFormat format;
    std::string reason;
};

// The reason starts as an empty string and is copied out of the local buffer, so a verdict can be
// read after the call whatever the outcome. Success is a return of exactly 1; other values count
// as a refusal.
Verdict check(const std::string &file)
{
    Verdict v{};
    char reason[WAV_REASON_SIZE] = "";
    v.ok = check_wav_header(reinterpret_cast<const unsigned char *>(file.data()), file.size(),
                            &v.format, reason, sizeof reason) == 1;
    v.reason = reason;
    return v;
}

TEST(WavHeader, TakesPlainPcmAndFindsItsSamples)
{
    Verdict v = check(GOOD);
    ASSERT_TRUE(v.ok) << v.reason;
    EXPECT_EQ(v.format.channels, 1u);
    EXPECT_EQ(v.format.rate, 22050u);
    EXPECT_EQ(v.format.bits, 16u);
    EXPECT_EQ(v.format.data_offset, GOOD.size() - SAMPLES.size());
    EXPECT_EQ(v.format.data_length, SAMPLES.size());

    // What SDL passes over: fact and LIST before the format, anything between it and the
    // samples, a format block longer than 16 bytes, a RIFF length that is wrong.
    const std::string list = chunk("LIST", "INFOsome");
    const std::string fact = chunk("fact", le(4, 4));
    // In all three files the data chunk comes last, so offset plus length must land on the end of
    // the file, even with no samples at all. The second file also sits on two limits, 8 channels
    // and 4000 Hz; the refusals below try 9 and 3999.
    for (const std::string &file :
         {wav(fact + list + chunk("fmt ", fmt_block(1, 2, 44100, 8)) + chunk("data", SAMPLES)),
          wav(chunk("fmt ", fmt_block(1, 8, 4000, 16) + le(0, 2)) + chunk("junk", "abc") +
              chunk("data", "")),
          "RIFF" + le(0xFFFFFFFF, 4) + GOOD.substr(8)}) {
        Verdict w = check(file);
        EXPECT_TRUE(w.ok) << w.reason;
        EXPECT_EQ(w.format.data_offset + w.format.data_length, file.size());
    }
    // The highest rate that passes; 192001 is refused below.
    EXPECT_TRUE(check(wav(chunk("fmt ", fmt_block(1, 1, 192000, 16)) + chunk("data", ""))).ok);
}

// Reasons are compared as whole strings, so a change of wording in the check has to be made here
// too. Bytes "in the file" are those left after the chunk's own 8-byte header: "short" counts as
// 5.
TEST(WavHeader, RefusesWhatSdlCannotTakeSafelyAndSaysWhy)
{
    const std::string data = chunk("data", SAMPLES);
    // The huge sizes guard the bounds arithmetic: junk claims 4294967280 bytes with 16 left, and a
    // 32-bit sum of the two would wrap to 0 and look as if it fitted. Likewise 256 channels would
    // become 0 if cut to one byte before the test.
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {"", "not a RIFF WAVE file"},
        {"RIFF" + le(4, 4), "not a RIFF WAVE file"},
        {"RIFX" + GOOD.substr(4), "not a RIFF WAVE file"},
        {"RIFF" + le(4, 4) + "AVI ", "not a RIFF WAVE file"},
        {wav(""), "no 'fmt ' chunk"},
        {wav(chunk("LIST", "x")), "no 'fmt ' chunk"},
        {wav(chunk("data", SAMPLES)), "'data' chunk where the 'fmt ' chunk belongs"},
        {wav(std::string("\x01\xff\x7f\x20", 4) + le(0, 4)),
         "'??? ' chunk where the 'fmt ' chunk belongs"},
        {wav("fmt " + le(16, 4) + "short"), "truncated 'fmt ' chunk (16 bytes, 5 in the file)"},
        {wav("LIST" + le(0x7FFFFFFF, 4)),
         "truncated 'LIST' chunk (2147483647 bytes, 0 in the file)"},
        {wav(chunk("fmt ", fmt_block(1, 1, 22050, 16).substr(0, 14)) + data),
         "truncated 'fmt ' chunk (14 bytes, 16 needed)"},
        {wav(chunk("fmt ", fmt_block(2, 1, 22050, 4)) + data),
         "unsupported WAV encoding 0x0002 (only PCM)"},
        {wav(chunk("fmt ", fmt_block(0xFFFE, 2, 22050, 16)) + data),
         "unsupported WAV encoding 0xfffe (only PCM)"},
        {wav(chunk("fmt ", fmt_block(1, 0, 22050, 16)) + data),
         "unsupported WAV format (22050 Hz, 0 channels)"},
        {wav(chunk("fmt ", fmt_block(1, 9, 22050, 16)) + data),
         "unsupported WAV format (22050 Hz, 9 channels)"},
        {wav(chunk("fmt ", fmt_block(1, 256, 22050, 16)) + data),
         "unsupported WAV format (22050 Hz, 256 channels)"},
        {wav(chunk("fmt ", fmt_block(1, 1, 0, 16)) + data),
         "unsupported WAV format (0 Hz, 1 channels)"},
        {wav(chunk("fmt ", fmt_block(1, 1, 3999, 16)) + data),
         "unsupported WAV format (3999 Hz, 1 channels)"},
        {wav(chunk("fmt ", fmt_block(1, 1, 192001, 16)) + data),
         "unsupported WAV format (192001 Hz, 1 channels)"},
        {wav(chunk("fmt ", fmt_block(1, 2, 0xFFFFFFFF, 16)) + data),
         "unsupported WAV format (4294967295 Hz, 2 channels)"},
        {wav(chunk("fmt ", fmt_block(1, 1, 22050, 24)) + data),
         "unsupported WAV sample size (24 bits)"},
        {wav(chunk("fmt ", fmt_block(1, 1, 22050, 16))), "no 'data' chunk"},
        {wav(chunk("fmt ", fmt_block(1, 1, 22050, 16)) + chunk("LIST", "x") + "dat"),
         "no 'data' chunk"},
        {wav(chunk("fmt ", fmt_block(1, 1, 22050, 16)) + "data" + le(9, 4) + SAMPLES),
         "truncated 'data' chunk (9 bytes, 8 in the file)"},
        {wav(chunk("fmt ", fmt_block(1, 1, 22050, 16)) + "junk" + le(0xFFFFFFF0, 4) + data),
         "truncated 'junk' chunk (4294967280 bytes, 16 in the file)"},
    };
    for (const auto &c : cases) {
        Verdict v = check(c.file);
        EXPECT_FALSE(v.ok) << c.reason;
        EXPECT_EQ(v.reason, c.reason);
    }
}

// Every file cut short anywhere is refused, and never read past its end (the sanitizer
// build sees to that: each cut is a copy of its own exact size).
TEST(WavHeader, EveryCutOfAGoodFileIsRefused)
{
    // Stops one byte short of the whole file. At 0 the vector is empty and data() may be null, so
    // the length has to be looked at before the bytes. At 44 the headers are complete, but the 8
    // promised samples are gone.
    for (size_t keep = 0; keep < GOOD.size(); ++keep) {
        std::vector<unsigned char> cut(GOOD.begin(), GOOD.begin() + static_cast<long>(keep));
        WavFormat format;
        char reason[WAV_REASON_SIZE];
        EXPECT_EQ(check_wav_header(cut.data(), cut.size(), &format, reason, sizeof reason), 0)
            << keep;
    }
}

// The limits against SDL's converter: for every format let through and every device format
// the mixer may be given, the list of conversion steps has room for its closing entry.
TEST(WavHeader, AcceptedFormatsFitSdlsConverter)
{
    // Both limits are tried along with the rate just inside each, 4001 and 191999, since odd
    // ratios to the device rate may need other steps than round ones.
    const unsigned long rates[] = {WAV_MIN_RATE, 4001,  5512,   8000,   11025,
                                   16000,        22050, 32000,  44100,  48000,
                                   88200,        96000, 176400, 191999, WAV_MAX_RATE};
    const int device_rates[] = {8000, 11025, 22050, 44100, 48000, 96000};
    const Uint16 device_formats[] = {AUDIO_S16LSB, AUDIO_S16MSB, AUDIO_U8, AUDIO_S8};
    // sizeof does not evaluate its operand, so the array is measured without an SDL_AudioCVT
    // object.
    const int slots =
        static_cast<int>(sizeof(SDL_AudioCVT::filters) / sizeof(SDL_AudioCVT::filters[0]));
    int built = 0;
    for (unsigned channels = WAV_MIN_CHANNELS; channels <= WAV_MAX_CHANNELS; ++channels)
        for (unsigned long rate : rates)
            for (Uint16 format : {AUDIO_U8, AUDIO_S16LSB})
                for (int device_rate : device_rates)
                    for (Uint8 device_channels : {1, 2})
                        for (Uint16 device_format : device_formats) {
                            SDL_AudioCVT cvt;
                            // A negative result means SDL offers no such conversion, so there is
                            // no list to measure. Zero means none is needed and still counts as
                            // built.
                            if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels),
                                                  static_cast<int>(rate), device_format,
                                                  device_channels, device_rate) < 0)
                                continue;
                            ++built;
                            // Strictly less: filter_index is the number of steps, and the closing
                            // entry takes the slot at that index.
                            EXPECT_LT(cvt.filter_index, slots)
                                << channels << " channels at " << rate << " Hz to " << device_rate;
                        }
    // Keeps the test from passing because SDL turned everything down. With limits of 1 and 8
    // channels the loops try 8 * 15 * 2 * 6 * 2 * 4 = 11520 combinations.
    EXPECT_GT(built, 1000);
}

} // namespace
