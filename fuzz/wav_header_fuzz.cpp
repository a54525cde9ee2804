// Any bytes as a sound file: the WAV check never reads outside them (the sanitizers watch),
// never writes past the reason's room, and what it lets through is what it says it is.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "platform/wav_header.h"

static unsigned long le32(const uint8_t *p)
{
    return static_cast<unsigned long>(p[0]) | static_cast<unsigned long>(p[1]) << 8 |
           static_cast<unsigned long>(p[2]) << 16 | static_cast<unsigned long>(p[3]) << 24;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte, when there is one, also picks how little room the reason gets.
    size_t room = size ? 1 + data[0] % WAV_REASON_SIZE : WAV_REASON_SIZE;
    std::vector<char> reason(room, '\x7f');
    WavFormat format;
    memset(&format, 0xa5, sizeof format);
    int ok = check_wav_header(data, size, &format, reason.data(), room);
    FUZZ_CHECK(ok == 0 || ok == 1);
    if (!ok) {
        // One line of text, cut to its room and ended.
        size_t length = strnlen(reason.data(), room);
        FUZZ_CHECK(length < room);
        FUZZ_CHECK(room == 1 || length > 0);
        for (size_t k = 0; k < length; ++k)
            FUZZ_CHECK(reason[k] >= 0x20 && reason[k] < 0x7f);
        return 0;
    }
    FUZZ_CHECK(size >= 44 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WAVE", 4) == 0);
    FUZZ_CHECK(format.channels >= WAV_MIN_CHANNELS && format.channels <= WAV_MAX_CHANNELS);
    FUZZ_CHECK(format.rate >= WAV_MIN_RATE && format.rate <= WAV_MAX_RATE);
    FUZZ_CHECK(format.bits == 8 || format.bits == 16);
    // The samples lie inside the file, right after a "data" header that gives their length.
    FUZZ_CHECK(format.data_offset >= 44 && format.data_offset <= size);
    FUZZ_CHECK(format.data_length <= size - format.data_offset);
    FUZZ_CHECK(memcmp(data + format.data_offset - 8, "data", 4) == 0);
    FUZZ_CHECK(le32(data + format.data_offset - 4) == format.data_length);
    return 0;
}
