// Runs the build's maze checker, gen_mazes, on small edits of ten plain boxes: each map a
// walled 19x19 room with the ball's start in the middle.
#include <gtest/gtest.h>

#include "process.h"
#include "sim/levels.h"
#include "sim/sim.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Line numbers of the box file: a note, a blank line, then per map a heading, 19 rows and a
// blank line.
int heading_line(int map)
{
    return 3 + (GRID_SIZE + 2) * map;
}

int row_line(int map, int row)
{
    return heading_line(map) + 1 + row;
}

Lines boxes()
{
    Lines lines = {"Ten empty rooms.", ""};
    for (int m = 0; m < LEVEL_COUNT; ++m) {
        lines.push_back("Map " + std::to_string(m) + ": levels " + std::to_string(m + 1) + ", " +
                        std::to_string(m + 11) + ", " + std::to_string(m + 21) + ", ...");
        for (int j = 0; j < GRID_SIZE; ++j) {
            std::string row(GRID_SIZE, '.');
            row.front() = row.back() = '#';
            if (j == 0 || j == GRID_SIZE - 1)
                row.assign(GRID_SIZE, '#');
            if (j == 9)
                row[9] = '*';
            lines.push_back(row);
        }
        lines.push_back("");
    }
    return lines;
}

void set_cell(Lines &lines, int map, int row, int column, char c)
{
    lines[row_line(map, row) - 1][column] = c;
}

struct CheckerRun {
    int status;
    std::string err;
    bool table_written;
    std::string table;
};

// Writes the lines as mazes.txt into a fresh folder holding a stale table, and runs the
// checker there.
CheckerRun check(const Lines &lines)
{
    std::string dir = make_temp_dir();
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    write_file(dir + "/mazes.txt", text);
    write_file(dir + "/mazes.inc", "a table from an earlier run\n");
    ChildResult result =
        Child(QUILLVEX_GEN_MAZES, dir, {}, {"mazes.txt", "mazes.inc"}).finish(60000);
    struct stat info;
    CheckerRun run{result.exit_status, result.err, stat((dir + "/mazes.inc").c_str(), &info) == 0,
                   ""};
    if (run.table_written)
        run.table = read_file(dir + "/mazes.inc");
    remove_tree(dir);
    return run;
}

// The characters between quotes, one string of all the maps.
std::string quoted_text(const std::string &table)
{
    std::string cells;
    bool inside = false;
    for (char c : table) {
        if (c == '"')
            inside = !inside;
        else if (inside)
            cells += c;
    }
    return cells;
}

TEST(MazeChecker, WritesTheMapsOfAGoodFileBackToBack)
{
    Lines lines = boxes();
    set_cell(lines, 4, 1, 1, '$');
    set_cell(lines, 4, 17, 17, '5');
    CheckerRun run = check(lines);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(run.table_written);
    std::string expected;
    for (int m = 0; m < LEVEL_COUNT; ++m)
        for (int j = 0; j < GRID_SIZE; ++j)
            expected += lines[row_line(m, j) - 1];
    EXPECT_EQ(quoted_text(run.table), expected);
    EXPECT_NE(run.table.find("// Map 9: levels 10, 20, 30, ...\n"), std::string::npos);
}

struct CellEdit {
    int map, row, column;
    char c;
};

struct BadFile {
    const char *what;
    std::vector<CellEdit> cells;
    void (*reshape)(Lines &); // a change of layout, when not null
    int line;                 // where the fault is reported
    std::string message;
};

const BadFile BAD_FILES[] = {
    {"unknown character",
     {{3, 5, 7, 'x'}},
     nullptr,
     row_line(3, 5),
     "map 3, row 5, column 7: unknown character 'x'"},
    {"control character",
     {{0, 4, 4, '\t'}},
     nullptr,
     row_line(0, 4),
     "map 0, row 4, column 4: unknown character byte 0x09"},
    {"floor on the bottom row",
     {{9, 18, 3, '.'}},
     nullptr,
     row_line(9, 18),
     "map 9, row 18, column 3: '.' on the border, which must be all wall"},
    {"robot in the left column",
     {{1, 7, 0, '$'}},
     nullptr,
     row_line(1, 7),
     "map 1, row 7, column 0: '$' on the border, which must be all wall"},
    {"no start", {{2, 9, 9, '.'}}, nullptr, heading_line(2), "map 2: no start '*'"},
    {"two starts",
     {{4, 2, 5, '*'}},
     nullptr,
     row_line(4, 9),
     "map 4, row 9, column 9: a second start '*', the first is at row 2, column 5"},
    // Cut off by two walls; the floor diagonal to it is no way through.
    {"robot shut in a corner",
     {{5, 1, 2, '#'}, {5, 2, 1, '#'}, {5, 1, 1, '3'}},
     nullptr,
     row_line(5, 1),
     "map 5, row 1, column 1: robot '3' on floor the ball cannot reach from its start at row 9, "
     "column 9"},
    {"ball shut in a cell",
     {{6, 8, 9, '#'}, {6, 10, 9, '#'}, {6, 9, 8, '#'}, {6, 9, 10, '#'}, {6, 15, 15, '$'}},
     nullptr,
     row_line(6, 15),
     "map 6, row 15, column 15: robot '$' on floor the ball cannot reach from its start at row "
     "9, column 9"},
    {"long row",
     {},
     [](Lines &l) { l[row_line(6, 3) - 1] += '#'; },
     row_line(6, 3),
     "map 6, row 3: 20 characters, not 19"},
    {"missing row",
     {},
     [](Lines &l) { l.erase(l.begin() + row_line(7, 4) - 1); },
     heading_line(7),
     "map 7: 18 rows, not 19"},
    {"extra row",
     {},
     [](Lines &l) { l.insert(l.begin() + row_line(7, 4) - 1, l[row_line(7, 4) - 1]); },
     row_line(7, 18) + 1,
     "map 7: more than 19 rows"},
    {"wrong heading",
     {},
     [](Lines &l) { l[heading_line(8) - 1] = "Map 8: levels 8, 18, 28, ..."; },
     heading_line(8),
     "map 8 should start with the heading \"Map 8: levels 9, 19, 29, ...\""},
    {"nine maps",
     {},
     [](Lines &l) { l.resize(heading_line(9) - 1); },
     heading_line(9) - 1,
     "9 maps, the game has 10"},
    {"an eleventh map",
     {},
     [](Lines &l) { l.push_back("Map 10: levels 11, 21, 31, ..."); },
     row_line(9, 18) + 2,
     "text after map 9, the last the game has"},
};

TEST(MazeChecker, RefusesABadMapNamingWhereAndWhatIsWrong)
{
    for (const BadFile &bad : BAD_FILES) {
        SCOPED_TRACE(bad.what);
        Lines lines = boxes();
        for (const CellEdit &e : bad.cells)
            set_cell(lines, e.map, e.row, e.column, e.c);
        if (bad.reshape)
            bad.reshape(lines);
        CheckerRun run = check(lines);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "mazes.txt:" + std::to_string(bad.line) + ": " + bad.message +
                               "\ngen_mazes: 1 fault in mazes.txt; the game cannot be built "
                               "with it\n");
        EXPECT_FALSE(run.table_written);
    }
}

TEST(MazeChecker, ReportsEveryFaultOfEveryMap)
{
    Lines lines = boxes();
    set_cell(lines, 0, 0, 5, '.');
    set_cell(lines, 0, 3, 3, '?');
    set_cell(lines, 8, 17, 16, '#');
    set_cell(lines, 8, 16, 17, '#');
    set_cell(lines, 8, 17, 17, '1');
    CheckerRun run = check(lines);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "mazes.txt:" + std::to_string(row_line(0, 0)) +
                  ": map 0, row 0, column 5: '.' on the border, which must be all wall\n"
                  "mazes.txt:" +
                  std::to_string(row_line(0, 3)) +
                  ": map 0, row 3, column 3: unknown character '?'\n"
                  "mazes.txt:" +
                  std::to_string(row_line(8, 17)) +
                  ": map 8, row 17, column 17: robot '1' on floor the ball cannot reach from "
                  "its start at row 9, column 9\n"
                  "gen_mazes: 3 faults in mazes.txt; the game cannot be built with it\n");
    EXPECT_FALSE(run.table_written);
}

} // namespace
