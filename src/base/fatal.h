// The single way any part of the game reports an unrecoverable error.
#pragma once

// Formats like printf, writes the message and a newline to standard error, exits with status 1
// (running the exit handlers registered so far). Never returns.
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
