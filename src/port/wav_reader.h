// What SDL's WAV reader and the mixer's conversion of a sound make of a file, where SDL 1.2 and
// SDL 2 differ. The build compiles wav_reader1.cpp or wav_reader2.cpp (QUILLVEX_SDL).
#pragma once

#include <cstddef>

// True when SDL's reader checks every length a WAV file claims against the file, as SDL 2's
// does; SDL 1.2's believes them, and the game walks the file first (platform/wav_header.h).
bool wav_reader_checks_lengths();
// False, with why in reason, when the mixer's conversion of the WAV file in bytes to the open
// device would need a buffer longer than the int the mixer sizes it in: SDL 2's mixer then
// converts into the wrapped, shorter size. SDL 2's own reader loads the file to learn its
// format, and its converter is planned as Mix_LoadWAV_RW plans it; a file either refuses the
// mixer then refuses in its words. SDL 1.2 leaves this to the game's walk: always true.
bool wav_conversion_fits(const unsigned char *bytes, size_t size, char *reason, size_t reason_size);
