#include "music_song.h"

#include "music_samples.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int ROWS = 64;
constexpr int ROWS_PER_BEAT = 4;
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

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "gen_music: %s\n", why.c_str());
    std::exit(1);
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

using Cell = ItCell;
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
                cell = {NOTE_CUT, 0, NO_VOLUME, 0, 0};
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
        rows[bar_row + static_cast<size_t>(i)][ch] = {NOTE_C5, open ? open_sample : sample,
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
            rows[r + k][CH_LEAD] = {NOTE_CUT, 0, NO_VOLUME, 0, 0};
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
            rows[at][CH_CRASH] = {NOTE_C5, SMP_CRASH, CRASH_VOLUME, 0, 0};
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

} // namespace

ItModule make_tune()
{
    ItModule m = {"Quillvex repbeat", ROWS_PER_BEAT, ROWS_PER_BAR, SPEED, TEMPO,
                  CHANNELS,           ROWS,          {},           {}};
    for (const Pattern &p : make_patterns()) {
        std::vector<ItCell> cells;
        for (const Row &row : p) {
            cells.insert(cells.end(), row.begin(), row.end());
        }
        m.patterns.push_back(cells);
    }
    return m;
}
