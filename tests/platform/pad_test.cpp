// Pads on SDL 2, played through SDL's virtual joystick on the dummy drivers: what each place on
// a pad does, pads coming and going, the stick's dead zone, mappings a player brings, and the
// recorded input of the golden replays steering the simulation through a pad as through keys.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "SDL.h"
#include "base/input_flags.h"
#include "fixture.h"
#include "platform/events.h"
#include "platform/input.h"
#include "port/backend.h"
#include "sim/sim.h"
#include "support/virtual_pad.h"
#include "system/system.h"
#include "gtest/gtest.h"

namespace {

// A virtual pad attached; its instance id.
SDL_JoystickID attach_pad(Uint16 product)
{
    int device = attach_virtual_pad(product);
    EXPECT_GE(device, 0) << SDL_GetError();
    return SDL_JoystickGetDeviceInstanceID(device);
}

// Drains the queue as play does: every event through the game's poll, its controls noted and
// the held directions followed.
struct Drain {
    std::vector<Control> controls;
    HeldDirections held = 0;
};

Drain drain(HeldInput &held)
{
    SDL_JoystickUpdate();
    Drain d;
    d.held = held.directions;
    SDL_Event event;
    while (poll_event(&event)) {
        Control c = pressed_control(event);
        if (c != CONTROL_NONE)
            d.controls.push_back(c);
        d.held = follow_held_directions(held, event);
    }
    return d;
}

class Pads : public testing::Test {
  protected:
    void SetUp() override
    {
        id_ = attach_pad(1);
        held_ = {};
        drain(held_); // the pad's coming, which the port answers by opening it
        pad_ = SDL_JoystickFromInstanceID(id_);
        ASSERT_NE(pad_, nullptr) << "the port did not open the pad as it came";
    }
    void TearDown() override
    {
        SDL_JoystickDetachVirtual(device_of(id_));
        drain(held_);
    }
    static int device_of(SDL_JoystickID id)
    {
        for (int k = 0; k < SDL_NumJoysticks(); ++k)
            if (SDL_JoystickGetDeviceInstanceID(k) == id)
                return k;
        return -1;
    }
    void press(SDL_GameControllerButton b, bool down)
    {
        SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
    }
    void tilt(SDL_GameControllerAxis a, Sint16 value)
    {
        SDL_JoystickSetVirtualAxis(pad_, a, value);
    }
    SDL_JoystickID id_ = -1;
    SDL_Joystick *pad_ = nullptr;
    HeldInput held_{};
};

TEST_F(Pads, EachPlaceDoesWhatTheHandheldsButtonDoes)
{
    const struct {
        SDL_GameControllerButton button;
        Control control;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, CONTROL_ACTION},
        {SDL_CONTROLLER_BUTTON_START, CONTROL_QUIT},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, CONTROL_VOLUME_UP},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, CONTROL_VOLUME_DOWN},
        {SDL_CONTROLLER_BUTTON_B, CONTROL_NONE},
        {SDL_CONTROLLER_BUTTON_BACK, CONTROL_NONE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
        press(c.button, true);
        Drain down = drain(held_);
        press(c.button, false);
        Drain up = drain(held_);
        std::vector<Control> expected;
        if (c.control != CONTROL_NONE)
            expected.push_back(c.control);
        // Once, on the press, and never as a raw joystick button of the handheld's table.
        EXPECT_EQ(down.controls, expected);
        EXPECT_TRUE(up.controls.empty());
        EXPECT_EQ(down.held, 0);
    }
}

TEST_F(Pads, TheDpadAndTheStickSteerTheStickPastItsDeadZone)
{
    const struct {
        const char *name;
        std::vector<SDL_GameControllerButton> buttons;
        Sint16 x, y;
        HeldDirections held;
    } cases[] = {
        {"nothing", {}, 0, 0, 0},
        {"d-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, INPUT_UP},
        {"d-pad up and left, as two arrows",
         {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
         0,
         0,
         INPUT_UP | INPUT_LEFT},
        {"d-pad up and down, as two arrows",
         {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
         0,
         0,
         INPUT_UP | INPUT_DOWN},
        {"stick right", {}, 30000, 0, INPUT_RIGHT},
        {"stick down", {}, 0, 30000, INPUT_DOWN},
        {"stick within its dead zone", {}, STICK_DEAD_ZONE, -STICK_DEAD_ZONE, 0},
        {"stick just past it", {}, 0, -STICK_DEAD_ZONE - 1, INPUT_UP},
        {"stick on a diagonal counts both ways", {}, -30000, -30000, INPUT_UP | INPUT_LEFT},
        {"a diagonal with one of its sides held counts for that side",
         {SDL_CONTROLLER_BUTTON_DPAD_LEFT},
         -30000,
         -30000,
         INPUT_LEFT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (SDL_GameControllerButton b : c.buttons)
            press(b, true);
        tilt(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        tilt(SDL_CONTROLLER_AXIS_LEFTY, c.y);
        EXPECT_EQ(drain(held_).held, c.held);
        for (SDL_GameControllerButton b : c.buttons)
            press(b, false);
        tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
        tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
        EXPECT_EQ(drain(held_).held, 0) << "let go when the stick comes back";
    }
}

TEST_F(Pads, AStickWaveringInItsDeadZoneLeavesTheArrowKeysAlone)
{
    SDL_Event up = {};
    up.type = SDL_KEYDOWN;
    up.key.keysym.sym = SDLK_UP;
    follow_held_directions(held_, up);
    for (Sint16 v : {100, -2000, 4000, 0}) {
        tilt(SDL_CONTROLLER_AXIS_LEFTX, v);
        EXPECT_EQ(drain(held_).held, INPUT_UP) << v;
    }
}

// A browser makes a pad known at its first press: what is held as the pad is opened counts.
TEST_F(Pads, WhatIsHeldAsThePadComesCounts)
{
    SDL_JoystickID late = attach_pad(5);
    SDL_Joystick *j = nullptr;
    for (int k = 0; k < SDL_NumJoysticks(); ++k)
        if (SDL_JoystickGetDeviceInstanceID(k) == late)
            j = SDL_JoystickOpen(k);
    ASSERT_NE(j, nullptr);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    // The drain that hears of the pad opens it and takes the events queued for what it holds.
    Drain d = drain(held_);
    EXPECT_EQ(d.controls, (std::vector<Control>{CONTROL_ACTION, CONTROL_DPAD}));
    EXPECT_EQ(d.held, INPUT_LEFT);
    SDL_JoystickDetachVirtual(device_of(late));
    SDL_JoystickClose(j);
    EXPECT_EQ(drain(held_).held, 0);
}

TEST_F(Pads, APadPulledOutLetsGoAndAnotherPlaysOn)
{
    SDL_JoystickID second = attach_pad(2);
    drain(held_);
    SDL_Joystick *other = SDL_JoystickFromInstanceID(second);
    ASSERT_NE(other, nullptr) << "a second pad is opened too";
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    SDL_JoystickSetVirtualButton(other, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    EXPECT_EQ(drain(held_).held, INPUT_RIGHT | INPUT_DOWN);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device_of(second)), 0);
    EXPECT_EQ(drain(held_).held, INPUT_RIGHT) << "the pulled pad's direction is let go";
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(drain(held_).held, 0);
}

// The golden replays' recorded input, a line of flags a tick, through the pad's d-pad: the
// simulation steered by the pad steps as the one steered by the flags, tick by tick.
TEST_F(Pads, TheRecordedReplaysPlayTheSameThroughAPad)
{
    const char *const inputs[] = {"idle-400.flags", "steer-a-400.flags", "steer-b-300.flags",
                                  "taps-300.flags"};
    const SDL_GameControllerButton dpad[4] = {
        SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
        SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN};
    const int bits[4] = {INPUT_LEFT, INPUT_RIGHT, INPUT_UP, INPUT_DOWN};
    for (const char *name : inputs) {
        std::ifstream in(std::string(QUILLVEX_GOLDEN_INPUTS) + "/" + name);
        ASSERT_TRUE(in) << name;
        SCOPED_TRACE(name);
        static World by_pad, by_flags;
        load_level(by_pad, 1);
        load_level(by_flags, 1);
        int flags, tick = 0;
        while (in >> flags) {
            for (int k = 0; k < 4; ++k)
                press(dpad[k], (flags & bits[k]) != 0);
            HeldDirections held = drain(held_).held;
            ASSERT_EQ(held, flags) << "tick " << tick;
            run_tick(by_pad, held);
            run_tick(by_flags, flags);
            ASSERT_TRUE(same_world(by_pad, by_flags)) << "tick " << tick;
            ++tick;
        }
        EXPECT_GT(tick, 0);
    }
}

// A joystick SDL has no mapping for, like a handheld's built-in buttons: SDL_GAMECONTROLLERCONFIG
// or the player's gamecontrollerdb.txt says which of its buttons is which. The two handhelds'
// GUIDs differ by product, or on SDL 2.0.14 by type: neither type is one SDL maps by itself.
const Uint16 HANDHELD_BY_ENVIRONMENT = 3, HANDHELD_BY_FILE = 4;

int attach_handheld(Uint16 product)
{
    SDL_JoystickType type =
        product == HANDHELD_BY_FILE ? SDL_JOYSTICK_TYPE_ARCADE_PAD : SDL_JOYSTICK_TYPE_UNKNOWN;
    return attach_virtual_joystick(type, 0, 20, product, "Quillvex test handheld");
}

std::string guid_of(int device)
{
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), text, sizeof text);
    return text;
}

// The handhelds' GUIDs, learnt before SDL starts for the mappings.
std::string handheld_guid[2];

// What start-up said on standard error: start_sdl reads the mappings once.
std::string start_up_errors;

// A handheld's buttons under the mappings main gave: raw button 3 is its south button
// (through the handheld's own table it would be the d-pad's down-left), raw 7 its Start.
TEST(Mappings, ThePlayersMappingsNameAPadsButtons)
{
    HeldInput held{};
    drain(held);
    for (Uint16 product : {HANDHELD_BY_ENVIRONMENT, HANDHELD_BY_FILE}) {
        SCOPED_TRACE(product == HANDHELD_BY_FILE ? "gamecontrollerdb.txt"
                                                 : "SDL_GAMECONTROLLERCONFIG");
        SDL_Joystick *pad = nullptr;
        const std::string &guid = handheld_guid[product == HANDHELD_BY_FILE];
        std::string seen;
        for (int k = 0; k < SDL_NumJoysticks(); ++k) {
            SDL_Joystick *j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(k));
            seen += " " + guid_of(k) + (j ? " (open)" : "");
            if (guid_of(k) == guid && j)
                pad = j;
        }
        ASSERT_NE(pad, nullptr) << guid << " not opened as a pad; the joysticks:" << seen;
        SDL_JoystickSetVirtualButton(pad, 3, 1);
        Drain d = drain(held);
        EXPECT_EQ(d.controls, std::vector<Control>{CONTROL_ACTION});
        EXPECT_EQ(d.held, 0);
        SDL_JoystickSetVirtualButton(pad, 3, 0);
        SDL_JoystickSetVirtualButton(pad, 7, 1);
        EXPECT_EQ(drain(held).controls, std::vector<Control>{CONTROL_QUIT});
        SDL_JoystickSetVirtualButton(pad, 7, 0);
        drain(held);
    }
}

TEST(Mappings, ADamagedLineIsNamedOnceAndTheRestServe)
{
    EXPECT_EQ(start_up_errors.find("gamecontrollerdb.txt:2: not a mapping the game can use"), 0u)
        << start_up_errors;
    EXPECT_EQ(start_up_errors.find('\n'), start_up_errors.size() - 1) << start_up_errors;
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The game reads SDL_VIDEODRIVER through the C library, which on Windows keeps its own copy
    // of the environment: SDL_setenv would not reach it, and the game would try the real
    // drivers, which under wine find a display or not by what else wine runs at the moment.
    set_environment("SDL_VIDEODRIVER", "dummy");
    set_environment("SDL_AUDIODRIVER", "dummy");
    // The player's mappings: one in the environment, a file beside the game with a comment, a
    // damaged line, another damaged line and a good one. SDL reads them as it starts, so the
    // handhelds are attached once to learn their names, then again once it has started.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return 1;
    const std::string &by_environment = handheld_guid[0] =
        guid_of(attach_handheld(HANDHELD_BY_ENVIRONMENT));
    const std::string &by_file = handheld_guid[1] = guid_of(attach_handheld(HANDHELD_BY_FILE));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    const std::string buttons = ",a:b3,start:b7,dpup:b0,dpdown:b4,dpleft:b2,dpright:b6,";
    set_environment("SDL_GAMECONTROLLERCONFIG", (by_environment + ",Handheld" + buttons).c_str());
    // A folder of the process's own, as the game's beside its files; gone at the end.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quillvex-pads-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::ofstream("gamecontrollerdb.txt")
        << "# Pads the game was not shipped knowing\n"
        << "not a mapping\n"
        << "0300000000000000ffff000000000000,Broken,a:\n"
        << by_file << ",Handheld" << buttons << "platform:" << SDL_GetPlatform() << ",\n";
    testing::internal::CaptureStderr();
    bool started = start_sdl();
    start_up_errors = testing::internal::GetCapturedStderr();
    if (!started) {
        fprintf(stderr, "SDL did not start: %s\n", SDL_GetError());
        return 1;
    }
    // One at a time, each heard of before the next comes: SDL 2.0.14's virtual joysticks take
    // the first device index as they come, and a pad's coming names it by index.
    HeldInput held{};
    attach_handheld(HANDHELD_BY_ENVIRONMENT);
    drain(held);
    attach_handheld(HANDHELD_BY_FILE);
    drain(held);
    int status = RUN_ALL_TESTS();
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
    return status;
}
