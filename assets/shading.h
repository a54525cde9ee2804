// The light every drawn picture and icon is shaded by, so the menu icons match the game.
#pragma once

#include <cmath>

struct Vec3 {
    float x, y, z;
};

inline Vec3 normalized(Vec3 v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

inline float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Light from the upper left, towards the viewer.
const Vec3 LIGHT = normalized({-1.0f, -1.3f, 1.6f});
