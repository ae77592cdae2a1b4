// The shipped context tips: every tip number has its settings in WinTips, names controls, a
// window and a button the engine data describes, and opens with its words inside the window's
// frame; the tips level play asks for every frame are shown one time only. The shipped panels
// of GuiCollections build too.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <set>
#include <string>

#include "dialogs/win_tips.h"
#include "engine/config.h"
#include "engine/font.h"
#include "engine/ini.h"
#include "engine/window.h"
#include "shell/gui_collection.h"
#include "shell/lua_file.h"
#include "tests/support/game_data.h"
#include "tests/support/log_lines.h"
#include "tests/support/shipped_windows.h"

namespace {

// Level play (and the spells and the bonus customers in it) asks for these every frame while
// their moment lasts: one that stays due would open again as soon as it closed.
bool AskedEveryFrame(int n) { return n <= 4 || (n >= 13 && n <= 29) || n >= 32; }

using ShippedTips = ShippedWindowsTest;

TEST_F(ShippedTips, EveryTipHasItsSettingsAndNamesWhatTheEngineDataDescribes) {
    lua_State* G = g_gameLua.GetState();
    lua_State* E = INI_GetState();
    std::set<std::string> keys = {"arrow_size"};
    for (int n = 0; n < kTipCount; ++n) {
        const std::string key = Tips_GetKey(n);
        SCOPED_TRACE(key);
        keys.insert(key);
        ASSERT_TRUE(HasEntry(G, {"WinTips", key}));
        LuaValue tip = g_gameLua.GetGlobal("WinTips").Field(key);
        EXPECT_TRUE(HasEntry(E, {"windows_sd", tip.Field("win_name").ToString()}));
        EXPECT_TRUE(HasEntry(E, {"gui_ld", "BUTTONS", tip.Field("button").ToString()}));
        EXPECT_NO_THROW(tip.Field("has_arrow").ToBool());
        EXPECT_NO_THROW(tip.Field("is_always_show").ToBool());
        EXPECT_NO_THROW(tip.Field("is_show_one_time").ToBool());
        EXPECT_EQ(tip.Field("coords").Length(), 2);
        if (AskedEveryFrame(n)) {
            EXPECT_TRUE(tip.Field("is_show_one_time").ToBool());
        }
        LuaValue gui = tip.Field("gui");
        EXPECT_GT(gui.Length(), 0);
        for (int i = 1; i <= gui.Length(); ++i) {
            LuaValue item = gui.Index(i);
            std::string name = item.Field("name").ToString();
            switch (item.Field("type").ToInt()) {
                case kGuiKindText: EXPECT_TRUE(HasEntry(E, {"gui", "TEXTS", name})) << name; break;
                case kGuiKindImage: {
                    ASSERT_TRUE(HasEntry(E, {"gui", "IMAGES", name})) << name;
                    std::string sprite;
                    PushPath(E, {"gui", "IMAGES", name, "sprite"});
                    sprite = lua_isstring(E, -1) ? lua_tostring(E, -1) : "";
                    lua_pop(E, 1);
                    if (!sprite.empty()) {
                        EXPECT_TRUE(HasEntry(E, {"SPRITES", sprite})) << sprite;
                    }
                    break;
                }
                case kGuiKindButton: EXPECT_TRUE(HasEntry(E, {"gui_ld", "BUTTONS", name})) << name; break;
                default: ADD_FAILURE() << name << ": a kind no tip shows";
            }
        }
    }
    EXPECT_GT(g_gameLua.GetGlobal("WinTips").Field("arrow_size").ToFloat(), 0);
    EXPECT_EQ(StringKeys(G, {"WinTips"}), keys) << "a key that no tip number names is never shown";
    EXPECT_TRUE(HasEntry(E, {"SPRITES", "win_tip_arrow"}));
}

TEST_F(ShippedTips, EveryTipOpensWithItsWordsInsideTheFrame) {
    for (int n = 0; n < kTipCount; ++n) {
        SCOPED_TRACE(Tips_GetKey(n));
        std::shared_ptr<WinTips> tip = Tips_Show(n, kTipOwnPoint, kTipOwnPoint);
        ASSERT_NE(tip, nullptr);
        const int num = tip->GetWindow();
        EXPECT_GE(WIN_GetDescX(num), 0);
        EXPECT_LE(WIN_GetDescX2(num), g_screenW);
        EXPECT_GE(WIN_GetDescY(num), 0);
        EXPECT_LE(WIN_GetDescY2(num), g_screenH);
        for (int id : {1, 3}) {
            auto text = std::dynamic_pointer_cast<TGuiText>(tip->GetCollection().Get(id));
            ASSERT_NE(text, nullptr) << id;
            EXPECT_FALSE(text->GetText().empty()) << id;
        }
        hge.quads.clear();
        tip->Render(-10000, -10000, 0, 1, 0);
        int glyphs = ExpectGlyphsInsideFrame(num);
        if (FNT_Load("font_main")) {
            EXPECT_GT(glyphs, 0);
        }
    }
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

TEST_F(ShippedTips, EveryShippedPanelBuilds) {
    for (const std::string& panel : StringKeys(g_gameLua.GetState(), {"GuiCollections"})) {
        TGuiCollection collection;
        EXPECT_NO_THROW(collection.Load(g_gameLua.GetGlobal("GuiCollections").Field(panel))) << panel;
    }
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

}  // namespace
