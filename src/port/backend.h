// Everything the game does differently on SDL 1.2 and on SDL 2, behind one set of calls. The
// build compiles sdl1.cpp or sdl2.cpp (QUILLVEX_SDL); the rest of the game is the same code on
// either, drawing on SDL surfaces, which both have. SDL 1.2 is the reference: it is what the
// handheld has, and each call here says what SDL 1.2 does.
#pragma once

#include "SDL.h"

// The SDL the game is built on: 1 or 2. For messages and tests, never for a branch.
extern const int SDL_BACKEND;

// Starts SDL's video, joystick and event parts. SDL's own crash and quit-signal handlers stay
// out: the game has its own. The video driver is the player's SDL_VIDEODRIVER, or one that
// shows the game (video_driver.h); a lost X server ends the game (system.h). False with SDL's
// error set.
bool start_sdl();
// The full-screen display for a picture of that size, with the window caption and no cursor,
// and the surface the game draws on. SDL_SetVideoMode on SDL 1.2, the display's format in that
// mode. On SDL 2 the display keeps its own mode and the picture is scaled to fit it
// (scale.h); the game draws on a surface of its own in the display's format, which presenting
// shows, through the window's surface without a GPU, or through a renderer. Null with SDL's
// error set.
SDL_Surface *open_display(int width, int height, const char *caption);
// The window caption as set, for the tests.
const char *display_caption();
// Shows the listed rectangles of the display's surface on the display: SDL_UpdateRects.
void present_rects(SDL_Surface *display, int count, SDL_Rect *rects);
// Shows the whole display: SDL_UpdateRect of 0, 0, 0, 0.
void present_all(SDL_Surface *display);
// Between full screen and a window on the desktop, on SDL 2; SDL 1.2's game is the handheld's,
// full screen only, and a browser page leaves full screen to the browser.
void toggle_full_screen();
// True for the event of the game's window losing the focus to another, on SDL 2 outside a
// browser page; never on SDL 1.2.
bool focus_lost(const SDL_Event &event);
// True for an event that only the backend wants, which the game must not see: on SDL 2 a held
// key's repeated key-downs (SDL 1.2 sends one per press), the window's own events, after
// repainting the window where it needs it (but losing the focus, which the game hears of), a
// pad plugged in, which it opens, and the raw joystick events of a pad, which the game reads as
// a pad (pad_event); on SDL 1.2 the request to redraw the screen, which only a driver that
// cannot repaint by itself sends.
bool absorb_event(const SDL_Event &event);
// What a game pad did. SDL 2 knows the layout of most pads (its game controller API), named
// here by place: the south face button, Start, the shoulders, the d-pad, the left stick.
enum PadInput {
    PAD_NONE = 0, // not a pad's event
    PAD_SOUTH,
    PAD_START,
    PAD_LEFT_SHOULDER,
    PAD_RIGHT_SHOULDER,
    PAD_DPAD_UP,
    PAD_DPAD_DOWN,
    PAD_DPAD_LEFT,
    PAD_DPAD_RIGHT,
    PAD_STICK_X, // value: the axis, -32768 (left) to 32767
    PAD_STICK_Y, // value: the axis, -32768 (up) to 32767
    PAD_OTHER,   // a button or axis the game has no use for
    PAD_REMOVED, // the pad was pulled out: whatever it held is let go
};

struct PadEvent {
    PadInput input;
    int pad;   // which pad, as long as it stays plugged in
    int value; // a button's 1 (down) or 0 (up); an axis's position
};

// The pad event that event is, PAD_NONE for any other. Always PAD_NONE on SDL 1.2, whose
// handheld's buttons arrive as joystick 0's.
PadEvent pad_event(const SDL_Event &event);

// Makes pixel value key transparent and the picture run-length encoded, as SDL 1.2's
// SDL_SRCCOLORKEY | SDL_RLEACCEL do. False with SDL's error set.
bool set_color_key(SDL_Surface *picture, Uint32 key);
// A new copy of picture in the display's format, colour key and run-length flag kept:
// SDL_DisplayFormat. Null with SDL's error set.
SDL_Surface *to_display_format(SDL_Surface *picture);
// The colour, for text: SDL 2 reads the fourth byte as alpha, SDL 1.2 leaves it unused.
SDL_Color opaque_color(Uint8 r, Uint8 g, Uint8 b);
// Gives surface the colours of palette: SDL_SetColors.
void set_palette(SDL_Surface *surface, const SDL_Palette *palette);
// What the mixer is given for music volume v (0 to MIX_MAX_VOLUME): on SDL 1.2 v itself; on
// SDL 2, whose module player is louder and not linear, the value that sounds as v does on
// SDL 1.2's.
int mixer_music_volume(int v);
// Mix_VolumeMusic of mixer_music_volume(v).
void set_music_volume(int v);
// True when SDL found a sound driver to open: SDL_AudioDriverName.
bool have_audio_driver();
// Puts event at the end of SDL's queue; false when the queue is full: SDL_PushEvent.
bool queue_event(SDL_Event *event);
// Hands a file the game just wrote to the player: nothing on the desktop, where it stays in
// the game's folder; a download in a browser page, whose files vanish with the page.
void offer_file(const char *path);
