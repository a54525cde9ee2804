#include "sim/tick.h"

#include "sim/player.h"
#include "sim/robots.h"
#include "sim/world.h"

static void push_held_headings(int32_t held)
{
    // The last push ends at the front: right beats left beats down beats up.
    if (held & INPUT_UP)
        push_heading(DIR_UP);
    if (held & INPUT_DOWN)
        push_heading(DIR_DOWN);
    if (held & INPUT_LEFT)
        push_heading(DIR_LEFT);
    if (held & INPUT_RIGHT)
        push_heading(DIR_RIGHT);
}

void start_tick(int32_t held)
{
    push_held_headings(held);
    // The ball steers and moves against the robots' places of the previous tick.
    steer_player();
    for_each_robot(robot_choose);
    move_player();
}

void finish_tick()
{
    for_each_robot(robot_step);
    for_each_discus(discus_step);
}

void run_tick(int32_t held)
{
    start_tick(held);
    finish_tick();
}
