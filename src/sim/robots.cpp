#include "sim/robots.h"

#include "base/random.h"
#include "sim/world.h"

int32_t probe_robot(int32_t r, int32_t d)
{
    const Actor &self = world.robots[r];
    if (!aligned_for(self.x, self.y, d))
        return 0;
    int32_t x = self.x;
    int32_t y = self.y;
    return step_is_open(x, y, d, ROBOT_STEP) && robot_touching(x, y, r) < 0;
}

void robot_choose(int32_t r)
{
    Actor &self = world.robots[r];
    int32_t d = self.dir;
    int32_t c[4] = {(d + 1) % 4, d, (d + 3) % 4, (d + 2) % 4};
    // Only the first three are shuffled: going back stays the last resort. Both numbers are
    // drawn every time so the random sequence does not depend on what the probes find.
    for (int32_t p = 0; p < 2; ++p) {
        int32_t q = p + random_below(3 - p);
        int32_t t = c[p];
        c[p] = c[q];
        c[q] = t;
    }
    for (int32_t p = 0; p < 4; ++p) {
        if (probe_robot(r, c[p])) {
            self.dir = c[p];
            return;
        }
    }
}

void robot_step(int32_t r)
{
    Actor &self = world.robots[r];
    if (!probe_robot(r, self.dir))
        return;
    mark_actor_dirty(self);
    advance(self.x, self.y, self.dir, ROBOT_STEP);
    robot_moved(r);
    mark_actor_dirty(self);
}

// 1 when discus k may fly on in d; destroys the lowest robot its next position touches.
static int32_t probe_discus(int32_t k, int32_t d)
{
    int32_t x = world.discuses[k].x;
    int32_t y = world.discuses[k].y;
    if (!step_is_open(x, y, d, DISCUS_STEP))
        return 0;
    int32_t hit = robot_touching(x, y, -1);
    if (hit >= 0) {
        destroy_robot(hit);
        return 0;
    }
    return 1;
}

void discus_step(int32_t k)
{
    Actor &a = world.discuses[k];
    if (!probe_discus(k, a.dir)) {
        remove_discus(k);
        return;
    }
    mark_actor_dirty(a);
    advance(a.x, a.y, a.dir, DISCUS_STEP);
    mark_actor_dirty(a);
}
