#include "sim/player.h"

#include "base/sound.h"
#include "sim/world.h"

void push_heading(int32_t d)
{
    int32_t p = 0;
    while (p < 3 && heading_history[p] != d)
        ++p;
    for (; p > 0; --p)
        heading_history[p] = heading_history[p - 1];
    heading_history[0] = d;
}

static void lose_ball()
{
    mark_actor_dirty(world.player);
    world.player.alive = 0;
}

int32_t probe_player(int32_t d)
{
    const Actor &p = world.player;
    if (!p.alive || !aligned_for(p.x, p.y, d))
        return 0;
    int32_t x = p.x;
    int32_t y = p.y;
    if (!step_is_open(x, y, d, PLAYER_STEP))
        return 0;
    // Any probe that reaches a robot loses the ball, even for a direction not taken.
    if (robot_touching(x, y, -1) >= 0) {
        lose_ball();
        return 0;
    }
    return 1;
}

static void swap_if_reverse(int32_t *c, int32_t k, int32_t reverse)
{
    if (c[k] == reverse) {
        c[k] = c[k + 1];
        c[k + 1] = reverse;
    }
}

void steer_player()
{
    int32_t c[4] = {heading_history[0], heading_history[1], heading_history[2], heading_history[3]};
    int32_t reverse = (world.player.dir + 2) % 4;
    // Bouncing back is the last resort, so the reverse sinks to the end of the list.
    swap_if_reverse(c, 0, reverse);
    swap_if_reverse(c, 1, reverse);
    swap_if_reverse(c, 2, reverse);
    for (int32_t k = 0; k < 4; ++k) {
        if (probe_player(c[k])) {
            if (c[k] != world.player.dir)
                world.turned = 1;
            world.player.dir = c[k];
            return;
        }
    }
}

// Sends a discus ahead of the ball, or destroys the robot standing where it would start.
static void launch_discus()
{
    int32_t x = world.player.x;
    int32_t y = world.player.y;
    int32_t d = world.player.dir;
    if (!step_is_open(x, y, d, LAUNCH_DISTANCE))
        return;
    int32_t k = robot_touching(x, y, -1);
    if (k >= 0) {
        destroy_robot(k);
        return;
    }
    if (add_discus(x, y, d))
        play_sound(SOUND_DISCUS);
}

void move_player()
{
    Actor &p = world.player;
    if (!probe_player(p.dir)) {
        world.turned = 0;
        return;
    }
    int32_t d = p.dir;
    mark_actor_dirty(p);
    advance(p.x, p.y, d, PLAYER_STEP);
    mark_actor_dirty(p);
    if (world.turned) {
        world.turned = 0;
        push_heading(d);
        launch_discus();
    }
}
