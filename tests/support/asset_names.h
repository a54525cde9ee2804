// The game's asset files as the tests copy and damage them: bare names, as in a folder.
#pragma once

#include <string>
#include <vector>

#include "base/asset_files.h"

inline std::vector<std::string> all_asset_names()
{
    std::vector<std::string> names;
    for (const char *path : ASSET_FILES)
        names.push_back(asset_name(path));
    return names;
}
