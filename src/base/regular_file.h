// Whether an asset's name leads to a plain file. Opening a FIFO waits for a writer that never
// comes, a device can read without end, a folder reads as nothing: each loader asks first,
// before anything opens the file.
#pragma once

// Null when path names a regular file, or cannot be looked at (the loader then reports that in
// its library's words); otherwise what it names instead, such as "a FIFO", for the message.
const char *not_a_regular_file(const char *path);
