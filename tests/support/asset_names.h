// The game's asset files as the tests copy and damage them: bare names, as in a folder.
#pragma once

#include <string>
#include <vector>

#include "base/asset_files.h"
#include "process.h"

inline std::vector<std::string> all_asset_names()
{
    std::vector<std::string> names;
    for (const char *path : ASSET_FILES)
        names.push_back(asset_name(path));
    return names;
}

// A fresh temporary folder holding a copy of every asset from the build's run folder, as a
// player's game folder would; "" when it could not be made. Removed with remove_tree.
inline std::string make_game_folder(const std::string &run_folder)
{
    std::string dir = make_temp_dir();
    if (!dir.empty())
        copy_files(run_folder, dir, all_asset_names());
    return dir;
}
