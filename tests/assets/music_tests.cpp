// The background module "repbeat.it": its layout against the rules both module players
// enforce, playback through SDL_mixer (MikMod) as the game does it, and a render by
// openmpt123 as an independent second opinion.

#include "asset_io.h"

#include "SDL.h"
#include "SDL_mixer.h"

#include <gtest/gtest.h>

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
constexpr double MIN_LOOP_SECONDS = 8.0;

// ---- layout -----------------------------------------------------------------------------

constexpr size_t ORDNUM_AT = 0x20, INSNUM_AT = 0x22, SMPNUM_AT = 0x24, PATNUM_AT = 0x26;
constexpr size_t CWT_AT = 0x28, CMWT_AT = 0x2A, FLAGS_AT = 0x2C, SPEED_AT = 0x32, TEMPO_AT = 0x33;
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
                EXPECT_LE(bytes.at(p++), 64) << "pattern " << i;
            }
            if (mask & COMMAND) {
                p += 2;
            }
        }
        EXPECT_EQ(p, end) << "pattern " << i << " overruns its Length";
        EXPECT_EQ(rows_ended, rows) << "pattern " << i;
    }
}

TEST_F(ModuleLayout, LoopLastsAtLeastEightSeconds)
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

// ---- openmpt123 ------------------------------------------------------------------------

struct Rendered {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples;
};

Rendered read_pcm16_wav(const std::string &path)
{
    Rendered out;
    const std::vector<uint8_t> b = read_bytes(path);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") {
        return out;
    }
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<long>(at),
                             b.begin() + static_cast<long>(at) + 4);
        const size_t size = read_u32le(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && read_u16le(b, body + 14) == 16) {
            out.channels = static_cast<int>(read_u16le(b, body + 2));
            out.rate = static_cast<int>(read_u32le(b, body + 4));
        } else if (id == "data") {
            for (size_t i = body; i + 1 < std::min(body + size, b.size()); i += 2) {
                out.samples.push_back(static_cast<int16_t>(read_u16le(b, i)));
            }
        }
        at = body + size + (size & 1);
    }
    return out;
}

std::string run_and_capture(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return "cannot start: " + command;
    }
    char chunk[512];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        output.append(chunk, n);
    }
    const int status = pclose(pipe);
    if (status != 0) {
        output += "\nexit status " + std::to_string(status);
    }
    return output;
}

std::string lowercase(std::string s)
{
    for (char &c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// openmpt123 prints "Duration...: MM:SS.mmm"; -1 when the line is missing.
double reported_duration(const std::string &output)
{
    const size_t at = output.find("Duration...:");
    int minutes = 0;
    double seconds = 0.0;
    if (at == std::string::npos ||
        std::sscanf(output.c_str() + at, "Duration...: %d:%lf", &minutes, &seconds) != 2) {
        return -1.0;
    }
    return minutes * 60 + seconds;
}

TEST(ModuleThroughOpenmpt, RendersCleanlyAndAudibly)
{
    const std::string program = OPENMPT123_PROGRAM;
    ASSERT_TRUE(std::filesystem::exists(program))
        << "openmpt123 not found (Debian package openmpt123)";
    char dir_template[] = "/tmp/quillvex-render-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::filesystem::path dir = dir_template;
    const std::filesystem::path copy = dir / MODULE;
    std::filesystem::copy_file(asset_path(MODULE), copy);

    const std::string output = run_and_capture("'" + program +
                                               "' --render --output-type wav --no-float --force "
                                               "--samplerate 22050 '" +
                                               copy.string() + "' 2>&1");
    const Rendered wav = read_pcm16_wav(copy.string() + ".wav");
    std::filesystem::remove_all(dir);

    EXPECT_EQ(output.find("exit status"), std::string::npos) << output;
    EXPECT_EQ(lowercase(output).find("warning"), std::string::npos) << output;
    EXPECT_EQ(lowercase(output).find("error"), std::string::npos) << output;
    EXPECT_GE(reported_duration(output), MIN_LOOP_SECONDS) << output;
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, 22050);
    EXPECT_GE(static_cast<double>(wav.samples.size()) / wav.channels / wav.rate, MIN_LOOP_SECONDS);
    double sum = 0.0;
    int peak = 0;
    for (int16_t v : wav.samples) {
        sum += static_cast<double>(v) * v;
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    const double rms =
        std::sqrt(sum / static_cast<double>(std::max<size_t>(1, wav.samples.size()))) / 32768.0;
    EXPECT_GT(rms, 0.02) << "rendered music is nearly silent";
    EXPECT_LT(peak, 32767) << "rendered music clips";
}

} // namespace
