// The shipped windows: every window a dialog opens is described, opens centred on the screen at
// its size, is covered by its pieces without one hanging out of it, and gives its pictures back
// when it closes.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"

namespace {

std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

struct Dialog {
    const char* name;
    int w, h;
};
// The windows the dialogs, the shop and the trophies screen name, and the tips' window.
constexpr Dialog kDialogs[] = {
    {"WINDOW_INGAME", 420, 300},        {"WINDOW_QUESTION", 420, 300},     {"WINDOW_MESSAGE", 420, 300},
    {"WINDOW_OPTIONS", 420, 300},       {"WINDOW_INPUT_STRING", 420, 300}, {"WINDOW_HIGHSCORES", 540, 420},
    {"WINDOW_CREDITS", 420, 300},       {"WINDOW_SHOP_ASK_BUY", 420, 300}, {"WINDOW_SHOP_BOUGHT", 420, 300},
    {"WINDOW_SHOP_CANNOT_BUY", 420, 300}, {"WINDOW_TROPHY_HAVE", 420, 300}, {"WINDOW_PROFILES", 540, 420},
    {"WINDOW_CONTINUE", 540, 420},      {"WINDOW_BONUS_SUMMARY", 540, 420}, {"WINDOW_BIG", 720, 540},
    {"WINDOW_HELP", 720, 540},          {"WINDOW_TIP", 340, 240},
};

// The number of (name, x, y, visible) groups of a described window.
int ElementsInData(lua_State* L, const char* name) {
    int count = 0;
    lua_getglobal(L, "windows_sd");
    lua_getfield(L, -1, name);
    for (int i = 0; lua_istable(L, -1); ++i) {
        lua_getfield(L, -1, ("element" + std::to_string(i)).c_str());
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        count += static_cast<int>(lua_objlen(L, -1)) / 4;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return count;
}

TEST(EngineData, EveryDialogWindowOpensAtItsSizeCoveredByItsPieces) {
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
    K_ResetConfig();
    RecordingHge hge;
    hge.textureSizes["media/win_frame.png"] = {96, 96};
    hge.textureSizes["media/win_tile.png"] = {128, 128};
    g_hge = &hge;
    g_screenW = 800;
    g_screenH = 600;
    LOG_SetSink(Capture);
    INI_Init();
    ASSERT_FALSE(INI_IsError());
    VID_Init();
    INP_Init();
    ACT_InitAll();
    WIN_Init();
    // Other modules (the cursors) hold textures of their own; a window frees just its own.
    const size_t othersTextures = hge.textures.size();

    for (const Dialog& d : kDialogs) {
        int num = WIN_Add(d.name, -1000, -1000, true);
        ASSERT_GE(num, 0) << d.name;
        int left = 400 - d.w / 2, top = 300 - d.h / 2;
        EXPECT_EQ(WIN_GetDescX(num), left) << d.name;
        EXPECT_EQ(WIN_GetDescY(num), top) << d.name;
        EXPECT_EQ(WIN_GetDescX2(num), left + d.w) << d.name;
        EXPECT_EQ(WIN_GetDescY2(num), top + d.h) << d.name;

        hge.ClearRecord();
        EXPECT_EQ(WIN_Draw(num, 0), 1);
        EXPECT_EQ(static_cast<int>(hge.quads.size()), ElementsInData(INI_GetState(), d.name)) << d.name;
        for (const hgeQuad& q : hge.quads) {
            EXPECT_GE(q.v[0].x, left) << d.name;
            EXPECT_GE(q.v[0].y, top) << d.name;
            EXPECT_LE(q.v[2].x, left + d.w) << d.name;
            EXPECT_LE(q.v[2].y, top + d.h) << d.name;
        }
        // Nothing shows through: every point of the window lies on some piece.
        int holes = 0;
        for (int y = top; y < top + d.h; y += 4)
            for (int x = left; x < left + d.w; x += 4) {
                bool covered = false;
                for (const hgeQuad& q : hge.quads)
                    if (x >= q.v[0].x && x < q.v[2].x && y >= q.v[0].y && y < q.v[2].y) {
                        covered = true;
                        break;
                    }
                holes += covered ? 0 : 1;
            }
        EXPECT_EQ(holes, 0) << d.name;
        WIN_Delete(num, true);
        EXPECT_EQ(hge.textures.size(), othersTextures) << d.name;
    }
    for (const auto& line : g_lines) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;

    WIN_Init();
    ACT_InitAll();
    VID_Destroy();
    INI_Close();
    LOG_SetSink(nullptr);
    g_hge = nullptr;
    K_ResetConfig();
    ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace
