#include "display_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "gfx/display.h"
#include "gfx/text.h"
#include "process.h"
#include "xvfb.h"

// Made before main, so destroyed after the exit handlers registered later: SDL lets go of the
// server before it stops, and of the folder's files before it goes.
static std::unique_ptr<Xvfb> x_server;
struct Folder {
    std::string path;
    ~Folder()
    {
        if (!path.empty())
            remove_tree(path);
    }
};
static Folder own_folder;

int requested_bits_per_pixel()
{
    const char *depth = getenv("QUILLVEX_TEST_DEPTH");
    return depth && std::string(depth) == "24" ? 32 : 16;
}

int server_depth(int bits_per_pixel)
{
    return bits_per_pixel == 32 ? 24 : bits_per_pixel;
}

void use_dummy_drivers()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

bool use_private_display(int depth)
{
    x_server = std::make_unique<Xvfb>(depth);
    if (x_server->display().empty())
        return false;
    setenv("DISPLAY", x_server->display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}

std::string enter_own_folder(const std::string &from, const std::vector<std::string> &files)
{
    own_folder.path = make_temp_dir();
    copy_files(from, own_folder.path, files);
    return chdir(own_folder.path.c_str()) == 0 ? own_folder.path : std::string();
}

void DisplayEnvironment::SetUp()
{
    ASSERT_TRUE(use_private_display(setup_.depth)) << "Xvfb did not start";
    std::string folder = enter_own_folder(setup_.run_dir, setup_.files);
    ASSERT_FALSE(folder.empty()) << "could not enter a folder of the tests' own";
    if (setup_.write_files)
        setup_.write_files(folder);
    init_video();
    if (setup_.fonts)
        init_fonts();
    ASSERT_EQ(get_screen()->format->BitsPerPixel, setup_.depth == 24 ? 32 : setup_.depth);
}
