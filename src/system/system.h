// Everything the game does differently on Windows and on a POSIX system (Linux, the handheld),
// behind one set of calls with no SDL in them, so that the trace tool links them too. The build
// compiles system_posix.cpp or system_windows.cpp; POSIX is the reference, what the handheld
// has, and each call here says what it does there.
#pragma once

#include <cstdint>

// A steady clock in microseconds, finer than the game's millisecond clock, for placing the
// millisecond clock's edges: CLOCK_MONOTONIC; the performance counter on Windows.
uint64_t monotonic_us();
// Sleeps about us microseconds (nanosleep). Windows sleeps in whole milliseconds, rounded down,
// so there a short nap only yields.
void sleep_us(uint32_t us);
// Calls record from the signal handler of SIGINT, SIGTERM and SIGHUP (Ctrl+C in a console,
// kill, the terminal closed), with interrupted calls restarted. On Windows, Ctrl+C and
// Ctrl+Break in the console the game was started from, each time.
void take_quit_signals(void (*record)(int));
// A write to a pipe nobody reads (SIGPIPE) or past the file size limit (SIGXFSZ) fails with an
// error, as on a full disk, instead of ending the game. Windows has neither signal: nothing.
void survive_failed_writes();
// Once SDL's video has started: a lost connection to the X server ends the game at once with
// status 1 and a line on standard error. Xlib's own handler exits through the exit handlers,
// whose SDL_Quit then waits forever on the dead connection. Only where Xlib is loaded (SDL's
// X11 driver); nothing on Windows or in a browser page.
void end_on_lost_display();
// Sets the environment variable, or removes it when value is null.
void set_environment(const char *name, const char *value);
// Moves the finished file from to its name to, which must be free: an existing file of that
// name is never replaced. False with errno set (EEXIST when the name is taken).
bool move_to_free_name(const char *from, const char *to);
// Finds where the standard streams lead. Nothing on POSIX. On Windows a game started from a
// console, which does not wait for a windowed program, writes to that console; one started
// from Explorer has none, and its fatal messages are also shown in a message box.
void find_console();
// True when standard descriptor is closed, so that the next file opened would take it; under
// node, when the program was started with it closed (node puts the null device there).
bool descriptor_closed(int descriptor);
// A new descriptor on the null device (/dev/null), or -1 with errno set.
int open_null_device();
// A new file of that name, created for writing in binary (no line ends translated) and only
// if no file of that name exists: open's O_CREAT | O_EXCL. -1 with errno set (EEXIST).
int create_new_file(const char *name);
// Standard input and output read and write bytes as they are: nothing on POSIX; Windows
// would otherwise write a carriage return before every newline.
void binary_standard_streams();
// What fatal adds to the line on standard error: a message box on Windows when the game has
// no console to show the line; the page's own text in a browser page. Nothing on POSIX.
void show_fatal_message(const char *message);
// Leaves the game for the handheld's menu: changes to dir and becomes program, or exits with
// status 0 when that fails. Windows has no such menu: the game exits with status 0.
[[noreturn]] void hand_over_to_menu(const char *dir, const char *program);
