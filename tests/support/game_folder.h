// A test that runs in a fresh copy of the game's folder (every asset from the build's run
// folder, QUILLVEX_RUN_DIR), removed afterwards.
#pragma once

#include <string>

#include "asset_names.h"
#include "process.h"
#include "gtest/gtest.h"

template <class Base>
class InGameFolder : public Base {
  protected:
    void SetUp() override
    {
        dir = make_game_folder(QUILLVEX_RUN_DIR);
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        remove_tree(dir);
    }
    std::string dir;
};
