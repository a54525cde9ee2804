// The video starts without an input method where the player names none, and leaves the
// player's environment as it found it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SDL.h"
#include "input_method_probe.h"
#include "port/video_driver.h"
#include "system/system.h"
#include "xvfb.h"

static const char *const X11_ONLY[] = {"x11"};

// The name the game gives is one no server holds: libX11 opens no input method for it (and so
// parses no Compose table), where with none named, or @im=none, it opens its own.
TEST(InputMethod, TheNameTheGameGivesOpensNone)
{
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    EXPECT_TRUE(input_method_opens(x.display().c_str(), ""));
    EXPECT_TRUE(input_method_opens(x.display().c_str(), "@im=none"));
    EXPECT_FALSE(input_method_opens(x.display().c_str(), "@im=keys-only"));
}

TEST(InputMethod, ThePlayersEnvironmentIsLeftAsItWas)
{
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    set_environment("DISPLAY", x.display().c_str());
    set_environment("SDL_VIDEODRIVER", nullptr);
    const char *cases[] = {nullptr, "", "@im=ibus"};
    for (const char *value : cases) {
        SCOPED_TRACE(value ? value : "unset");
        set_environment("XMODIFIERS", value);
        ASSERT_TRUE(start_video(X11_ONLY, 1)) << SDL_GetError();
        const char *after = getenv("XMODIFIERS");
        if (value)
            EXPECT_STREQ(after, value);
        else
            EXPECT_EQ(after, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    set_environment("XMODIFIERS", nullptr);
}
