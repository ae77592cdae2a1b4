// The shipped bonus level and its summary: every name they read exists in the engine and game
// data, every bonus round the days offer fits the board, and the visitors come in one order of
// rising scores.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/ini.h"
#include "shell/lua_file.h"
#include "tests/support/game_data.h"
#include "tests/support/shipped_windows.h"

namespace {

// Follows names through the shipped Lua tables without creating the screen or its summary window.
// The first test goes from fixed names, and from pictures listed in the game data, to engine
// entries, and for sprites on to their textures. The other two read only game data: the rounds
// that the days lead to, with their grids, and the opening order of the visitors. Both Lua states
// stay in use between lookups, so the helpers here pop what they push.
std::string String(lua_State* L, const std::vector<std::string>& path) {
    PushPath(L, path);
    // The text is copied before the pop, because Lua owns the characters and may free them once
    // the value is off the stack. Numbers also pass lua_isstring and come back as text; any other
    // value gives an empty string, which the wording checks report.
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

class ShippedBonusLevel : public ShippedWindowsTest {
protected:
    static lua_State* Engine() { return INI_GetState(); }
    // The sprite exists and so does its texture.
    static void ExpectSprite(const std::string& sprite) {
        lua_State* E = Engine();
        // Leaves only this function, so the calling test goes on with its next sprite. It also
        // keeps the raw reads below from indexing a missing sprite table.
        ASSERT_TRUE(HasEntry(E, {"SPRITES", sprite})) << sprite;
        lua_getglobal(E, "SPRITES");
        lua_getfield(E, -1, sprite.c_str());
        // The first positional entry of a sprite is the name of its texture.
        lua_rawgeti(E, -1, 1);
        std::string texture = lua_isstring(E, -1) ? lua_tostring(E, -1) : "";
        // Drops the three values pushed above: the SPRITES table, the sprite and its first entry.
        lua_pop(E, 3);
        EXPECT_TRUE(HasEntry(E, {"TEXTURES", texture})) << sprite;
    }
};

TEST_F(ShippedBonusLevel, EveryNameTheScreenAndTheSummaryReadExists) {
    lua_State* E = Engine();
    std::vector<std::string> sprites = {"bg_element_closed", "bg_timer", "bg_timer_cover", "bg_crystal"};
    // Elements are numbered from 0 and the visitors below from 1; each series has seven members.
    for (int k = 0; k <= 6; ++k) sprites.push_back(N("bg_element_", k));
    for (int n = 1; n <= 7; ++n) {
        sprites.push_back(N("bl_customer_", n));
        sprites.push_back(N("win_br_br_pers_", n));
        sprites.push_back(N("win_br_br_pers_", n, "s"));
    }
    for (const auto& sprite : sprites) ExpectSprite(sprite);

    std::vector<std::string> effects = {"bl_element_open_1",    "bl_element_open_2",   "bl_element_disappear",
                                        "bl_crystall_disappear", "bl_element_appear",   "bl_text_bonus_appear",
                                        "bl_text_bonus_stay",   "bl_text_bonus_disappear", "bl_field_appear",
                                        "bl_field_disappear",   "bl_text_complete",    "bl_crystall_fly",
                                        "ls_button_shop",       "window_open",         "window_close"};
    // Two effects for each of the seven elements, 14 names in all.
    for (int k = 0; k <= 6; ++k) {
        effects.push_back(N("bg_score_fly_1_", k));
        effects.push_back(N("bg_score_fly_2_", k));
    }
    for (const auto& fx : effects) EXPECT_TRUE(HasEntry(E, {"FX", fx})) << fx;

    for (const char* sound : {"music_1", "music_endlevel", "screen_in", "screen_out", "bonuslevel_start", "bl_open",
                              "bl_close", "bl_delete", "bl_delete_crystal", "bs_score_add", "bs_score_new", "bs_open"})
        EXPECT_TRUE(HasEntry(E, {"sounds", "SOUNDS", sound})) << sound;
    for (const char* system : {"ls_button_shop", "bonussummary_openvisitor"})
        EXPECT_TRUE(HasEntry(E, {"ps", "ORIGINAL_PS", system})) << system;

    std::vector<std::string> texts = {"bg_text_score", "bg_text_turns", "bg_text_start", "bg_text_end",
                                      "bg_bonus_level", "bl_score_fly", "bl_crystall_fly", "win_bs_score",
                                      "win_bs_score_needed", "win_bs_hint", "win_bs_description",
                                      "win_bs_desc_score_needed", "win_bs_desc_score_needed_2",
                                      "win_all_bonus_visitors_open"};
    for (int n = 1; n <= 7; ++n) texts.push_back(N("win_bs_visitor_name_", n));
    for (const auto& text : texts) EXPECT_TRUE(HasEntry(E, {"gui", "TEXTS", text})) << text;
    for (const char* button : {"bg_button_menu", "win_bs_open_visitor", "win_bs_continue"})
        EXPECT_TRUE(HasEntry(E, {"gui_ld", "BUTTONS", button})) << button;
    for (const char* image : {"win_bonus_summary_back_1", "win_bonus_summary_back_2", "win_bonus_summary_frame",
                              "win_bonus_header", "win_bonus_summary_visitor_1", "win_bonus_summary_visitor_2"}) {
        // In the test body a fatal failure ends the whole test, unlike one inside ExpectSprite.
        ASSERT_TRUE(HasEntry(E, {"gui", "IMAGES", image})) << image;
        // An image entry only names its sprite, so the check runs from image to sprite to texture.
        ExpectSprite(String(E, {"gui", "IMAGES", image, "sprite"}));
    }
    EXPECT_TRUE(HasEntry(E, {"windows_sd", "WINDOW_BONUS_SUMMARY"}));
    // The wording itself is checked here: an entry that exists but is empty fails.
    for (const char* key : {"turns", "time"}) EXPECT_FALSE(String(E, {"texts", "BONUS_GAME", key}).empty()) << key;
    EXPECT_FALSE(String(E, {"texts", "GENERAL", "maximum"}).empty());
    for (int n = 1; n <= 7; ++n)
        for (const char* table : {"BONUS_VISITORS_NAMES_2", "BONUS_VISITORS_DESCRIPTION"})
            EXPECT_FALSE(String(E, {"texts", table, N("visitor", n)}).empty()) << table << " " << n;

    LuaValue pictures = g_gameLua.GetGlobal("bonus_game");
    // The lists are in the game data and the sprites in the engine's. A list of length zero passes
    // without any check.
    for (const char* list : {"back", "interface", "interface_leafs"})
        for (int i = 1; i <= pictures.Field(list).Length(); ++i)
            ExpectSprite(pictures.Field(list).Index(i).Field("image").ToString());
    for (const char* key : {"appear_time", "appear_time_button", "score_transfer_speed"})
        EXPECT_GT(g_gameLua.GetGlobal("bonus_game_result_win").Field(key).ToInt(), 0) << key;
    for (const char* global : {"match_timeout", "bl_score", "bl_score_crystall", "bs_score_add_pause"})
        EXPECT_GT(g_gameLua.GetGlobal(global).ToInt(), 0) << global;
}

// Every round a day offers is there, and its grid of 76-pixel cards fits inside the board's rim
// (56..524 x 76..544).
TEST_F(ShippedBonusLevel, EveryOfferedRoundFitsTheBoard) {
    // Days may share a round; the set makes each one be checked once.
    std::set<int> offered;
    for (int day = 1; day <= 25; ++day) {
        int n = g_gameLua.CallFunction("getBonusLevelNumber", day);
        // Numbers below 1 are skipped as days without a round.
        if (n >= 1) offered.insert(n);
    }
    // Without this the loop below would pass with nothing to check.
    ASSERT_FALSE(offered.empty());
    for (int n : offered) {
        // Adds the round's number to each failure reported in this pass.
        SCOPED_TRACE(n);
        LuaValue level = g_gameLua.GetGlobal("bonus_levels").Index(n);
        int columns = level.Field("gamefield_wh").Index(1).ToInt(), rows = level.Field("gamefield_wh").Index(2).ToInt();
        EXPECT_TRUE(columns >= 1 && columns <= 6 && rows >= 1 && rows <= 6);
        float x = level.Field("gamefield_xy").Index(1).ToFloat(), y = level.Field("gamefield_xy").Index(2).ToFloat();
        EXPECT_GE(x, 56);
        // The rim is 468 wide and six columns take 456, so such a grid may start only between x =
        // 56 and x = 68. In the same way six rows must start between y = 76 and y = 88.
        EXPECT_LE(x + 76.0f * columns, 524);
        EXPECT_GE(y, 76);
        EXPECT_LE(y + 76.0f * rows, 544);
        EXPECT_GT(level.Field("time_clicks").ToInt(), 0);
        int total = 0;
        // Single element counts may be zero as long as the round has some element at all.
        for (int k = 1; k <= 7; ++k) total += level.Field("elements").Index(k).ToInt();
        EXPECT_GT(total, 0);
    }
}

TEST_F(ShippedBonusLevel, TheSevenVisitorsComeOnceEachAtRisingScores) {
    LuaValue sequence = g_gameLua.GetGlobal("BonusCustomers").Field("open_sequence");
    // Fatal, because the loop below indexes exactly seven entries.
    ASSERT_EQ(sequence.Length(), 7);
    std::set<int> ids;
    int last = 0;
    for (int k = 1; k <= 7; ++k) {
        ids.insert(sequence.Index(k).Field("id").ToInt());
        int score = sequence.Index(k).Field("score").ToInt();
        // Strictly greater, so two equal scores fail; starting from 0 also makes the first score
        // positive.
        EXPECT_GT(score, last) << k;
        last = score;
    }
    // Seven entries can fill this set only if no id repeats: one duplicate would leave at most
    // six.
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
