/*
 * Builds the window system up in layers over the shipped data and takes it down again around each
 * test. The globals, the recording service and the log sink are set before the data opens, so
 * messages from loading are caught too. The player's variant adds its folder and profile list on
 * top, and removes them before the base teardown runs.
 */
#include "tests/support/shipped_windows.h"

#include <memory>
#include <string>

#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"

void ShippedWindowsTest::SetUp() {
    K_ResetConfig();
    g_hge = &hge;
    g_screenW = 800;
    g_screenH = 600;
    logtest::g_lines.clear();
    LOG_SetSink(logtest::Capture);
    GameDataTest::SetUp();
    // A failed ASSERT in the base setup returns from that function alone, so without this check
    // the engine would start without its data.
    if (HasFatalFailure()) return;
    VID_Init();
    INP_Init();
    ACT_InitAll();
    FNT_Init();
    GUI_Init();
    WIN_Init();
    Profiles_Init(nullptr, std::make_unique<TProfile>());
}

void ShippedWindowsTest::TearDown() {
    Profiles_Init(nullptr, nullptr);
    WIN_Init();
    FNT_Close();
    VID_Destroy();
    LOG_SetSink(nullptr);
    g_frameDelta = 0;
    g_hge = nullptr;
    K_ResetConfig();
    GameDataTest::TearDown();
}

int ShippedWindowsTest::ExpectGlyphsInsideFrame(int num) {
    static const std::string kFontFolder = "media/fonts/";
    int glyphs = 0;
    for (const hgeQuad& q : hge.quads) {
        // The test is for a path prefix: quads whose texture lies outside the fonts folder are not
        // glyphs and are not counted.
        if (hge.textures[q.tex].file.rfind(kFontFolder, 0) != 0) continue;
        ++glyphs;
        for (const hgeVertex& v : q.v) {
            // With a left edge at 100, a glyph's corners must have x of at least 132.
            EXPECT_GE(v.x, WIN_GetDescX(num) + kFrame);
            EXPECT_LE(v.x, WIN_GetDescX2(num) - kFrame);
            EXPECT_GE(v.y, WIN_GetDescY(num) + kFrame);
            EXPECT_LE(v.y, WIN_GetDescY2(num) - kFrame);
        }
    }
    return glyphs;
}

void ShippedPlayerWindowsTest::SetUp() {
    ShippedWindowsTest::SetUp();
    hge.frameSeconds = 0.02f;
    g_frameDelta = 20;
    savedUserDir_ = g_userDataDir;
    g_userDataDir = testutil::MakeTempDir("player_windows");
    Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
}

void ShippedPlayerWindowsTest::TearDown() {
    // The list was made over the game's Lua state, so it goes before the base class takes the game
    // data down.
    Profiles_Init(nullptr, nullptr);
    g_userDataDir = savedUserDir_;
    g_frameDelta = 0;
    ShippedWindowsTest::TearDown();
}
