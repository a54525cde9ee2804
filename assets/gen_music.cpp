// Writes "repbeat.it", the game's endless background groove: an Impulse Tracker module in
// sample mode (no instruments) with five synthesized samples and two 64-row patterns, 16 s
// before it repeats. The layout keeps to what MikMod (SDL_mixer's module player) and
// OpenMPT both accept: Cwt/Cmwt 2.14, signed samples with the data-present flag, exact
// pattern lengths, and every cell sent with its channel's mask byte and no reuse bits.
//
// Usage: gen_music OUTPUT_FILE

#include "synth.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;
constexpr int CHANNELS = 5;
constexpr int ROWS = 64;
constexpr int ROWS_PER_BAR = 16;
constexpr int BARS = ROWS / ROWS_PER_BAR;
constexpr int SPEED = 6;   // ticks per row
constexpr int TEMPO = 120; // with 4 rows a beat: 120 beats a minute, 8 s a pattern
constexpr uint8_t ORDER_END = 255;
constexpr uint8_t NOTE_CUT = 254;
constexpr uint8_t CMD_S = 19;             // S: the extended command family
constexpr uint8_t CUT_AFTER_TICKS = 0xC0; // SCx: cut the note after x ticks
constexpr float MIDDLE_C_HZ = 261.6256f;  // what note C-5 plays for the pitched samples

// ---- samples ----------------------------------------------------------------------------

enum SampleNumber { SMP_KICK = 1, SMP_SNARE, SMP_HAT, SMP_BASS, SMP_PLUCK };

struct Sample {
    const char *name;
    std::vector<int16_t> pcm;
    bool looped;
    int c5_speed;
    uint8_t volume; // 0..64
    uint8_t pan;    // 0..64, applied through the sample because MikMod ignores channel pans
};

float seconds_at(int i)
{
    return static_cast<float>(i) / RATE;
}

std::vector<int16_t> finish(Signal s, float peak)
{
    normalize_peak(s, peak);
    fade_ends(s, 0, 64);
    return to_pcm16(s);
}

std::vector<int16_t> make_kick()
{
    Signal s(static_cast<size_t>(frames_for(0.35f, RATE)));
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i));
        phase += (45.0f + 110.0f * decay(t, 0.03f)) / RATE;
        s[i] = std::sin(TWO_PI * phase) * decay(t, 0.12f);
    }
    return finish(s, 0.9f);
}

std::vector<int16_t> make_snare()
{
    Signal s(static_cast<size_t>(frames_for(0.22f, RATE)));
    Noise noise(0x5AAEu);
    LowPass body;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i));
        const float rattle = body.step(noise.next(), 6000.0f, RATE) * decay(t, 0.055f);
        const float tone = std::sin(TWO_PI * 185.0f * t) * decay(t, 0.035f);
        s[i] = rattle + 0.6f * tone;
    }
    return finish(s, 0.9f);
}

std::vector<int16_t> make_hat()
{
    Signal s(static_cast<size_t>(frames_for(0.06f, RATE)));
    Noise noise(0x4A7u);
    LowPass dull;
    for (size_t i = 0; i < s.size(); ++i) {
        const float n = noise.next();
        // Noise less its low part: the bright hiss of a closed hi-hat.
        s[i] = (n - dull.step(n, 7000.0f, RATE)) * decay(seconds_at(static_cast<int>(i)), 0.012f);
    }
    return finish(s, 0.8f);
}

constexpr int BASS_CYCLE = 128;
constexpr int BASS_CYCLES = 4;

// One warm, saw-like cycle repeated; looped so the bass holds until the pattern cuts it.
std::vector<int16_t> make_bass()
{
    const int HARMONICS = 8;
    Signal s(static_cast<size_t>(BASS_CYCLE * BASS_CYCLES));
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = TWO_PI * static_cast<float>(i % BASS_CYCLE) / BASS_CYCLE;
        float v = 0.0f;
        for (int k = 1; k <= HARMONICS; ++k) {
            v += std::sin(static_cast<float>(k) * x) / std::pow(static_cast<float>(k), 1.4f);
        }
        s[i] = v;
    }
    normalize_peak(s, 0.9f);
    return to_pcm16(s);
}

// A plucked tone at middle C: upper harmonics die faster than the fundamental.
std::vector<int16_t> make_pluck()
{
    const int HARMONICS = 6;
    Signal s(static_cast<size_t>(frames_for(0.6f, RATE)));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i));
        float v = 0.0f;
        for (int k = 1; k <= HARMONICS; ++k) {
            const float kf = static_cast<float>(k);
            v += std::sin(TWO_PI * kf * MIDDLE_C_HZ * t) * decay(t, 0.30f / kf) / kf;
        }
        s[i] = v;
    }
    return finish(s, 0.9f);
}

std::vector<Sample> make_samples()
{
    return {
        {"kick", make_kick(), false, RATE, 64, 32},
        {"snare", make_snare(), false, RATE, 56, 28},
        {"hat", make_hat(), false, RATE, 48, 42},
        {"bass", make_bass(), true, static_cast<int>(std::lround(MIDDLE_C_HZ * BASS_CYCLE)), 60,
         32},
        {"pluck", make_pluck(), false, RATE, 52, 20},
    };
}

// ---- patterns ---------------------------------------------------------------------------

constexpr int NO_NOTE = -1;

struct Cell {
    int note = NO_NOTE;
    int sample = 0;  // 0: none, the field is left out
    int volume = -1; // -1: none
    int command = 0;
    int param = 0;
};

using Pattern = std::array<std::array<Cell, CHANNELS>, ROWS>;

enum Channel { CH_KICK, CH_SNARE, CH_HAT, CH_BASS, CH_PLUCK };

// A minor, F, C, G: one chord a bar. Bass roots sit around 100 Hz; the pluck plays four
// chord tones with smooth voice leading from bar to bar.
constexpr int BASS_ROOT[BARS] = {45, 41, 48, 43};
constexpr int CHORD_TONES[BARS][4] = {
    {57, 60, 64, 69},
    {57, 60, 65, 69},
    {55, 60, 64, 67},
    {55, 59, 62, 67},
};

struct Hit {
    int row;    // within the bar
    int offset; // semitones above the bar's root, or index into its chord tones
    int volume;
};

const Hit BASS_LINE[] = {{0, 0, 48},  {3, 0, 36},  {6, 12, 40}, {8, 0, 44},
                         {11, 7, 36}, {12, 0, 40}, {14, 12, 38}};
const Hit KICKS_A[] = {{0, 0, 60}, {8, 0, 56}};
const Hit KICKS_B[] = {{0, 0, 60}, {7, 0, 40}, {8, 0, 56}, {14, 0, 36}};
const Hit SNARES_A[] = {{4, 0, 44}, {12, 0, 44}};
const Hit SNARES_B[] = {{4, 0, 44}, {12, 0, 44}, {15, 0, 14}};
const Hit STABS[] = {{2, 1, 22}, {6, 2, 20}, {10, 1, 22}, {14, 2, 20}};
const Hit ARPEGGIO[] = {{0, 0, 28}, {2, 1, 22},  {4, 2, 26},  {6, 3, 22},
                        {8, 2, 26}, {10, 1, 22}, {12, 2, 26}, {14, 1, 20}};

template <size_t N>
void place_drums(Pattern &p, Channel ch, SampleNumber smp, const Hit (&hits)[N])
{
    for (int bar = 0; bar < BARS; ++bar) {
        for (const Hit &h : hits) {
            p[static_cast<size_t>(bar * ROWS_PER_BAR + h.row)][ch] = {60, smp, h.volume, 0, 0};
        }
    }
}

void place_hats(Pattern &p, int step, int on_beat_volume, int off_beat_volume)
{
    for (int row = 0; row < ROWS; row += step) {
        const bool off_beat = row % 4 != 0;
        p[static_cast<size_t>(row)][CH_HAT] = {60, SMP_HAT,
                                               off_beat ? off_beat_volume : on_beat_volume, 0, 0};
    }
}

// Short, detached bass notes: each is cut a few ticks in, so the looped sample never drones.
void place_bass(Pattern &p)
{
    const int CUT_TICKS = 4;
    for (int bar = 0; bar < BARS; ++bar) {
        for (const Hit &h : BASS_LINE) {
            p[static_cast<size_t>(bar * ROWS_PER_BAR + h.row)][CH_BASS] = {
                BASS_ROOT[bar] + h.offset, SMP_BASS, h.volume, CMD_S, CUT_AFTER_TICKS | CUT_TICKS};
        }
    }
    p[ROWS - 1][CH_BASS] = {NOTE_CUT, 0, -1, 0, 0};
}

template <size_t N>
void place_pluck(Pattern &p, const Hit (&hits)[N])
{
    for (int bar = 0; bar < BARS; ++bar) {
        for (const Hit &h : hits) {
            p[static_cast<size_t>(bar * ROWS_PER_BAR + h.row)][CH_PLUCK] = {
                CHORD_TONES[bar][h.offset], SMP_PLUCK, h.volume, 0, 0};
        }
    }
}

// The first pass is sparse (offbeat chord stabs); the second fills in with busier drums and
// an arpeggio, then the song starts over.
std::vector<Pattern> make_patterns()
{
    Pattern a{};
    place_drums(a, CH_KICK, SMP_KICK, KICKS_A);
    place_drums(a, CH_SNARE, SMP_SNARE, SNARES_A);
    place_hats(a, 2, 20, 32);
    place_bass(a);
    place_pluck(a, STABS);

    Pattern b{};
    place_drums(b, CH_KICK, SMP_KICK, KICKS_B);
    place_drums(b, CH_SNARE, SMP_SNARE, SNARES_B);
    place_hats(b, 1, 22, 14);
    place_bass(b);
    place_pluck(b, ARPEGGIO);
    return {a, b};
}

const uint8_t ORDERS[] = {0, 1, ORDER_END};

// ---- file layout ------------------------------------------------------------------------

class Bytes {
  public:
    void u8(int v)
    {
        data_.push_back(static_cast<uint8_t>(v & 0xFF));
    }
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v)
    {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    }
    void text(const char *s, size_t width)
    {
        const std::string str(s);
        for (size_t i = 0; i < width; ++i) {
            u8(i < str.size() ? str[i] : 0);
        }
    }
    void zeros(size_t n)
    {
        data_.insert(data_.end(), n, 0);
    }
    void append(const std::vector<uint8_t> &more)
    {
        data_.insert(data_.end(), more.begin(), more.end());
    }
    void patch_u32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            data_[at + static_cast<size_t>(i)] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
        }
    }
    size_t size() const
    {
        return data_.size();
    }
    const std::vector<uint8_t> &data() const
    {
        return data_;
    }

  private:
    std::vector<uint8_t> data_;
};

constexpr int IT_VERSION = 0x0214;
constexpr int FLAG_STEREO = 0x01;
constexpr int FLAG_LINEAR_SLIDES = 0x08;
constexpr int GLOBAL_VOLUME = 128;
constexpr int MIX_VOLUME = 48;
constexpr int CHANNEL_PAN_CENTRE = 32;
constexpr int CHANNEL_DISABLED = 0xA0;
constexpr int MAX_CHANNELS = 64;
constexpr int SAMPLE_HEADER_SIZE = 80;
constexpr int SMP_DATA_PRESENT = 0x01;
constexpr int SMP_16BIT = 0x02;
constexpr int SMP_LOOP = 0x10;
constexpr int CVT_SIGNED = 0x01;
constexpr int USE_DEFAULT_PAN = 0x80;

void write_header(Bytes &out, int sample_count, int pattern_count)
{
    out.text("IMPM", 4);
    out.text("Quillvex repbeat", 26);
    out.u8(4);  // rows per beat, for editors
    out.u8(16); // rows per measure
    out.u16(sizeof ORDERS);
    out.u16(0); // no instruments: sample mode
    out.u16(sample_count);
    out.u16(pattern_count);
    out.u16(IT_VERSION);
    out.u16(IT_VERSION);
    out.u16(FLAG_STEREO | FLAG_LINEAR_SLIDES);
    out.u16(0); // no message, no MIDI configuration
    out.u8(GLOBAL_VOLUME);
    out.u8(MIX_VOLUME);
    out.u8(SPEED);
    out.u8(TEMPO);
    out.u8(128); // full stereo separation
    out.u8(0);
    out.u16(0);
    out.u32(0);
    out.u32(0);
    for (int ch = 0; ch < MAX_CHANNELS; ++ch) {
        out.u8(ch < CHANNELS ? CHANNEL_PAN_CENTRE : CHANNEL_DISABLED);
    }
    for (int ch = 0; ch < MAX_CHANNELS; ++ch) {
        out.u8(64);
    }
    for (uint8_t order : ORDERS) {
        out.u8(order);
    }
}

// Returns where the sample pointer field sits, to be filled in once the data is placed.
size_t write_sample_header(Bytes &out, const Sample &s)
{
    const uint32_t frames = static_cast<uint32_t>(s.pcm.size());
    out.text("IMPS", 4);
    out.text(s.name, 12);
    out.u8(0);
    out.u8(64);
    out.u8(SMP_DATA_PRESENT | SMP_16BIT | (s.looped ? SMP_LOOP : 0));
    out.u8(s.volume);
    out.text(s.name, 26);
    out.u8(CVT_SIGNED);
    out.u8(USE_DEFAULT_PAN | s.pan);
    out.u32(frames);
    out.u32(0);
    out.u32(s.looped ? frames : 0);
    out.u32(static_cast<uint32_t>(s.c5_speed));
    out.u32(0);
    out.u32(0);
    const size_t pointer_at = out.size();
    out.u32(0);
    out.u32(0); // no vibrato
    return pointer_at;
}

constexpr int MASK_NOTE = 0x01;
constexpr int MASK_SAMPLE = 0x02;
constexpr int MASK_VOLUME = 0x04;
constexpr int MASK_COMMAND = 0x08;
constexpr int CHANNEL_HAS_MASK = 0x80;

std::vector<uint8_t> pack_pattern(const Pattern &p)
{
    Bytes body;
    for (const auto &row : p) {
        for (int ch = 0; ch < CHANNELS; ++ch) {
            const Cell &c = row[static_cast<size_t>(ch)];
            const int mask = (c.note != NO_NOTE ? MASK_NOTE : 0) |
                             (c.sample != 0 ? MASK_SAMPLE : 0) | (c.volume >= 0 ? MASK_VOLUME : 0) |
                             (c.command != 0 ? MASK_COMMAND : 0);
            if (mask == 0) {
                continue;
            }
            body.u8(CHANNEL_HAS_MASK | (ch + 1));
            body.u8(mask);
            if (mask & MASK_NOTE)
                body.u8(c.note);
            if (mask & MASK_SAMPLE)
                body.u8(c.sample);
            if (mask & MASK_VOLUME)
                body.u8(c.volume);
            if (mask & MASK_COMMAND) {
                body.u8(c.command);
                body.u8(c.param);
            }
        }
        body.u8(0);
    }
    Bytes out;
    out.u16(static_cast<int>(body.size()));
    out.u16(ROWS);
    out.u32(0);
    out.append(body.data());
    return out.data();
}

Bytes build_module()
{
    const std::vector<Sample> samples = make_samples();
    const std::vector<Pattern> patterns = make_patterns();
    Bytes out;
    write_header(out, static_cast<int>(samples.size()), static_cast<int>(patterns.size()));
    const size_t sample_table = out.size();
    out.zeros(4 * samples.size());
    const size_t pattern_table = out.size();
    out.zeros(4 * patterns.size());

    std::vector<size_t> pointer_fields;
    for (size_t i = 0; i < samples.size(); ++i) {
        out.patch_u32(sample_table + 4 * i, static_cast<uint32_t>(out.size()));
        pointer_fields.push_back(write_sample_header(out, samples[i]));
    }
    for (size_t i = 0; i < patterns.size(); ++i) {
        out.patch_u32(pattern_table + 4 * i, static_cast<uint32_t>(out.size()));
        out.append(pack_pattern(patterns[i]));
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        out.patch_u32(pointer_fields[i], static_cast<uint32_t>(out.size()));
        for (int16_t v : samples[i].pcm) {
            out.u16(v);
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    const Bytes module = build_module();
    FILE *file = std::fopen(argv[1], "wb");
    const bool written =
        file && std::fwrite(module.data().data(), 1, module.size(), file) == module.size();
    if (!file || std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "gen_music: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
