#include "platform/input.h"

int InputFlags;
int joystick_held[3][3];
int volume = VOLUME_MAX;

void clear_joystick_state()
{
    for (auto &row : joystick_held)
        for (int &cell : row)
            cell = 0;
}
