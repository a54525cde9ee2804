// Any bytes as a sound file: the WAV check never reads outside them (the sanitizers watch),
// never writes past the reason's room, and what it lets through to be loaded is what it says
// it is.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "platform/wav_header.h"

// Devices the mixer may open: the game's first.
static const WavDevice DEVICES[] = {
    {WAV_FORMAT_S16LSB, 2, 22050},
    {WAV_FORMAT_U8, 1, 11025},
    {WAV_FORMAT_SIGNED | WAV_FORMAT_BIG_ENDIAN | 16, 2, 44100},
    {WAV_FORMAT_S16LSB, 6, 48000},
};

static unsigned long le32(const uint8_t *p)
{
    return static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
           static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte, when there is one, also picks how little room the reason gets, and the
    // second which device the sound is for and whose reader loads it.
    size_t room = size ? 1 + data[0] % WAV_REASON_SIZE : WAV_REASON_SIZE;
    const size_t device_count = sizeof DEVICES / sizeof DEVICES[0];
    const WavDevice &device = DEVICES[size > 1 ? data[1] % device_count : 0];
    const WavReader reader =
        size > 1 && data[1] / device_count % 2 ? WAV_READER_SDL2 : WAV_READER_SDL12;
    std::vector<char> reason(room, '\x7f');
    WavFormat format;
    memset(&format, 0xa5, sizeof format);
    bool ok = check_wav_header(data, size, device, reader, &format, reason.data(), room);
    if (!ok) {
        // One line of text, cut to its room and ended.
        size_t length = strnlen(reason.data(), room);
        FUZZ_CHECK(length < room);
        FUZZ_CHECK(room == 1 || length > 0);
        for (size_t k = 0; k < length; ++k)
            FUZZ_CHECK(reason[k] >= 0x20 && reason[k] < 0x7f);
        return 0;
    }
    // Only a RIFF WAVE file goes to the mixer, which would take anything else for music.
    FUZZ_CHECK(size >= 4 && (memcmp(data, "RIFF", 4) == 0 || memcmp(data, "WAVE", 4) == 0));
    FUZZ_CHECK(reader == WAV_READER_SDL12 || !format.complete);
    if (!format.complete)
        return 0;
    // Read through to its samples: a RIFF file of a format SDL decodes, with channels, and a
    // conversion that fits SDL's list.
    FUZZ_CHECK(size >= 40 && (memcmp(data, "RIFF", 4) == 0 || memcmp(data, "WAVE", 4) == 0));
    FUZZ_CHECK(format.encoding == 1 || format.encoding == 2 || format.encoding == 0x11);
    FUZZ_CHECK(format.bits == 8 || format.bits == 16 || (format.encoding != 1 && format.bits == 4));
    FUZZ_CHECK((format.channels & 0xff) != 0);
    FUZZ_CHECK(format.steps >= WAV_CONVERSION_NONE && format.steps <= WAV_CONVERSION_ROOM);
    // The samples lie inside the file, right after a "data" header that gives their length.
    FUZZ_CHECK(format.data_offset >= 40 && format.data_offset <= size);
    FUZZ_CHECK(format.data_length > 0 && format.data_length <= size - format.data_offset);
    FUZZ_CHECK(memcmp(data + format.data_offset - 8, "data", 4) == 0);
    FUZZ_CHECK(le32(data + format.data_offset - 4) == format.data_length);
    return 0;
}
