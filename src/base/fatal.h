// The single way any part of the game reports an unrecoverable error.
#pragma once

// Formats like printf, writes the message and a newline to standard error, exits with status 1
// (running the exit handlers registered so far). Never returns.
[[noreturn]] void fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Gives fatal a second place to show its message, after standard error: where a player may
// have no console to read it. Start-up, once.
void also_report_fatal(void (*report)(const char *message));
