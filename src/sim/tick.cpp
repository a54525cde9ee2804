#include "sim/tick.h"

#include "sim/player.h"
#include "sim/robots.h"

static void push_held_headings(World &w, HeldDirections held)
{
    // The last push ends at the front: right beats left beats down beats up.
    if (held & INPUT_UP)
        push_heading(w, DIR_UP);
    if (held & INPUT_DOWN)
        push_heading(w, DIR_DOWN);
    if (held & INPUT_LEFT)
        push_heading(w, DIR_LEFT);
    if (held & INPUT_RIGHT)
        push_heading(w, DIR_RIGHT);
}

void start_tick(World &w, HeldDirections held)
{
    w.sounds.count = 0;
    push_held_headings(w, held);
    // The ball steers and moves against the robots' places of the previous tick.
    steer_player(w);
    for_each_robot(w, robot_choose);
    move_player(w);
}

void finish_tick(World &w)
{
    for_each_robot(w, robot_step);
    for_each_discus(w, discus_step);
}

TickSounds run_tick(World &w, HeldDirections held)
{
    start_tick(w, held);
    finish_tick(w);
    return w.sounds;
}
