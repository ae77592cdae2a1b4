// The shipped help and credits: the help's panel has every part the window drives, of the kind it
// drives it as; both windows open from the shipped data and play their loops through without an
// error, with their words inside the frame; the credits have lines to show.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "dialogs/win_credits.h"
#include "dialogs/win_help.h"
#include "engine/cursor.h"
#include "engine/font.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/timing.h"
#include "engine/window.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"
#include "tests/support/game_data.h"
#include "tests/support/log_lines.h"
#include "tests/support/shipped_windows.h"

namespace {

class ShippedHelp : public ShippedWindowsTest {
protected:
    void SetUp() override {
        ShippedWindowsTest::SetUp();
        hge.frameSeconds = 0.02f;
        g_frameDelta = 20;
    }

    // Frames until `done`, each drawn; every glyph drawn must lie inside the window's frame.
    template <typename Done>
    int Run(WinBase& window, int maxFrames, Done done) {
        const int num = window.GetWindow();
        int frames = 0;
        for (; frames < maxFrames && !done(); ++frames) {
            INP_Update();
            hge.quads.clear();
            window.Update();
            window.Render(-10000, -10000, 0, 1, 0);
            glyphs += ExpectGlyphsInsideFrame(num);
        }
        return frames;
    }

    int glyphs = 0;
};

TEST_F(ShippedHelp, ThePanelHasEveryPartTheWindowDrivesAsItsKind) {
    WinHelp help;
    TGuiCollection& panel = help.GetCollection();
    for (int id = 1; id < WinHelp::kItemCount; ++id) EXPECT_NE(panel.Get(id), nullptr) << id;
    EXPECT_NE(std::dynamic_pointer_cast<TGuiCheck>(panel.Get(WinHelp::kNoHelpCheck)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TGuiText>(panel.Get(WinHelp::kBarText)), nullptr);
    for (int id : {WinHelp::kClose, WinHelp::kCredits})
        EXPECT_NE(std::dynamic_pointer_cast<TGuiButton>(panel.Get(id)), nullptr) << id;
    lua_State* E = INI_GetState();
    for (const char* fx : {"cursor_1_1", "cursor_1_2", "cursor_2_1", "element_task_fly_help", "wh_potion_fly", "click",
                           "credits_scroll", "win_big_ps_appear", "win_ps_appear"})
        EXPECT_TRUE(HasEntry(E, {"FX", fx})) << fx;
    for (const char* sprite : {"wh_element_1", "wh_element_2", "wh_timer", "wh_potion", "wh_click"})
        EXPECT_TRUE(HasEntry(E, {"SPRITES", sprite})) << sprite;
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

TEST_F(ShippedHelp, BothDemonstrationsLoopWithoutErrorsAndTheWordsStayInsideTheFrame) {
    WinHelp help;
    help.OnShow();
    // Out of step 0 and back to it, for both demonstrations.
    bool leftA = false, leftB = false;
    int frames = Run(help, 3000, [&] {
        leftA = leftA || help.GetStepA() != 0;
        leftB = leftB || help.GetStepB() != 0;
        return leftA && leftB && help.GetStepA() == 0 && help.GetStepB() == 0;
    });
    EXPECT_LT(frames, 3000);
    EXPECT_LT(frames, 60 * 30) << "a loop of both is over in well under half a minute";
    if (FNT_Load("font_main")) {
        EXPECT_GT(glyphs, 0);
    }
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

TEST_F(ShippedHelp, TheCreditsScrollTheirLinesInsideTheFrameAndLoop) {
    LuaValue credits = g_gameLua.GetGlobal("credits");
    EXPECT_GT(credits.Field("delay").ToInt(), 0);
    const float startY = credits.Field("string_y").ToFloat();
    WinCredits window;
    ASSERT_GT(window.GetLineCount(), 1u);
    EXPECT_EQ(window.GetLine(0).GetText(), "Glimmerhold");
    window.OnShow();
    bool moved = false;
    int frames = Run(window, 60 * 60, [&] {
        bool allAtStart = true;
        for (std::size_t i = 0; i < window.GetLineCount(); ++i)
            if (window.GetLineFx(i).GetY() != startY) allAtStart = false;
        moved = moved || !allAtStart;
        return moved && allAtStart;
    });
    EXPECT_LT(frames, 60 * 60) << "the credits start over";
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

// The help's pointers look like the menu pointer, but a help window that goes (with the level
// play that owns it) must not take the pointer's picture with it: the slot would be handed to the
// next sprite loaded, and the pointer would draw that instead.
TEST_F(ShippedHelp, APointerStillDrawsItsOwnPictureAfterAHelpWindowHasGone) {
    ASSERT_EQ(CUR_Init(), 1);
    ASSERT_EQ(CUR_SetNum("cursor_menu"), 1);
    INP_ShowSystemCursor(false);
    { WinHelp help; }
    TSprite next("bg_shop");
    hge.quads.clear();
    CUR_Draw();
    ASSERT_EQ(hge.quads.size(), 1u);
    EXPECT_EQ(hge.textures[hge.quads[0].tex].file, "media/cursor_menu.png");
}

}  // namespace
