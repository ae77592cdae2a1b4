/*
 * Opens the shipped data for a test and looks up entries in Lua tables by path. SetUp changes into
 * the data folder, because the data files are opened relative to it, and TearDown changes back.
 */
#include "tests/support/game_data.h"

#include <lua.hpp>
#include <unistd.h>

#include "engine/ini.h"
#include "shell/lua_file.h"

void GameDataTest::SetUp() {
    ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
    INI_Init();
    ASSERT_FALSE(INI_IsError());
    g_gameLua.Open();
    g_gameLua.DoFile("k_gamedata.lua");
}

void GameDataTest::TearDown() {
    INI_Close();
    ASSERT_EQ(::chdir(previous_), 0);
}

void PushPath(lua_State* L, const std::vector<std::string>& path) {
    lua_getglobal(L, path[0].c_str());
    // Each step swaps the table for its field, so one value is left on the stack. A non-table ends
    // the walk, since indexing nil would raise a Lua error.
    for (size_t i = 1; i < path.size() && lua_istable(L, -1); ++i) {
        lua_getfield(L, -1, path[i].c_str());
        lua_remove(L, -2);
    }
}

bool HasEntry(lua_State* L, const std::vector<std::string>& path) {
    PushPath(L, path);
    bool found = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return found;
}

std::string N(const std::string& prefix, int n, const std::string& suffix) {
    return prefix + std::to_string(n) + suffix;
}

std::set<std::string> StringKeys(lua_State* L, const std::vector<std::string>& path) {
    std::set<std::string> keys;
    PushPath(L, path);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The type test comes first because lua_tostring turns a number key into a string in
            // place, which would confuse lua_next.
            if (lua_type(L, -2) == LUA_TSTRING) keys.emplace(lua_tostring(L, -2));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return keys;
}
