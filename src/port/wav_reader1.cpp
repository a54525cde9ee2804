// SDL 1.2: the game's walk through the file (platform/wav_header.cpp) plans SDL 1.2's
// conversion itself, since SDL's reader may not be given a file it has not walked.
#include "port/wav_reader.h"

bool wav_reader_checks_lengths()
{
    return false;
}

bool wav_conversion_fits(const unsigned char *, size_t, char *, size_t)
{
    return true;
}
