#include "banner.h"

// "QUILLVEX" at the large size crosses the band with about 860 pixels of the solid colour, at 8
// and at 16 bits per pixel alike; half of that is the mark.
static const int BANNER_MIN_PIXELS = 430;

bool banner_shown(BandReader read, const void *source, uint32_t banner_value)
{
    int count = 0;
    for (int y = 0; y < BANNER_BAND_H; ++y)
        for (int x = 0; x < BANNER_BAND_W; ++x)
            if (read(source, x, y) == banner_value)
                ++count;
    return count >= BANNER_MIN_PIXELS;
}
