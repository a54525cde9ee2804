// Whether an asset's name leads to a plain file the game can read. Opening a FIFO waits for a
// writer that never comes, a device can read without end, a folder reads as nothing: each
// loader asks first, before anything opens the file.
#pragma once

// Null when path names a regular file, or cannot be looked at (cannot_open then says why);
// otherwise what it names instead, such as "a FIFO", for the message.
const char *not_a_regular_file(const char *path);
// Null when path opens for reading; otherwise "Couldn't open PATH: " and the system's reason,
// such as "No such file or directory", which the libraries leave out of their own words.
const char *cannot_open(const char *path);
