// The game's own data as the build's data folder holds it: the engine data in the settings store
// and k_gamedata.lua in the game's Lua state, both opened from inside that folder.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

struct lua_State;

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    char previous_[4096] = {};
};

// Pushes root.a.b... of the state's globals; nil when a step is missing.
void PushPath(lua_State* L, const std::vector<std::string>& path);
// Whether root.a.b... is there (not nil).
bool HasEntry(lua_State* L, const std::vector<std::string>& path);
// prefix, the number in decimal, suffix: the data's numbered names.
std::string N(const std::string& prefix, int n, const std::string& suffix = "");
// The string keys of the table at root.a.b...; none when it isn't a table.
std::set<std::string> StringKeys(lua_State* L, const std::vector<std::string>& path);
