// Every asset file damaged in the ways a bad copy, a full disk or a hostile file damages it,
// each handed to the real game: it either stops with its one-line message and status 1 or
// plays on and leaves on SIGTERM with status 0. Never a signal, a sanitizer report or a hang.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "asset_names.h"
#include "game_folder.h"
#include "process.h"
#include "wav_bytes.h"

namespace {

const std::vector<std::string> ASSETS = all_asset_names();
const std::vector<std::string> HEADLESS = {
    "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
    "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUILLVEX_LSAN_SUPPRESSIONS};

// How long a game that got through start-up is left on its title, music playing, before the
// signal: long enough for the mixer to play into a damaged module.
const int PLAY_ON_MS = 300;

enum Kind { MISSING, EMPTY, HALF, RANDOM, FIELD };

struct Damage {
    std::string file;
    Kind kind;
    size_t offset;  // FIELD: where the value goes
    uint32_t value; // FIELD: written in the file format's own byte order
};

struct FileFormat {
    const char *extension;
    bool big_endian;
    std::vector<size_t> fields;        // offsets of header fields, all in the first 64 bytes
    std::vector<std::string> messages; // how the game's line for this file may start
};

// Offsets chosen where each format keeps its sizes, counts and pointers.
// Starts the game in dir and lets it fail or play on for PLAY_ON_MS, then ends it with SIGTERM.
ChildResult play_or_fail(const std::string &dir)
{
    Child game(QUILLVEX_BINARY, dir, HEADLESS);
    // The quit signal is taken over before the joystick lines; one that comes in while the
    // rest is loaded is answered at the title, so a file that fails still reports.
    if (game.wait_for_output("Joyerror: \n", 10000)) {
        // Nothing more comes on standard output: waiting for more is waiting for the end.
        game.wait_for_output("Joyerror: \nmore", PLAY_ON_MS);
        game.send_signal(SIGTERM);
    }
    return game.finish(20000);
}

const std::vector<FileFormat> FORMATS = {
    // Signature, IHDR length, width, height, depth and colour type, interlace, the next
    // chunk's length and its data.
    {".png", true, {0, 8, 16, 20, 24, 28, 33, 41}, {"Error loading image %s: ", "Could not "}},
    // RIFF length, fmt length, encoding, channels, rate, block size, bits, data length.
    {".wav", false, {4, 16, 20, 22, 24, 32, 34, 40}, {"Mixer error loading %s: "}},
    // Signature, order, instrument, sample and pattern counts, versions, flags, message.
    {".it", false, {0, 32, 34, 36, 38, 40, 44, 56}, {"Mixer error: "}},
    // Version, table count, first table's tag, offset and length, second and third tables'.
    {".ttf", true, {0, 4, 12, 20, 24, 36, 40, 56}, {"Font error: ", "Font is too big ", "Text "}},
};

const uint32_t FIELD_VALUES[] = {0x00000000, 0xFFFFFFFF, 0x7FFFFFFF};

const FileFormat &format_of(const std::string &file)
{
    for (const FileFormat &f : FORMATS) {
        std::string ext = f.extension;
        if (file.size() > ext.size() &&
            file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
            return f;
    }
    throw std::runtime_error("no format for " + file);
}

std::vector<Damage> all_damages()
{
    std::vector<Damage> cases;
    for (const std::string &file : ASSETS) {
        for (Kind k : {MISSING, EMPTY, HALF, RANDOM})
            cases.push_back({file, k, 0, 0});
        for (size_t offset : format_of(file).fields)
            for (uint32_t value : FIELD_VALUES)
                cases.push_back({file, FIELD, offset, value});
    }
    return cases;
}

std::string case_name(const Damage &d)
{
    std::string name;
    for (char c : d.file)
        name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    switch (d.kind) {
    case MISSING:
        return name + "_Missing";
    case EMPTY:
        return name + "_Empty";
    case HALF:
        return name + "_Half";
    case RANDOM:
        return name + "_RandomBytes";
    case FIELD:
        break;
    }
    char field[40];
    snprintf(field, sizeof field, "_At%zuIs%08X", d.offset, d.value);
    return name + field;
}

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << case_name(d);
}

// The damaged copy of a file's bytes; the random bytes are the same on every run.
std::string damaged(const Damage &d, const std::string &bytes)
{
    switch (d.kind) {
    case EMPTY:
        return "";
    case HALF:
        return bytes.substr(0, bytes.size() / 2);
    case RANDOM: {
        uint32_t seed = 0;
        for (char c : d.file)
            seed = seed * 31 + static_cast<unsigned char>(c);
        std::mt19937 chance(seed);
        std::string noise(bytes.size(), '\0');
        for (char &c : noise)
            c = static_cast<char>(chance() & 0xff);
        return noise;
    }
    case FIELD: {
        std::string out = bytes;
        bool big = format_of(d.file).big_endian;
        for (int k = 0; k < 4; ++k) {
            int shift = big ? 24 - 8 * k : 8 * k;
            out[d.offset + k] = static_cast<char>((d.value >> shift) & 0xff);
        }
        return out;
    }
    case MISSING:
        break;
    }
    return bytes;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Libraries the game uses write their own warnings to standard error.
bool library_diagnostic(const std::string &line)
{
    return line.rfind("libpng ", 0) == 0;
}

class DamagedAsset : public InGameFolder<::testing::TestWithParam<Damage>> {};

TEST_P(DamagedAsset, EndsWithItsMessageOrPlaysOn)
{
    const Damage &d = GetParam();
    const std::string path = dir + "/" + d.file;
    if (d.kind == MISSING)
        ASSERT_EQ(::remove(path.c_str()), 0);
    else
        write_file(path, damaged(d, read_file(path)));

    ChildResult r = play_or_fail(dir);

    ASSERT_FALSE(r.timed_out) << "hung";
    ASSERT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    std::vector<std::string> game_lines;
    for (const std::string &line : lines_of(r.err))
        if (!library_diagnostic(line))
            game_lines.push_back(line);
    // The outcome, for the log: which damage stops the game and with what.
    printf("outcome: status %d%s%s\n", r.exit_status, game_lines.empty() ? "" : ": ",
           game_lines.empty() ? "" : game_lines.back().c_str());
    if (r.exit_status == 0) {
        EXPECT_TRUE(game_lines.empty()) << r.err;
        return;
    }
    ASSERT_EQ(r.exit_status, 1) << r.err;
    ASSERT_EQ(game_lines.size(), 1u) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(lines_of(r.err).back(), game_lines[0]) << "the game's line comes last";
    const std::string &line = game_lines[0];
    bool known = false;
    for (std::string start : format_of(d.file).messages) {
        size_t at = start.find("%s");
        if (at != std::string::npos)
            start.replace(at, 2, "./" + d.file);
        if (line.rfind(start, 0) == 0 && line.size() > start.size())
            known = true;
    }
    EXPECT_TRUE(known) << "not this file's message, or no reason: " << line;
    EXPECT_NE(line.find("./" + d.file), std::string::npos) << "the file goes unnamed: " << line;
    EXPECT_NE(line.back(), ' ') << "empty reason: " << line;
}

INSTANTIATE_TEST_SUITE_P(AllFiles, DamagedAsset, ::testing::ValuesIn(all_damages()),
                         [](const ::testing::TestParamInfo<Damage> &p) {
                             return case_name(p.param);
                         });

// Something other than a file under an asset's name: opening a FIFO would wait for a writer
// for ever, a device reads without end. The game ends at start-up with that file's message.
enum Stand { FIFO, FOLDER, DEVICE };

struct NotAFile {
    std::string file;
    Stand stand;
};

std::vector<NotAFile> all_not_files()
{
    std::vector<NotAFile> cases;
    for (const std::string &file : ASSETS)
        for (Stand s : {FIFO, FOLDER, DEVICE})
            cases.push_back({file, s});
    return cases;
}

const char *stand_name(Stand s)
{
    return s == FIFO ? "Fifo" : s == FOLDER ? "Folder" : "Device";
}

void PrintTo(const NotAFile &n, std::ostream *os)
{
    *os << n.file << " " << stand_name(n.stand);
}

// The line the game ends with: the file's own message, naming the file.
std::string not_a_file_line(const NotAFile &n)
{
    const char *what = n.stand == FIFO ? "a FIFO" : n.stand == FOLDER ? "a folder" : "a device";
    const std::string path = "./" + n.file, reason = std::string(what) + ", not a regular file";
    const std::string ext = n.file.substr(n.file.rfind('.'));
    if (ext == ".png")
        return "Error loading image " + path + ": " + reason;
    if (ext == ".wav")
        return "Mixer error loading " + path + ": " + reason;
    return (ext == ".it" ? "Mixer error: " : "Font error: ") + path + " is " + reason;
}

class NotAFileAsset : public InGameFolder<::testing::TestWithParam<NotAFile>> {};

TEST_P(NotAFileAsset, EndsWithItsMessage)
{
    const NotAFile &n = GetParam();
    const std::string path = dir + "/" + n.file;
    ASSERT_EQ(::remove(path.c_str()), 0);
    if (n.stand == FIFO)
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    else if (n.stand == FOLDER)
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    else
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
    ChildResult r = run_child(QUILLVEX_BINARY, dir, HEADLESS, 20000);
    ASSERT_FALSE(r.timed_out) << "hung";
    ASSERT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, not_a_file_line(n) + "\n");
}

INSTANTIATE_TEST_SUITE_P(AllFiles, NotAFileAsset, ::testing::ValuesIn(all_not_files()),
                         [](const ::testing::TestParamInfo<NotAFile> &p) {
                             std::string name;
                             for (char c : p.param.file)
                                 name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + stand_name(p.param.stand);
                         });

// The offset of a table in a TrueType or OpenType font, from the table directory; 0 if none.
size_t font_table(const std::string &font, const char *tag)
{
    auto be = [&font](size_t at, int bytes) {
        size_t value = 0;
        for (int k = 0; k < bytes; ++k)
            value = value << 8 | static_cast<unsigned char>(font[at + k]);
        return value;
    };
    const size_t tables = be(4, 2);
    for (size_t k = 0; k < tables; ++k)
        if (font.compare(12 + 16 * k, 4, tag) == 0)
            return be(12 + 16 * k + 8, 4);
    return 0;
}

// A font whose ascender lies below its baseline gives every text a negative height: the game
// ends with a font error that says so, where SDL_ttf would ask for an impossible surface.
class FontAscender : public InGameFolder<::testing::TestWithParam<int>> {};

TEST_P(FontAscender, BelowTheBaselineEndsWithATrueFontError)
{
    const std::string path = dir + "/font.ttf";
    std::string font = read_file(path);
    const size_t hhea = font_table(font, "hhea");
    ASSERT_GT(hhea, 0u);
    const uint16_t ascender = static_cast<uint16_t>(GetParam());
    font[hhea + 4] = static_cast<char>(ascender >> 8);
    font[hhea + 5] = static_cast<char>(ascender & 0xff);
    write_file(path, font);

    ChildResult r = run_child(QUILLVEX_BINARY, dir, HEADLESS, 20000);
    ASSERT_FALSE(r.timed_out) << "hung";
    ASSERT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_status, 1);
    const std::string start = "Font error: ./font.ttf measures \"";
    ASSERT_EQ(r.err.rfind(start, 0), 0u) << r.err;
    int w = 0, h = 0;
    const size_t as = r.err.rfind("\" as ");
    ASSERT_NE(as, std::string::npos) << r.err;
    ASSERT_EQ(sscanf(r.err.c_str() + as, "\" as %dx%d pixels\n", &w, &h), 2) << r.err;
    EXPECT_GT(w, 0);
    EXPECT_LE(h, 0);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Damaged, FontAscender, ::testing::Values(-2000, -32768),
                         [](const ::testing::TestParamInfo<int> &p) {
                             return "Ascender" + std::to_string(-p.param) + "Below";
                         });

// The SDL the game is built on: its WAV reader and its mixer take some files differently.
const bool ON_SDL2 = QUILLVEX_SDL == 2;

// How long a game that ends at start-up may take to say so, however damaged its file: a hang
// fails the test with what it waited for instead of holding up the suite.
const int START_UP_BOUND_MS = 20000;

void expect_ends_with(const ChildResult &r, const std::string &line)
{
    ASSERT_FALSE(r.timed_out) << "the game did not end within " << START_UP_BOUND_MS / 1000
                              << " s of its start, waiting for: " << line;
    ASSERT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, line + "\n");
}

// A ball sound SDL_mixer reads plays, whatever its format; one the mixer refuses ends the game
// with the mixer's reason; one SDL would crash on, with the game's.
struct SoundFile {
    const char *name;
    std::string bytes;
    std::string reason;                          // empty: the game plays on
    std::optional<std::string> sdl2_reason = {}; // where SDL 2's reader or mixer differs
};

void PrintTo(const SoundFile &s, std::ostream *os)
{
    *os << s.name;
}

class BallSound : public InGameFolder<::testing::TestWithParam<SoundFile>> {};

TEST_P(BallSound, PlaysOrEndsWithItsReason)
{
    const SoundFile &s = GetParam();
    const std::string &reason = ON_SDL2 && s.sdl2_reason ? *s.sdl2_reason : s.reason;
    write_file(dir + "/ball.wav", s.bytes);
    ChildResult r = play_or_fail(dir);
    ASSERT_FALSE(r.timed_out) << "hung";
    ASSERT_EQ(r.signal, 0) << r.err;
    if (reason.empty()) {
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return;
    }
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "Mixer error loading ./ball.wav: " + reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    SoundFiles, BallSound,
    ::testing::Values(
        SoundFile{"ImaAdpcm", ima_wav(1, 22050, 8), ""},
        SoundFile{"At2000Hz", pcm_wav(1, 2000, 16, 2000), ""},
        SoundFile{"At250kHz", pcm_wav(1, 250000, 16, 20000), ""},
        SoundFile{"NineChannels", pcm_wav(9, 22050, 16, 2000), ""},
        SoundFile{"SixteenChannels", pcm_wav(16, 22050, 8, 2000), ""},
        SoundFile{"NotWave", "RIFF" + le(4, 4) + "AVI ", "Unrecognized file type (not WAVE)"},
        SoundFile{"JunkBeforeTheFormat",
                  wav(chunk("junk", "abcd") + chunk("fmt ", pcm_block(1, 22050, 16)) +
                      chunk("data", std::string(64, '\0'))),
                  "Complex WAVE files not supported"},
        SoundFile{"UnknownEncoding",
                  wav(chunk("fmt ", fmt_block(0xFFFE, 2, 22050, 16, 4)) +
                      chunk("data", std::string(64, '\0'))),
                  "Unknown WAVE data format: 0xfffe"},
        SoundFile{"RiffHeaderCut", "RIFF", "truncated RIFF header (4 bytes, 12 needed)",
                  "Could not read RIFF header"},
        SoundFile{"NoChannels",
                  wav(chunk("fmt ", pcm_block(0, 22050, 16)) + chunk("data", std::string(64, 1))),
                  "unsupported WAV format (22050 Hz, 0 channels)", "Invalid number of channels"},
        SoundFile{"AdpcmBlocksOfNoSize",
                  wav(chunk("fmt ", fmt_block(0x11, 1, 22050, 4, 0) + le(2, 2) + le(505, 2)) +
                      chunk("data", std::string(64, 1))),
                  "ADPCM blocks of 0 bytes", "Invalid block alignment"},
        // SDL 2 reads as much as there is, and steps over the pad byte after an odd length.
        SoundFile{"DataClaimsMoreThanTheFileHolds",
                  wav(chunk("fmt ", pcm_block(1, 22050, 16)) + "data" + le(20000, 4) +
                      std::string(4000, '\x10')),
                  "truncated 'data' chunk (20000 bytes, 4000 in the file)", ""},
        SoundFile{"OddChunkWithItsPadByte",
                  wav(chunk("fmt ", pcm_block(1, 22050, 16)) + chunk("LIST", "odd") + '\0' +
                      chunk("data", std::string(4000, '\x10'))),
                  "truncated '?dat' chunk (1024097 bytes, 4001 in the file)", ""},
        // What SDL 2's mixer would convert in a buffer of the wrapped size, and overrun: 24348
        // bytes, 176400 times longer once converted, wrap the int past 2^32 to 19904.
        SoundFile{"OneSampleASecond", pcm_wav(1, 1, 16, 12174),
                  "unsupported WAV format (1 Hz, 1 channels)",
                  "too many samples to convert (24348 bytes, 176400 times)"},
        SoundFile{"Empty", "", "not a WAV file (the file is empty)"}),
    [](const ::testing::TestParamInfo<SoundFile> &p) { return std::string(p.param.name); });

// A music module under a sound's name: SDL 2's mixer would take it for music and decode it
// whole, and the module's loop jump never ends that. The game refuses it at once.
class ModuleAsSound : public InGameFolder<::testing::Test> {};

TEST_F(ModuleAsSound, EndsAtOnceNamingTheFile)
{
    write_file(dir + "/discus.wav", read_file(dir + "/repbeat.it"));
    ChildResult r = run_child(QUILLVEX_BINARY, dir, HEADLESS, START_UP_BOUND_MS);
    expect_ends_with(r, "Mixer error loading ./discus.wav: not a WAV file (it starts with "
                        "'IMPM', not 'RIFF')");
}

// A PNG file of the given size, every pixel black: one bit of grey a pixel, its rows of zeros
// compressed by hand (a literal zero, then copies of 258 bytes from one back), so a huge
// picture is a small file.
class PngOfZeros {
  public:
    std::string make(uint32_t width, uint32_t height)
    {
        const uint64_t row = 1 + (width + 7) / 8; // the filter byte, then the pixels
        const uint64_t total = row * height;
        std::string header = be32(width) + be32(height) + std::string("\x01\x00\x00\x00\x00", 5);
        bits_ = "\x78\x01"; // deflate, the smallest window
        pending_ = 0;
        count_ = 0;
        put(1, 1);         // the last block
        put(1, 2);         // fixed codes
        put_code(0x30, 8); // a literal zero
        uint64_t left = total - 1;
        for (; left >= 258; left -= 258) {
            put_code(0xc5, 8); // length 258
            put_code(0, 5);    // distance 1
        }
        for (; left > 0; --left)
            put_code(0x30, 8);
        put_code(0, 7); // end of block
        if (count_)
            bits_ += static_cast<char>(pending_);
        // The Adler-32 of zeros: its first sum stays 1.
        bits_ += be32(static_cast<uint32_t>(total % 65521) << 16 | 1);
        return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) +
               png_chunk("IDAT", bits_) + png_chunk("IEND", "");
    }

  private:
    static std::string be32(uint32_t v)
    {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((v >> shift) & 0xff);
        return out;
    }
    static std::string png_chunk(const std::string &tag, const std::string &body)
    {
        uint32_t crc = 0xffffffffu;
        for (char c : tag + body) {
            crc ^= static_cast<unsigned char>(c);
            for (int k = 0; k < 8; ++k)
                crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
        }
        return be32(static_cast<uint32_t>(body.size())) + tag + body + be32(~crc);
    }
    // Deflate packs its fields from the lowest bit, its Huffman codes from their highest.
    void put(uint32_t value, int bits)
    {
        for (int k = 0; k < bits; ++k) {
            pending_ |= ((value >> k) & 1) << count_;
            if (++count_ == 8) {
                bits_ += static_cast<char>(pending_);
                pending_ = 0;
                count_ = 0;
            }
        }
    }
    void put_code(uint32_t code, int bits)
    {
        for (int k = bits - 1; k >= 0; --k)
            put(code >> k, 1);
    }
    std::string bits_;
    uint32_t pending_ = 0;
    int count_ = 0;
};

struct PictureSize {
    uint32_t width, height;
};

void PrintTo(const PictureSize &p, std::ostream *os)
{
    *os << p.width << "x" << p.height;
}

// A picture larger than the screen ends the game with its size before anything decodes it:
// a 30000-pixel square would take a minute and gigabytes at start-up.
class OversizedPicture : public InGameFolder<::testing::TestWithParam<PictureSize>> {};

TEST_P(OversizedPicture, EndsAtOnceWithItsSize)
{
    const PictureSize &p = GetParam();
    write_file(dir + "/floor.png", PngOfZeros().make(p.width, p.height));
    ChildResult r = run_child(QUILLVEX_BINARY, dir, HEADLESS, START_UP_BOUND_MS);
    expect_ends_with(r, "Error loading image ./floor.png: " + std::to_string(p.width) + "x" +
                            std::to_string(p.height) + " pixels, larger than the screen (640x480)");
}

INSTANTIATE_TEST_SUITE_P(Sizes, OversizedPicture,
                         ::testing::Values(PictureSize{30000, 30000}, PictureSize{641, 24},
                                           PictureSize{24, 481}),
                         [](const ::testing::TestParamInfo<PictureSize> &p) {
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

// The largest the screen holds is still a picture: the game plays on with it (and the
// decoder reads the files made here).
class ScreenSizedPicture : public InGameFolder<::testing::Test> {};

TEST_F(ScreenSizedPicture, PlaysOn)
{
    write_file(dir + "/floor.png", PngOfZeros().make(640, 480));
    ChildResult r = play_or_fail(dir);
    ASSERT_FALSE(r.timed_out) << "hung";
    ASSERT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

} // namespace
