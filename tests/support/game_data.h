// The game's own data as the build's data folder holds it: the engine data in the settings store
// and k_gamedata.lua in the game's Lua state, both opened from inside that folder.
#pragma once

#include <gtest/gtest.h>

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    char previous_[4096] = {};
};
