// Pads for the tests on SDL 2's virtual joystick (SDL 2.0.14 on). SDL 2.24 and later are told a
// product, which goes into the pad's GUID; Debian 11's SDL 2.0.14, the handhelds', has only the
// older call, whose virtual joysticks differ in nothing but their type (also in the GUID), so
// there the tests tell pads apart by instance id or by type.
#pragma once

#include "SDL.h"

#define QUILLVEX_HAS_VIRTUAL_PAD SDL_VERSION_ATLEAST(2, 0, 14)

#if QUILLVEX_HAS_VIRTUAL_PAD
// Attaches a joystick of the given type and buttons (and, with a product, axes); its device
// index, or -1 with SDL's error set.
inline int attach_virtual_joystick(SDL_JoystickType type, int naxes, int nbuttons, Uint16 product,
                                   const char *name)
{
#if SDL_VERSION_ATLEAST(2, 24, 0)
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = static_cast<Uint16>(type);
    desc.naxes = static_cast<Uint16>(naxes);
    desc.nbuttons = static_cast<Uint16>(nbuttons);
    desc.vendor_id = 0x7150;
    desc.product_id = product;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
#else
    (void)product;
    (void)name;
    return SDL_JoystickAttachVirtual(type, naxes, nbuttons, 0);
#endif
}

// A pad with every button and axis of SDL's standard layout, in its order, which the virtual
// driver maps as a game controller by itself.
inline int attach_virtual_pad(Uint16 product)
{
    return attach_virtual_joystick(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                   SDL_CONTROLLER_BUTTON_MAX, product, "Quillvex test pad");
}
#endif
