// The shipped engine data: every sprite description loads, and every texture it names is a file
// of the runtime folder. Where the build has made no media at all, a missing picture is only
// reported: the data may name pictures before the media generator makes them.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/os_services.h"
#include "platform/recording_hge.h"
#include "tests/support/game_data.h"

namespace {

std::vector<std::string> g_errors;
void Capture(const char* line) {
    std::string text = line;
    if (text.find("ERROR") != std::string::npos) g_errors.push_back(text);
}

TEST(EngineData, EverySpriteLoadsAndEveryTextureFileExists) {
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
    INI_Init();
    ASSERT_FALSE(INI_IsError());
    lua_State* L = INI_GetState();
    lua_getglobal(L, "TEXTURES");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_getglobal(L, "SPRITES");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 2);

    bool mediaMade = std::filesystem::is_directory("media");
    for (const auto& name : StringKeys(L, {"TEXTURES"})) {
        std::string file;
        INI_GetStr(file, "TEXTURES", name.c_str(), nullptr);
        if (mediaMade)
            EXPECT_TRUE(os::FileExists(file)) << name << ": " << file;
        else if (!os::FileExists(file))
            std::cout << "no media made yet, picture missing: " << name << ": " << file << "\n";
    }

    RecordingHge hge;
    g_hge = &hge;
    LOG_SetSink(Capture);
    VID_Init();
    // One at a time: the texture table holds what the screens have alive, not every picture the
    // game ships, and a sprite's texture goes with its last sprite.
    for (const auto& name : StringKeys(L, {"SPRITES"})) {
        int id = VID_LoadSprite(name.c_str());
        EXPECT_GE(id, 0) << name;
        if (id >= 0) VID_DeleteSprite(id);
    }
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();
    VID_Destroy();
    LOG_SetSink(nullptr);
    g_hge = nullptr;
    INI_Close();
    ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace
