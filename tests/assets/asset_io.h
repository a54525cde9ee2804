// Helpers shared by the asset checks: where the built files are, and raw file access.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/asset_files.h"

// Full path of a file in the run folder the assets target writes.
std::string asset_path(const std::string &name);

// The whole file; empty when it cannot be read.
std::vector<uint8_t> read_bytes(const std::string &path);

uint32_t read_u16le(const std::vector<uint8_t> &bytes, size_t at);
uint32_t read_u32le(const std::vector<uint8_t> &bytes, size_t at);
uint32_t read_u32be(const std::vector<uint8_t> &bytes, size_t at);

// Makes SDL pick its null video and audio back ends, also when the tests run outside ctest.
void use_dummy_sdl_drivers();
