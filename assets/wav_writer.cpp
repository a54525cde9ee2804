/*
 * Builds the whole file in memory, a 44-byte header and then the samples, and writes it in one go;
 * the helpers append low byte first, as RIFF needs, whatever the machine's byte order.
 */
#include "wav_writer.h"

#include <cstdio>

namespace {

void put_u16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put_u32(std::vector<uint8_t> &out, uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

void put_tag(std::vector<uint8_t> &out, const char *tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

bool write_wav_mono16(const std::string &path, int sample_rate, const std::vector<int16_t> &samples)
{
    const uint32_t BYTES_PER_FRAME = 2;
    const uint32_t data_bytes = static_cast<uint32_t>(samples.size()) * BYTES_PER_FRAME;
    std::vector<uint8_t> out;
    put_tag(out, "RIFF");
    // The size leaves out the tag and itself: 100 samples are 200 data bytes, so 236 is stored in
    // a file of 244.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1); // integer PCM
    put_u16(out, 1); // mono
    put_u32(out, static_cast<uint32_t>(sample_rate));
    put_u32(out, static_cast<uint32_t>(sample_rate) * BYTES_PER_FRAME);
    put_u16(out, BYTES_PER_FRAME);
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (int16_t s : samples) {
        // The cast keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE FF.
        put_u16(out, static_cast<uint16_t>(s));
    }
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}
