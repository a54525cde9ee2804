// Paints the game's six 24x24 pictures. The keyed ones (robot, ball, both discus pictures)
// are drawn on COLOR_KEY, which the game turns transparent; that exact colour must appear
// nowhere else, so every painted pixel goes through paint(), which steers clear of it.
//
// Usage: gen_images OUTPUT_DIR

#include "base/asset_files.h"
#include "png_writer.h"
#include "shading.h"
#include "sim/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr Rgb COLOR_KEY = {252, 252, 252};
constexpr Rgb OUTLINE = {16, 16, 24};

struct Canvas {
    std::vector<Rgb> pixels = std::vector<Rgb>(CELL_SIZE * CELL_SIZE, COLOR_KEY);
    std::vector<bool> opaque = std::vector<bool>(CELL_SIZE * CELL_SIZE, false);
};

int index_of(int x, int y)
{
    return x + CELL_SIZE * y;
}

uint8_t channel(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

Rgb shade(Rgb base, float light)
{
    return {channel(base.r * light), channel(base.g * light), channel(base.b * light)};
}

Rgb mix(Rgb a, Rgb b, float t)
{
    return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
            channel(a.b + (b.b - a.b) * t)};
}

void paint(Canvas &c, int x, int y, Rgb colour)
{
    if (x < 0 || y < 0 || x >= CELL_SIZE || y >= CELL_SIZE) {
        return;
    }
    if (colour == COLOR_KEY) {
        colour.b = static_cast<uint8_t>(COLOR_KEY.b - 4);
    }
    c.pixels[static_cast<size_t>(index_of(x, y))] = colour;
    c.opaque[static_cast<size_t>(index_of(x, y))] = true;
}

bool is_opaque(const Canvas &c, int x, int y)
{
    return x >= 0 && y >= 0 && x < CELL_SIZE && y < CELL_SIZE &&
           c.opaque[static_cast<size_t>(index_of(x, y))];
}

void fill_rect(Canvas &c, int x0, int y0, int x1, int y1, Rgb colour)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            paint(c, x, y, colour);
        }
    }
}

// Rings the silhouette with a dark line so each actor reads on the dark floor and the
// bright bricks alike (colour keying gives hard edges, so there is no anti-aliasing to help).
void add_outline(Canvas &c)
{
    const Canvas before = c;
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            if (is_opaque(before, x, y)) {
                continue;
            }
            const bool touches = is_opaque(before, x - 1, y) || is_opaque(before, x + 1, y) ||
                                 is_opaque(before, x, y - 1) || is_opaque(before, x, y + 1);
            if (touches) {
                paint(c, x, y, OUTLINE);
            }
        }
    }
}

Canvas make_floor()
{
    const Rgb base = {54, 58, 74};
    const Rgb grout = {34, 36, 46};
    Canvas c;
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            // Grout on the top and left edge only: side by side the tiles form one even grid.
            if (x == 0 || y == 0) {
                paint(c, x, y, grout);
                continue;
            }
            float light = 1.0f + 0.05f * grain(x, y, 1);
            if (x == 1 || y == 1) {
                light += 0.10f;
            } else if (x == CELL_SIZE - 1 || y == CELL_SIZE - 1) {
                light -= 0.08f;
            }
            paint(c, x, y, shade(base, light));
        }
    }
    return c;
}

constexpr int BRICK_W = 12;
constexpr int BRICK_H = 6;

Canvas make_wall()
{
    const Rgb brick = {168, 74, 50};
    const Rgb mortar = {118, 108, 100};
    Canvas c;
    for (int y = 0; y < CELL_SIZE; ++y) {
        const int row = y / BRICK_H;
        const int in_y = y % BRICK_H;
        // Running bond: odd rows shift by half a brick, and the tile holds whole periods.
        const int shift = (row % 2) * (BRICK_W / 2);
        for (int x = 0; x < CELL_SIZE; ++x) {
            const int bx = (x + CELL_SIZE - shift) % CELL_SIZE;
            const int in_x = bx % BRICK_W;
            if (in_y == 0 || in_x == 0) {
                paint(c, x, y, shade(mortar, 1.0f + 0.06f * grain(x, y, 2)));
                continue;
            }
            const int brick_id = row * 2 + bx / BRICK_W;
            float light = 0.92f + 0.08f * grain(brick_id, 0, 3) + 0.05f * grain(x, y, 4);
            if (in_y == 1 || in_x == 1) {
                light += 0.22f;
            } else if (in_y == BRICK_H - 1 || in_x == BRICK_W - 1) {
                light -= 0.25f;
            }
            paint(c, x, y, shade(brick, light));
        }
    }
    return c;
}

Canvas make_ball()
{
    const Rgb body = {236, 178, 32};
    const Rgb highlight = {255, 250, 226};
    const float radius = 10.0f;
    const float centre = CELL_SIZE / 2.0f;
    const Vec3 half_way = normalized({LIGHT.x, LIGHT.y, LIGHT.z + 1.0f});
    Canvas c;
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            const float dx = (x + 0.5f - centre) / radius;
            const float dy = (y + 0.5f - centre) / radius;
            const float d2 = dx * dx + dy * dy;
            if (d2 > 1.0f) {
                continue;
            }
            const Vec3 n = {dx, dy, std::sqrt(1.0f - d2)};
            const float diffuse = std::max(0.0f, dot(n, LIGHT));
            // A faint bounce light from the floor keeps the shadow side round, not flat.
            const float bounce = 0.18f * std::max(0.0f, n.y);
            const float specular = std::pow(std::max(0.0f, dot(n, half_way)), 40.0f);
            const Rgb lit = shade(body, 0.22f + 0.95f * diffuse + bounce);
            paint(c, x, y, mix(lit, highlight, std::min(1.0f, specular * 1.4f)));
        }
    }
    add_outline(c);
    return c;
}

constexpr float HUB = 0.32f;
constexpr float GROOVE_INNER = 0.50f;
constexpr float GROOVE_OUTER = 0.66f;

// A flat disc seen at a slant: an elliptical top face over a darker rim, the rim shown on the
// side away from the viewer's eye, with spokes of light that suggest spinning.
Canvas make_discus(bool vertical)
{
    const Rgb face = {70, 200, 240};
    const Rgb rim = {24, 96, 150};
    const Rgb hub = {236, 248, 255};
    const float major = 10.5f;
    const float minor = 5.0f;
    const float thickness = 2.5f;
    const float centre = CELL_SIZE / 2.0f;
    Canvas c;
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            // Work in the horizontal disc's frame; the vertical disc is the same one turned.
            const float px = (vertical ? y : x) + 0.5f - centre;
            const float py = (vertical ? x : y) + 0.5f - centre + thickness / 2.0f;
            const float top = (px / major) * (px / major) + (py / minor) * (py / minor);
            const float lower_py = py - thickness;
            const float bottom =
                (px / major) * (px / major) + (lower_py / minor) * (lower_py / minor);
            if (top <= 1.0f) {
                const float angle = std::atan2(py / minor, px / major);
                const float r = std::sqrt(top);
                // Blurred sectors on the outer band read as spin; a groove rings the hub.
                const float sectors = std::cos(2.0f * angle + 0.6f);
                float light = 1.0f - 0.30f * (py / minor) - 0.12f * (px / major);
                if (r > GROOVE_OUTER) {
                    light += 0.22f * sectors;
                } else if (r > GROOVE_INNER) {
                    light *= 0.55f;
                }
                Rgb colour = shade(face, light);
                if (r < HUB) {
                    colour = mix(hub, face, r / HUB);
                }
                paint(c, x, y, colour);
            } else if (bottom <= 1.0f) {
                paint(c, x, y, shade(rim, 1.0f - 0.3f * std::fabs(px) / major));
            }
        }
    }
    add_outline(c);
    return c;
}

const Rgb ROBOT_METAL = {120, 212, 72};
const Rgb ROBOT_DARK = {52, 110, 34};
const Rgb VISOR = {28, 30, 40};
const Rgb EYE = {255, 40, 30};
const Rgb EYE_HOT = {255, 210, 120};

// The robot's body parts, painted in this order; later parts cover earlier ones.
struct Part {
    int x0, y0, x1, y1;
    Rgb colour;
};

const Part ROBOT_PARTS[] = {
    {11, 2, 12, 4, ROBOT_DARK},   // antenna stalk
    {6, 5, 17, 11, ROBOT_METAL},  // head
    {7, 7, 16, 9, VISOR},         // visor band
    {8, 7, 10, 9, EYE},           // left eye
    {13, 7, 15, 9, EYE},          // right eye
    {10, 12, 13, 12, ROBOT_DARK}, // neck
    {4, 13, 19, 19, ROBOT_METAL}, // body
    {2, 13, 3, 18, ROBOT_DARK},   // left arm
    {20, 13, 21, 18, ROBOT_DARK}, // right arm
    {8, 14, 15, 17, ROBOT_DARK},  // chest plate
    {7, 20, 10, 21, ROBOT_DARK},  // left leg
    {13, 20, 16, 21, ROBOT_DARK}, // right leg
};

// Top-left light on the robot's metal: a bright upper-left edge, a dim lower-right one.
void shade_robot_metal(Canvas &c)
{
    const Canvas before = c;
    for (int y = 0; y < CELL_SIZE; ++y) {
        for (int x = 0; x < CELL_SIZE; ++x) {
            const Rgb p = before.pixels[static_cast<size_t>(index_of(x, y))];
            if (!is_opaque(before, x, y) || !(p == ROBOT_METAL)) {
                continue;
            }
            float light = 1.08f - 0.03f * static_cast<float>(y % 12);
            const Rgb left = before.pixels[static_cast<size_t>(index_of(std::max(0, x - 1), y))];
            const Rgb up = before.pixels[static_cast<size_t>(index_of(x, std::max(0, y - 1)))];
            const Rgb right =
                before.pixels[static_cast<size_t>(index_of(std::min(CELL_SIZE - 1, x + 1), y))];
            const Rgb down =
                before.pixels[static_cast<size_t>(index_of(x, std::min(CELL_SIZE - 1, y + 1)))];
            if (!(left == ROBOT_METAL) || !(up == ROBOT_METAL)) {
                light += 0.25f;
            } else if (!(right == ROBOT_METAL) || !(down == ROBOT_METAL)) {
                light -= 0.25f;
            }
            paint(c, x, y, shade(ROBOT_METAL, light));
        }
    }
}

Canvas make_robot()
{
    Canvas c;
    for (const Part &part : ROBOT_PARTS) {
        fill_rect(c, part.x0, part.y0, part.x1, part.y1, part.colour);
    }
    shade_robot_metal(c);
    // Antenna bulb and hot eye centres.
    fill_rect(c, 11, 1, 12, 1, EYE);
    paint(c, 9, 8, EYE_HOT);
    paint(c, 14, 8, EYE_HOT);
    // Vents on the chest plate.
    for (int y = 15; y <= 16; ++y) {
        for (int x = 9; x <= 14; x += 2) {
            paint(c, x, y, VISOR);
        }
    }
    add_outline(c);
    return c;
}

Canvas make_discus_h()
{
    return make_discus(false);
}
Canvas make_discus_v()
{
    return make_discus(true);
}

// In the order of the game's picture list.
Canvas (*const PAINTERS[PICTURE_FILE_COUNT])() = {
    make_floor, make_wall, make_robot, make_ball, make_discus_h, make_discus_v,
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    for (int k = 0; k < PICTURE_FILE_COUNT; ++k) {
        const std::string path = std::string(argv[1]) + "/" + asset_name(PICTURE_FILES[k]);
        if (!write_rgb_png(path, CELL_SIZE, CELL_SIZE, PAINTERS[k]().pixels)) {
            std::fprintf(stderr, "gen_images: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
