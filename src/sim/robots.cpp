#include "sim/robots.h"

bool probe_robot(const World &w, int32_t r, Direction d)
{
    const Actor &self = w.robots[r];
    if (!aligned_for(self.x, self.y, d))
        return false;
    int32_t x = self.x;
    int32_t y = self.y;
    return step_is_open(w, x, y, d, ROBOT_STEP) && robot_touching(w, x, y, r) < 0;
}

void robot_choose(World &w, int32_t r)
{
    Actor &self = w.robots[r];
    Direction d = self.dir;
    Direction c[4] = {left_of(d), d, right_of(d), reverse(d)};
    // Only the first three are shuffled: going back stays the last resort. Both numbers are
    // drawn every time so the random sequence does not depend on what the probes find.
    for (int32_t p = 0; p < 2; ++p) {
        int32_t q = p + random_below(w.random, 3 - p);
        Direction t = c[p];
        c[p] = c[q];
        c[q] = t;
    }
    for (int32_t p = 0; p < 4; ++p) {
        if (probe_robot(w, r, c[p])) {
            self.dir = c[p];
            return;
        }
    }
}

void robot_step(World &w, int32_t r)
{
    Actor &self = w.robots[r];
    if (!probe_robot(w, r, self.dir))
        return;
    mark_actor_dirty(w, self);
    advance(self.x, self.y, self.dir, ROBOT_STEP);
    robot_moved(w, r);
    mark_actor_dirty(w, self);
}

// True when discus k may fly on in d; destroys the lowest robot its next position touches.
static bool probe_discus(World &w, int32_t k, Direction d)
{
    int32_t x = w.discuses[k].x;
    int32_t y = w.discuses[k].y;
    if (!step_is_open(w, x, y, d, DISCUS_STEP))
        return false;
    int32_t hit = robot_touching(w, x, y, -1);
    if (hit >= 0) {
        destroy_robot(w, hit);
        return false;
    }
    return true;
}

void discus_step(World &w, int32_t k)
{
    Actor &a = w.discuses[k];
    if (!probe_discus(w, k, a.dir)) {
        remove_discus(w, k);
        return;
    }
    mark_actor_dirty(w, a);
    advance(a.x, a.y, a.dir, DISCUS_STEP);
    mark_actor_dirty(w, a);
}
