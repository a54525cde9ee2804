// A quit signal becomes a quit event even when it comes in while SDL's event queue is full.
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <vector>

#include "SDL.h"
#include "platform/events.h"
#include "port/backend.h"

namespace {

class EventQueue : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // In the game's order: the signals are taken over before SDL starts.
        catch_quit_signals();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        SDL_Quit();
    }
    // Every event the game's poll hands out until the queue is empty, as their types; a user
    // event's code stands for it.
    std::vector<int> drain()
    {
        std::vector<int> seen;
        SDL_Event event;
        while (poll_event(&event))
            seen.push_back(event.type == SDL_USEREVENT ? 1000 + event.user.code : event.type);
        return seen;
    }
};

TEST_F(EventQueue, SignalIntoAnEmptyQueueQuitsAtTheNextPoll)
{
    for (int sig : {SIGTERM, SIGINT}) {
        raise(sig);
        EXPECT_EQ(drain(), std::vector<int>{SDL_QUIT}) << sig;
        EXPECT_TRUE(drain().empty()) << "one signal, one quit";
    }
}

TEST_F(EventQueue, SignalIntoAFullQueueQuitsOnceThereIsRoom)
{
    std::vector<int> queued;
    SDL_Event user;
    user.type = SDL_USEREVENT;
    for (int code = 0;; ++code) {
        user.user.code = code;
        if (!queue_event(&user))
            break;
        queued.push_back(1000 + code);
        // SDL 1.2 holds 127 events, SDL 2 65535.
        ASSERT_LT(code, 70000) << "the queue never filled";
    }
    ASSERT_GT(queued.size(), 10u);

    raise(SIGTERM);
    std::vector<int> expected = queued;
    expected.push_back(SDL_QUIT);
    EXPECT_EQ(drain(), expected) << "everything queued first, then the quit, once";
}

} // namespace
