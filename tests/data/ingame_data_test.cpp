// The shipped in-game menu: it opens from the shipped data with its exit question and its help
// window and without an error; its buttons are described, captioned and apart from each other,
// each caption fits its button, and everything it draws lies inside the window.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_ingame.h"
#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/game_data.h"
#include "tests/support/log_lines.h"
#include "tests/support/shipped_windows.h"

namespace {

constexpr const char* kButtons[] = {"win_ingame_resume", "win_ingame_trophy", "win_ingame_options", "win_ingame_help",
                                    "win_ingame_exit"};
// Lua index of a shared button look's hit width and height (S[14], S[15]).
constexpr int kHitW = 15, kHitH = 16;

class ShippedIngame : public ShippedWindowsTest {
protected:
    void SetUp() override {
        ShippedWindowsTest::SetUp();
        hge.frameSeconds = 0.02f;
        g_frameDelta = 20;
    }
    void TearDown() override {
        g_frameDelta = 0;
        ShippedWindowsTest::TearDown();
    }

    // The shared look's hit size, from the engine data.
    static int LookValue(const std::string& look, int index) {
        lua_State* E = INI_GetState();
        PushPath(E, {"gui", "BUTTONS", look});
        lua_rawgeti(E, -1, index);
        int value = static_cast<int>(lua_tointeger(E, -1));
        lua_pop(E, 2);
        return value;
    }

};

TEST_F(ShippedIngame, TheMenuOpensWithItsChildrenAndItsButtonsFitTheWindow) {
    WinIngame menu;
    EXPECT_NE(menu.GetExitQuestion(), nullptr);
    const int num = menu.GetWindow();
    bool fonts = FNT_Load("font_main") != 0;
    struct Box {
        int x1, y1, x2, y2;
    };
    std::vector<Box> boxes;
    for (const char* name : kButtons) {
        SCOPED_TRACE(name);
        const GuiButtonLd* ld = GUI_FindButtonLd(name);
        ASSERT_NE(ld, nullptr);
        EXPECT_FALSE(ld->caption.empty());
        ASSERT_TRUE(ld->centred) << "placed by its centre";
        int w = LookValue(ld->shared, kHitW), h = LookValue(ld->shared, kHitH);
        ASSERT_GT(w, 0);
        Box box{WIN_GetDescX(num) + ld->x - w / 2, WIN_GetDescY(num) + ld->y - h / 2, 0, 0};
        box.x2 = box.x1 + w;
        box.y2 = box.y1 + h;
        EXPECT_GE(box.x1, WIN_GetDescX(num));
        EXPECT_LE(box.x2, WIN_GetDescX2(num));
        EXPECT_GE(box.y1, WIN_GetDescY(num));
        EXPECT_LE(box.y2, WIN_GetDescY2(num));
        for (const Box& other : boxes)
            EXPECT_TRUE(box.x2 <= other.x1 || other.x2 <= box.x1 || box.y2 <= other.y1 || other.y2 <= box.y1)
                << "overlaps another button";
        boxes.push_back(box);
        if (fonts) {
            EXPECT_LE(FNT_GetWidth(ld->fonts[0].c_str(), "%s", ld->caption.c_str()), w);
        }
    }

    hge.quads.clear();
    menu.Render(-10000, -10000, 0, 1, 0);
    EXPECT_FALSE(hge.quads.empty());
    for (const hgeQuad& q : hge.quads) {
        for (const hgeVertex& v : q.v) {
            EXPECT_GE(v.x, WIN_GetDescX(num));
            EXPECT_LE(v.x, WIN_GetDescX2(num));
            EXPECT_GE(v.y, WIN_GetDescY(num));
            EXPECT_LE(v.y, WIN_GetDescY2(num));
        }
    }

    // Shown and run for a second: nothing it or its children need is missing.
    menu.OnShow();
    for (int i = 0; i < 50; ++i) {
        INP_Update();
        menu.Update();
    }
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

}  // namespace
