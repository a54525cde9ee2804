#include "platform/wav_header.h"

#include <cstdio>
#include <cstring>

static const unsigned WAV_PCM = 1;
static const size_t CHUNK_HEADER = 8;
static const size_t FMT_BLOCK = 16; // the part of the format chunk SDL reads

static unsigned read_le16(const unsigned char *p)
{
    return static_cast<unsigned>(p[0] | p[1] << 8);
}

static unsigned long read_le32(const unsigned char *p)
{
    return static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
           static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
}

static int tag_is(const unsigned char *p, const char *tag)
{
    return memcmp(p, tag, 4) == 0;
}

// A chunk's four-letter name as it may be printed: a damaged one can hold any byte.
static void printable_tag(const unsigned char *p, char out[5])
{
    for (int k = 0; k < 4; ++k)
        out[k] = p[k] >= 0x20 && p[k] < 0x7f ? static_cast<char>(p[k]) : '?';
    out[4] = '\0';
}

struct Chunk {
    const unsigned char *tag;
    size_t body;          // offset of the first byte after the header
    unsigned long length; // as the header claims it, checked against the file
};

// Reads the chunk header at *pos and moves *pos past its body. SDL's loader reads chunks back
// to back without the pad byte RIFF puts after an odd length, so this does too: the aim is
// to see the file as SDL will. 0 at the end of the file; -1 when the chunk does not fit.
static int next_chunk(const unsigned char *bytes, size_t size, size_t *pos, Chunk *chunk,
                      char *reason, size_t reason_size)
{
    if (size - *pos < CHUNK_HEADER)
        return 0;
    chunk->tag = bytes + *pos;
    chunk->length = read_le32(bytes + *pos + 4);
    chunk->body = *pos + CHUNK_HEADER;
    size_t left = size - chunk->body;
    if (chunk->length > left) {
        char name[5];
        printable_tag(chunk->tag, name);
        snprintf(reason, reason_size, "truncated '%s' chunk (%lu bytes, %lu in the file)", name,
                 chunk->length, static_cast<unsigned long>(left));
        return -1;
    }
    *pos = chunk->body + chunk->length;
    return 1;
}

// SDL skips "fact" and "LIST" chunks before the format and takes anything else as it.
static int find_format(const unsigned char *bytes, size_t size, size_t *pos, Chunk *fmt,
                       char *reason, size_t reason_size)
{
    for (;;) {
        int found = next_chunk(bytes, size, pos, fmt, reason, reason_size);
        if (found < 0)
            return 0;
        if (found == 0) {
            snprintf(reason, reason_size, "no 'fmt ' chunk");
            return 0;
        }
        if (!tag_is(fmt->tag, "fact") && !tag_is(fmt->tag, "LIST"))
            break;
    }
    if (!tag_is(fmt->tag, "fmt ")) {
        char name[5];
        printable_tag(fmt->tag, name);
        snprintf(reason, reason_size, "'%s' chunk where the 'fmt ' chunk belongs", name);
        return 0;
    }
    if (fmt->length < FMT_BLOCK) {
        snprintf(reason, reason_size, "truncated 'fmt ' chunk (%lu bytes, %lu needed)", fmt->length,
                 static_cast<unsigned long>(FMT_BLOCK));
        return 0;
    }
    return 1;
}

// The game's sounds are plain PCM; SDL's ADPCM decoders read past the 16-byte block, so a
// damaged file claiming one is refused with the rest.
static int read_format(const unsigned char *block, WavFormat *format, char *reason,
                       size_t reason_size)
{
    unsigned encoding = read_le16(block);
    format->channels = read_le16(block + 2);
    format->rate = read_le32(block + 4);
    format->bits = read_le16(block + 14);
    if (encoding != WAV_PCM) {
        snprintf(reason, reason_size, "unsupported WAV encoding 0x%04x (only PCM)", encoding);
        return 0;
    }
    if (format->channels < WAV_MIN_CHANNELS || format->channels > WAV_MAX_CHANNELS ||
        format->rate < WAV_MIN_RATE || format->rate > WAV_MAX_RATE) {
        snprintf(reason, reason_size, "unsupported WAV format (%lu Hz, %u channels)", format->rate,
                 format->channels);
        return 0;
    }
    if (format->bits != 8 && format->bits != 16) {
        snprintf(reason, reason_size, "unsupported WAV sample size (%u bits)", format->bits);
        return 0;
    }
    return 1;
}

// After the format SDL reads chunk after chunk, whole, until the samples.
static int find_data(const unsigned char *bytes, size_t size, size_t pos, WavFormat *format,
                     char *reason, size_t reason_size)
{
    Chunk chunk;
    for (;;) {
        int found = next_chunk(bytes, size, &pos, &chunk, reason, reason_size);
        if (found < 0)
            return 0;
        if (found == 0) {
            snprintf(reason, reason_size, "no 'data' chunk");
            return 0;
        }
        if (tag_is(chunk.tag, "data"))
            break;
    }
    format->data_offset = chunk.body;
    format->data_length = chunk.length;
    return 1;
}

int check_wav_header(const unsigned char *bytes, size_t size, WavFormat *format, char *reason,
                     size_t reason_size)
{
    if (size < 12 || !tag_is(bytes, "RIFF") || !tag_is(bytes + 8, "WAVE")) {
        snprintf(reason, reason_size, "not a RIFF WAVE file");
        return 0;
    }
    size_t pos = 12;
    Chunk fmt;
    if (!find_format(bytes, size, &pos, &fmt, reason, reason_size))
        return 0;
    if (!read_format(bytes + fmt.body, format, reason, reason_size))
        return 0;
    return find_data(bytes, size, pos, format, reason, reason_size);
}
