// Windows, built with MinGW-w64. The game is a windowed program (SDL's WinMain), which gets
// no console of its own.
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "system/system.h"

// Set once start-up knows that no console or redirection takes the game's standard error.
static bool no_console;

static void (*quit_recorder)(int);

// The C library puts a signal back to its default before calling the handler; a second
// Ctrl+C would otherwise kill the game without its quit event.
static void on_quit_signal(int number)
{
    signal(number, on_quit_signal);
    quit_recorder(number);
}

void take_quit_signals(void (*record)(int))
{
    quit_recorder = record;
    signal(SIGINT, on_quit_signal);
    signal(SIGTERM, on_quit_signal);
    signal(SIGBREAK, on_quit_signal);
}

void survive_failed_writes()
{
}

void end_on_lost_display()
{
}

void set_environment(const char *name, const char *value)
{
    // An empty value removes the variable.
    _putenv_s(name, value ? value : "");
}

bool move_to_free_name(const char *from, const char *to)
{
    // Windows renames only onto a free name.
    return rename(from, to) == 0;
}

static bool handle_usable(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void find_console()
{
    // Redirected streams (a pipe, a file) came with the program and stay as they are.
    if (handle_usable(STD_ERROR_HANDLE))
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        no_console = true;
        return;
    }
    if (!handle_usable(STD_OUTPUT_HANDLE))
        freopen("CONOUT$", "w", stdout);
    freopen("CONOUT$", "w", stderr);
}

bool descriptor_closed(int descriptor)
{
    // -2 marks a standard stream the program was given no handle for.
    return _get_osfhandle(descriptor) < 0;
}

int open_null_device()
{
    return _open("NUL", _O_RDWR | _O_BINARY);
}

int create_new_file(const char *name)
{
    return _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

void binary_standard_streams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void show_fatal_message(const char *message)
{
    if (no_console)
        MessageBoxA(nullptr, message, "Quillvex", MB_OK | MB_ICONERROR);
}

void hand_over_to_menu(const char *, const char *)
{
    exit(0);
}

uint64_t monotonic_us()
{
    LARGE_INTEGER count;
    LARGE_INTEGER rate;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&rate);
    uint64_t c = static_cast<uint64_t>(count.QuadPart);
    uint64_t f = static_cast<uint64_t>(rate.QuadPart);
    return c / f * 1000000u + c % f * 1000000u / f;
}

void sleep_us(uint32_t us)
{
    Sleep(us / 1000u);
}
