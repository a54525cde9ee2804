// Asks libX11 itself, apart from SDL, whether it opens an input method (kept apart from the
// tests: Xlib's macros clash with Google Test's names).
#pragma once

// Whether libX11 opens an input method on the display with these locale modifiers, as SDL asks
// it to as its video starts.
bool input_method_opens(const char *display, const char *modifiers);
