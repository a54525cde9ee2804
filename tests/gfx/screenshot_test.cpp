// A screenshot on a disk that fills up is either written whole or not at all. The disk is
// made "full" without root: the game runs in a child whose file size limit stops the write
// part-way. The game takes SIGXFSZ as a full disk (the write fails with EFBIG); at the signal's
// default the limit ends the child part-way, as any signal that ends a game might, and no cut
// picture may remain either.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SDL.h"
#include "base/asset_files.h"
#include "display_fixture.h"
#include "files.h"
#include "gfx/display.h"
#include "process.h"
#include "sim/sim.h"
#include "system/system.h"

// The simulation this file draws, or whose random generator it draws from.
static World world;

namespace fs = std::filesystem;

namespace {

// 640x480 at the dummy driver's 8 bits: header, 256-colour palette and one byte a pixel.
const std::uintmax_t WHOLE_BMP = 54 + 256 * 4 + 640 * 480;
const rlim_t NO_LIMIT = RLIM_INFINITY;

// How the child meets the limit: as the game takes it, or ended by SIGXFSZ's default.
enum Limit { AS_THE_GAME_DOES, ENDED_BY_SIGNAL };

// Starts the display in folder and takes one screenshot with file sizes held to limit.
int screenshot_in_child(const std::string &folder, rlim_t limit, Limit how = AS_THE_GAME_DOES)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(10);
        use_dummy_drivers();
        init_video();
        clear_back_buffer();
        flush_dirty();
        if (how == AS_THE_GAME_DOES)
            survive_failed_writes();
        else
            signal(SIGXFSZ, SIG_DFL);
        struct rlimit cap = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
            _exit(11);
        save_screenshot(world.random);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<fs::path> bmps_in(const std::string &folder)
{
    std::vector<fs::path> found;
    for (const std::string &name : screenshots_in(folder))
        found.push_back(fs::path(folder) / name);
    return found;
}

// Every file in the folder but the pictures the game reads.
std::vector<std::string> made_in(const std::string &folder)
{
    std::vector<std::string> made;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        bool picture = false;
        for (const char *p : PICTURE_FILES)
            picture = picture || name == asset_name(p);
        if (!picture)
            made.push_back(name);
    }
    return made;
}

class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = make_temp_dir();
        ASSERT_FALSE(dir.empty());
        for (const char *p : PICTURE_FILES)
            copy_files(QUILLVEX_RUN_DIR, dir, {asset_name(p)});
    }
    void TearDown() override
    {
        remove_tree(dir);
    }
    std::string dir;
};

TEST_F(FullDisk, WithRoomTheScreenshotIsWrittenWhole)
{
    ASSERT_EQ(screenshot_in_child(dir, NO_LIMIT), 0);
    std::vector<fs::path> shots = bmps_in(dir);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(made_in(dir), std::vector<std::string>{shots[0].filename().string()});
    EXPECT_EQ(fs::file_size(shots[0]), WHOLE_BMP);
    SDL_Surface *shot = SDL_LoadBMP(shots[0].c_str());
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 480);
    SDL_FreeSurface(shot);
}

TEST_F(FullDisk, AScreenshotThatDoesNotFitLeavesNoFile)
{
    // No room at all, room for part of the header, for a buffer or two, for most of the
    // picture, and for all but its last byte (which only the final flush writes).
    for (rlim_t limit : {rlim_t{0}, rlim_t{20}, rlim_t{4096}, rlim_t{100000}, rlim_t{300000},
                         rlim_t{WHOLE_BMP - 1}}) {
        SCOPED_TRACE(limit);
        ASSERT_EQ(screenshot_in_child(dir, limit), 0) << "the game goes on";
        for (const std::string &name : made_in(dir)) {
            ADD_FAILURE() << name << " left behind with " << fs::file_size(dir + "/" + name)
                          << " bytes";
            fs::remove(dir + "/" + name);
        }
    }
}

TEST_F(FullDisk, AGameEndedWhileWritingLeavesNoCutPicture)
{
    // Part of the header, a buffer or two, most of the picture (below a whole one at 8 bits).
    for (rlim_t limit : {rlim_t{20}, rlim_t{4096}, rlim_t{100000}, rlim_t{300000}}) {
        SCOPED_TRACE(limit);
        ASSERT_EQ(screenshot_in_child(dir, limit, ENDED_BY_SIGNAL), 128 + SIGXFSZ);
        for (const fs::path &p : bmps_in(dir))
            ADD_FAILURE() << p.filename() << " left behind with " << fs::file_size(p) << " bytes";
        for (const std::string &name : made_in(dir))
            fs::remove(dir + "/" + name);
    }
}

} // namespace
