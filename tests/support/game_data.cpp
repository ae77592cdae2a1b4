#include "tests/support/game_data.h"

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
