// The title banner as a display shows it: what both start-up timers wait for. The banner is
// drawn centred on the screen in MESSAGE_COLOR, so a band of rows across the screen's middle
// crosses every letter; the side panels, where level and clock text of the same colour stand,
// are left out of the band.
#pragma once

#include <cstdint>

#include "gfx/display.h"

constexpr int BANNER_BAND_X = FIELD_ORIGIN_X;
constexpr int BANNER_BAND_W = RIGHT_PANEL_X - FIELD_ORIGIN_X;
constexpr int BANNER_BAND_Y = SCREEN_HEIGHT / 2 - 8;
constexpr int BANNER_BAND_H = 16;

// One pixel of the band, in the display's own format: x and y count from the band's corner.
using BandReader = uint32_t (*)(const void *source, int x, int y);

// Whether the band holds the banner: enough of its pixels equal banner_value, the banner's
// colour in the display's format. Black, the background and a half-drawn screen do not.
bool banner_shown(BandReader read, const void *source, uint32_t banner_value);
