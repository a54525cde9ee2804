// A pad for the tests on SDL 2's virtual joystick (SDL 2.24 on): every button and axis of SDL's
// standard layout, which the virtual driver maps as a game controller by itself.
#pragma once

#include "SDL.h"

#if SDL_VERSION_ATLEAST(2, 24, 0)
// Attaches the pad, told apart from others by product; its device index, or -1 with SDL's
// error set.
inline int attach_virtual_pad(Uint16 product)
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x7150;
    desc.product_id = product;
    desc.name = "Quillvex test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}
#endif
