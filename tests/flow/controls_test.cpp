// Every list of the controls outside the code against the game's one binding table: the
// tables of the README, of the manual page and of the Windows zip's README.txt, and the page's
// list of a pad's controls, list every key, button and pad button the game binds in the row of
// what it does, and nothing unbound; the browser page keeps exactly the bound keys from the
// browser.
#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SDL.h"
#include "platform/input.h"
#include "gtest/gtest.h"

namespace {

struct Row {
    std::string action, keyboard, handheld, pad;
};

// The column of a row that names the keys, the handheld's buttons or a pad's.
const std::string &column(const Row &row, BindingKind kind)
{
    switch (kind) {
    case BIND_KEY:
    case BIND_ALT_KEY:
        return row.keyboard;
    case BIND_BUTTON:
        return row.handheld;
    default:
        return row.pad;
    }
}

std::vector<std::string> cells_of(const std::string &line, char separator)
{
    std::vector<std::string> cells;
    std::stringstream cut(line);
    std::string cell;
    while (std::getline(cut, cell, separator))
        cells.push_back(cell);
    return cells;
}

// The Markdown table under "## Controls": rows of "| action | keyboard | GP2X | pad |".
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
            rows.push_back({cells[0], cells[1], cells[2], cells.size() >= 4 ? cells[3] : ""});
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
                rows.push_back({cells[0], cells[1], cells[2], cells.size() >= 4 ? cells[3] : ""});
        }
    }
    return rows;
}

// The lists under "Controls" (the keys) and under "Game pads" (a pad's buttons), each below
// its "-" rule up to the first line that does not start with two spaces: "  keys   what they
// do", the keys or buttons first, two spaces or more between.
std::vector<Row> text_table(std::istream &in)
{
    std::string line, previous;
    std::vector<Row> rows;
    std::string Row::*names = nullptr; // the column the list in hand fills
    while (std::getline(in, line)) {
        bool rule = !line.empty() && line.find_first_not_of('-') == std::string::npos;
        if (rule && previous == "Controls")
            names = &Row::keyboard;
        else if (rule && previous == "Game pads")
            names = &Row::pad;
        else if (names && !line.empty() && line.rfind("  ", 0) != 0)
            names = nullptr;
        else if (names && !line.empty()) {
            size_t keys = line.find_first_not_of(' ');
            size_t gap = line.find("  ", keys);
            if (gap == std::string::npos)
                continue;
            std::string named = line.substr(keys, gap - keys);
            // A line's first word is capitalised: "Arrow keys" is the README's "arrow keys".
            if (named.rfind("Arrow keys", 0) == 0)
                named[0] = 'a';
            Row row;
            row.action = line.substr(line.find_first_not_of(' ', gap));
            row.*names = named;
            rows.push_back(row);
        }
        previous = line;
    }
    return rows;
}

// The page's list of a pad's controls, <dl id="pad-controls">: each <dt> names the buttons,
// its <dd> what they do; the tags are left out.
std::vector<Row> page_pad_list(std::istream &in)
{
    std::stringstream whole;
    whole << in.rdbuf();
    std::string page = whole.str();
    size_t start = page.find("<dl id=\"pad-controls\">");
    size_t end = page.find("</dl>", start);
    std::vector<Row> rows;
    if (start == std::string::npos || end == std::string::npos)
        return rows;
    std::string list = page.substr(start, end - start);
    const std::regex entry("<dt>([\\s\\S]*?)</dt>\\s*<dd>([\\s\\S]*?)</dd>"), tag("<[^>]*>"),
        blanks("\\s+");
    auto text = [&](const std::string &html) {
        return std::regex_replace(std::regex_replace(html, tag, " "), blanks, " ");
    };
    for (std::sregex_iterator m(list.begin(), list.end(), entry), stop; m != stop; ++m) {
        Row row;
        row.action = text((*m)[2]);
        row.pad = text((*m)[1]);
        rows.push_back(row);
    }
    return rows;
}

struct Document {
    const char *name; // for the test's name
    const char *path;
    std::vector<Row> (*table)(std::istream &in);
    // The columns it has: a document for a machine without the handheld's buttons has none
    // for them; the page's pad list is one of its own, its keys drawn as pictures of them.
    bool keys, buttons, pads;
};

const Document DOCUMENTS[] = {
    {"Readme", QUILLVEX_README, readme_table, true, true, true},
    {"Manual", QUILLVEX_MANUAL, manual_table, true, true, true},
    {"WindowsReadme", QUILLVEX_WINDOWS_README, text_table, true, false, true},
    {"PagePadList", QUILLVEX_PAGE, page_pad_list, false, false, true},
};

bool has_column(const Document &document, BindingKind kind)
{
    switch (kind) {
    case BIND_KEY:
    case BIND_ALT_KEY:
        return document.keys;
    case BIND_BUTTON:
        return document.buttons;
    default:
        return document.pads;
    }
}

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
    case CONTROL_FULL_SCREEN:
        return "Full screen";
    default:
        return "?";
    }
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A row names what it does as a sentence may: "Pause" and "pause / resume" both do.
bool names(const std::string &cell, const std::string &label)
{
    return lower(cell).find(lower(label)) != std::string::npos;
}

class Controls : public ::testing::TestWithParam<Document> {};

TEST_P(Controls, EveryBindingIsInTheRowOfWhatItDoes)
{
    std::vector<Row> rows = controls_table(GetParam());
    ASSERT_GE(rows.size(), 5u) << "no controls table found in " << GetParam().path;
    for (int k = 0; k < BINDING_COUNT; ++k) {
        const Binding &b = BINDINGS[k];
        if (!has_column(GetParam(), b.kind))
            continue;
        SCOPED_TRACE(b.label);
        bool found = false;
        for (const Row &row : rows)
            if (names(row.action, row_naming(b.control)))
                found = found || names(column(row, b.kind), b.label);
        EXPECT_TRUE(found) << "the row for '" << row_naming(b.control) << "' in " << GetParam().path
                           << " does not name it";
    }
}

TEST_P(Controls, NameNoKeyOrButtonTheGameDoesNotBind)
{
    auto bound = [](BindingKind kind, const std::string &label) {
        for (int k = 0; k < BINDING_COUNT; ++k)
            if ((BINDINGS[k].kind == kind ||
                 (kind == BIND_KEY && BINDINGS[k].kind == BIND_ALT_KEY)) &&
                BINDINGS[k].label == label)
                return true;
        return false;
    };
    const std::regex button("button [0-9]+");
    const std::regex key("arrow keys|\\bAlt\\+[A-Z][a-z]+\\b|\\b[A-Z][a-z]+\\b|\\bF[0-9]+\\b");
    // A pad's buttons by place or by their letters and names: "left stick", "B", "Back".
    const std::regex pad_button("d-pad|\\b(left|right) [a-z]+|\\b[A-Z][A-Za-z]*\\b");
    for (const Row &row : controls_table(GetParam())) {
        for (std::sregex_iterator m(row.pad.begin(), row.pad.end(), pad_button), end; m != end; ++m)
            EXPECT_TRUE(bound(BIND_PAD, m->str())) << m->str() << " in: " << row.action;
        for (std::sregex_iterator m(row.handheld.begin(), row.handheld.end(), button), end;
             m != end; ++m)
            EXPECT_TRUE(bound(BIND_BUTTON, m->str())) << m->str() << " in: " << row.action;
        for (std::sregex_iterator m(row.keyboard.begin(), row.keyboard.end(), key), end; m != end;
             ++m)
            EXPECT_TRUE(bound(BIND_KEY, m->str())) << m->str() << " in: " << row.action;
    }
}

// The DOM code (KeyboardEvent.code) of each key the game binds.
const char *dom_code(int key)
{
    switch (key) {
    case SDLK_UP:
        return "ArrowUp";
    case SDLK_DOWN:
        return "ArrowDown";
    case SDLK_LEFT:
        return "ArrowLeft";
    case SDLK_RIGHT:
        return "ArrowRight";
    case SDLK_SPACE:
        return "Space";
    case SDLK_RETURN:
        return "Enter";
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_F2:
        return "F2";
    case SDLK_F11:
        return "F11";
    default:
        return nullptr;
    }
}

// The quoted names of "var GAME_KEYS = [...];", which may run over several lines.
std::set<std::string> page_keys()
{
    std::ifstream in(QUILLVEX_PAGE);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string page = whole.str();
    size_t start = page.find("var GAME_KEYS = [");
    size_t end = page.find("];", start);
    std::set<std::string> keys;
    if (start == std::string::npos || end == std::string::npos)
        return keys;
    std::string list = page.substr(start, end - start);
    const std::regex quoted("'([A-Za-z0-9]+)'");
    for (std::sregex_iterator m(list.begin(), list.end(), quoted), stop; m != stop; ++m)
        keys.insert((*m)[1]);
    return keys;
}

TEST(PageControls, TheBrowserKeepsExactlyTheBoundKeys)
{
    std::set<std::string> bound;
    for (int k = 0; k < BINDING_COUNT; ++k) {
        // Full screen on the page is the browser's own, on its own key.
        if (BINDINGS[k].kind != BIND_KEY || BINDINGS[k].control == CONTROL_FULL_SCREEN)
            continue;
        const char *code = dom_code(BINDINGS[k].code);
        ASSERT_NE(code, nullptr) << BINDINGS[k].label
                                 << ": the page's name for this key is to be added here";
        bound.insert(code);
    }
    EXPECT_EQ(page_keys(), bound) << "GAME_KEYS in " << QUILLVEX_PAGE;
}

INSTANTIATE_TEST_SUITE_P(Documents, Controls, ::testing::ValuesIn(DOCUMENTS),
                         [](const ::testing::TestParamInfo<Document> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
