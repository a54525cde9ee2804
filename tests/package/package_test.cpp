// The Debian package as a player meets it: unpacked into a folder of its own (by the
// package_unpacked fixture), started through its launcher from an unrelated folder with a
// fresh home whose name holds a space, and judged by where its files end up.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files.h"
#include "support/asset_names.h"
#include "support/process.h"
#include "support/screen_image.h"
#include "support/xvfb.h"
#include "gtest/gtest.h"

namespace fs = std::filesystem;

namespace {

const std::string ROOT = QUILLVEX_PACKAGE_ROOT;
const std::string LAUNCHER = "/usr/games/quillvex";
const std::string DATA = "/usr/share/games/quillvex";
const std::string PROGRAM = "/usr/lib/games/quillvex/quillvex";
const std::vector<std::string> ASSETS = all_asset_names();
const std::string START_LINES = "Joy inicializado: \nJoyerror: \n";

// What the game's screen looks like, for telling the title from play in pictures.
const Rgb8 BACKGROUND = {0, 255, 192};
const Rgb8 PANEL_INK = {250, 16, 0};
const int PANEL_POINTS = 20;
const int PANEL_WIDTH = 92;
const int PANEL_TEXT_Y = 24;

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// SIGTERM ends the game cleanly: status 0, no signal, nothing printed but the start-up lines.
void expect_quit_on_sigterm(Child &game)
{
    game.send_signal(SIGTERM);
    ChildResult result = game.finish(5000);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, START_LINES);
}

// Where the link leads in the end, or "" when it is no link or leads nowhere.
std::string link_end(const std::string &path)
{
    std::error_code error;
    if (!fs::is_symlink(path, error))
        return "";
    fs::path end = fs::canonical(path, error);
    return error ? "" : end.string();
}

class Package : public testing::Test {
  protected:
    std::string base;
    std::string home;      // the player's home, with a space in its name
    std::string elsewhere; // the folder the launcher is started from
    std::string game_dir;  // where the launcher must put the player's folder by default

    void SetUp() override
    {
        ASSERT_TRUE(fs::is_regular_file(ROOT + LAUNCHER)) << "the package was not unpacked";
        // Each case says which XDG_DATA_HOME the launcher sees; none inherits one.
        unsetenv("XDG_DATA_HOME");
        base = make_temp_dir();
        home = base + "/player home";
        elsewhere = base + "/somewhere else";
        game_dir = home + "/.local/share/quillvex";
        fs::create_directories(home);
        fs::create_directories(elsewhere);
    }
    void TearDown() override
    {
        // A case may leave the player's folder read-only; the owner may always write again.
        std::error_code ignored;
        fs::permissions(game_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        remove_tree(base);
    }

    // A copy of the unpacked package of its own, for a case that changes it or may damage it.
    std::string copy_of_root(const std::string &name) const
    {
        const std::string copy = base + "/" + name;
        fs::copy(ROOT, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        return copy;
    }

    std::vector<std::string> environment(const std::vector<std::string> &extra) const
    {
        // Under the sanitizers the project's suppressions hold, even when ctest runs alone.
        std::vector<std::string> env = {
            "HOME=" + home, "SDL_AUDIODRIVER=dummy",
            "LSAN_OPTIONS=print_suppressions=0:suppressions=" QUILLVEX_LSAN_SUPPRESSIONS};
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }

    // Every asset in folder is a link to the copy in data, the unpacked package's by default.
    void expect_links_to_package(const std::string &folder, const std::string &skip = "",
                                 const std::string &data = ROOT + DATA)
    {
        for (const std::string &name : ASSETS) {
            if (name == skip)
                continue;
            EXPECT_EQ(link_end(folder + "/" + name), fs::canonical(data + "/" + name))
                << name << " in " << folder;
        }
    }
};

// The launcher takes its data from beside itself, makes the player's folder, runs the game
// there, and the game's F2 screenshot of play lands in that folder and nowhere else.
TEST_F(Package, ScreenshotOfPlayLandsInThePlayersFolder)
{
    Xvfb x{24};
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    Child game(ROOT + LAUNCHER, elsewhere,
               environment({"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11"}));
    ASSERT_TRUE(game.wait_for_output("Joy inicializado: ", 10000));
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(game.pid()) + "/cwd"),
              fs::canonical(game_dir))
        << "the game must run in the player's folder";

    const std::string dump = base + "/screen.xwd";
    auto screen_shows = [&](bool title, int timeout_ms) {
        const std::string command =
            "xwd -root -silent -display " + x.display() + " -out '" + dump + "'";
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < until) {
            ScreenImage img;
            if (run_within(command, 30).empty() && load_xwd(dump, img) && img.width == 640) {
                // The title is the banner alone on the background; play covers most of it
                // with the maze.
                int background = count_colour(img, 0, 0, 640, 480, BACKGROUND);
                if ((background > 640 * 400) == title)
                    return true;
            }
            pause_ms(50);
        }
        return false;
    };
    auto press = [&](const std::string &key) {
        ASSERT_EQ(run_within("DISPLAY=" + x.display() + " xdotool key " + key, 30), "");
    };

    ASSERT_TRUE(screen_shows(true, 10000)) << "no title screen";
    press("space");
    ASSERT_TRUE(screen_shows(false, 10000)) << "Space on the title did not start play";
    press("F2");

    ScreenImage shot;
    std::string shot_name;
    for (int tries = 0; tries < 100 && shot.width == 0; ++tries) {
        pause_ms(30);
        for (const std::string &name : screenshots_in(game_dir)) {
            struct stat st;
            std::string path = game_dir + "/" + name;
            if (stat(path.c_str(), &st) == 0 && st.st_size >= 640 * 480 * 3 && load_bmp(path, shot))
                shot_name = name;
        }
    }
    ASSERT_EQ(shot.width, 640) << "no screenshot in " << game_dir;
    ASSERT_EQ(shot.height, 480);
    // Taken during play: the left panel names the level.
    TextMask level = render_text(ROOT + DATA + "/font.ttf", PANEL_POINTS, "LEVEL 1");
    EXPECT_EQ(mismatches(shot, 0, PANEL_TEXT_Y, PANEL_WIDTH, level.height, level,
                         (PANEL_WIDTH - level.width) / 2, PANEL_TEXT_Y, PANEL_INK, BACKGROUND),
              0)
        << "the screenshot does not show level 1 being played";
    EXPECT_EQ(shot_name.size(), 12u) << shot_name;
    EXPECT_TRUE(screenshots_in(elsewhere).empty()) << "a screenshot went to the starting folder";
    EXPECT_TRUE(screenshots_in(ROOT + DATA).empty()) << "a screenshot went to the installed data";
    expect_links_to_package(game_dir);

    expect_quit_on_sigterm(game);
}

// The width and height a PNG file's header gives, or 0 x 0 when it is no PNG.
std::pair<int, int> png_size(const std::string &path)
{
    const std::string png = read_file(path);
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {0, 0};
    auto big_endian = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    return {big_endian(16), big_endian(20)};
}

// cmake --install with DESTDIR and a prefix holding a space: everything lands under
// DESTDIR in the games layout, the menu entry names the launcher where it will be once moved
// into place, and the staged launcher already works where it is, finding its data beside it.
TEST_F(Package, InstallHonoursDestdirAndPrefix)
{
    const std::string stage = base + "/stage";
    const std::string prefix = "/opt/quillvex test " + std::to_string(getpid());
    const std::string staged = stage + prefix;
    Child install(QUILLVEX_CMAKE, base, {"DESTDIR=" + stage},
                  {"--install", QUILLVEX_BUILD_DIR, "--prefix", prefix});
    ChildResult installed = install.finish(60000);
    ASSERT_EQ(installed.exit_status, 0) << installed.err;
    EXPECT_FALSE(fs::exists(prefix)) << "installed outside DESTDIR";

    for (const std::string &program : {LAUNCHER, PROGRAM}) {
        const std::string path = staged + program.substr(4); // without "/usr"
        EXPECT_TRUE(fs::is_regular_file(path) && access(path.c_str(), X_OK) == 0) << path;
    }
    EXPECT_FALSE(fs::exists(staged + "/lib/games/quillvex/quillvex-menutest"));
    EXPECT_FALSE(fs::exists(staged + "/lib/games/quillvex/quillvex-pacerlog"));
    for (const std::string &name : ASSETS)
        EXPECT_TRUE(fs::is_regular_file(staged + "/share/games/quillvex/" + name)) << name;
    for (int size : {32, 64, 128}) {
        const std::string n = std::to_string(size);
        EXPECT_EQ(png_size(staged + "/share/icons/hicolor/" + n + "x" + n + "/apps/quillvex.png"),
                  std::make_pair(size, size))
            << size;
    }
    EXPECT_TRUE(fs::is_regular_file(staged + "/share/man/man6/quillvex.6.gz"));
    EXPECT_TRUE(fs::is_regular_file(staged + "/share/metainfo/" QUILLVEX_APP_ID ".metainfo.xml"));
    const std::string entry = read_file(staged + "/share/applications/" QUILLVEX_APP_ID ".desktop");
    EXPECT_NE(entry.find("\nExec=\"" + prefix + "/games/quillvex\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nTryExec=" + prefix + "/games/quillvex\n"), std::string::npos) << entry;

    Child game(staged + "/games/quillvex", elsewhere, environment({"SDL_VIDEODRIVER=dummy"}));
    ASSERT_TRUE(game.wait_for_output("Joy inicializado: ", 10000));
    for (const std::string &name : ASSETS)
        EXPECT_EQ(link_end(game_dir + "/" + name),
                  fs::canonical(staged + "/share/games/quillvex/" + name))
            << name;
    expect_quit_on_sigterm(game);
}

// Where the player's folder goes, by XDG_DATA_HOME and however the launcher is reached.
struct FolderCase {
    const char *name;
    const char *xdg_data_home; // nullptr: unset; "BASE/" is replaced by the test's folder
    bool through_link;         // started through a link to the launcher in another folder
    const char *folder;        // expected, "HOME/" and "BASE/" replaced as above
};

const FolderCase FOLDER_CASES[] = {
    {"Default", nullptr, false, "HOME/.local/share/quillvex"},
    {"XdgDataHome", "BASE/my data", false, "BASE/my data/quillvex"},
    {"EmptyXdgMeansDefault", "", false, "HOME/.local/share/quillvex"},
    {"RelativeXdgIsIgnored", "relative/data", false, "HOME/.local/share/quillvex"},
    {"ThroughALinkToTheLauncher", nullptr, true, "HOME/.local/share/quillvex"},
};

// Test names show the case's name, not its bytes.
void PrintTo(const FolderCase &c, std::ostream *out)
{
    *out << c.name;
}

class PackageFolders : public Package, public testing::WithParamInterface<FolderCase> {
  protected:
    std::string filled(const std::string &pattern) const
    {
        if (pattern.rfind("HOME/", 0) == 0)
            return home + pattern.substr(4);
        if (pattern.rfind("BASE/", 0) == 0)
            return base + pattern.substr(4);
        return pattern;
    }
};

TEST_P(PackageFolders, GameRunsInThePlayersFolderFullOfLinks)
{
    const FolderCase &c = GetParam();
    std::vector<std::string> extra = {"SDL_VIDEODRIVER=dummy"};
    if (c.xdg_data_home)
        extra.push_back("XDG_DATA_HOME=" + filled(c.xdg_data_home));
    std::string launcher = ROOT + LAUNCHER;
    if (c.through_link) {
        fs::create_directories(base + "/bin dir");
        fs::create_symlink(launcher, base + "/bin dir/quillvex");
        launcher = base + "/bin dir/quillvex";
    }
    Child game(launcher, elsewhere, environment(extra));
    ASSERT_TRUE(game.wait_for_output("Joy inicializado: ", 10000));
    const std::string folder = filled(c.folder);
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(game.pid()) + "/cwd"),
              fs::canonical(folder));
    expect_links_to_package(folder);
    if (folder != game_dir) {
        EXPECT_FALSE(fs::exists(game_dir)) << "a second folder was made";
    }

    expect_quit_on_sigterm(game);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageFolders, testing::ValuesIn(FOLDER_CASES),
                         [](const testing::TestParamInfo<FolderCase> &p) {
                             return std::string(p.param.name);
                         });

// A folder left by an older version: its links are renewed, whatever they lead to, while
// the player's own files and screenshots stay as they are.
TEST_F(Package, OlderFolderGetsFreshLinksAndKeepsThePlayersFiles)
{
    const std::string older = base + "/older version/share/games/quillvex";
    fs::create_directories(older);
    fs::create_directories(game_dir);
    copy_files(ROOT + DATA, older, {"ball.png"});
    // Gone with the older version's removal.
    fs::create_symlink("/nonexistent/older/share/games/quillvex/font.ttf", game_dir + "/font.ttf");
    // An older installation still present elsewhere.
    fs::create_symlink(older + "/ball.png", game_dir + "/ball.png");
    // A link that leads to a folder, which a plain ln would follow.
    fs::create_symlink(older, game_dir + "/robot.png");
    // The player's own sound in place of the installed one, and an earlier screenshot.
    copy_files(ROOT + DATA, game_dir, {"tick.wav"});
    write_file(game_dir + "/ABCDEFGH.bmp", "an earlier screenshot");

    Child game(ROOT + LAUNCHER, elsewhere, environment({"SDL_VIDEODRIVER=dummy"}));
    ASSERT_TRUE(game.wait_for_output("Joy inicializado: ", 10000));
    expect_links_to_package(game_dir, "tick.wav");
    EXPECT_FALSE(fs::is_symlink(game_dir + "/tick.wav"));
    EXPECT_EQ(read_file(game_dir + "/tick.wav"), read_file(ROOT + DATA + "/tick.wav"));
    EXPECT_EQ(read_file(game_dir + "/ABCDEFGH.bmp"), "an earlier screenshot");
    EXPECT_TRUE(fs::is_directory(older)) << "the older folder the link led to was touched";
    EXPECT_TRUE(fs::is_regular_file(older + "/ball.png"));

    expect_quit_on_sigterm(game);
}

// A damaged installation: the launcher says what is missing in one line on standard error,
// ends with status 1, and neither starts the game nor touches the player's home.
struct DamageCase {
    const char *name;
    const char *path;      // inside the installation, removed or broken
    bool dangling_link;    // replaced by a link that leads nowhere instead of removed
    const char *mentioned; // the message names this
};

const DamageCase DAMAGE_CASES[] = {
    {"OneAssetMissing", "/usr/share/games/quillvex/tick.wav", false, "tick.wav"},
    {"DataFolderMissing", "/usr/share/games/quillvex", false, "/usr/share/games/quillvex"},
    {"ProgramMissing", "/usr/lib/games/quillvex/quillvex", false, "lib/games/quillvex/quillvex"},
    {"FontPackageMissing", "/usr/share/games/quillvex/font.ttf", true, "font.ttf"},
};

void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << c.name;
}

class PackageDamaged : public Package, public testing::WithParamInterface<DamageCase> {};

TEST_P(PackageDamaged, LauncherFailsWithOneMessage)
{
    const DamageCase &c = GetParam();
    const std::string copy = copy_of_root("damaged root");
    fs::remove_all(copy + c.path);
    if (c.dangling_link)
        fs::create_symlink("/nonexistent/fonts/BebasNeue-Bold.otf", copy + c.path);

    ChildResult result =
        run_child(copy + LAUNCHER, elsewhere, environment({"SDL_VIDEODRIVER=dummy"}), 5000);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "") << "the game must not start";
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
    EXPECT_EQ(result.err.rfind("quillvex: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.mentioned), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(home + "/.local")) << "the home was touched";
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageDamaged, testing::ValuesIn(DAMAGE_CASES),
                         [](const testing::TestParamInfo<DamageCase> &p) {
                             return std::string(p.param.name);
                         });

// Launchers started together all reach the game, whether they find the player's folder new
// or full of links to an older installation: none trips over the links another is making.
// The game stands in as a script that says where it runs, so that many rounds take no time.
TEST_F(Package, LaunchersStartedTogetherAllReachTheGame)
{
    const std::string copy = copy_of_root("stand-in root");
    fs::remove(copy + PROGRAM);
    write_file(copy + PROGRAM, "#!/bin/sh\necho \"started in $(pwd -P)\"\n");
    fs::permissions(copy + PROGRAM, fs::perms::owner_exec, fs::perm_options::add);
    const std::string started = "started in " + fs::weakly_canonical(game_dir).string() + "\n";

    for (int round = 0; round < 20; ++round) {
        const bool older = round % 2 == 1;
        fs::remove_all(game_dir);
        if (older) {
            fs::create_directories(game_dir);
            for (const std::string &name : ASSETS)
                fs::create_symlink("/nonexistent/older/" + name, game_dir + "/" + name);
        }
        std::unique_ptr<Child> launchers[2];
        for (std::unique_ptr<Child> &launcher : launchers)
            launcher = std::make_unique<Child>(copy + LAUNCHER, elsewhere, environment({}));
        for (std::unique_ptr<Child> &launcher : launchers) {
            ChildResult result = launcher->finish(10000);
            EXPECT_EQ(result.exit_status, 0) << "round " << round << ": " << result.err;
            EXPECT_EQ(result.out, started) << "round " << round;
            EXPECT_EQ(result.err, "") << "round " << round;
        }
        expect_links_to_package(game_dir, "", copy + DATA);
        auto entries = std::distance(fs::directory_iterator(game_dir), fs::directory_iterator());
        EXPECT_EQ(static_cast<size_t>(entries), ASSETS.size())
            << "round " << round << " left files behind";
        if (HasFailure())
            break;
    }
}

// A player's folder that cannot be written, with its links already right, still plays, and
// the launcher leaves the folder exactly as it was.
TEST_F(Package, ReadOnlyFolderWithRightLinksPlays)
{
    {
        Child first(ROOT + LAUNCHER, elsewhere, environment({"SDL_VIDEODRIVER=dummy"}));
        ASSERT_TRUE(first.wait_for_output("Joy inicializado: ", 10000));
        expect_quit_on_sigterm(first);
    }
    fs::permissions(game_dir,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Any link made, renamed or removed would change the folder's modification time, even
    // for root, whom the folder's mode does not stop.
    struct stat before;
    ASSERT_EQ(stat(game_dir.c_str(), &before), 0);

    Child game(ROOT + LAUNCHER, elsewhere, environment({"SDL_VIDEODRIVER=dummy"}));
    ASSERT_TRUE(game.wait_for_output("Joy inicializado: ", 10000)) << game.finish(1000).err;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(game.pid()) + "/cwd"),
              fs::canonical(game_dir));
    struct stat after;
    ASSERT_EQ(stat(game_dir.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << "the folder was changed";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "the folder was changed";
    expect_links_to_package(game_dir);
    expect_quit_on_sigterm(game);
}

// Every entry under folder, not following links: its mode and what it holds (the text of a
// link, a digest of a file's bytes), to tell whether anything in it changed. Links are only
// read, so one that leads to itself is told apart like any other.
void read_tree_state(const fs::path &top, const fs::path &folder,
                     std::map<std::string, std::string> &state)
{
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        const fs::path &path = entry.path();
        fs::file_status status = fs::symlink_status(path);
        std::string held = std::to_string(static_cast<int>(status.permissions())) + " ";
        if (fs::is_symlink(status)) {
            held += "link to " + fs::read_symlink(path).string();
        } else if (fs::is_directory(status)) {
            held += "folder";
            read_tree_state(top, path, state);
        } else {
            held += "file " + std::to_string(std::hash<std::string>{}(read_file(path.string())));
        }
        state[path.lexically_relative(top).string()] = held;
    }
}

std::map<std::string, std::string> tree_state(const std::string &folder)
{
    std::map<std::string, std::string> state;
    read_tree_state(folder, folder, state);
    return state;
}

// What differs between two states of a tree, an entry a line; "" when nothing does.
std::string changes(const std::map<std::string, std::string> &before,
                    const std::map<std::string, std::string> &after)
{
    std::string changed;
    for (const auto &[name, held] : before) {
        auto now = after.find(name);
        if (now == after.end())
            changed += name + ": gone\n";
        else if (now->second != held)
            changed += name + ": " + held + " became " + now->second + "\n";
    }
    for (const auto &[name, held] : after) {
        if (before.count(name) == 0)
            changed += name + ": new, " + held + "\n";
    }
    return changed;
}

// The launcher's refusal: status 1, no game, one line on standard error asking to change the
// setting.
void expect_refusal(const ChildResult &result, const std::string &setting)
{
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "") << "the game must not start";
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "not one line: " << result.err;
    EXPECT_EQ(result.err.rfind("quillvex: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("set " + setting + " "), std::string::npos) << result.err;
}

// A player's folder that would be, or lie in, one of the installed game's folders is refused
// in one line naming the setting to change, with status 1, before anything is made or linked.
struct RefusedCase {
    const char *name;
    const char *xdg_data_home; // nullptr: unset; "COPY/" is the installation, "BASE/" as above
    const char *link_at;       // nullptr, or a link made there first, leading to link_to
    const char *link_to;
    const char *installed; // the installed folder the message names
    const char *setting;   // the setting it asks to change
};

const RefusedCase REFUSED_CASES[] = {
    {"XdgDataHomeIsTheDataFoldersParent", "COPY/usr/share/games", nullptr, nullptr,
     "COPY/usr/share/games/quillvex", "XDG_DATA_HOME"},
    {"XdgDataHomeLeadsThereThroughALink", "BASE/shared games", "BASE/shared games",
     "COPY/usr/share/games", "COPY/usr/share/games/quillvex", "XDG_DATA_HOME"},
    {"XdgDataHomeLeadsThereThroughDotDot", "COPY/usr/lib/../share/games", nullptr, nullptr,
     "COPY/usr/share/games/quillvex", "XDG_DATA_HOME"},
    {"XdgDataHomeIsTheDataFolder", "COPY/usr/share/games/quillvex", nullptr, nullptr,
     "COPY/usr/share/games/quillvex", "XDG_DATA_HOME"},
    {"XdgDataHomeIsTheProgramsParent", "COPY/usr/lib/games", nullptr, nullptr,
     "COPY/usr/lib/games/quillvex", "XDG_DATA_HOME"},
    {"HomeLeadsThereThroughALink", nullptr, "HOME/.local/share", "COPY/usr/share/games",
     "COPY/usr/share/games/quillvex", "HOME"},
};

void PrintTo(const RefusedCase &c, std::ostream *out)
{
    *out << c.name;
}

class PackageRefused : public Package, public testing::WithParamInterface<RefusedCase> {
  protected:
    std::string copy;
    std::string filled(const std::string &pattern) const
    {
        for (const auto &[label, folder] :
             {std::make_pair("COPY/", copy), std::make_pair("BASE/", base),
              std::make_pair("HOME/", home)}) {
            if (pattern.rfind(label, 0) == 0)
                return folder + pattern.substr(4);
        }
        return pattern;
    }
};

TEST_P(PackageRefused, PlayersFolderInTheInstalledGameIsRefused)
{
    const RefusedCase &c = GetParam();
    // The launcher this mends replaced installed links with links to themselves: a copy of
    // its own keeps that from the other cases.
    copy = copy_of_root("installed root");
    std::vector<std::string> extra = {"SDL_VIDEODRIVER=dummy"};
    if (c.xdg_data_home)
        extra.push_back("XDG_DATA_HOME=" + filled(c.xdg_data_home));
    if (c.link_at) {
        fs::create_directories(fs::path(filled(c.link_at)).parent_path());
        fs::create_directory_symlink(filled(c.link_to), filled(c.link_at));
    }
    const std::map<std::string, std::string> installed = tree_state(copy);
    ASSERT_FALSE(installed.empty());

    ChildResult result = run_child(copy + LAUNCHER, elsewhere, environment(extra), 5000);
    expect_refusal(result, c.setting);
    EXPECT_NE(result.err.find(fs::canonical(filled(c.installed)).string()), std::string::npos)
        << result.err;
    EXPECT_EQ(changes(installed, tree_state(copy)), "") << "the installed files were touched";
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageRefused, testing::ValuesIn(REFUSED_CASES),
                         [](const testing::TestParamInfo<RefusedCase> &p) {
                             return std::string(p.param.name);
                         });

// A relative home would put the player's folder under whatever folder the launcher was
// started from: it is refused in one line naming the setting, with status 1, before anything is
// made, even beside a relative XDG_DATA_HOME, which is passed over.
struct RelativeHomeCase {
    const char *name;
    const char *xdg_data_home; // nullptr: unset
};

const RelativeHomeCase RELATIVE_HOME_CASES[] = {
    {"RelativeHome", nullptr},
    {"RelativeHomeAndXdgDataHome", "relative/data"},
};

void PrintTo(const RelativeHomeCase &c, std::ostream *out)
{
    *out << c.name;
}

class PackageRelativeHome : public Package, public testing::WithParamInterface<RelativeHomeCase> {};

TEST_P(PackageRelativeHome, IsRefused)
{
    const RelativeHomeCase &c = GetParam();
    std::vector<std::string> extra = {"SDL_VIDEODRIVER=dummy", "HOME=player home"};
    if (c.xdg_data_home)
        extra.push_back("XDG_DATA_HOME=" + std::string(c.xdg_data_home));
    ChildResult result = run_child(ROOT + LAUNCHER, elsewhere, environment(extra), 5000);
    expect_refusal(result, "HOME");
    EXPECT_EQ(changes({}, tree_state(elsewhere)), "") << "made under the starting folder";
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageRelativeHome, testing::ValuesIn(RELATIVE_HOME_CASES),
                         [](const testing::TestParamInfo<RelativeHomeCase> &p) {
                             return std::string(p.param.name);
                         });

} // namespace
