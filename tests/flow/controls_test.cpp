// The controls tables of the README and of the manual page against the game's one binding
// table: every key and button the game binds is listed in the row of what it does, and the
// tables list nothing unbound.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "gtest/gtest.h"

namespace {

struct Row {
    std::string action, keyboard, handheld;
};

std::vector<std::string> cells_of(const std::string &line, char separator)
{
    std::vector<std::string> cells;
    std::stringstream cut(line);
    std::string cell;
    while (std::getline(cut, cell, separator))
        cells.push_back(cell);
    return cells;
}

// The Markdown table under "## Controls": rows of "| action | keyboard | GP2X |".
std::vector<Row> readme_table(std::istream &in)
{
    std::string line;
    std::vector<Row> rows;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "## Controls")
            inside = true;
        else if (inside && line.rfind("## ", 0) == 0)
            break;
        if (!inside || line.rfind("| ", 0) != 0 || line.rfind("| Action", 0) == 0)
            continue;
        std::vector<std::string> cells = cells_of(line.substr(1), '|');
        if (cells.size() >= 3)
            rows.push_back({cells[0], cells[1], cells[2]});
    }
    return rows;
}

// The tbl table under ".SH CONTROLS": its rows follow the "_" rule under the heading, cells
// split at '|', with roff's "\-" for a minus sign.
std::vector<Row> manual_table(std::istream &in)
{
    std::string line;
    std::vector<Row> rows;
    bool section = false, body = false;
    while (std::getline(in, line)) {
        if (line == ".SH CONTROLS")
            section = true;
        else if (section && line == "_")
            body = true;
        else if (body && line == ".TE")
            break;
        else if (body) {
            for (size_t at; (at = line.find("\\-")) != std::string::npos;)
                line.replace(at, 2, "-");
            std::vector<std::string> cells = cells_of(line, '|');
            if (cells.size() >= 3)
                rows.push_back({cells[0], cells[1], cells[2]});
        }
    }
    return rows;
}

struct Document {
    const char *name; // for the test's name
    const char *path;
    std::vector<Row> (*table)(std::istream &in);
};

const Document DOCUMENTS[] = {
    {"Readme", QUILLVEX_README, readme_table},
    {"Manual", QUILLVEX_MANUAL, manual_table},
};

// How a test's name shows its document.
void PrintTo(const Document &document, std::ostream *os)
{
    *os << document.name;
}

std::vector<Row> controls_table(const Document &document)
{
    std::ifstream in(document.path);
    return document.table(in);
}

// The words of the Action column that name what each control does.
const char *row_naming(Control control)
{
    switch (control) {
    case CONTROL_UP:
    case CONTROL_DOWN:
    case CONTROL_LEFT:
    case CONTROL_RIGHT:
    case CONTROL_DPAD:
        return "direction";
    case CONTROL_ACTION:
        return "Pause";
    case CONTROL_START:
        return "Start the next attempt";
    case CONTROL_BACK:
    case CONTROL_QUIT:
        return "Quit the level";
    case CONTROL_VOLUME_UP:
    case CONTROL_VOLUME_DOWN:
        return "volume";
    case CONTROL_SCREENSHOT:
        return "Screenshot";
    default:
        return "?";
    }
}

bool names(const std::string &cell, const std::string &label)
{
    return cell.find(label) != std::string::npos;
}

class Controls : public ::testing::TestWithParam<Document> {};

TEST_P(Controls, EveryBindingIsInTheRowOfWhatItDoes)
{
    std::vector<Row> rows = controls_table(GetParam());
    ASSERT_GE(rows.size(), 5u) << "no controls table found in " << GetParam().path;
    for (int k = 0; k < BINDING_COUNT; ++k) {
        const Binding &b = BINDINGS[k];
        SCOPED_TRACE(b.label);
        bool found = false;
        for (const Row &row : rows)
            if (names(row.action, row_naming(b.control)))
                found = found || names(b.kind == BIND_KEY ? row.keyboard : row.handheld, b.label);
        EXPECT_TRUE(found) << "the row for '" << row_naming(b.control) << "' in " << GetParam().path
                           << " does not name it";
    }
}

TEST_P(Controls, NameNoKeyOrButtonTheGameDoesNotBind)
{
    auto bound = [](BindingKind kind, const std::string &label) {
        for (int k = 0; k < BINDING_COUNT; ++k)
            if (BINDINGS[k].kind == kind && BINDINGS[k].label == label)
                return true;
        return false;
    };
    const std::regex button("button [0-9]+");
    const std::regex key("arrow keys|\\b[A-Z][a-z]+\\b|\\bF[0-9]+\\b");
    for (const Row &row : controls_table(GetParam())) {
        for (std::sregex_iterator m(row.handheld.begin(), row.handheld.end(), button), end;
             m != end; ++m)
            EXPECT_TRUE(bound(BIND_BUTTON, m->str())) << m->str() << " in: " << row.action;
        for (std::sregex_iterator m(row.keyboard.begin(), row.keyboard.end(), key), end; m != end;
             ++m)
            EXPECT_TRUE(bound(BIND_KEY, m->str())) << m->str() << " in: " << row.action;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, Controls, ::testing::ValuesIn(DOCUMENTS),
                         [](const ::testing::TestParamInfo<Document> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
