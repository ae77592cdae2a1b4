// The shipped engine data: every sprite description loads, and every texture it names is a file
// of the runtime folder. Where the build has made no media at all, a missing picture is only
// reported: the data may name pictures before the media generator makes them. Every frame of a
// textured sprite lies inside its picture: small pictures share larger textures, where reading
// past a picture's edge would show its neighbours.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/os_services.h"
#include "platform/quad_sprite.h"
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

// A PNG's size from its header; false when the file is no PNG.
bool PngSize(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N') return false;
    auto be = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    w = be(16);
    h = be(20);
    return true;
}

TEST(EngineData, EveryFrameOfATexturedSpriteLiesInsideItsPicture) {
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
    if (!std::filesystem::is_directory("media")) {
        ASSERT_EQ(::chdir(previous), 0);
        GTEST_SKIP() << "no media made yet";
    }
    INI_Init();
    ASSERT_FALSE(INI_IsError());
    lua_State* L = INI_GetState();
    RecordingHge hge;
    int checked = 0;
    for (const auto& name : StringKeys(L, {"SPRITES"})) {
        lua_getglobal(L, "SPRITES");
        lua_getfield(L, -1, name.c_str());
        float field[6] = {};
        std::string texture;
        for (int i = 1; i <= 6; ++i) {
            lua_rawgeti(L, -1, i);
            if (i == 1 && lua_isstring(L, -1)) texture = lua_tostring(L, -1);
            if (i > 1) field[i - 1] = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
        if (texture.empty()) continue;
        std::string file;
        INI_GetStr(file, "TEXTURES", texture.c_str(), nullptr);
        int w = 0, h = 0;
        ASSERT_TRUE(PngSize(file, w, h)) << name << ": " << file;
        QuadAnimation animation(1, w, h, static_cast<int>(field[5]), field[1], field[2], field[3], field[4]);
        for (int frame = 0; frame < animation.GetFrames(); ++frame) {
            animation.SetFrame(frame);
            hge.ClearRecord();
            animation.Render(hge, 0, 0);
            ASSERT_EQ(hge.quads.size(), 1u);
            for (const hgeVertex& v : hge.quads[0].v) {
                const float eu = 0.5f / static_cast<float>(w), ev = 0.5f / static_cast<float>(h);
                EXPECT_TRUE(v.tx >= -eu && v.tx <= 1 + eu && v.ty >= -ev && v.ty <= 1 + ev)
                    << name << " frame " << frame << " reads (" << v.tx * w << ", " << v.ty * h << ") of its " << w
                    << "x" << h << " picture " << file;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
    INI_Close();
    ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace
