#include "platform/wav_header.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

static const unsigned WAV_PCM = 0x0001;
static const unsigned WAV_MS_ADPCM = 0x0002;
static const unsigned WAV_IMA_ADPCM = 0x0011;
// A RIFF file: "RIFF", its length, "WAVE", then chunks, each a tag, its length and its body.
static const size_t TAG_SIZE = 4;
static const size_t RIFF_FORM_AT = 8;
static const size_t RIFF_HEADER = 12;
static const size_t CHUNK_LENGTH_AT = 4;
static const size_t CHUNK_HEADER = 8;
// SDL 1.2's other start: "WAVE" straight after the first four bytes, then the chunks.
static const size_t BARE_FORM_AT = 4;
static const size_t BARE_HEADER = 8;
// How much of a format block SDL reads unchecked: the encoding alone when it does not know it,
// sixteen bytes for PCM. An ADPCM block it measures itself, and takes an IMA one from 20 bytes
// on, an MS one from 50 with its seven coefficients.
static const size_t ENCODING_FIELD = 2;
static const size_t PCM_BLOCK = 16;
static const size_t IMA_BLOCK = 20;
static const size_t MS_COUNT_AT = 20;
static const size_t MS_COUNT_END = 22;
static const size_t MS_BLOCK = 50;
static const unsigned MS_COEFFICIENTS = 7;
// The format block's fields after the encoding; the samples per block only in ADPCM.
static const size_t FMT_CHANNELS_AT = 2;
static const size_t FMT_RATE_AT = 4;
static const size_t FMT_ALIGN_AT = 12;
static const size_t FMT_BITS_AT = 14;
static const size_t FMT_BLOCK_SAMPLES_AT = 18;
// The sample sizes SDL reads: 8-bit unsigned, 16-bit signed, and 4-bit ADPCM, which it
// decodes to 16 bits.
static const unsigned BITS_8 = 8;
static const unsigned BITS_16 = 16;
static const unsigned BITS_ADPCM = 4;
static const unsigned DECODED_SAMPLE_BYTES = 2;
// SDL's IMA decoder keeps the state of two channels and refuses more.
static const unsigned IMA_MAX_CHANNELS = 2;
// SDL keeps the channels in a byte, a sample's bits in the low byte of its format code, and a
// rate in a signed 32-bit number.
static const unsigned BYTE_MASK = 0xff;
static const unsigned long SDL_RATE_MAX = 0x7fffffffUL;
static const long long SDL_RATE_WRAP = 0x100000000LL;

// Where a walk through the file stands after each part of it.
enum Walk { WALK_ON, WALK_HAND_OVER, WALK_REFUSE };

static const int BYTE_BITS = 8;

static unsigned read_le16(const unsigned char *p)
{
    return static_cast<unsigned>(p[0] | p[1] << BYTE_BITS);
}

static unsigned long read_le32(const unsigned char *p)
{
    unsigned long value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << BYTE_BITS | p[k];
    return value;
}

static bool tag_is(const unsigned char *p, const char *tag)
{
    return memcmp(p, tag, TAG_SIZE) == 0;
}

// A chunk's four-letter name as it may be printed: a damaged one can hold any byte.
static void printable_tag(const unsigned char *p, char out[TAG_SIZE + 1])
{
    for (size_t k = 0; k < TAG_SIZE; ++k)
        out[k] = p[k] >= ' ' && p[k] <= '~' ? static_cast<char>(p[k]) : '?';
    out[TAG_SIZE] = '\0';
}

// The mixer picks SDL's WAV loader by the first four bytes, "RIFF" or "WAVE"; anything else SDL
// 2's mixer tries as music, and SDL 1.2's as another kind of sound: none of it is a WAV file.
static Walk read_wav_tag(const unsigned char *bytes, size_t size, char *reason, size_t reason_size)
{
    if (size >= TAG_SIZE && (tag_is(bytes, "RIFF") || tag_is(bytes, "WAVE")))
        return WALK_ON;
    if (size == 0) {
        snprintf(reason, reason_size, "not a WAV file (the file is empty)");
    } else if (size < TAG_SIZE) {
        snprintf(reason, reason_size, "not a WAV file (%lu bytes, too short for a 'RIFF' tag)",
                 static_cast<unsigned long>(size));
    } else {
        char tag[TAG_SIZE + 1];
        printable_tag(bytes, tag);
        snprintf(reason, reason_size, "not a WAV file (it starts with '%s', not 'RIFF')", tag);
    }
    return WALK_REFUSE;
}

// SDL 1.2 wants "RIFF" and a length before "WAVE", or takes "WAVE" straight after the first
// four bytes.
static Walk read_riff_header(const unsigned char *bytes, size_t size, size_t *pos, char *reason,
                             size_t reason_size)
{
    if (size >= BARE_HEADER && tag_is(bytes + BARE_FORM_AT, "WAVE")) {
        *pos = BARE_HEADER;
        return WALK_ON;
    }
    if (size < RIFF_HEADER) {
        snprintf(reason, reason_size, "truncated RIFF header (%lu bytes, %lu needed)",
                 static_cast<unsigned long>(size), static_cast<unsigned long>(RIFF_HEADER));
        return WALK_REFUSE;
    }
    if (!tag_is(bytes, "RIFF") || !tag_is(bytes + RIFF_FORM_AT, "WAVE"))
        return WALK_HAND_OVER;
    *pos = RIFF_HEADER;
    return WALK_ON;
}

struct Chunk {
    const unsigned char *tag;
    size_t body;          // offset of the first byte after the header
    unsigned long length; // as the header claims it
};

// Reads the chunk header at *pos and moves *pos past its body. SDL reads chunks back to back,
// without the pad byte RIFF puts after an odd length, and each one whole; an empty one it
// cannot read, and says so. A header missing at the end it would take from whatever its
// stack holds. wanted names the chunk SDL is looking for.
static Walk next_chunk(const unsigned char *bytes, size_t size, size_t *pos, const char *wanted,
                       Chunk *chunk, char *reason, size_t reason_size)
{
    if (size - *pos < CHUNK_HEADER) {
        snprintf(reason, reason_size, "no '%s' chunk", wanted);
        return WALK_REFUSE;
    }
    chunk->tag = bytes + *pos;
    chunk->length = read_le32(bytes + *pos + CHUNK_LENGTH_AT);
    chunk->body = *pos + CHUNK_HEADER;
    size_t left = size - chunk->body;
    if (chunk->length == 0)
        return WALK_HAND_OVER;
    if (chunk->length > left) {
        char name[TAG_SIZE + 1];
        printable_tag(chunk->tag, name);
        snprintf(reason, reason_size, "truncated '%s' chunk (%lu bytes, %lu in the file)", name,
                 chunk->length, static_cast<unsigned long>(left));
        return WALK_REFUSE;
    }
    *pos = chunk->body + chunk->length;
    return WALK_ON;
}

// SDL skips "fact" and "LIST" chunks before the format and takes anything else for it,
// refusing what is not one.
static Walk find_format(const unsigned char *bytes, size_t size, size_t *pos, Chunk *fmt,
                        char *reason, size_t reason_size)
{
    do {
        Walk walk = next_chunk(bytes, size, pos, "fmt ", fmt, reason, reason_size);
        if (walk != WALK_ON)
            return walk;
    } while (tag_is(fmt->tag, "fact") || tag_is(fmt->tag, "LIST"));
    return tag_is(fmt->tag, "fmt ") ? WALK_ON : WALK_HAND_OVER;
}

// What an ADPCM format block adds: the size of a block of samples and how many it decodes to.
struct Blocks {
    unsigned align;
    unsigned samples;
};

// True when SDL's set-up of the encoding takes the block; it refuses the others in its words.
static bool encoding_taken(const unsigned char *block, unsigned long length, unsigned encoding)
{
    switch (encoding) {
    case WAV_PCM:
        return true;
    case WAV_IMA_ADPCM:
        return length >= IMA_BLOCK;
    case WAV_MS_ADPCM:
        return length >= MS_COUNT_END && read_le16(block + MS_COUNT_AT) == MS_COEFFICIENTS &&
               length >= MS_BLOCK;
    default:
        return false;
    }
}

static Walk read_format(const unsigned char *block, unsigned long length, WavFormat *format,
                        Blocks *blocks, char *reason, size_t reason_size)
{
    size_t needed = ENCODING_FIELD;
    if (length >= ENCODING_FIELD && read_le16(block) == WAV_PCM)
        needed = PCM_BLOCK;
    if (length < needed) {
        snprintf(reason, reason_size, "truncated 'fmt ' chunk (%lu bytes, %lu needed)", length,
                 static_cast<unsigned long>(needed));
        return WALK_REFUSE;
    }
    format->encoding = read_le16(block);
    if (!encoding_taken(block, length, format->encoding))
        return WALK_HAND_OVER;
    format->channels = read_le16(block + FMT_CHANNELS_AT);
    format->rate = read_le32(block + FMT_RATE_AT);
    blocks->align = read_le16(block + FMT_ALIGN_AT);
    format->bits = read_le16(block + FMT_BITS_AT);
    blocks->samples = format->encoding == WAV_PCM ? 0 : read_le16(block + FMT_BLOCK_SAMPLES_AT);
    bool adpcm = format->encoding != WAV_PCM;
    if (format->bits == BITS_8 || format->bits == BITS_16 || (adpcm && format->bits == BITS_ADPCM))
        return WALK_ON;
    return WALK_HAND_OVER;
}

// After the format SDL reads chunk after chunk, whole, until the samples.
static Walk find_data(const unsigned char *bytes, size_t size, size_t pos, WavFormat *format,
                      char *reason, size_t reason_size)
{
    Chunk chunk;
    do {
        Walk walk = next_chunk(bytes, size, &pos, "data", &chunk, reason, reason_size);
        if (walk != WALK_ON)
            return walk;
    } while (!tag_is(chunk.tag, "data"));
    format->data_offset = chunk.body;
    format->data_length = chunk.length;
    return WALK_ON;
}

// SDL's ADPCM decoders divide the samples by the block size before anything else; the IMA
// one first refuses more channels than it has room for.
static Walk check_blocks(const WavFormat &format, const Blocks &blocks, char *reason,
                         size_t reason_size)
{
    if (format.encoding == WAV_PCM)
        return WALK_ON;
    if (format.encoding == WAV_IMA_ADPCM && format.channels > IMA_MAX_CHANNELS)
        return WALK_HAND_OVER;
    if (blocks.align == 0) {
        snprintf(reason, reason_size, "ADPCM blocks of 0 bytes");
        return WALK_REFUSE;
    }
    return WALK_ON;
}

// The bytes of samples SDL hands the mixer: ADPCM decoded to 16 bits, cut to whole frames.
static unsigned long long sample_bytes(const WavFormat &format, const Blocks &blocks)
{
    unsigned long long length = format.data_length;
    if (format.encoding != WAV_PCM)
        length = length / blocks.align * blocks.samples * format.channels * DECODED_SAMPLE_BYTES;
    unsigned long long frame =
        (format.bits == BITS_8 ? 1 : DECODED_SAMPLE_BYTES) * (format.channels & BYTE_MASK);
    return length & ~(frame - 1);
}

// SDL holds a rate as a signed 32-bit number.
static long sdl_rate(unsigned long rate)
{
    return rate > SDL_RATE_MAX ? static_cast<long>(rate) - SDL_RATE_WRAP : static_cast<long>(rate);
}

// What SDL makes of the samples: it keeps the channels in a byte, so 256 are none, and sizes
// the decoded samples and the converter's buffer in ints.
static Walk check_conversion(WavFormat *format, const Blocks &blocks, const WavDevice &device,
                             char *reason, size_t reason_size)
{
    unsigned channels = format->channels & BYTE_MASK;
    unsigned sound = format->bits == BITS_8 ? WAV_FORMAT_U8 : WAV_FORMAT_S16LSB;
    long rate = sdl_rate(format->rate);
    WavConversion plan = {0, 1};
    if (channels != 0 &&
        (sound != device.format || channels != device.channels || rate != device.rate))
        plan = wav_conversion(sound, channels, rate, device);
    format->steps = plan.steps;
    if (channels == 0 || plan.steps > WAV_CONVERSION_ROOM) {
        snprintf(reason, reason_size, "unsupported WAV format (%lu Hz, %u channels)", format->rate,
                 format->channels);
        return WALK_REFUSE;
    }
    unsigned long long length = sample_bytes(*format, blocks);
    if (length > INT_MAX || (plan.steps > 0 && length * plan.growth > INT_MAX)) {
        snprintf(reason, reason_size, "too many samples to convert (%llu bytes, %ld times)", length,
                 plan.growth);
        return WALK_REFUSE;
    }
    return WALK_ON;
}

// SDL 1.2's loader, part by part.
static Walk walk_file(const unsigned char *bytes, size_t size, const WavDevice &device,
                      WavFormat *format, char *reason, size_t reason_size)
{
    size_t pos = 0;
    Chunk fmt;
    Blocks blocks = {0, 0};
    Walk walk = read_riff_header(bytes, size, &pos, reason, reason_size);
    if (walk == WALK_ON)
        walk = find_format(bytes, size, &pos, &fmt, reason, reason_size);
    if (walk == WALK_ON)
        walk = read_format(bytes + fmt.body, fmt.length, format, &blocks, reason, reason_size);
    if (walk == WALK_ON)
        walk = find_data(bytes, size, pos, format, reason, reason_size);
    if (walk == WALK_ON)
        walk = check_blocks(*format, blocks, reason, reason_size);
    if (walk == WALK_ON)
        walk = check_conversion(format, blocks, device, reason, reason_size);
    return walk;
}

bool check_wav_header(const unsigned char *bytes, size_t size, const WavDevice &device,
                      WavReader reader, WavFormat *format, char *reason, size_t reason_size)
{
    memset(format, 0, sizeof *format);
    Walk walk = read_wav_tag(bytes, size, reason, reason_size);
    // SDL 2 reads the rest within the file's bounds and says itself what it does not take.
    if (walk == WALK_ON && reader == WAV_READER_SDL2)
        walk = WALK_HAND_OVER;
    if (walk == WALK_ON)
        walk = walk_file(bytes, size, device, format, reason, reason_size);
    format->complete = walk == WALK_ON;
    return walk != WALK_REFUSE;
}

// SDL's converter, step by step as it plans them: first the sample format, then the channels,
// then the rate in halvings or doublings. Each step leaves the samples as long as they were,
// or twice or three times as long.
static const long SAME_LENGTH = 1;
static const long TWICE = 2;
static const long THRICE = 3;
// The channels SDL converts between: mono, stereo, four, and surround's six.
static const unsigned MONO = 1;
static const unsigned STEREO = 2;
static const unsigned QUAD = 4;
static const unsigned SURROUND = 6;
// SDL takes two rates for one when they agree in their hundreds.
static const long RATE_GRAIN = 100;

struct Plan {
    int steps;
    long growth;
};

static void add_step(Plan *plan, long grows)
{
    ++plan->steps;
    plan->growth *= grows;
}

static bool room_left(const Plan &plan)
{
    return plan.steps <= WAV_CONVERSION_ROOM;
}

static void plan_format(unsigned from, unsigned to, Plan *plan)
{
    unsigned from_bits = from & BYTE_MASK, to_bits = to & BYTE_MASK;
    if ((from & WAV_FORMAT_BIG_ENDIAN) != (to & WAV_FORMAT_BIG_ENDIAN) && from_bits == BITS_16 &&
        to_bits == BITS_16)
        add_step(plan, SAME_LENGTH);
    if ((from & WAV_FORMAT_SIGNED) != (to & WAV_FORMAT_SIGNED))
        add_step(plan, SAME_LENGTH);
    if (from_bits != to_bits) {
        unsigned size = to & (WAV_FORMAT_BIG_ENDIAN | BYTE_MASK);
        if (size == BITS_8)
            add_step(plan, SAME_LENGTH);
        else if (size == BITS_16 || size == (WAV_FORMAT_BIG_ENDIAN | BITS_16))
            add_step(plan, TWICE);
    }
}

// Up to stereo, to surround, doubling, stripping surround, then halving. What is left when
// none of those fits stays as it is. Returns the channels the rate steps work on.
static unsigned plan_channels(unsigned from, unsigned to, Plan *plan)
{
    if (from == to)
        return from;
    if (from == MONO && to > MONO) {
        add_step(plan, TWICE);
        from = STEREO;
    }
    if (from == STEREO && to == SURROUND) {
        add_step(plan, THRICE);
        from = SURROUND;
    }
    if (from == STEREO && to == QUAD) {
        add_step(plan, TWICE);
        from = QUAD;
    }
    while (from * 2 <= to && room_left(*plan)) {
        add_step(plan, TWICE);
        from *= 2;
    }
    if (from == SURROUND && to <= STEREO) {
        add_step(plan, SAME_LENGTH);
        from = STEREO;
    }
    if (from == SURROUND && to == QUAD) {
        add_step(plan, SAME_LENGTH);
        from = QUAD;
    }
    while (from % 2 == 0 && from / 2 >= to && room_left(*plan)) {
        add_step(plan, SAME_LENGTH);
        from /= 2;
    }
    return from;
}

// Halves or doubles while the rate stays on the right side of the device's, in SDL's 32-bit
// arithmetic, where a rate near 2^31 doubles to none. False when SDL has no step for the
// channels.
static bool plan_rate(long from, long to, unsigned channels, Plan *plan)
{
    if (from / RATE_GRAIN == to / RATE_GRAIN)
        return true;
    if (channels != MONO && channels != STEREO && channels != QUAD && channels != SURROUND)
        return false;
    uint32_t high = static_cast<uint32_t>(from > to ? from : to);
    uint32_t low = static_cast<uint32_t>(from > to ? to : from);
    long grows = from > to ? SAME_LENGTH : TWICE;
    while (static_cast<uint32_t>(low * 2u) / RATE_GRAIN <= high / RATE_GRAIN && room_left(*plan)) {
        add_step(plan, grows);
        low *= 2u;
    }
    return true;
}

WavConversion wav_conversion(unsigned format, unsigned channels, long rate, const WavDevice &device)
{
    Plan plan = {0, 1};
    plan_format(format, device.format, &plan);
    unsigned left = plan_channels(channels & BYTE_MASK, device.channels & BYTE_MASK, &plan);
    if (room_left(plan) && !plan_rate(rate, device.rate, left, &plan))
        return {WAV_CONVERSION_NONE, plan.growth};
    return {plan.steps, plan.growth};
}
