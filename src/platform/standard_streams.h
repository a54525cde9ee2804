// The three standard descriptors, made safe before the game opens anything.
#pragma once

// Gives each of descriptors 0 to 2 that is closed /dev/null. Otherwise the next file the game
// opens takes the number, and a closed standard output makes the X connection descriptor 1:
// the console lines then land in the display's protocol and the game waits forever for an
// answer. First thing at start-up; ends in fatal if /dev/null cannot be opened.
void hold_standard_streams();
