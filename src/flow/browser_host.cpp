#include "flow/browser_host.h"

#include "flow/pacer.h"
#include "flow/screens.h"

struct BrowserHost {
    uint32_t last;         // when the last frame (or the page's showing) was
    uint32_t owed_ms;      // time of the attempt not yet run as ticks, under TICK_MS after a frame
    bool hidden;           // no ticks while the page is hidden
    uint32_t hidden_at;    // when it was hidden
    uint32_t stopped_mark; // stopped_ms_total() at the last frame
};

static BrowserHost host;

void browser_host_start(uint32_t now)
{
    host = {now, 0, false, 0, stopped_ms_total()};
}

// The ticks this frame runs: as many as the time since the last frame holds, less the stopped
// time found since (a debugger, a machine asleep, a drain that long), which is off the clock
// and made up by no tick, as in the native loop.
static int ticks_due(uint32_t elapsed, uint32_t stopped)
{
    host.owed_ms += elapsed > stopped ? elapsed - stopped : 0;
    int ticks = static_cast<int>(host.owed_ms / TICK_MS);
    host.owed_ms -= static_cast<uint32_t>(ticks) * TICK_MS;
    return ticks;
}

StepResult browser_frame(Game &g, uint32_t now)
{
    uint32_t elapsed = now - host.last;
    host.last = now;
    if (host.hidden)
        return STEP_IDLE;
    bool attempt = screen_kind(g.screen).ticks;
    if (attempt)
        watch_reading(now);
    uint32_t stopped = stopped_ms_total() - host.stopped_mark;
    host.stopped_mark = stopped_ms_total();
    if (attempt) {
        int ticks = ticks_due(elapsed, stopped);
        if (ticks == 0)
            return STEP_IDLE;
        // All but the last of the frame's ticks are left undrawn.
        skip_frames(g, ticks - 1);
    } else {
        // The pause and the message screens run one step a frame; the tick the pause resumes
        // is drawn.
        host.owed_ms = 0;
        skip_frames(g, 0);
    }
    for (;;) {
        bool ticked = screen_kind(g.screen).ticks;
        // STEP_SHOWN: a banner was put up in this frame; the attempt it answered starts at the
        // next, so the banner is seen.
        StepResult r = game_step(g);
        if (r != STEP_AGAIN)
            return r;
        // An attempt begins with a tick at once, as on the desktop, and its time from here.
        if (!ticked && screen_kind(g.screen).ticks)
            host.owed_ms = 0;
        // Otherwise an undrawn tick, or an attempt settled before its message screen's banner.
    }
}

void browser_hidden(uint32_t now)
{
    host.hidden = true;
    host.hidden_at = now;
}

void browser_shown(Game &g, uint32_t now)
{
    if (!host.hidden)
        return;
    host.hidden = false;
    // The pause keeps its own time off the clock; an attempt under way is told.
    if (screen_kind(g.screen).ticks)
        discount_time(g, host.hidden_at, now);
    host.last = now;
}
