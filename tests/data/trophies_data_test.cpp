// The shipped trophies screen data: the panel holds every id the screen fills, each trophy's
// place agrees across the picture, its flight home and its sparkles (the two data files each
// keep a copy), and every trophy's window keeps its words inside its frame.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>

#include "dialogs/win_trophy_have.h"
#include "engine/font.h"
#include "engine/ini.h"
#include "screens/t_trophies_screen.h"
#include "shell/lua_file.h"
#include "tests/support/game_data.h"
#include "tests/support/log_lines.h"
#include "tests/support/shipped_windows.h"

namespace {

using Screen = TTropiesScreen;

// The number at index i of the table on the top of the stack.
double Item(lua_State* L, int i) {
    lua_rawgeti(L, -1, i);
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

double Number(lua_State* L, const std::vector<std::string>& path) {
    PushPath(L, path);
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

class ShippedTrophies : public ShippedWindowsTest {};

TEST_F(ShippedTrophies, ThePanelHoldsEveryIdTheScreenFillsOnce) {
    lua_State* L = g_gameLua.GetState();
    PushPath(L, {"GuiCollections", "Trophies"});
    ASSERT_TRUE(lua_istable(L, -1));
    std::multiset<int> ids;
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "id");
        ids.insert(static_cast<int>(lua_tointeger(L, -1)));
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    for (int id = Screen::kRankTitle; id <= Screen::kPlayerName; ++id) EXPECT_EQ(ids.count(id), 1u) << "id " << id;
}

TEST_F(ShippedTrophies, EachTrophysPlaceIsWhereItFliesAndWhereItSparkles) {
    lua_State* E = INI_GetState();
    lua_State* G = g_gameLua.GetState();
    for (int m = 1; m <= Screen::kTrophies; ++m) {
        SCOPED_TRACE(m);
        double x = Number(E, {"gui", "IMAGES", N("trophies_trophy_", m), "x"});
        double y = Number(E, {"gui", "IMAGES", N("trophies_trophy_", m), "y"});
        ASSERT_GT(x, 0);
        PushPath(E, {"FX", N("new_trophy_disappear_", m), "pos"});
        ASSERT_TRUE(lua_istable(E, -1));
        EXPECT_EQ(Item(E, 3), x);
        EXPECT_EQ(Item(E, 4), y);
        lua_pop(E, 1);
        PushPath(G, {"trophies_screen", "spark_area"});
        lua_rawgeti(G, -1, m);
        ASSERT_TRUE(lua_istable(G, -1));
        EXPECT_EQ((Item(G, 1) + Item(G, 3)) / 2, x);
        EXPECT_EQ((Item(G, 2) + Item(G, 4)) / 2, y);
        lua_pop(G, 2);
    }
}

TEST_F(ShippedTrophies, EveryTrophysWindowKeepsItsWordsInsideItsFrame) {
    if (!FNT_Load("font_main")) GTEST_SKIP() << "fonts not built";
    for (int k = 0; k < Screen::kTrophies; ++k) {
        SCOPED_TRACE(k);
        WinTrophyHave window(k);
        EXPECT_FALSE(window.GetText().GetText().empty());
        hge.quads.clear();
        window.Render(-10000, -10000, 0, 1, 0);
        EXPECT_GT(ExpectGlyphsInsideFrame(window.GetWindow()), 0);
    }
    for (const std::string& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

}  // namespace
