// Input mapping: events queued with SDL_PushEvent and drained by the attempt's read_input,
// the pause and the message screens.
#include <csignal>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "SDL_mixer.h"
#include "flow/pacer.h"
#include "flow/play.h"
#include "flow/screens.h"
#include "gfx/display.h"
#include "harness.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "port/backend.h"
#include "sim/rules.h"
#include "support/process.h"
#include "support/virtual_pad.h"
#include "gtest/gtest.h"

namespace {

class InputTest : public testing::Test {
  protected:
    void SetUp() override
    {
        discard_events();
        use_scripted_clock();
        scripted.step = 0;
        begin_test_attempt();
        game.held = {};
        game.volume = VOLUME_MAX;
    }
    void TearDown() override
    {
        reset_seam();
        discard_events();
    }
};

// A press that names its joystick, to show that the index makes no difference to the mapping.
SDL_Event from_stick(int button, int stick)
{
    SDL_Event e = button_down(button);
    e.jbutton.which = static_cast<Uint8>(stick);
    return e;
}

struct FlagsCase {
    const char *name;
    std::vector<SDL_Event> events;
    // The whole of held_directions expected after one drain, so a stray extra bit fails the case
    // too.
    int flags;
};

TEST_F(InputTest, KeyboardAndJoystickWriteTheDirectionBitsInTheirOwnWays)
{
    const FlagsCase cases[] = {
        {"arrow press sets its bit", {key_down(SDLK_UP)}, INPUT_UP},
        {"arrow release clears it", {key_down(SDLK_UP), key_up(SDLK_UP)}, 0},
        {"arrows add up", {key_down(SDLK_LEFT), key_down(SDLK_DOWN)}, INPUT_LEFT | INPUT_DOWN},
        {"a release clears only its own bit",
         {key_down(SDLK_LEFT), key_down(SDLK_DOWN), key_up(SDLK_LEFT)},
         INPUT_DOWN},
        {"every arrow",
         {key_down(SDLK_UP), key_down(SDLK_DOWN), key_down(SDLK_LEFT), key_down(SDLK_RIGHT)},
         15},
        {"d-pad press", {button_down(JOY_RIGHT)}, INPUT_RIGHT},
        {"d-pad release", {button_down(JOY_RIGHT), button_up(JOY_RIGHT)}, 0},
        {"any joystick index", {from_stick(JOY_DOWN, 3)}, INPUT_DOWN},
        {"a functionless button clears an arrow's bit", {key_down(SDLK_UP), button_down(9)}, 0},
        {"so does its release", {key_down(SDLK_LEFT), button_up(18)}, 0},
        {"so does a volume button", {key_down(SDLK_DOWN), button_down(JOY_VOLUME_UP)}, 0},
        {"an arrow release clears a d-pad bit", {button_down(JOY_UP), key_up(SDLK_UP)}, 0},
        {"the next button event brings it back",
         {button_down(JOY_UP), key_up(SDLK_UP), button_down(13)},
         INPUT_UP},
        {"d-pad and arrow together",
         {button_down(JOY_UP), key_down(SDLK_RIGHT)},
         INPUT_UP | INPUT_RIGHT},
        {"until a button event",
         {button_down(JOY_UP), key_down(SDLK_RIGHT), button_up(10)},
         INPUT_UP},
        {"other keys change nothing",
         {key_down(SDLK_a), key_up(SDLK_a), key_down(SDLK_RETURN), key_up(SDLK_SPACE),
          key_up(SDLK_ESCAPE)},
         0},
    };
    for (const FlagsCase &c : cases) {
        SCOPED_TRACE(c.name);
        game.held.directions = 0;
        game.held = {};
        for (const SDL_Event &e : c.events)
            ASSERT_TRUE(push_event(e));
        EXPECT_EQ(read_input(game).request, PLAY_ON);
        EXPECT_EQ(game.held.directions, c.flags);
        EXPECT_TRUE(scripted.sleeps.empty());
    }
}

TEST_F(InputTest, WithNoEventTheHeldDirectionsStay)
{
    ASSERT_TRUE(push_events({key_down(SDLK_LEFT), button_down(JOY_UP)}));
    read_input(game);
    EXPECT_EQ(game.held.directions, INPUT_UP);
    ASSERT_TRUE(push_events({key_down(SDLK_RIGHT)}));
    read_input(game);
    EXPECT_EQ(game.held.directions, INPUT_UP | INPUT_RIGHT);
    EXPECT_EQ(read_input(game).request, PLAY_ON);
    EXPECT_EQ(game.held.directions, INPUT_UP | INPUT_RIGHT);
}

TEST_F(InputTest, EachDpadButtonOwnsTheCellOfItsDirection)
{
    const struct {
        int button, dx, dy;
    } cells[] = {
        {JOY_UP, 0, -1},  {JOY_UP_LEFT, -1, -1},  {JOY_LEFT, -1, 0}, {JOY_DOWN_LEFT, -1, 1},
        {JOY_DOWN, 0, 1}, {JOY_DOWN_RIGHT, 1, 1}, {JOY_RIGHT, 1, 0}, {JOY_UP_RIGHT, 1, -1},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(c.button);
        game.held = {};
        set_joystick_button(game.held, button_down(c.button), true);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                EXPECT_EQ(game.held.dpad[dy + 1][dx + 1], dx == c.dx && dy == c.dy)
                    << dx << "," << dy;
        set_joystick_button(game.held, button_up(c.button), false);
        EXPECT_FALSE(game.held.dpad[c.dy + 1][c.dx + 1]);
    }
}

TEST_F(InputTest, ButtonsWithoutAFunctionLeaveTheHeldStateAlone)
{
    for (int b : {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
        SCOPED_TRACE(b);
        game.held = {};
        set_joystick_button(game.held, button_down(JOY_LEFT), true);
        set_joystick_button(game.held, button_down(b), true);
        set_joystick_button(game.held, button_up(b), false);
        int held = 0;
        for (auto &row : game.held.dpad)
            for (bool cell : row)
                held += cell;
        EXPECT_EQ(held, 1);
        EXPECT_TRUE(game.held.dpad[1][0]);
    }
}

TEST_F(InputTest, DiagonalsFoldIntoTheFourDirections)
{
    const struct {
        std::vector<int> held;
        bool up, down, left, right;
    } cases[] = {
        {{}, 0, 0, 0, 0},
        {{JOY_UP}, 1, 0, 0, 0},
        {{JOY_DOWN}, 0, 1, 0, 0},
        {{JOY_LEFT}, 0, 0, 1, 0},
        {{JOY_RIGHT}, 0, 0, 0, 1},
        {{JOY_UP_LEFT}, 1, 0, 1, 0},
        {{JOY_UP_LEFT, JOY_LEFT}, 0, 0, 1, 0},
        {{JOY_UP_LEFT, JOY_UP}, 1, 0, 0, 0},
        {{JOY_UP_RIGHT}, 1, 0, 0, 1},
        {{JOY_UP_RIGHT, JOY_RIGHT}, 0, 0, 0, 1},
        {{JOY_UP_RIGHT, JOY_UP}, 1, 0, 0, 0},
        {{JOY_DOWN_LEFT}, 0, 1, 1, 0},
        {{JOY_DOWN_LEFT, JOY_LEFT}, 0, 0, 1, 0},
        {{JOY_DOWN_LEFT, JOY_DOWN}, 0, 1, 0, 0},
        {{JOY_DOWN_RIGHT}, 0, 1, 0, 1},
        {{JOY_DOWN_RIGHT, JOY_RIGHT}, 0, 0, 0, 1},
        {{JOY_DOWN_RIGHT, JOY_DOWN}, 0, 1, 0, 0},
        {{JOY_UP, JOY_DOWN}, 1, 1, 0, 0},
        {{JOY_UP_LEFT, JOY_DOWN_RIGHT}, 1, 1, 1, 1},
    };
    for (const auto &c : cases) {
        game.held = {};
        std::string name;
        for (int b : c.held) {
            set_joystick_button(game.held, button_down(b), true);
            name += std::to_string(b) + " ";
        }
        SCOPED_TRACE("held: " + name);
        EXPECT_EQ(joystick_direction(game.held, DPAD_UP), c.up);
        EXPECT_EQ(joystick_direction(game.held, DPAD_DOWN), c.down);
        EXPECT_EQ(joystick_direction(game.held, DPAD_LEFT), c.left);
        EXPECT_EQ(joystick_direction(game.held, DPAD_RIGHT), c.right);
    }
}

TEST_F(InputTest, VolumeStepsStayWithinLimitsAndAlwaysReachTheMixer)
{
    const struct {
        int start, direction, expected;
    } cases[] = {
        {100, VOLUME_UP, 100}, {100, VOLUME_DOWN, 90}, {0, VOLUME_DOWN, 0}, {0, VOLUME_UP, 10},
        {90, VOLUME_UP, 100},  {10, VOLUME_DOWN, 0},   {50, VOLUME_UP, 60}, {50, VOLUME_DOWN, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " direction " + std::to_string(c.direction));
        Mix_VolumeMusic(7);
        EXPECT_EQ(adjust_volume(c.start, c.direction), c.expected);
        EXPECT_EQ(Mix_VolumeMusic(-1), mixer_music_volume(c.expected));
    }
}

TEST_F(InputTest, VolumeButtonsWorkDuringPlay)
{
    game.volume = 50;
    ASSERT_TRUE(push_events(
        {button_down(JOY_VOLUME_DOWN), button_up(JOY_VOLUME_DOWN), button_down(JOY_VOLUME_DOWN)}));
    read_input(game);
    EXPECT_EQ(game.volume, 30);
    EXPECT_EQ(Mix_VolumeMusic(-1), mixer_music_volume(30));
}

#if QUILLVEX_HAS_VIRTUAL_PAD
// SDL 2's pads, through its virtual joystick: one plugged in during an attempt is opened by the
// drain that hears of it, steers, pauses, and lets go of its direction when pulled out.
TEST_F(InputTest, APadPluggedInMidAttemptSteersPausesAndLetsGo)
{
    // The dummy driver's window never has the focus, without which SDL drops a pad's input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    int device = attach_virtual_pad(1);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    EXPECT_EQ(read_input(game).request, PLAY_ON);
    SDL_Joystick *pad = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(pad, nullptr) << "not opened by the drain that heard of it";
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    PlayInput steered = read_input(game);
    EXPECT_EQ(steered.request, PLAY_ON);
    EXPECT_EQ(steered.held, INPUT_RIGHT);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(read_input(game).request, PLAY_PAUSE);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    EXPECT_EQ(read_input(game).held, 0);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
}
#endif

// F11 and Alt+Return switch the screen on every screen and do nothing else there: Return with
// Alt does not start the next attempt, and in play neither pauses.
TEST_F(InputTest, FullScreenKeysOnlySwitchTheScreen)
{
    SDL_Event alt_return = key_down(SDLK_RETURN);
    alt_return.key.keysym.mod = KMOD_LALT;
    EXPECT_EQ(pressed_control(alt_return), CONTROL_FULL_SCREEN);
    EXPECT_EQ(pressed_control(key_down(SDLK_F11)), CONTROL_FULL_SCREEN);
    EXPECT_EQ(pressed_control(key_down(SDLK_RETURN)), CONTROL_START);
    ASSERT_TRUE(push_events({key_down(SDLK_F11), alt_return, key_down(SDLK_LEFT)}));
    PlayInput input = read_input(game);
    EXPECT_EQ(input.request, PLAY_ON);
    EXPECT_EQ(input.held, INPUT_LEFT);
    game.screen = SCREEN_TITLE;
    ASSERT_TRUE(push_events({alt_return, key_down(SDLK_F11)}));
    StepEnd title = title_step(game);
    EXPECT_EQ(title.host, STEP_IDLE) << "Alt+Return must not start an attempt";
    EXPECT_EQ(title.next, SCREEN_TITLE);
}

#if SDL_VERSION_ATLEAST(2, 0, 0)
SDL_Event window_event(Uint8 what)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A player who clicks another window loses no life: the next drain asks for the pause, and
// only the pause's own key ends it, not the focus coming back nor an arrow.
TEST_F(InputTest, LosingTheFocusPausesUntilThePauseKey)
{
    ASSERT_TRUE(push_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_EQ(read_input(game).request, PLAY_PAUSE);
    game.screen = SCREEN_PAUSE;
    ASSERT_TRUE(push_events({window_event(SDL_WINDOWEVENT_FOCUS_GAINED), key_down(SDLK_LEFT)}));
    StepEnd waiting = pause_step(game);
    EXPECT_EQ(waiting.host, STEP_PAUSED);
    EXPECT_EQ(waiting.next, SCREEN_PAUSE);
    ASSERT_TRUE(push_event(key_down(SDLK_SPACE)));
    EXPECT_EQ(pause_step(game).next, SCREEN_ATTEMPT);
    // Elsewhere losing the focus does nothing.
    game.screen = SCREEN_TITLE;
    ASSERT_TRUE(push_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST)));
    StepEnd title = title_step(game);
    EXPECT_EQ(title.host, STEP_IDLE);
    EXPECT_EQ(title.next, SCREEN_TITLE);
}

// The focus lost and back before the game looks, as older SDL 2 does to a window going to or
// from full screen, is no pause, and the keys SDL presses again as it comes back (those held
// through it) are no presses; lost after it is back, it is a pause.
TEST_F(InputTest, AFocusBlipWithinOneDrainIsNoPause)
{
    ASSERT_TRUE(push_events({window_event(SDL_WINDOWEVENT_FOCUS_LOST),
                             window_event(SDL_WINDOWEVENT_FOCUS_GAINED), key_down(SDLK_SPACE),
                             key_down(SDLK_ESCAPE), key_up(SDLK_SPACE), key_down(SDLK_LEFT)}));
    PlayInput blip = read_input(game);
    EXPECT_EQ(blip.request, PLAY_ON);
    EXPECT_EQ(blip.held, INPUT_LEFT);
    ASSERT_TRUE(push_events(
        {window_event(SDL_WINDOWEVENT_FOCUS_GAINED), window_event(SDL_WINDOWEVENT_FOCUS_LOST)}));
    EXPECT_EQ(read_input(game).request, PLAY_PAUSE);
}
#endif

TEST_F(InputTest, AQuitInTheSameDrainCancelsThePauseInEitherOrder)
{
    const std::vector<SDL_Event> drains[] = {
        {key_down(SDLK_SPACE), key_down(SDLK_ESCAPE)},
        {key_down(SDLK_ESCAPE), key_down(SDLK_SPACE)},
        {button_down(JOY_ACTION), button_down(JOY_QUIT)},
        {button_down(JOY_QUIT), button_down(JOY_ACTION)},
        {key_down(SDLK_SPACE), button_down(JOY_QUIT)},
        {button_down(JOY_QUIT), key_down(SDLK_SPACE)},
    };
    // A pause entered by mistake ends at its first drain instead of waiting forever.
    scripted.on_sleep = [] {
        push_events({key_down(SDLK_SPACE)});
    };
    for (const auto &drain : drains) {
        SCOPED_TRACE(testing::Message() << "first event type " << int(drain[0].type));
        for (const SDL_Event &e : drain)
            ASSERT_TRUE(push_event(e));
        EXPECT_EQ(read_input(game).request, PLAY_QUIT_LEVEL);
        // No pause ran: the pause sleeps before every drain.
        EXPECT_TRUE(scripted.sleeps.empty());
    }
}

// Cannot be mistaken for a set of directions, since the four bits give values from 0 to 15.
constexpr int QUITS = -1; // the attempt ends on the title instead

struct PauseCase {
    const char *name;
    SDL_Event request;
    // Entry i goes in at sleep i, counted from 0, and the number of entries is also the number of
    // sleeps expected. An empty entry stands for a drain that finds nothing.
    std::vector<std::vector<SDL_Event>> during; // queued at each sleep of the pause
    int result;                                 // the directions the tick pushes, or QUITS
};

// The tick that asked for the pause, run through it: QUITS when it quit the level, else the
// directions it pushed.
int tick_through_pause()
{
    run_tick_of_attempt();
    return game.screen == SCREEN_TITLE ? QUITS : game.held.directions;
}

TEST_F(InputTest, ThePauseWaitsForResumeOrQuit)
{
    const PauseCase cases[] = {
        {"space resumes", key_down(SDLK_SPACE), {{key_down(SDLK_SPACE)}}, INPUT_RIGHT},
        {"escape quits", key_down(SDLK_SPACE), {{key_down(SDLK_ESCAPE)}}, QUITS},
        {"action button resumes", button_down(JOY_ACTION), {{button_down(JOY_ACTION)}}, 0},
        {"quit button quits", button_down(JOY_ACTION), {{button_down(JOY_QUIT)}}, QUITS},
        {"a resume then a quit in one drain quits",
         key_down(SDLK_SPACE),
         {{key_down(SDLK_SPACE), key_down(SDLK_ESCAPE)}},
         QUITS},
        {"a quiet drain keeps waiting",
         key_down(SDLK_SPACE),
         {{},
          {key_up(SDLK_SPACE), button_up(JOY_ACTION), key_down(SDLK_RETURN)},
          {key_down(SDLK_SPACE)}},
         INPUT_RIGHT},
    };
    for (const PauseCase &c : cases) {
        SCOPED_TRACE(c.name);
        use_scripted_clock();
        scripted.step = 0;
        scripted.ms = 5000;
        begin_test_attempt();
        game.held = {};
        // The d-pad starts idle, so the result shows whether the held arrow survived.
        if (c.request.type == SDL_KEYDOWN) {
            ASSERT_TRUE(push_event(key_down(SDLK_RIGHT)));
        }
        ASSERT_TRUE(push_event(c.request));
        flush_full_screen();
        size_t sleeps_seen = 0;
        int banner_pixels = -1;
        scripted.on_sleep = [&] {
            if (banner_pixels < 0)
                banner_pixels =
                    differing_pixels(get_screen(), get_back_buffer(), banner_rect("PAUSED"));
            if (sleeps_seen < c.during.size()) {
                for (const SDL_Event &e : c.during[sleeps_seen])
                    push_event(e);
            }
            ++sleeps_seen;
        };
        EXPECT_EQ(tick_through_pause(), c.result);
        EXPECT_EQ(scripted.sleeps, std::vector<Uint32>(c.during.size(), 10));
        EXPECT_GT(banner_pixels, 0);
        SDL_Rect whole = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        EXPECT_EQ(differing_pixels(get_screen(), get_back_buffer(), whole), 0)
            << "banner left behind";
        EXPECT_EQ(pacer_remaining(), TICK_MS) << "the pacer was not restarted on leaving the pause";
    }
}

TEST_F(InputTest, WhilePausedDirectionsVolumeAndScreenshotsDoNothing)
{
    std::string folder = make_temp_dir();
    std::string home = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    game.volume = 50;
    ASSERT_TRUE(push_events({key_down(SDLK_UP), button_down(JOY_ACTION)}));
    // The button rewrites the arrow's bit from the idle d-pad, so play resumes with nothing held
    // unless the pause let something through.
    scripted.on_sleep = [] {
        push_events({key_down(SDLK_LEFT), key_down(SDLK_F2), button_down(JOY_VOLUME_UP),
                     button_down(JOY_DOWN), key_down(SDLK_RETURN), key_down(SDLK_SPACE)});
    };
    EXPECT_EQ(tick_through_pause(), 0);
    EXPECT_EQ(game.volume, 50);
    EXPECT_FALSE(game.held.dpad[2][1]);
    EXPECT_TRUE(screenshots_here().empty());
    EXPECT_EQ(chdir(home.c_str()), 0);
    remove_tree(folder);
}

struct HeldCase {
    const char *name;
    std::vector<SDL_Event> before; // during play, ending with what leaves play
    std::vector<SDL_Event> away;   // in the pause or on the message screen
    std::vector<SDL_Event> after;  // in play again
    // Read from a second tick, after the one that went through the pause.
    int held;                      // the directions the first tick back in play pushes
};

// Neither the pause nor a message screen touches the held state: a direction let go there
// still counts as held until it is pressed and let go again in play.
TEST_F(InputTest, DirectionsLetGoAwayFromPlayStayHeld)
{
    const HeldCase in_the_pause[] = {
        {"an arrow",
         {key_down(SDLK_LEFT), key_down(SDLK_SPACE)},
         {key_up(SDLK_LEFT)},
         {},
         INPUT_LEFT},
        {"a d-pad button",
         {button_down(JOY_LEFT), key_down(SDLK_SPACE)},
         {button_up(JOY_LEFT)},
         {},
         INPUT_LEFT},
        {"an arrow pressed and let go again in play",
         {key_down(SDLK_LEFT), key_down(SDLK_SPACE)},
         {key_up(SDLK_LEFT)},
         {key_down(SDLK_LEFT), key_up(SDLK_LEFT)},
         0},
    };
    for (const HeldCase &c : in_the_pause) {
        SCOPED_TRACE(c.name);
        begin_test_attempt();
        game.held = {};
        for (const SDL_Event &e : c.before)
            ASSERT_TRUE(push_event(e));
        bool queued = false;
        scripted.on_sleep = [&] {
            if (queued)
                return;
            queued = true;
            for (const SDL_Event &e : c.away)
                push_event(e);
            push_event(key_down(SDLK_SPACE));
        };
        tick_through_pause();
        for (const SDL_Event &e : c.after)
            ASSERT_TRUE(push_event(e));
        EXPECT_EQ(tick_through_pause(), c.held);
    }
    scripted.on_sleep = nullptr;
    // A d-pad button let go on a message screen is still held in the next attempt: a new
    // attempt forgets the held directions, but the next button event brings them back.
    begin_test_attempt();
    game.held = {};
    ASSERT_TRUE(push_events({button_down(JOY_LEFT)}));
    EXPECT_EQ(tick_through_pause(), INPUT_LEFT);
    ASSERT_TRUE(push_events({button_up(JOY_LEFT), button_down(JOY_DOWN), key_down(SDLK_SPACE)}));
    EXPECT_TRUE(run_message_screen({OUTCOME_LIFE_LOST, 0}));
    EXPECT_EQ(game.held.directions, 0);
    ASSERT_TRUE(push_events({button_down(9)}));
    EXPECT_EQ(tick_through_pause(), INPUT_LEFT)
        << "the release on the message screen must not count, nor the press";
}

TEST_F(InputTest, F2SavesAScreenshotDuringPlay)
{
    std::string folder = make_temp_dir();
    std::string home = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // Two presses in one drain must give two files, so the second may not overwrite the first; the
    // release between them takes none.
    ASSERT_TRUE(push_events({key_down(SDLK_F2), key_up(SDLK_F2), key_down(SDLK_F2)}));
    read_input(game);
    EXPECT_EQ(screenshots_here().size(), 2u);
    EXPECT_EQ(chdir(home.c_str()), 0);
    remove_tree(folder);
}

// The screenshots the events drained in a fresh folder took.
size_t screenshots_taken_by(const std::function<void()> &drain)
{
    std::string folder = make_temp_dir();
    std::string home = std::filesystem::current_path().string();
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value and
    // so need a void function.
    EXPECT_EQ(chdir(folder.c_str()), 0);
    drain();
    // Counted before going back, since screenshots_here looks in the current folder.
    size_t shots = screenshots_here().size();
    EXPECT_EQ(chdir(home.c_str()), 0);
    remove_tree(folder);
    return shots;
}

// The quit event ends the drain at once: the program then ends, through the entry point.
TEST_F(InputTest, TheQuitEventEndsPlayAfterTheEventsAheadOfIt)
{
    size_t shots = screenshots_taken_by([] {
        push_events({key_down(SDLK_LEFT), button_down(JOY_RIGHT), key_down(SDLK_F2), quit_event(),
                     key_down(SDLK_F2)});
        EXPECT_EQ(read_input(game).request, PLAY_EXIT);
    });
    EXPECT_EQ(shots, 1u) << "the screenshot ahead of the quit must be taken, the one behind not";
    EXPECT_EQ(pending_events(), 1) << "the rest stays queued for the next drain";
}

TEST_F(InputTest, SigtermBecomesAQuitBehindTheEventsAlreadyQueued)
{
    size_t shots = screenshots_taken_by([] {
        push_events({key_down(SDLK_F2)});
        raise(SIGTERM);
        EXPECT_EQ(read_input(game).request, PLAY_EXIT);
    });
    EXPECT_EQ(shots, 1u) << "the screenshot queued before the signal must be taken";
}

TEST_F(InputTest, TheQuitEventEndsThePause)
{
    push_events({key_down(SDLK_SPACE)});
    scripted.on_sleep = [] {
        // The quit event stands ahead of the resuming space, so the pause has to stop at it and
        // pass the exit on as the tick's result.
        push_events({key_down(SDLK_DOWN), quit_event(), key_down(SDLK_SPACE)});
    };
    EXPECT_EQ(run_tick_of_attempt(), STEP_EXIT);
}

TEST_F(InputTest, AFloodOfEventsNeitherLosesTheQuitNorStopsTheDrain)
{
    EventFlood flood(20240601);
    for (int batch = 0; batch < 40; ++batch) {
        for (int k = 0; k < 126; ++k)
            ASSERT_TRUE(push_event(flood.next()));
        ASSERT_EQ(read_input(game).request, PLAY_ON) << "batch " << batch;
        ASSERT_EQ(pending_events(), 0) << "the drain stopped early in batch " << batch;
    }
    for (int k = 0; k < 100; ++k)
        ASSERT_TRUE(push_event(flood.next()));
    ASSERT_TRUE(push_events({key_down(SDLK_ESCAPE)}));
    for (int k = 0; k < 25; ++k)
        ASSERT_TRUE(push_event(flood.next()));
    EXPECT_EQ(read_input(game).request, PLAY_QUIT_LEVEL);
    EXPECT_EQ(pending_events(), 0);
    // Everything released again: nothing of the flood sticks.
    ASSERT_TRUE(
        push_events({key_up(SDLK_UP), key_up(SDLK_DOWN), key_up(SDLK_LEFT), key_up(SDLK_RIGHT)}));
    for (int b = 0; b < 8; ++b)
        ASSERT_TRUE(push_event(button_up(b)));
    EXPECT_EQ(read_input(game).request, PLAY_ON);
    EXPECT_EQ(game.held.directions, 0);
}

TEST_F(InputTest, AQuitEventBehindAFullQueueStillEndsPlay)
{
    EventFlood flood(20240601);
    for (int batch = 0; batch < 20; ++batch) {
        for (int k = 0; k < 126; ++k)
            push_event(flood.next());
        read_input(game);
    }
    for (int k = 0; k < 126; ++k)
        push_event(flood.next());
    push_event(quit_event());
    EXPECT_EQ(read_input(game).request, PLAY_EXIT);
}

} // namespace
