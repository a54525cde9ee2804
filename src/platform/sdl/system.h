// Everything the game does differently on Windows and on a POSIX system (Linux, the handheld),
// behind one set of calls with no SDL in them, so that the trace tool links them too. The build
// compiles system_posix.cpp or system_windows.cpp; POSIX is the reference, what the handheld
// has, and each call here says what it does there.
#pragma once

// Calls record from the signal handler of SIGINT and SIGTERM (Ctrl+C in a console, kill),
// with interrupted calls restarted. On Windows, Ctrl+C and Ctrl+Break in the console the game
// was started from, each time.
void take_quit_signals(void (*record)(int));
// Finds where the standard streams lead. Nothing on POSIX. On Windows a game started from a
// console, which does not wait for a windowed program, writes to that console; one started
// from Explorer has none, and its fatal messages are also shown in a message box.
void find_console();
// True when standard descriptor is closed, so that the next file opened would take it.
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
// no console to show the line. Nothing on POSIX.
void show_fatal_message(const char *message);
// Leaves the game for the handheld's menu: changes to dir and becomes program, or exits with
// status 0 when that fails. Windows has no such menu: the game exits with status 0.
[[noreturn]] void hand_over_to_menu(const char *dir, const char *program);
