// Paints the game's icon for desktop menus: the golden ball about to throw its discus at a
// robot, in a brick-walled corner of the maze, after the game's own 24x24 pictures. The
// picture is made of shapes in unit coordinates and supersampled, so every size shows the
// same scene with smooth edges instead of a blown-up tile.
//
// Usage: gen_icons OUTPUT_DIR SIZE...   (writes OUTPUT_DIR/quillvex-SIZE.png for each size)

#include "png_writer.h"
#include "shading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Colour {
    float r, g, b;
};

Colour rgb(int r, int g, int b)
{
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}

Colour shade(Colour c, float light)
{
    return {c.r * light, c.g * light, c.b * light};
}

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The game's own colours, so the icon looks like what the player meets in the maze.
const Colour FLOOR = rgb(54, 58, 74);
const Colour GROUT = rgb(34, 36, 46);
const Colour BRICK = rgb(168, 74, 50);
const Colour MORTAR = rgb(118, 108, 100);
const Colour OUTLINE = rgb(16, 16, 24);
const Colour BALL = rgb(236, 178, 32);
const Colour BALL_HIGHLIGHT = rgb(255, 250, 226);
const Colour DISCUS_FACE = rgb(70, 200, 240);
const Colour DISCUS_RIM = rgb(24, 96, 150);
const Colour DISCUS_HUB = rgb(236, 248, 255);
const Colour ROBOT_METAL = rgb(120, 212, 72);
const Colour ROBOT_DARK = rgb(52, 110, 34);
const Colour VISOR = rgb(28, 30, 40);
const Colour EYE = rgb(255, 40, 30);
const Colour EYE_HOT = rgb(255, 210, 120);

// The walls frame the picture; the floor inside is a grid of tiles.
constexpr float WALL = 0.125f;
constexpr float FLOOR_TILE = 0.25f;
constexpr float BRICK_W = 0.125f;
constexpr float BRICK_H = 0.0625f;
constexpr float MORTAR_W = 0.012f;
constexpr float GROUT_W = 0.016f;
// Dark rims around the actors, as the game's pictures have.
constexpr float OUTLINE_W = 0.022f;

constexpr float BALL_X = 0.37f;
constexpr float BALL_Y = 0.63f;
constexpr float BALL_R = 0.22f;

constexpr float DISCUS_X = 0.72f;
constexpr float DISCUS_Y = 0.68f;
constexpr float DISCUS_MAJOR = 0.115f;
constexpr float DISCUS_MINOR = 0.055f;
constexpr float DISCUS_THICK = 0.028f;

// The robot stands on a 24-step grid like its tile, scaled into this square.
constexpr float ROBOT_X = 0.45f;
constexpr float ROBOT_Y = 0.10f;
constexpr float ROBOT_SIZE = 0.44f;
constexpr float ROBOT_STEP = ROBOT_SIZE / 24.0f;

float positive_mod(float v, float m)
{
    const float r = std::fmod(v, m);
    return r < 0.0f ? r + m : r;
}

bool in_wall(float u, float v)
{
    return u < WALL || v < WALL || u > 1.0f - WALL || v > 1.0f - WALL;
}

Colour wall_at(float u, float v)
{
    const int row = static_cast<int>(std::floor(v / BRICK_H));
    // Running bond: every other row shifts by half a brick.
    const float shifted = u + (row % 2 != 0 ? BRICK_W / 2.0f : 0.0f);
    const int column = static_cast<int>(std::floor(shifted / BRICK_W));
    const float in_x = positive_mod(shifted, BRICK_W);
    const float in_y = positive_mod(v, BRICK_H);
    if (in_x < MORTAR_W || in_y < MORTAR_W) {
        return MORTAR;
    }
    float light = 0.92f + 0.08f * grain(column, row, 3);
    if (in_x < 2.0f * MORTAR_W || in_y < 2.0f * MORTAR_W) {
        light += 0.22f;
    } else if (in_x > BRICK_W - MORTAR_W || in_y > BRICK_H - MORTAR_W) {
        light -= 0.25f;
    }
    return shade(BRICK, light);
}

Colour floor_at(float u, float v)
{
    const float in_x = positive_mod(u - WALL, FLOOR_TILE);
    const float in_y = positive_mod(v - WALL, FLOOR_TILE);
    if (in_x < GROUT_W || in_y < GROUT_W) {
        return GROUT;
    }
    float light = 1.0f;
    if (in_x < 2.0f * GROUT_W || in_y < 2.0f * GROUT_W) {
        light += 0.10f;
    } else if (in_x > FLOOR_TILE - GROUT_W || in_y > FLOOR_TILE - GROUT_W) {
        light -= 0.08f;
    }
    // The walls stand up from the floor: a soft shadow along their foot.
    const float to_wall =
        std::min(std::min(u - WALL, v - WALL), std::min(1.0f - WALL - u, 1.0f - WALL - v));
    light -= 0.35f * std::max(0.0f, 1.0f - to_wall / 0.05f);
    // The ball's shadow falls to the lower right, away from the light.
    const float sx = (u - BALL_X - 0.04f) / (BALL_R * 1.05f);
    const float sy = (v - BALL_Y - 0.06f) / (BALL_R * 0.9f);
    const float s2 = sx * sx + sy * sy;
    if (s2 < 1.0f) {
        light *= 0.55f + 0.45f * s2;
    }
    return shade(FLOOR, light);
}

// True when (u, v) lies on the ball or its rim; colour set accordingly.
bool ball_at(float u, float v, Colour &out)
{
    const float dx = (u - BALL_X) / BALL_R;
    const float dy = (v - BALL_Y) / BALL_R;
    const float d2 = dx * dx + dy * dy;
    const float rim = (BALL_R + OUTLINE_W) / BALL_R;
    if (d2 > rim * rim) {
        return false;
    }
    if (d2 > 1.0f) {
        out = OUTLINE;
        return true;
    }
    const Vec3 half_way = normalized({LIGHT.x, LIGHT.y, LIGHT.z + 1.0f});
    const Vec3 n = {dx, dy, std::sqrt(1.0f - d2)};
    const float diffuse = std::max(0.0f, dot(n, LIGHT));
    // A faint bounce light from the floor keeps the shadow side round.
    const float bounce = 0.18f * std::max(0.0f, n.y);
    const float specular = std::pow(std::max(0.0f, dot(n, half_way)), 40.0f);
    const Colour lit = shade(BALL, 0.22f + 0.95f * diffuse + bounce);
    out = mix(lit, BALL_HIGHLIGHT, std::min(1.0f, specular * 1.4f));
    return true;
}

// The flat disc seen at a slant, as the game draws it flying sideways: a face over a rim.
bool discus_at(float u, float v, Colour &out)
{
    const float px = (u - DISCUS_X) / DISCUS_MAJOR;
    const float py = (v - DISCUS_Y) / DISCUS_MINOR;
    const float lower = (v - DISCUS_Y - DISCUS_THICK) / DISCUS_MINOR;
    const float top = px * px + py * py;
    const float bottom = px * px + lower * lower;
    if (top <= 1.0f) {
        const float r = std::sqrt(top);
        const float angle = std::atan2(py, px);
        float light = 1.0f - 0.30f * py - 0.12f * px;
        if (r > 0.66f) {
            light += 0.22f * std::cos(2.0f * angle + 0.6f);
        } else if (r > 0.50f) {
            light *= 0.55f;
        }
        out = r < 0.32f ? mix(DISCUS_HUB, DISCUS_FACE, r / 0.32f) : shade(DISCUS_FACE, light);
        return true;
    }
    if (bottom <= 1.0f) {
        out = shade(DISCUS_RIM, 1.0f - 0.3f * std::fabs(px));
        return true;
    }
    // The rim line, measured roughly in the disc's own scale.
    const float grow_x = (DISCUS_MAJOR + OUTLINE_W) / DISCUS_MAJOR;
    const float grow_y = (DISCUS_MINOR + OUTLINE_W) / DISCUS_MINOR;
    const float ox = px / grow_x;
    const float oy = py / grow_y;
    const float olow = lower / grow_y;
    if (ox * ox + oy * oy <= 1.0f || ox * ox + olow * olow <= 1.0f) {
        out = OUTLINE;
        return true;
    }
    return false;
}

// The robot's parts on its 24-step grid, corners inclusive, painted in this order.
struct Part {
    int x0, y0, x1, y1;
    const Colour *colour;
};

const Part ROBOT_PARTS[] = {
    {11, 2, 12, 4, &ROBOT_DARK},   // antenna stalk
    {11, 1, 12, 1, &EYE},          // antenna bulb
    {6, 5, 17, 11, &ROBOT_METAL},  // head
    {7, 7, 16, 9, &VISOR},         // visor band
    {8, 7, 10, 9, &EYE},           // left eye
    {13, 7, 15, 9, &EYE},          // right eye
    {9, 8, 9, 8, &EYE_HOT},        // left eye's hot centre
    {14, 8, 14, 8, &EYE_HOT},      // right eye's hot centre
    {10, 12, 13, 12, &ROBOT_DARK}, // neck
    {4, 13, 19, 19, &ROBOT_METAL}, // body
    {2, 13, 3, 18, &ROBOT_DARK},   // left arm
    {20, 13, 21, 18, &ROBOT_DARK}, // right arm
    {8, 14, 15, 17, &ROBOT_DARK},  // chest plate
    {9, 15, 9, 16, &VISOR},        // vents
    {11, 15, 11, 16, &VISOR},      {13, 15, 13, 16, &VISOR},
    {7, 20, 10, 21, &ROBOT_DARK},  // left leg
    {13, 20, 16, 21, &ROBOT_DARK}, // right leg
};

// Distance in grid steps from (gx, gy) to a part; 0 inside it.
float distance_to(const Part &p, float gx, float gy)
{
    const float dx =
        std::max(std::max(static_cast<float>(p.x0) - gx, 0.0f), gx - static_cast<float>(p.x1 + 1));
    const float dy =
        std::max(std::max(static_cast<float>(p.y0) - gy, 0.0f), gy - static_cast<float>(p.y1 + 1));
    return std::sqrt(dx * dx + dy * dy);
}

bool robot_at(float u, float v, Colour &out)
{
    const float gx = (u - ROBOT_X) / ROBOT_STEP;
    const float gy = (v - ROBOT_Y) / ROBOT_STEP;
    const Part *top = nullptr;
    float nearest = 1e9f;
    for (const Part &part : ROBOT_PARTS) {
        const float d = distance_to(part, gx, gy);
        nearest = std::min(nearest, d);
        if (d == 0.0f) {
            top = &part;
        }
    }
    if (!top) {
        if (nearest * ROBOT_STEP <= OUTLINE_W) {
            out = OUTLINE;
            return true;
        }
        return false;
    }
    out = *top->colour;
    if (top->colour == &ROBOT_METAL) {
        // Top-left light on the metal: a bright upper-left edge, a dim lower-right one.
        float light = 1.08f - 0.03f * positive_mod(gy, 12.0f);
        const float from_left = gx - static_cast<float>(top->x0);
        const float from_top = gy - static_cast<float>(top->y0);
        const float to_right = static_cast<float>(top->x1 + 1) - gx;
        const float to_bottom = static_cast<float>(top->y1 + 1) - gy;
        if (from_left < 1.0f || from_top < 1.0f) {
            light += 0.25f;
        } else if (to_right < 1.0f || to_bottom < 1.0f) {
            light -= 0.25f;
        }
        out = shade(ROBOT_METAL, light);
    }
    return true;
}

// The scene at one point; later layers cover earlier ones.
Colour scene_at(float u, float v)
{
    Colour c;
    if (ball_at(u, v, c) || discus_at(u, v, c) || robot_at(u, v, c)) {
        return c;
    }
    return in_wall(u, v) ? wall_at(u, v) : floor_at(u, v);
}

uint8_t channel(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// Each pixel is the mean of a grid of samples across it: edges come out smooth at any size.
std::vector<Rgb> paint_icon(int size)
{
    constexpr int SAMPLES = 4;
    std::vector<Rgb> pixels(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Colour sum = {0.0f, 0.0f, 0.0f};
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const float u = (static_cast<float>(x) + (sx + 0.5f) / SAMPLES) / size;
                    const float v = (static_cast<float>(y) + (sy + 0.5f) / SAMPLES) / size;
                    const Colour c = scene_at(u, v);
                    sum = {sum.r + std::clamp(c.r, 0.0f, 255.0f),
                           sum.g + std::clamp(c.g, 0.0f, 255.0f),
                           sum.b + std::clamp(c.b, 0.0f, 255.0f)};
                }
            }
            const float n = SAMPLES * SAMPLES;
            pixels[static_cast<size_t>(x + size * y)] = {channel(sum.r / n), channel(sum.g / n),
                                                         channel(sum.b / n)};
        }
    }
    return pixels;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    for (int k = 2; k < argc; ++k) {
        const int size = std::atoi(argv[k]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "gen_icons: size %s is not between 16 and 1024\n", argv[k]);
            return 2;
        }
        const std::string path =
            std::string(argv[1]) + "/quillvex-" + std::to_string(size) + ".png";
        if (!write_rgb_png(path, size, size, paint_icon(size))) {
            std::fprintf(stderr, "gen_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
