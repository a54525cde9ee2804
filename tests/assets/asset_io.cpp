/*
 * Locates and loads asset files, and assembles integers byte by byte so that the host's byte order
 * does not matter. The integer readers use at(), so an offset past the end throws instead of
 * reading beyond the buffer.
 */
#include "asset_io.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

std::string asset_path(const std::string &name)
{
    return std::string(QUILLVEX_ASSET_DIR) + "/" + name;
}

std::vector<uint8_t> read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

uint32_t read_u16le(const std::vector<uint8_t> &bytes, size_t at)
{
    return static_cast<uint32_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

uint32_t read_u32le(const std::vector<uint8_t> &bytes, size_t at)
{
    return read_u16le(bytes, at) | (read_u16le(bytes, at + 2) << 16);
}

uint32_t read_u32be(const std::vector<uint8_t> &bytes, size_t at)
{
    // Widened before the shift, since a top byte of 0x80 or more would reach an int's sign bit.
    return (static_cast<uint32_t>(bytes.at(at)) << 24) |
           (static_cast<uint32_t>(bytes.at(at + 1)) << 16) |
           (static_cast<uint32_t>(bytes.at(at + 2)) << 8) | bytes.at(at + 3);
}

void use_dummy_sdl_drivers()
{
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}
