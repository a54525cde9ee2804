#include "input_method_probe.h"

#include <X11/Xlib.h>

#include <clocale>

bool input_method_opens(const char *display, const char *modifiers)
{
    Display *d = XOpenDisplay(display);
    if (!d)
        return false;
    setlocale(LC_ALL, "");
    XSetLocaleModifiers(modifiers);
    XIM im = XOpenIM(d, nullptr, nullptr, nullptr);
    bool opened = im != nullptr;
    if (im)
        XCloseIM(im);
    XCloseDisplay(d);
    return opened;
}
