// A screenshot on a disk that fills up is either written whole or not at all. The disk is
// made "full" without root: the game runs in a child whose file size limit stops the write
// part-way (with SIGXFSZ ignored, the write fails with EFBIG as on a full disk).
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
#include "files.h"
#include "gfx/display.h"
#include "process.h"
#include "sim/world.h"

// The simulation this file draws, or whose random generator it draws from.
static World world;

namespace fs = std::filesystem;

namespace {

// 640x480 at the dummy driver's 8 bits: header, 256-colour palette and one byte a pixel.
const std::uintmax_t WHOLE_BMP = 54 + 256 * 4 + 640 * 480;
const rlim_t NO_LIMIT = RLIM_INFINITY;

// Starts the display in folder and takes one screenshot with file sizes held to limit.
int screenshot_in_child(const std::string &folder, rlim_t limit)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(10);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        init_video();
        clear_back_buffer();
        flush_dirty();
        signal(SIGXFSZ, SIG_IGN);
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
        std::vector<fs::path> left = bmps_in(dir);
        for (const fs::path &p : left)
            ADD_FAILURE() << p.filename() << " left behind with " << fs::file_size(p) << " bytes";
        for (const fs::path &p : left)
            fs::remove(p);
    }
}

} // namespace
