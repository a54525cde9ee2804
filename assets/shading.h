// What every drawn picture and icon shares, so the menu icons match the game: the light and
// the grain of floor and bricks.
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

// Deterministic grain in -1..1 from a position: brick-to-brick variety without noise. It
// depends on the position alone, so a tiled floor or wall repeats without seams.
inline float grain(int x, int y, unsigned salt)
{
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}
