// Folder listings and shell commands as the tests use them.
#pragma once

#include <set>
#include <string>

// The names of the screenshots in a folder: the files ending in ".bmp". None when the folder
// cannot be read.
std::set<std::string> screenshots_in(const std::string &folder);

struct CommandResult {
    int status = -1; // the exit status, -1 when the command did not exit normally
    std::string out; // what it wrote to standard output
};

// Runs a shell command to its end and keeps what it printed.
CommandResult run_command(const std::string &command);

// Runs a shell command (xdotool, xwd: clients of a test's X server) and waits at most seconds
// for it, ending it and all it started when time runs out. "" when it ended with status 0,
// else what happened, naming the command.
std::string run_within(const std::string &command, int seconds);
