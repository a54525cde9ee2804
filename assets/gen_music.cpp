// Writes "repbeat.it", the game's background music: an Impulse Tracker module in sample mode
// (no instruments) with nine synthesized samples and ten 64-row patterns. The tune is in
// A minor at 125 beats a minute, 40 bars (76.82 s) before it repeats, in the form
// A A' B break A'' tag: a lead melody over a bass line that follows the chords, and drums
// that start light, fill out in A', drop to half time in B, stop in the break over a held
// bass while a snare roll climbs back, play their fullest in A'' and fall back in the tag,
// ready to start over. Notes die away into rests rather than stop dead, so the loop never
// falls silent.
//
// The layout keeps to what MikMod (SDL_mixer's module player) and OpenMPT both accept:
// Cwt/Cmwt 2.14, signed samples with the data-present flag, exact pattern lengths, every
// cell sent with its channel's mask byte and no reuse bits, and no sample byte of 0.
//
// Usage: gen_music OUTPUT_FILE

#include "synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;
// MikMod, under SDL_mixer, interpolates linearly between a sample's frames, which dulls what
// lies near the sample's own Nyquist frequency. Drums made at twice the output rate keep
// their top end through it, and sound in the game as in OpenMPT; the voice costs the mixer
// the same.
constexpr int DRUM_RATE = 2 * RATE;
constexpr int ROWS = 64;
constexpr int ROWS_PER_BAR = 16;
constexpr int SPEED = 6; // ticks per row
// With 4 rows a beat, 125 beats a minute. 22050 * 2.5 / 125 = 441 frames a tick exactly, so
// every player lands each row on the same frame and agrees on the song's length.
constexpr int TEMPO = 125;
// SDL_mixer starts the song over only at the start of the mixing buffer after the one in
// which MikMod finds it ended, and the game mixes 256 frames at a time. The song's 640 rows
// of 2646 frames are exactly 6615 buffers, which would add a whole buffer at every loop; its
// last row, slowed to tempo 105 (3150 frames, still a whole number of ticks), ends 8 frames
// before a buffer starts instead, so the game loops within 8 frames (0.4 ms) of the song.
constexpr int LAST_ROW_TEMPO = 105;
constexpr int SONG_ROWS = 640;
constexpr uint8_t ORDER_END = 255;
constexpr uint8_t NOTE_CUT = 254;
constexpr uint8_t CMD_JUMP = 2;          // B: go on at an order
constexpr uint8_t CMD_TEMPO = 20;        // T
constexpr float MIDDLE_C_HZ = 261.6256f; // what note 60 (C-5) plays for the pitched samples
constexpr int MIDDLE_C = 60;
// The music's level in the game's mix (see gen_sounds.cpp): -21 LUFS integrated, its loudest
// peak near -9 dBFS, through SDL_mixer at its full music volume as through OpenMPT. It is set
// in the samples, because MikMod under SDL_mixer ignores the header's global and mix volumes
// (OpenMPT honours them, so they stay at values that make both players equally loud).
constexpr float SAMPLE_PEAK = 0.94f;

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "gen_music: %s\n", why.c_str());
    std::exit(1);
}

// ---- samples ----------------------------------------------------------------------------

enum SampleNumber {
    SMP_KICK = 1,
    SMP_SNARE,
    SMP_HAT,
    SMP_OPEN_HAT,
    SMP_CRASH,
    SMP_BASS,
    SMP_LEAD,
    SMP_MAJOR,
    SMP_MINOR
};

struct Sample {
    const char *name;
    std::vector<int16_t> pcm;
    int loop_begin; // -1: not looped; otherwise the loop runs to the end of the sample
    int c5_speed;
    uint8_t pan; // 0..64, applied through the sample because MikMod ignores channel pans
};

float seconds_at(int i, int rate = RATE)
{
    return static_cast<float>(i) / static_cast<float>(rate);
}

// Noise kept below what the game's 22050 Hz output can carry.
class BandLimitedNoise {
  public:
    explicit BandLimitedNoise(uint32_t seed) : noise_(seed)
    {
    }
    float next()
    {
        const float CUTOFF_HZ = 9000.0f;
        return second_.step(first_.step(noise_.next(), CUTOFF_HZ, DRUM_RATE), CUTOFF_HZ,
                            DRUM_RATE) *
               2.0f;
    }

  private:
    Noise noise_;
    LowPass first_;
    LowPass second_;
};

std::vector<int16_t> finish(Signal s)
{
    normalize_peak(s, SAMPLE_PEAK);
    fade_ends(s, 0, 64);
    return to_pcm16(s);
}

// Every drum is short and ends by itself: a voice that has finished costs the mixer nothing.
std::vector<int16_t> make_kick()
{
    Signal s(static_cast<size_t>(frames_for(0.14f, DRUM_RATE)));
    BandLimitedNoise noise(0x4B1Cu);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i), DRUM_RATE);
        phase += (48.0f + 120.0f * decay(t, 0.025f)) / DRUM_RATE;
        // A short click on top lets the kick through a small speaker that drops its low end.
        const float click = noise.next() * decay(t, 0.002f);
        s[i] = std::sin(TWO_PI * phase) * decay(t, 0.07f) + 0.3f * click;
    }
    return finish(s);
}

std::vector<int16_t> make_snare()
{
    Signal s(static_cast<size_t>(frames_for(0.14f, DRUM_RATE)));
    BandLimitedNoise noise(0x5AAEu);
    LowPass body;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i), DRUM_RATE);
        const float rattle = body.step(noise.next(), 7000.0f, DRUM_RATE) * decay(t, 0.045f);
        const float tone = std::sin(TWO_PI * 190.0f * t) * decay(t, 0.03f);
        s[i] = rattle + 0.6f * tone;
    }
    return finish(s);
}

// Noise less its low part: the bright hiss of a hi-hat or a cymbal.
std::vector<int16_t> make_hiss(float seconds, float tau, uint32_t seed)
{
    Signal s(static_cast<size_t>(frames_for(seconds, DRUM_RATE)));
    BandLimitedNoise noise(seed);
    LowPass dull;
    for (size_t i = 0; i < s.size(); ++i) {
        const float n = noise.next();
        s[i] = (n - dull.step(n, 6000.0f, DRUM_RATE)) *
               decay(seconds_at(static_cast<int>(i), DRUM_RATE), tau);
    }
    return finish(s);
}

// A wave of a few harmonics, odd ones strong: a soft square that stays clear of aliasing up
// to the melody's top note.
float lead_wave(float cycles)
{
    const int HARMONICS = 9;
    float v = 0.0f;
    for (int k = 1; k <= HARMONICS; ++k) {
        const float kf = static_cast<float>(k);
        v += std::sin(TWO_PI * kf * cycles) * (k % 2 ? 1.0f : 0.35f) / kf;
    }
    return v;
}

constexpr int LEAD_CYCLE = 64;                 // frames a cycle at middle C
constexpr int LEAD_HEAD = 1024;                // attack and settle, played once
constexpr int LEAD_LOOP = 128 * 64;            // 128 cycles of the main oscillator
constexpr float LEAD_DETUNE = 129.0f / 128.0f; // the second one runs 129 in the same loop

// The melody voice: a quick attack that settles into a held tone of two slightly detuned
// oscillators. Both make whole cycles in the loop, so it repeats without a seam for as long
// as the pattern holds the note; the pattern cuts it.
std::vector<int16_t> make_lead()
{
    const int ATTACK = 100;
    const float SUSTAIN = 0.75f;
    Signal s(static_cast<size_t>(LEAD_HEAD + LEAD_LOOP));
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
        float envelope = SUSTAIN;
        if (i < ATTACK) {
            envelope = static_cast<float>(i) / ATTACK;
        } else if (i < LEAD_HEAD) {
            const float left = 1.0f - static_cast<float>(i - ATTACK) / (LEAD_HEAD - ATTACK);
            envelope = SUSTAIN + (1.0f - SUSTAIN) * left * left;
        }
        const float cycles = static_cast<float>(i) / LEAD_CYCLE;
        s[static_cast<size_t>(i)] =
            envelope * (lead_wave(cycles) + 0.5f * lead_wave(cycles * LEAD_DETUNE));
    }
    normalize_peak(s, SAMPLE_PEAK);
    return to_pcm16(s);
}

constexpr int BASS_CYCLE = 128;
constexpr int BASS_CYCLES = 4;

// One saw-like cycle repeated, looped so a bass note holds until the pattern cuts it.
std::vector<int16_t> make_bass()
{
    const int HARMONICS = 10;
    Signal s(static_cast<size_t>(BASS_CYCLE * BASS_CYCLES));
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = TWO_PI * static_cast<float>(i % BASS_CYCLE) / BASS_CYCLE;
        float v = 0.0f;
        for (int k = 1; k <= HARMONICS; ++k) {
            v += std::sin(static_cast<float>(k) * x) / std::pow(static_cast<float>(k), 1.2f);
        }
        s[i] = v;
    }
    normalize_peak(s, SAMPLE_PEAK);
    return to_pcm16(s);
}

// A short electric-piano stab of a whole triad on middle C: one voice plays the chord.
std::vector<int16_t> make_stab(int third)
{
    const int TONES[] = {0, third, 7, 12};
    Signal s(static_cast<size_t>(frames_for(0.16f, RATE)));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = seconds_at(static_cast<int>(i));
        float v = 0.0f;
        for (int semitones : TONES) {
            const float f = MIDDLE_C_HZ * std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
            v +=
                std::sin(TWO_PI * f * t) + 0.4f * std::sin(TWO_PI * 2.0f * f * t) * decay(t, 0.03f);
        }
        s[i] = v * std::min(1.0f, t / 0.003f) * decay(t, 0.09f);
    }
    return finish(s);
}

std::vector<Sample> make_samples()
{
    const int CENTRE = 32;
    return {
        {"kick", make_kick(), -1, DRUM_RATE, CENTRE},
        {"snare", make_snare(), -1, DRUM_RATE, 27},
        {"hat", make_hiss(0.04f, 0.012f, 0x4A7u), -1, DRUM_RATE, 40},
        {"open hat", make_hiss(0.18f, 0.06f, 0x0FE7u), -1, DRUM_RATE, 40},
        {"crash", make_hiss(0.70f, 0.25f, 0xC7A5u), -1, DRUM_RATE, 24},
        {"bass", make_bass(), 0, static_cast<int>(std::lround(MIDDLE_C_HZ * BASS_CYCLE)), CENTRE},
        {"lead", make_lead(), LEAD_HEAD, static_cast<int>(std::lround(MIDDLE_C_HZ * LEAD_CYCLE)),
         CENTRE},
        {"major", make_stab(4), -1, RATE, 20},
        {"minor", make_stab(3), -1, RATE, 20},
    };
}

// ---- the tune ---------------------------------------------------------------------------
//
// Each bar names its chord and spells every part in steps of equal length: 8 steps are
// eighth notes, 16 are sixteenths. Lead steps are notes in scientific pitch (C4 is middle
// C), "-" holds, "." rests. Bass steps are semitones above the chord's root, or "A" for a
// semitone below the next bar's root, leading into it. Drum steps are a loudness 1..9 or
// "." for none; on the hi-hat "+" opens it.

struct Bar {
    const char *chord;
    const char *lead;
    const char *bass;
    const char *kick;
    const char *snare;
    const char *hat;
    const char *stab;
    bool crash;
};

const char *const A_CHORDS[8] = {"Am", "F", "C", "G", "Am", "F", "G", "E"};
const char *const A_LEAD[8] = {
    "E5 - - D5 C5 - D5 E5", "C5 - A4 - - - . .",    "G4 - C5 - E5 - D5 C5", "D5 - - - . . C5 D5",
    "E5 - - D5 C5 - D5 E5", "A5 - G5 F5 E5 - C5 -", "D5 - B4 - G4 - B4 D5", "B4 - - - G#4 - B4 D5",
};
// The last A climbs higher in its second half and hands over to the first bar again.
const char *const A_LAST_LEAD[4] = {
    "E5 - - D5 C5 - D5 E5",
    "A5 - - G5 A5 - C6 -",
    "B5 - A5 G5 D5 - G5 -",
    "G#5 - - - E5 - - D5",
};

const char *const B_CHORDS[8] = {"F", "G", "Em", "Am", "Dm", "G", "C", "E"};
const char *const B_LEAD[8] = {
    ". . C5 - F5 - A5 -", "G5 - - - - - F5 -",  "E5 - - - - - . .",  ". . A4 - C5 - E5 -",
    "F5 - - - E5 - D5 -", "B4 - - - D5 - F5 -", "E5 - - - - - G5 -", "G#5 - - - - - . .",
};

const char *const BREAK_CHORDS[4] = {"Dm", "Dm", "E", "E"};
const char *const BREAK_LEAD[4] = {
    ". . . . F5 E5 D5 -",
    "A4 - - - . . . .",
    ". . . . G#4 A4 B4 -",
    "D5 - - - C5 - B4 D5",
};

const char *const TAG_CHORDS[4] = {"F", "G", "Am", "E"};
const char *const TAG_LEAD[4] = {
    "C5 - - - A4 - - -",
    "B4 - - - D5 - - -",
    "E5 - - D5 C5 - . .",
    "B4 - - - G#4 - B4 D5",
};

// Bass figures.
const char *const BASS_LIGHT = "0 - - - . . 0 . 12 - . . 7 - . .";
const char *const BASS_GROOVE = "0 - . 0 - . 12 . 0 - . 7 0 . 12 .";
const char *const BASS_LEAD_ON = "0 - . 0 - . 12 . 7 - . 0 - . A .";
const char *const BASS_DOMINANT = "0 - . 0 - . 4 . 7 - . 4 0 . A .";
const char *const BASS_HALF = "0 - - - . . . . 12 - . . 7 - A .";
const char *const BASS_PEDAL = "0 - - - - - - - - - - - - - - -";
const char *const BASS_CLIMB = "0 . 0 . 0 . 0 . 12 . 12 . 12 . 12 .";

const char *const NONE = "................";
const char *const KICK_LIGHT = "9.......8.......";
const char *const KICK_FULL = "9.....6.8.7.....";
const char *const KICK_LAST = "9.....6.8.7...5.";
const char *const KICK_HALF = "9.........7.....";
const char *const KICK_HIT = "9...............";
const char *const KICK_TWO = "9.......8.......";
const char *const KICK_FOUR = "8...8...9...9...";
const char *const SNARE_BACKBEAT = "....8.......8...";
const char *const SNARE_LIGHT_FILL = "....7.......7.45";
const char *const SNARE_FILL = "....8.......8.56";
const char *const SNARE_HALF = "........8.......";
const char *const SNARE_HALF_FILL = "........8...5.6.";
const char *const SNARE_ROLL_UP = "2.2.3.3.4.4.5.5.";
const char *const SNARE_ROLL_TOP = "5566677788889999";
const char *const SNARE_TURN = "....8...7.7.6789";
const char *const HAT_OFFBEAT = "..6...6...6...6.";
const char *const HAT_EIGHTHS = "6.4.6.4.6.4.6.4.";
const char *const HAT_SIXTEENTHS = "6364636463646+..";
const char *const HAT_QUARTERS = "6...4...6...4...";
const char *const HAT_PULSE = "....4.......4...";
const char *const STAB_OFFBEAT = "..6...6.....6...";
const char *const STAB_HALF = "6.......6.......";
const char *const STAB_HIT = "6...............";

enum Arrangement { LIGHT, FULL, LAST };

void add_a_section(std::vector<Bar> &song, Arrangement arrangement)
{
    for (int i = 0; i < 8; ++i) {
        const bool last_half = arrangement == LAST && i >= 4;
        const bool closing = i == 7;
        const char *lead = last_half ? A_LAST_LEAD[i - 4] : A_LEAD[i];
        if (arrangement == LIGHT) {
            song.push_back({A_CHORDS[i], lead, closing ? BASS_DOMINANT : BASS_LIGHT, KICK_LIGHT,
                            i < 4 ? NONE : (closing ? SNARE_LIGHT_FILL : SNARE_BACKBEAT),
                            HAT_OFFBEAT, NONE, false});
            continue;
        }
        const char *closing_snare = arrangement == LAST ? SNARE_TURN : SNARE_FILL;
        song.push_back({A_CHORDS[i], lead,
                        closing ? BASS_DOMINANT : (i % 2 ? BASS_LEAD_ON : BASS_GROOVE),
                        arrangement == LAST ? KICK_LAST : KICK_FULL,
                        closing ? closing_snare : (i == 3 ? SNARE_FILL : SNARE_BACKBEAT),
                        arrangement == LAST ? HAT_SIXTEENTHS : HAT_EIGHTHS, STAB_OFFBEAT, i == 0});
    }
}

void add_b_section(std::vector<Bar> &song)
{
    for (int i = 0; i < 8; ++i) {
        const bool closing = i == 7;
        song.push_back({B_CHORDS[i], B_LEAD[i], closing ? BASS_DOMINANT : BASS_HALF, KICK_HALF,
                        closing ? SNARE_HALF_FILL : SNARE_HALF, HAT_QUARTERS, STAB_HALF, i == 0});
    }
}

// Two stop-time bars, the band hitting once on the downbeat while the bass holds its note
// under the melody, then a climbing snare roll over the dominant into the last A.
void add_break(std::vector<Bar> &song)
{
    song.push_back(
        {BREAK_CHORDS[0], BREAK_LEAD[0], BASS_PEDAL, KICK_HIT, NONE, HAT_PULSE, STAB_HIT, false});
    song.push_back(
        {BREAK_CHORDS[1], BREAK_LEAD[1], BASS_PEDAL, KICK_HIT, NONE, HAT_PULSE, STAB_HIT, false});
    song.push_back({BREAK_CHORDS[2], BREAK_LEAD[2], BASS_PEDAL, KICK_TWO, SNARE_ROLL_UP, NONE,
                    STAB_HIT, false});
    song.push_back(
        {BREAK_CHORDS[3], BREAK_LEAD[3], BASS_CLIMB, KICK_FOUR, SNARE_ROLL_TOP, NONE, NONE, false});
}

// A quiet close over F, G, Am and E that turns around into the first bar.
void add_tag(std::vector<Bar> &song)
{
    for (int i = 0; i < 4; ++i) {
        const bool closing = i == 3;
        song.push_back({TAG_CHORDS[i], TAG_LEAD[i], closing ? BASS_DOMINANT : BASS_LIGHT,
                        KICK_LIGHT, closing ? SNARE_LIGHT_FILL : NONE, HAT_OFFBEAT, NONE, false});
    }
}

std::vector<Bar> make_song()
{
    std::vector<Bar> song;
    add_a_section(song, LIGHT);
    add_a_section(song, FULL);
    add_b_section(song);
    add_break(song);
    add_a_section(song, LAST);
    add_tag(song);
    return song;
}

// ---- from bars to rows ------------------------------------------------------------------

enum Channel { CH_LEAD, CH_BASS, CH_KICK, CH_SNARE, CH_HAT, CH_STAB, CH_CRASH, CHANNELS };

// Loudness of each part at step level 9, on the IT volume scale of 0..64. The kick and the
// stabs start with the lead and the bass on the downbeats, where the music peaks, so they sit
// lower than the lead and the bass that carry the loudness.
constexpr int LEAD_VOLUME = 46;
constexpr int BASS_VOLUME = 34;
constexpr int KICK_VOLUME = 48;
constexpr int SNARE_VOLUME = 64;
constexpr int HAT_VOLUME = 40;
constexpr int STAB_VOLUME = 36;
constexpr int CRASH_VOLUME = 32;
// After its last note before a rest the lead dies away, 10 a row, to nothing in five rows.
// The bass keeps its short notes: its rests are the groove, and held they would cost the
// mixer a voice most of the time.
constexpr int LEAD_RELEASE_SLIDE = 2;
constexpr size_t LEAD_RELEASE_ROWS = 5;

constexpr int NO_NOTE = -1;
// The volume column's slide down: 95 + x lowers the volume by x on every tick of the row but
// its first, so by 5x a row at 6 ticks a row.
constexpr int VOLUME_SLIDE_DOWN = 95;

struct Cell {
    int note = NO_NOTE;
    int sample = 0;  // 0: none, the field is left out
    int volume = -1; // -1: none
    int command = 0;
    int param = 0;
};

using Row = std::array<Cell, CHANNELS>;

std::vector<std::string> split_steps(const char *steps, const char *what)
{
    std::vector<std::string> out;
    std::istringstream in(steps);
    for (std::string step; in >> step;) {
        out.push_back(step);
    }
    if (ROWS_PER_BAR % static_cast<int>(std::max<size_t>(out.size(), 1)) != 0) {
        fail(std::string(what) + " bar \"" + steps + "\" does not divide a bar evenly");
    }
    return out;
}

// "C4" is 60; sharps and flats by "#" and "b".
int parse_note(const std::string &name)
{
    static const int PITCH_CLASS[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        fail("bad note " + name);
    }
    int pitch = PITCH_CLASS[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') {
        pitch += name[at] == '#' ? 1 : -1;
        ++at;
    }
    if (at + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[at]))) {
        fail("bad note " + name);
    }
    return 12 * (name[at] - '0' + 1) + pitch;
}

struct Chord {
    int pitch_class; // 0 = C
    bool minor;
};

Chord parse_chord(const std::string &name)
{
    const int c4 = parse_note(name.substr(0, name.size() > 1 && name[1] == '#' ? 2 : 1) + "4");
    return {c4 % 12, name.back() == 'm'};
}

// The chord's root in the octave from E2 up, where the bass sits.
int bass_root(const Chord &c)
{
    const int E2 = 40;
    return E2 + (c.pitch_class - E2 % 12 + 12) % 12;
}

// Notes that sound until the next note or rest; a rest cuts the voice so it stops costing.
void place_melodic(std::vector<Row> &rows, size_t bar_row, Channel ch, int sample, int volume,
                   const std::vector<int> &notes, bool &sounding)
{
    const size_t span = ROWS_PER_BAR / notes.size();
    for (size_t i = 0; i < notes.size(); ++i) {
        Cell &cell = rows[bar_row + i * span][ch];
        // A rest is written once, where the voice stops; the rests after it add nothing.
        if (notes[i] == NOTE_CUT) {
            if (sounding) {
                cell = {NOTE_CUT, 0, -1, 0, 0};
            }
            sounding = false;
        } else if (notes[i] >= 0) {
            // Notes on the beat a little louder than those between.
            const int accent = (i * span) % 4 == 0 ? 0 : -4;
            cell = {notes[i], sample, volume + accent, 0, 0};
            sounding = true;
        }
    }
}

constexpr int HOLD = -2;

std::vector<int> lead_notes(const char *steps)
{
    std::vector<int> notes;
    for (const std::string &s : split_steps(steps, "lead")) {
        notes.push_back(s == "-" ? HOLD : s == "." ? NOTE_CUT : parse_note(s));
    }
    return notes;
}

std::vector<int> bass_notes(const char *steps, const Chord &chord, const Chord &next)
{
    const int root = bass_root(chord);
    const int next_root = bass_root(next);
    std::vector<int> notes;
    for (const std::string &s : split_steps(steps, "bass")) {
        if (s == "-") {
            notes.push_back(HOLD);
        } else if (s == ".") {
            notes.push_back(NOTE_CUT);
        } else if (s == "A") {
            notes.push_back(next_root - 1);
        } else {
            notes.push_back(root + std::atoi(s.c_str()));
        }
    }
    return notes;
}

void place_hits(std::vector<Row> &rows, size_t bar_row, Channel ch, int sample, int volume,
                const char *steps, int open_sample = 0)
{
    if (std::strlen(steps) != ROWS_PER_BAR) {
        fail(std::string("drum bar \"") + steps + "\" is not 16 steps");
    }
    for (int i = 0; i < ROWS_PER_BAR; ++i) {
        const char c = steps[i];
        if (c == '.') {
            continue;
        }
        const bool open = c == '+';
        const int level = open ? 6 : c - '0';
        if (level < 1 || level > 9 || (open && open_sample == 0)) {
            fail(std::string("bad drum step in \"") + steps + "\"");
        }
        rows[bar_row + static_cast<size_t>(i)][ch] = {MIDDLE_C, open ? open_sample : sample,
                                                      volume * level / 9, 0, 0};
    }
}

// Stabs play the bar's triad, its root between G3 and F#4 so the chord sits in the middle.
void place_stabs(std::vector<Row> &rows, size_t bar_row, const Chord &chord, const char *steps)
{
    const int G3 = 55;
    const int root = G3 + (chord.pitch_class - G3 % 12 + 12) % 12;
    place_hits(rows, bar_row, CH_STAB, chord.minor ? SMP_MINOR : SMP_MAJOR, STAB_VOLUME, steps);
    for (int i = 0; i < ROWS_PER_BAR; ++i) {
        Cell &cell = rows[bar_row + static_cast<size_t>(i)][CH_STAB];
        if (cell.note != NO_NOTE) {
            cell.note = root;
        }
    }
}

// Song-wide commands go on the crash channel, which plays only on a few downbeats.
void set_command(Row &row, int command, int param)
{
    Cell &cell = row[CH_CRASH];
    if (cell.note != NO_NOTE || cell.command != 0) {
        fail("the crash channel has no room for a song command");
    }
    cell.command = command;
    cell.param = param;
}

// The song loops itself: its last row jumps back to the first order. libmodplug (SDL2_mixer's
// module player) never starts a song over, it fades the end out for 100 ms and the mixer then
// restarts it late; the jump keeps it looping on the beat. MikMod under SDL_mixer 1.2 plays
// with backward jumps off, so there the song ends and the mixer starts it over as before, and
// OpenMPT plays the jump as the end of the song it is. The hi-hat channel is free on that row.
void set_loop_jump(Row &row)
{
    Cell &cell = row[CH_HAT];
    if (cell.command != 0) {
        fail("the hi-hat channel has no room for the loop jump");
    }
    cell.command = CMD_JUMP;
    cell.param = 0;
}

// A rest in the melody lets the note die away, as a played note would, instead of stopping
// it dead: the loop never falls silent between phrases. The voice is cut once it is quiet,
// so it stops costing the mixer as before.
void add_lead_releases(std::vector<Row> &rows)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r][CH_LEAD].note != NOTE_CUT) {
            continue;
        }
        size_t k = 0;
        while (k < LEAD_RELEASE_ROWS && r + k < rows.size() &&
               (k == 0 || rows[r + k][CH_LEAD].note == NO_NOTE)) {
            rows[r + k][CH_LEAD] = {NO_NOTE, 0, VOLUME_SLIDE_DOWN + LEAD_RELEASE_SLIDE, 0, 0};
            ++k;
        }
        // A note may come before the release ends; otherwise the cut goes where it ends, and
        // the search goes on past it.
        if (k == LEAD_RELEASE_ROWS && r + k < rows.size() && rows[r + k][CH_LEAD].note == NO_NOTE) {
            rows[r + k][CH_LEAD] = {NOTE_CUT, 0, -1, 0, 0};
        }
        r += k;
    }
}

std::vector<Row> make_rows(const std::vector<Bar> &song)
{
    std::vector<Row> rows(song.size() * ROWS_PER_BAR);
    bool lead_sounding = false;
    bool bass_sounding = false;
    for (size_t b = 0; b < song.size(); ++b) {
        const Bar &bar = song[b];
        const Chord chord = parse_chord(bar.chord);
        // The song loops, so the last bar leads into the first.
        const Chord next = parse_chord(song[(b + 1) % song.size()].chord);
        const size_t at = b * ROWS_PER_BAR;
        place_melodic(rows, at, CH_LEAD, SMP_LEAD, LEAD_VOLUME, lead_notes(bar.lead),
                      lead_sounding);
        place_melodic(rows, at, CH_BASS, SMP_BASS, BASS_VOLUME, bass_notes(bar.bass, chord, next),
                      bass_sounding);
        place_hits(rows, at, CH_KICK, SMP_KICK, KICK_VOLUME, bar.kick);
        place_hits(rows, at, CH_SNARE, SMP_SNARE, SNARE_VOLUME, bar.snare);
        place_hits(rows, at, CH_HAT, SMP_HAT, HAT_VOLUME, bar.hat, SMP_OPEN_HAT);
        place_stabs(rows, at, chord, bar.stab);
        if (bar.crash) {
            rows[at][CH_CRASH] = {MIDDLE_C, SMP_CRASH, CRASH_VOLUME, 0, 0};
        }
    }
    add_lead_releases(rows);
    // The last row slows down (see LAST_ROW_TEMPO) and the first sets the tempo back, which
    // OpenMPT needs when it plays on past the end; MikMod starts over from the header's.
    set_command(rows.back(), CMD_TEMPO, LAST_ROW_TEMPO);
    set_command(rows.front(), CMD_TEMPO, TEMPO);
    set_loop_jump(rows.back());
    return rows;
}

using Pattern = std::array<Row, ROWS>;

std::vector<Pattern> make_patterns()
{
    const std::vector<Bar> song = make_song();
    if (song.size() * ROWS_PER_BAR != SONG_ROWS) {
        fail("the song is not the length its loop was timed for");
    }
    const std::vector<Row> rows = make_rows(song);
    std::vector<Pattern> patterns(rows.size() / ROWS);
    for (size_t i = 0; i < rows.size(); ++i) {
        patterns[i / ROWS][i % ROWS] = rows[i];
    }
    return patterns;
}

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
constexpr int SMP_DATA_PRESENT = 0x01;
constexpr int SMP_16BIT = 0x02;
constexpr int SMP_LOOP = 0x10;
constexpr int CVT_SIGNED = 0x01;
constexpr int USE_DEFAULT_PAN = 0x80;

void write_header(Bytes &out, int sample_count, const std::vector<uint8_t> &orders)
{
    out.text("IMPM", 4);
    out.text("Quillvex repbeat", 26);
    out.u8(4);  // rows per beat, for editors
    out.u8(16); // rows per measure
    out.u16(static_cast<int>(orders.size()));
    out.u16(0); // no instruments: sample mode
    out.u16(sample_count);
    out.u16(static_cast<int>(orders.size()) - 1);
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
    for (uint8_t order : orders) {
        out.u8(order);
    }
}

// Returns where the sample pointer field sits, to be filled in once the data is placed.
size_t write_sample_header(Bytes &out, const Sample &s)
{
    const uint32_t frames = static_cast<uint32_t>(s.pcm.size());
    const bool looped = s.loop_begin >= 0;
    out.text("IMPS", 4);
    out.text(s.name, 12);
    out.u8(0);
    out.u8(64); // sample global volume
    out.u8(SMP_DATA_PRESENT | SMP_16BIT | (looped ? SMP_LOOP : 0));
    out.u8(64); // default volume; every note gives its own
    out.text(s.name, 26);
    out.u8(CVT_SIGNED);
    out.u8(USE_DEFAULT_PAN | s.pan);
    out.u32(frames);
    out.u32(looped ? static_cast<uint32_t>(s.loop_begin) : 0);
    out.u32(looped ? frames : 0);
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
    for (const Row &row : p) {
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
    std::vector<uint8_t> orders;
    for (size_t i = 0; i < patterns.size(); ++i) {
        orders.push_back(static_cast<uint8_t>(i));
    }
    orders.push_back(ORDER_END);

    Bytes out;
    write_header(out, static_cast<int>(samples.size()), orders);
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
