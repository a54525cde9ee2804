// The held-direction bits. Free of SDL so the simulation's tick can take them.
#pragma once

enum InputFlag {
    INPUT_LEFT = 1,
    INPUT_RIGHT = 2,
    INPUT_UP = 4,
    INPUT_DOWN = 8,
};

// A set of InputFlag bits, 0 to 15: the directions held this tick.
using HeldDirections = int;
