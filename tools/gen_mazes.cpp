// Checks the built-in mazes and writes them out as the string literal that levels.cpp
// compiles in: the ten maps of 361 characters back to back, in the order of the file.
// A map the game could not play stops the build; every fault is printed as
//   FILE:LINE: map M, row R, column C: what is wrong
// and nothing is written, so no stale table survives a bad edit.
//
// Usage: gen_mazes MAZES_TXT OUTPUT

#include "sim/sim.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Map {
    int heading_line; // row r is on the line after heading_line + r
    std::string heading;
    char cells[CELL_COUNT]; // i + GRID_SIZE * j, as the game indexes them
};

const char *mazes_path;
int fault_count;

__attribute__((format(printf, 2, 3))) void fault(int line, const char *format, ...)
{
    fprintf(stderr, "%s:%d: ", mazes_path, line);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
    ++fault_count;
}

// The character as a message shows it: quoted when printable, by its code otherwise.
std::string shown(char c)
{
    char text[16];
    unsigned char u = static_cast<unsigned char>(c);
    if (isprint(u))
        snprintf(text, sizeof text, "'%c'", c);
    else
        snprintf(text, sizeof text, "byte 0x%02x", u);
    return text;
}

std::string expected_heading(int m)
{
    char text[64];
    snprintf(text, sizeof text, "Map %d: levels %d, %d, %d, ...", m, m + 1, m + 1 + LEVEL_COUNT,
             m + 1 + 2 * LEVEL_COUNT);
    return text;
}

bool read_lines(const char *path, std::vector<std::string> &lines)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    std::string line;
    for (int c; (c = fgetc(file)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    fclose(file);
    return true;
}

// Finds the headings and rows. A layout fault ends the reading, since nothing after it can
// be placed in a map; returns whether all ten maps were read.
bool read_maps(const std::vector<std::string> &lines, Map maps[LEVEL_COUNT])
{
    size_t k = 0;
    // Whatever comes before the first heading is the file's own description.
    while (k < lines.size() && lines[k].compare(0, 4, "Map ") != 0)
        ++k;
    for (int m = 0; m < LEVEL_COUNT; ++m) {
        while (k < lines.size() && lines[k].empty())
            ++k;
        int line = static_cast<int>(k) + 1;
        if (k == lines.size()) {
            fault(line - 1, "%d maps, the game has %d", m, LEVEL_COUNT);
            return false;
        }
        std::string heading = expected_heading(m);
        if (lines[k] != heading) {
            fault(line, "map %d should start with the heading \"%s\"", m, heading.c_str());
            return false;
        }
        maps[m].heading_line = line;
        maps[m].heading = heading;
        int rows = 0;
        for (++k; k < lines.size() && !lines[k].empty(); ++k, ++rows) {
            line = static_cast<int>(k) + 1;
            if (rows == GRID_SIZE) {
                fault(line, "map %d: more than %d rows", m, GRID_SIZE);
                return false;
            }
            if (lines[k].size() != static_cast<size_t>(GRID_SIZE)) {
                fault(line, "map %d, row %d: %zu characters, not %d", m, rows, lines[k].size(),
                      GRID_SIZE);
                return false;
            }
            memcpy(maps[m].cells + GRID_SIZE * rows, lines[k].data(), GRID_SIZE);
        }
        if (rows < GRID_SIZE) {
            fault(maps[m].heading_line, "map %d: %d rows, not %d", m, rows, GRID_SIZE);
            return false;
        }
    }
    while (k < lines.size() && lines[k].empty())
        ++k;
    if (k < lines.size()) {
        fault(static_cast<int>(k) + 1, "text after map %d, the last the game has", LEVEL_COUNT - 1);
        return false;
    }
    return true;
}

bool is_robot(char c)
{
    return c == '$' || (c >= '1' && c <= '5');
}

bool on_border(int32_t i, int32_t j)
{
    return i == 0 || j == 0 || i == GRID_SIZE - 1 || j == GRID_SIZE - 1;
}

// Marks every cell the ball can roll to from start, through anything but wall.
void flood_from(const Map &map, int32_t start, uint8_t reached[CELL_COUNT])
{
    static const int32_t STEP_I[4] = {0, -1, 0, 1};
    static const int32_t STEP_J[4] = {-1, 0, 1, 0};
    int32_t queue[CELL_COUNT];
    int32_t head = 0;
    int32_t tail = 0;
    memset(reached, 0, CELL_COUNT);
    reached[start] = 1;
    queue[tail++] = start;
    while (head < tail) {
        int32_t cell = queue[head++];
        for (int32_t d = 0; d < 4; ++d) {
            int32_t i = cell % GRID_SIZE + STEP_I[d];
            int32_t j = cell / GRID_SIZE + STEP_J[d];
            if (i < 0 || j < 0 || i >= GRID_SIZE || j >= GRID_SIZE)
                continue;
            int32_t next = i + GRID_SIZE * j;
            if (reached[next] || map.cells[next] == '#')
                continue;
            reached[next] = 1;
            queue[tail++] = next;
        }
    }
}

// A fault at cell (i, j) of map m, reported on the line of its row.
__attribute__((format(printf, 5, 6))) void cell_fault(const Map &map, int m, int32_t i, int32_t j,
                                                      const char *format, ...)
{
    char what[160];
    va_list args;
    va_start(args, format);
    vsnprintf(what, sizeof what, format, args);
    va_end(args);
    fault(map.heading_line + 1 + j, "map %d, row %d, column %d: %s", m, j, i, what);
}

void check_map(const Map &map, int m)
{
    bool known = true;
    int32_t start = -1;
    int32_t starts = 0;
    // Row by row, so the faults come in the order a reader meets them.
    for (int32_t j = 0; j < GRID_SIZE; ++j) {
        for (int32_t i = 0; i < GRID_SIZE; ++i) {
            char c = map.cells[i + GRID_SIZE * j];
            if (!c || !strchr(".#$*12345", c)) {
                cell_fault(map, m, i, j, "unknown character %s", shown(c).c_str());
                known = false;
                continue;
            }
            if (on_border(i, j) && c != '#')
                cell_fault(map, m, i, j, "%s on the border, which must be all wall",
                           shown(c).c_str());
            if (c != '*')
                continue;
            if (starts++ == 0)
                start = i + GRID_SIZE * j;
            else
                cell_fault(map, m, i, j, "a second start '*', the first is at row %d, column %d",
                           start / GRID_SIZE, start % GRID_SIZE);
        }
    }
    if (starts == 0)
        fault(map.heading_line, "map %d: no start '*'", m);
    // Where the ball rolls is only clear on a map with known cells and one start.
    if (!known || starts != 1)
        return;
    uint8_t reached[CELL_COUNT];
    flood_from(map, start, reached);
    for (int32_t j = 0; j < GRID_SIZE; ++j) {
        for (int32_t i = 0; i < GRID_SIZE; ++i) {
            char c = map.cells[i + GRID_SIZE * j];
            if (is_robot(c) && !reached[i + GRID_SIZE * j])
                cell_fault(map, m, i, j,
                           "robot %s on floor the ball cannot reach from its start at row %d, "
                           "column %d",
                           shown(c).c_str(), start / GRID_SIZE, start % GRID_SIZE);
        }
    }
}

const char *base_name(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

bool write_table(const char *path, const Map maps[LEVEL_COUNT])
{
    FILE *file = fopen(path, "wb");
    if (!file)
        return false;
    fprintf(file, "// Made by gen_mazes from %s, which holds the maps: edit them there.\n",
            base_name(mazes_path));
    for (int m = 0; m < LEVEL_COUNT; ++m) {
        fprintf(file, "    // %s\n", maps[m].heading.c_str());
        for (int32_t j = 0; j < GRID_SIZE; ++j)
            fprintf(file, "    \"%.*s\"\n", static_cast<int>(GRID_SIZE),
                    maps[m].cells + GRID_SIZE * j);
    }
    bool written = !ferror(file);
    return fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s MAZES_TXT OUTPUT\n", argv[0]);
        return 2;
    }
    mazes_path = argv[1];
    const char *output = argv[2];
    // A table left from an earlier good run must not be compiled in after a bad edit.
    remove(output);
    std::vector<std::string> lines;
    if (!read_lines(mazes_path, lines)) {
        fprintf(stderr, "gen_mazes: cannot read %s\n", mazes_path);
        return 1;
    }
    static Map maps[LEVEL_COUNT];
    if (read_maps(lines, maps)) {
        for (int m = 0; m < LEVEL_COUNT; ++m)
            check_map(maps[m], m);
    }
    if (fault_count > 0) {
        fprintf(stderr, "gen_mazes: %d fault%s in %s; the game cannot be built with it\n",
                fault_count, fault_count == 1 ? "" : "s", mazes_path);
        return 1;
    }
    if (!write_table(output, maps)) {
        fprintf(stderr, "gen_mazes: cannot write %s\n", output);
        remove(output);
        return 1;
    }
    return 0;
}
