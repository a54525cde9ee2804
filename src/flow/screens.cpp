#include "flow/screens.h"

static constexpr ScreenKind SCREENS[] = {
    // screen, ticks, enter, step
    {SCREEN_TITLE, false, enter_message_screen, title_step},
    {SCREEN_ATTEMPT, true, enter_attempt, attempt_step},
    {SCREEN_PAUSE, false, enter_pause, pause_step},
    {SCREEN_RESULT, false, enter_message_screen, result_step},
};

// Every screen has its row, in the order of the enumeration, so a screen indexes its own.
static constexpr bool rows_in_order()
{
    int k = 0;
    for (const ScreenKind &row : SCREENS)
        if (row.screen != k++)
            return false;
    return k == SCREEN_COUNT;
}
static_assert(rows_in_order(), "one row a screen, in the order of enum Screen");

const ScreenKind &screen_kind(Screen screen)
{
    return SCREENS[screen];
}
