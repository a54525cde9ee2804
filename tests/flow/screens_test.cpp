// The message screens: their banners and how they answer events.
#include <string>
#include <vector>

#include "SDL_mixer.h"
#include "flow/pacer.h"
#include "flow/screens.h"
#include "gfx/display.h"
#include "harness.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "port/backend.h"
#include "sim/rules.h"
#include "gtest/gtest.h"

namespace {

// Most tests here prepare the process-wide game, queue SDL events and run one step of a message
// screen through answer_message_screen, then read the result from its answer, the event queue,
// game or the surfaces. The nap test goes through run_message_screen instead, because it needs
// several steps against a scripted clock. Events left queued by one test would answer the screen
// of the next, so the fixture empties the queue on both sides. Tests that change game.volume or
// the clock put them back themselves.
class ScreensTest : public testing::Test {
  protected:
    void SetUp() override
    {
        discard_events();
    }
    void TearDown() override
    {
        discard_events();
    }
};

struct ScreenCase {
    const char *name;
    Outcome outcome;
    std::vector<SDL_Event> events;
    // Holds an Answer; it is an int because that enum is declared further down.
    int answer;
};

const Outcome TITLE = TITLE_OUTCOME;
const Outcome LIFE_LOST = {OUTCOME_LIFE_LOST, 0};
const Outcome WON = {OUTCOME_WON, 42};
enum Answer { WAIT, PLAY, LEAVE };

// One step of the message screen that follows outcome, as the loop runs it; its banner is up
// already unless banner_due.
Answer answer_message_screen(const Outcome &outcome, bool banner_due = false)
{
    // The screen is derived from the outcome, and the step finds both in game, so all three fields
    // are set before it runs.
    game.outcome = outcome;
    game.screen = screen_after(outcome);
    game.banner_due = banner_due;
    StepEnd end = screen_kind(game.screen).step(game);
    // Tested before next, so a step that asks to leave counts as LEAVE whatever screen it names.
    if (end.host == STEP_LEAVE)
        return LEAVE;
    if (end.next != SCREEN_ATTEMPT)
        return WAIT;
    EXPECT_EQ(end.host, banner_due ? STEP_SHOWN : STEP_AGAIN)
        << "a banner put up in the step that starts the attempt is to be seen first";
    return PLAY;
}

TEST_F(ScreensTest, AnswersThePlayersEvents)
{
    // Escape leaves from the title but plays on after a result, while the quit button leaves from
    // all three. The last row ends in a real Escape: had an earlier Space release or arrow press
    // started play, the answer would be PLAY.
    const ScreenCase cases[] = {
        {"escape leaves the title", TITLE, {key_down(SDLK_ESCAPE)}, LEAVE},
        {"space plays from the title", TITLE, {key_down(SDLK_SPACE)}, PLAY},
        {"return plays from the title", TITLE, {key_down(SDLK_RETURN)}, PLAY},
        {"action plays from the title", TITLE, {button_down(JOY_ACTION)}, PLAY},
        {"quit button leaves the title", TITLE, {button_down(JOY_QUIT)}, LEAVE},
        {"quit event leaves the title", TITLE, {quit_event()}, LEAVE},
        {"escape plays on after a lost life", LIFE_LOST, {key_down(SDLK_ESCAPE)}, PLAY},
        {"space plays on after a lost life", LIFE_LOST, {key_down(SDLK_SPACE)}, PLAY},
        {"quit button leaves after a lost life", LIFE_LOST, {button_down(JOY_QUIT)}, LEAVE},
        {"quit event leaves after a lost life", LIFE_LOST, {quit_event()}, LEAVE},
        {"escape plays on after a win", WON, {key_down(SDLK_ESCAPE)}, PLAY},
        {"return plays on after a win", WON, {key_down(SDLK_RETURN)}, PLAY},
        {"action plays on after a win", WON, {button_down(JOY_ACTION)}, PLAY},
        {"quit button leaves after a win", WON, {button_down(JOY_QUIT)}, LEAVE},
        {"releases and other keys and buttons are ignored",
         TITLE,
         {key_up(SDLK_SPACE), key_up(SDLK_ESCAPE), button_up(JOY_ACTION), button_up(JOY_QUIT),
          key_down(SDLK_a), key_down(SDLK_F2), key_down(SDLK_LEFT), button_down(JOY_LEFT),
          button_down(13), button_down(18), key_down(SDLK_ESCAPE)},
         LEAVE},
    };
    for (const ScreenCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A row answered before its last event leaves the rest queued, and the next row would take
        // them as its own.
        discard_events();
        for (const SDL_Event &e : c.events)
            ASSERT_TRUE(push_event(e));
        EXPECT_EQ(answer_message_screen(c.outcome), c.answer);
    }
}

TEST_F(ScreensTest, EventsAfterTheAnswerStayQueuedAndNothingIsHeld)
{
    // Starts from nothing held, so a direction found afterwards can only come from this step.
    game.held = {};
    ASSERT_TRUE(push_events(
        {button_down(JOY_RIGHT), key_down(SDLK_UP), key_down(SDLK_SPACE), key_down(SDLK_ESCAPE)}));
    EXPECT_EQ(answer_message_screen(LIFE_LOST), PLAY);
    EXPECT_EQ(game.held.directions, 0);
    EXPECT_FALSE(game.held.dpad[1][2]);
    SDL_Event left;
    // Escape also plays on after a lost life, so the answer alone cannot tell which key gave it.
    // Finding Escape still queued shows that reading stopped at Space.
    ASSERT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_KEYDOWN);
    EXPECT_EQ(left.key.keysym.sym, SDLK_ESCAPE);
}

// With precise sleep an empty queue is a short nap, not a busy loop; the answer is the same.
TEST_F(ScreensTest, WherePreciseSleepIsAtHandAnEmptyQueueNaps)
{
    use_scripted_clock();
    sleep_is_precise = true;
    discard_events();
    // The nap under way is already counted when the hook runs, so Return arrives during the third
    // and no fourth follows.
    scripted.on_sleep = [] {
        if (scripted.sleeps.size() == 3)
            push_events({key_down(SDLK_RETURN)});
    };
    EXPECT_TRUE(run_message_screen(LIFE_LOST));
    EXPECT_EQ(scripted.sleeps, (std::vector<Uint32>{10, 10, 10}));
    sleep_is_precise = false;
    reset_seam();
}

TEST_F(ScreensTest, VolumeButtonsChangeTheMusicAndKeepWaiting)
{
    // One press moves the volume by 10 and stops at either end: 100 goes to 90, 80 and back to 90,
    // while 10 goes to 0 and stays there.
    const struct {
        int start;
        std::vector<int> buttons;
        int after;
    } cases[] = {{100, {JOY_VOLUME_UP}, 100},
                 {100, {JOY_VOLUME_DOWN, JOY_VOLUME_DOWN, JOY_VOLUME_UP}, 90},
                 {10, {JOY_VOLUME_DOWN, JOY_VOLUME_DOWN}, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        game.volume = c.start;
        // A mark in the mixer: a step that changed only game.volume would leave 7 to be read back.
        Mix_VolumeMusic(7);
        for (int b : c.buttons)
            ASSERT_TRUE(push_event(button_down(b)));
        ASSERT_TRUE(push_event(button_down(JOY_ACTION)));
        EXPECT_EQ(answer_message_screen(TITLE), PLAY);
        EXPECT_EQ(game.volume, c.after);
        // An argument of -1 asks for the volume without changing it.
        EXPECT_EQ(Mix_VolumeMusic(-1), mixer_music_volume(c.after));
    }
    game.volume = VOLUME_MAX;
}

TEST_F(ScreensTest, BannersStandAloneOnTheTitleAndOverTheLastFrameOtherwise)
{
    const struct {
        Outcome outcome;
        const char *text;
    } cases[] = {{TITLE, "QUILLVEX"}, {LIFE_LOST, "YOU FAIL IT!"}, {WON, "KICKTUSH!"}};
    SDL_Rect whole = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Something on screen first: a block right across the banner's place.
        SDL_Surface *back = get_back_buffer();
        SDL_Rect block = {100, 200, 440, 80};
        SDL_FillRect(back, &block, SDL_MapRGB(back->format, 40, 40, 90));
        flush_full_screen();
        ASSERT_TRUE(push_event(key_down(SDLK_SPACE)));
        ASSERT_EQ(answer_message_screen(c.outcome, true), PLAY);
        SDL_Rect banner = banner_rect(c.text);
        // The banner is drawn on the screen and not in the back buffer, so the pixels where the
        // two differ are the banner's own.
        int inside = differing_pixels(get_screen(), back, banner);
        EXPECT_GT(inside, banner.w * banner.h / 20);
        EXPECT_EQ(differing_pixels(get_screen(), back, whole), inside)
            << "drawn outside the banner";
        Uint32 background =
            SDL_MapRGB(back->format, BACKGROUND_COLOR.r, BACKGROUND_COLOR.g, BACKGROUND_COLOR.b);
        SDL_LockSurface(back);
        // At 16 bits the copy fills only two of these four bytes; the others must be zero for the
        // comparison with background.
        Uint32 at_block = 0;
        memcpy(&at_block,
               static_cast<Uint8 *>(back->pixels) + 210 * back->pitch +
                   110 * back->format->BytesPerPixel,
               back->format->BytesPerPixel);
        SDL_UnlockSurface(back);
        // Only the title clears the picture away first.
        EXPECT_EQ(at_block == background, c.outcome.kind == OUTCOME_TITLE);
    }
}

} // namespace
