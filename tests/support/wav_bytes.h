// WAV files built byte by byte, as the tests of the sound check hand them to it and to the game.
#pragma once

#include <cstdint>
#include <string>

// A little-endian field, as WAV headers hold them.
inline std::string le(uint32_t value, int bytes)
{
    std::string out;
    for (int k = 0; k < bytes; ++k)
        out += static_cast<char>((value >> (8 * k)) & 0xff);
    return out;
}

inline std::string chunk(const std::string &tag, const std::string &body)
{
    return tag + le(static_cast<uint32_t>(body.size()), 4) + body;
}

// The sixteen bytes every format block starts with; frame is the block size (PCM: a frame).
inline std::string fmt_block(unsigned encoding, unsigned channels, uint32_t rate, unsigned bits,
                             unsigned frame)
{
    return le(encoding, 2) + le(channels, 2) + le(rate, 4) + le(rate * frame, 4) + le(frame, 2) +
           le(bits, 2);
}

inline std::string pcm_block(unsigned channels, uint32_t rate, unsigned bits)
{
    return fmt_block(1, channels, rate, bits, channels * bits / 8);
}

inline std::string wav(const std::string &chunks)
{
    return "RIFF" + le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// Plain PCM with frames of a rising ramp, so a player has something to play.
inline std::string pcm_wav(unsigned channels, uint32_t rate, unsigned bits, size_t frames)
{
    std::string samples;
    for (size_t k = 0; k < frames * channels * bits / 8; ++k)
        samples += static_cast<char>(k * 7);
    return wav(chunk("fmt ", pcm_block(channels, rate, bits)) + chunk("data", samples));
}

// IMA ADPCM as encoders write it: blocks of 256 bytes a channel, each opening with its first
// sample and step index, and a format block of 20 bytes that gives the samples a block holds.
inline std::string ima_wav(unsigned channels, uint32_t rate, size_t block_count)
{
    const unsigned align = 256 * channels;
    const unsigned samples = (align - 4 * channels) * 2 / channels + 1;
    std::string blocks;
    for (size_t k = 0; k < block_count * align; ++k)
        blocks += k % align < 4 * channels ? '\0' : static_cast<char>(k * 13);
    return wav(
        chunk("fmt ", fmt_block(0x11, channels, rate, 4, align) + le(2, 2) + le(samples, 2)) +
        chunk("data", blocks));
}

// The format block of MS ADPCM with its seven standard coefficients, blocks of align bytes.
inline std::string ms_block(unsigned channels, uint32_t rate, unsigned align)
{
    const int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                    {240, 0}, {460, -208}, {392, -232}};
    const unsigned samples = align > 7 * channels ? (align - 7 * channels) * 2 / channels + 2 : 2;
    std::string block =
        fmt_block(2, channels, rate, 4, align) + le(32, 2) + le(samples, 2) + le(7, 2);
    for (const auto &pair : coefficients)
        block += le(static_cast<uint32_t>(pair[0]), 2) + le(static_cast<uint32_t>(pair[1]), 2);
    return block;
}
