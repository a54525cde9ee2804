#include "sim/player.h"

void push_heading(World &w, Direction d)
{
    Direction *history = w.heading_history;
    int32_t p = 0;
    while (p < 3 && history[p] != d)
        ++p;
    for (; p > 0; --p)
        history[p] = history[p - 1];
    history[0] = d;
}

static void lose_ball(World &w)
{
    mark_actor_dirty(w, w.player);
    w.player.alive = false;
}

bool probe_player(World &w, Direction d)
{
    const Actor &p = w.player;
    if (!p.alive || !aligned_for(p.x, p.y, d))
        return false;
    int32_t x = p.x;
    int32_t y = p.y;
    if (!step_is_open(w, x, y, d, PLAYER_STEP))
        return false;
    // Any probe that reaches a robot loses the ball, even for a direction not taken.
    if (robot_touching(w, x, y, -1) >= 0) {
        lose_ball(w);
        return false;
    }
    return true;
}

static void swap_if_back(Direction *c, int32_t k, Direction back)
{
    if (c[k] == back) {
        c[k] = c[k + 1];
        c[k + 1] = back;
    }
}

void steer_player(World &w)
{
    const Direction *history = w.heading_history;
    Direction c[4] = {history[0], history[1], history[2], history[3]};
    Direction back = reverse(w.player.dir);
    // Bouncing back is the last resort, so the reverse sinks to the end of the list.
    swap_if_back(c, 0, back);
    swap_if_back(c, 1, back);
    swap_if_back(c, 2, back);
    for (int32_t k = 0; k < 4; ++k) {
        if (probe_player(w, c[k])) {
            if (c[k] != w.player.dir)
                w.turned = true;
            w.player.dir = c[k];
            return;
        }
    }
}

// Sends a discus ahead of the ball, or destroys the robot standing where it would start.
static void launch_discus(World &w)
{
    int32_t x = w.player.x;
    int32_t y = w.player.y;
    Direction d = w.player.dir;
    if (!step_is_open(w, x, y, d, LAUNCH_DISTANCE))
        return;
    int32_t k = robot_touching(w, x, y, -1);
    if (k >= 0) {
        destroy_robot(w, k);
        return;
    }
    if (add_discus(w, x, y, d))
        emit_sound(w, SOUND_DISCUS);
}

void move_player(World &w)
{
    Actor &p = w.player;
    if (!probe_player(w, p.dir)) {
        w.turned = false;
        return;
    }
    Direction d = p.dir;
    mark_actor_dirty(w, p);
    advance(p.x, p.y, d, PLAYER_STEP);
    mark_actor_dirty(w, p);
    if (w.turned) {
        w.turned = false;
        push_heading(w, d);
        launch_discus(w);
    }
}
