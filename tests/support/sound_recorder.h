// A play_sound stand-in for tests: it plays nothing and remembers every id, in order.
#pragma once

#include <vector>

// Every id passed to play_sound since the last clear, oldest first.
const std::vector<int> &recorded_sounds();
// Forgets the record; tests call it before the action they check.
void clear_recorded_sounds();
