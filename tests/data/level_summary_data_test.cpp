// The shipped level summary: every name the window reads exists in the engine and game data, the
// rank thresholds and the gem award behave, the score's flight can be copied from its particle
// system, and the window laid out with every part shown stays inside its frame.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/win_level_summary.h"
#include "engine/ini.h"
#include "engine/window.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "tests/support/game_data.h"
#include "tests/support/log_lines.h"
#include "tests/support/shipped_windows.h"

namespace {

// The number at root.a.b...[index] (1-based), or NaN.
double Number(lua_State* L, const std::vector<std::string>& path, int index) {
    // PushPath leaves one value on the stack, and each push below has its own pop, so the stack
    // ends as it began.
    PushPath(L, path);
    double value = std::nan("");
    // The raw read needs a table, so anything else keeps the NaN. NaN fails every ordered
    // comparison and every equality, which lets missing numbers fail the callers' expectations
    // without a separate check.
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, index);
        if (lua_isnumber(L, -1)) value = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

std::string String(lua_State* L, const std::vector<std::string>& path) {
    PushPath(L, path);
    // The text is copied before the pop, after which Lua may free its own string. A missing value
    // becomes an empty string.
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

class ShippedSummary : public ShippedWindowsTest {
protected:
    static lua_State* Engine() { return INI_GetState(); }
    static lua_State* Game() { return g_gameLua.GetState(); }
};

TEST_F(ShippedSummary, EveryNameTheWindowReadsExists) {
    lua_State* E = Engine();
    EXPECT_TRUE(HasEntry(E, {"windows_sd", "WINDOW_BIG"}));
    for (const char* fx : {"window_open", "window_close", "new_rank_pause", "new_rank", "win_ls_indicator_appear",
                           "ls_life_fly", "ls_score_fly", "ls_button_shop"})
        EXPECT_TRUE(HasEntry(E, {"FX", fx})) << fx;

    std::vector<std::string> systems = {"ls_score_fly",          "ls_score_fly_done",       "ls_new_rank",
                                        "ls_line_3_appear_failed", "ls_line_4_appear_failed", "ls_line_5_appear_failed",
                                        "ls_button_1_appear",    "ls_button_2_appear",      "ls_button_3_appear",
                                        "ls_button_shop"};
    for (int n = 1; n <= 5; ++n) {
        systems.push_back(N("ls_line_", n, "_appear"));
        systems.push_back(N("ls_satisfaction_", n));
    }
    for (const auto& name : systems) {
        // Fatal, because the reads below index into this entry.
        ASSERT_TRUE(HasEntry(E, {"ps", "ORIGINAL_PS", name})) << name;
        EXPECT_EQ(Number(E, {"ps", "ORIGINAL_PS", name}, 10), 0) << name << " starts at once";
        // Sources begin at entry 11 and take three entries each, so the loop visits 11, 14, 17 and
        // so on. It goes on while the entry after the source name is a number: 12, then 15, then
        // 18. The first gap ends the list.
        for (int source = 11; !std::isnan(Number(E, {"ps", "ORIGINAL_PS", name}, source + 1)); source += 3) {
            lua_getglobal(E, "ps");
            lua_getfield(E, -1, "ORIGINAL_PS");
            lua_getfield(E, -1, name.c_str());
            lua_rawgeti(E, -1, source);
            std::string src = lua_isstring(E, -1) ? lua_tostring(E, -1) : "";
            // Four values were pushed: ps, ORIGINAL_PS, the system and the source name.
            lua_pop(E, 4);
            EXPECT_TRUE(HasEntry(E, {"ps", "SOURCE_PS", src})) << name << " uses " << src;
        }
    }

    for (const char* sound : {"music_endlevel", "ls_rank_add", "ls_rank_new", "ls_result", "ls_lose_life"})
        EXPECT_TRUE(HasEntry(E, {"sounds", "SOUNDS", sound})) << sound;

    for (int rank = 0; rank <= 10; ++rank) {
        // Every rank from 0 to 10 needs two portraits, such as avatar_3 and avatar_3f, which makes
        // 22 sprites.
        for (const char* suffix : {"", "f"}) {
            std::string sprite = N("avatar_", rank, suffix);
            ASSERT_TRUE(HasEntry(E, {"SPRITES", sprite})) << sprite;
            lua_getglobal(E, "SPRITES");
            lua_getfield(E, -1, sprite.c_str());
            // The first entry of a sprite names its texture, so a portrait is followed one step
            // further than the other sprites here.
            lua_rawgeti(E, -1, 1);
            std::string texture = lua_tostring(E, -1);
            lua_pop(E, 3);
            EXPECT_TRUE(HasEntry(E, {"TEXTURES", texture})) << sprite;
        }
        for (const char* table : {"RANKS", "RANKS_FEMALE"})
            EXPECT_FALSE(String(E, {"texts", table, N("rank", rank)}).empty()) << table << " " << rank;
    }
    // The week text must keep its %1% placeholder, or there is no place to put a value into it.
    EXPECT_NE(String(E, {"texts", "LEVEL_SUMMARY", "week"}).find("%1%"), std::string::npos);

    std::vector<std::string> images = {"back_1", "back_2", "back_3", "frame_1", "frame_2", "band", "avatar",
                                       "emerald", "effect_new_rank", "effect_new_rank_2", "button_shop"};
    for (int k = 1; k <= 5; ++k) images.push_back(N("indicator_empty_", k));
    for (int i = 1; i <= 10; ++i) images.push_back(N("indicator_", i));
    for (const auto& image : images) {
        std::string name = "win_level_summary_" + image;
        ASSERT_TRUE(HasEntry(E, {"gui", "IMAGES", name})) << name;
        // An image only refers to a sprite by name, so both links are checked: the image entry,
        // then the sprite it shows.
        std::string sprite = String(E, {"gui", "IMAGES", name, "sprite"});
        EXPECT_TRUE(HasEntry(E, {"SPRITES", sprite})) << name << " shows " << sprite;
    }
    for (const char* text : {"week", "current_rank", "rank_name", "rank_score", "rank_score_nuber", "rank_next_maximum",
                             "satisfaction", "goal", "goal_number", "collected", "collected_number", "profit",
                             "profit_number", "gems", "gems_number", "lives", "lives_number", "flying_score",
                             "flying_life"})
        EXPECT_TRUE(HasEntry(E, {"gui", "TEXTS", std::string("win_level_summary_") + text})) << text;
    for (const char* button : {"shop", "next", "replay", "end", "win"})
        EXPECT_TRUE(HasEntry(E, {"gui_ld", "BUTTONS", std::string("win_level_summary_") + button})) << button;

    lua_State* G = Game();
    for (const char* key : {"line_appear_time", "avatar_appear_time", "button_appear_time", "rank_timeout",
                            "rank_timeout_2", "delta_indicator_appear"})
        EXPECT_GT(g_gameLua.GetGlobal("win_level_summary").Field(key).ToInt(), 0) << key;
    for (int i = 1; i <= 4; ++i) {
        double channel = Number(G, {"win_level_summary", "lose_text_color"}, i);
        // A missing channel reads as NaN and fails both comparisons.
        EXPECT_TRUE(channel >= 0 && channel <= 255) << i;
    }
}

TEST_F(ShippedSummary, RanksRiseEveryFewDaysAndBetterDaysEarnMoreGems) {
    lua_State* G = Game();
    // Starting from 0 makes the first threshold positive too, and each later one must be strictly
    // higher.
    double last = 0;
    for (int i = 1; i <= 10; ++i) {
        double threshold = Number(G, {"ranks_score"}, i);
        EXPECT_GT(threshold, last) << i;
        last = threshold;
    }
    // An eleventh threshold must not exist, which agrees with the limit of ten ranks in the loop
    // below.
    EXPECT_TRUE(std::isnan(Number(G, {"ranks_score"}, 11)));

    // A player who just meets every day's target: the top rank comes in the last week, and no
    // rank takes more than four days.
    int score = 0, rank = 0, lastRise = 0;
    // The score is a running total of the daily targets, compared with thresholds that are totals
    // as well.
    for (int day = 1; day <= 25; ++day) {
        g_gameLua.CallFunction("load_level", day);
        score += g_gameLua.GetGlobal("level").Index(day).Field("target_mana").ToInt();
        // A loop rather than a single test, because one day's score may pass several thresholds. A
        // rank gained on day 3 and the next on day 7 are four days apart and pass; day 8 would
        // fail.
        while (rank < 10 && score >= Number(G, {"ranks_score"}, rank + 1)) {
            ++rank;
            EXPECT_LE(day - lastRise, 4) << "rank " << rank;
            lastRise = day;
        }
    }
    EXPECT_EQ(rank, 10);
    // Day 21 opens the last five of the 25 days.
    EXPECT_GE(lastRise, 21);

    int previous = 0;
    for (int extra : {0, 5, 10, 30, 60, 100, 300}) {
        // Here extra is the percentage above a target of 1000: 30 gives a score of 1300, and 300
        // gives 4000.
        int gems = g_gameLua.CallFunction2("getCoinAward", 1000 + 10 * extra, 1000);
        EXPECT_GE(gems, previous) << extra;
        EXPECT_GE(gems, 2);
        EXPECT_LE(gems, 10);
        previous = gems;
    }
    // The loop accepts awards that stay equal, so this comparison makes sure the best result earns
    // more than just meeting the target.
    EXPECT_GT(previous, g_gameLua.CallFunction2("getCoinAward", 1000, 1000));
}

TEST_F(ShippedSummary, EveryPartShownFitsTheWindow) {
    *Profiles_GetActive() = TProfile{};
    // The profile was just reset to its defaults, so the level is the one field this test sets
    // itself.
    Profiles_GetActive()->level = 4;
    {
        // The inner scope destroys the window before the log is examined, so errors logged while
        // it closes count as well.
        WinLevelSummary window;
        // Coins the window hands out are dropped here, as the test is only about the layout.
        window.SetCoinSink([](int) {});
        window.Setup(1200, 1000, 3.5f);
        window.OnShow();
        // Parts normally appear step by step. Showing them all at once puts everything that could
        // leave the frame into a single render.
        for (int i = 0; i < WinLevelSummary::kImageCount; ++i)
            window.GetImage(static_cast<WinLevelSummary::Image>(i)).SetVisible(true, 0);
        for (int t = 0; t < WinLevelSummary::kTextCount; ++t)
            window.GetText(static_cast<WinLevelSummary::Text>(t)).SetVisible(true, 0);
        for (int b = 0; b < WinLevelSummary::kButtonCount; ++b)
            window.GetButton(static_cast<WinLevelSummary::Button>(b)).SetVisible(true, 0);
        for (int k = 0; k < WinLevelSummary::kMarks; ++k) window.GetEmptyMark(k).SetVisible(true, 0);
        for (int i = 0; i < WinLevelSummary::kHalfMarks; ++i) window.GetHalfMark(i).SetVisible(true, 0);

        int num = window.GetWindow();
        // Earlier quads are dropped so that only the render below is measured.
        hge.quads.clear();
        window.Render(-10000, -10000, 0, 1, 0);
        // Without a minimum, a window that drew almost nothing would pass the frame checks.
        EXPECT_GT(hge.quads.size(), 40u);
        for (const hgeQuad& q : hge.quads) {
            for (const hgeVertex& v : q.v) {
                EXPECT_GE(v.x, WIN_GetDescX(num)) << hge.textures[q.tex].file;
                EXPECT_LE(v.x, WIN_GetDescX2(num)) << hge.textures[q.tex].file;
                EXPECT_GE(v.y, WIN_GetDescY(num)) << hge.textures[q.tex].file;
                EXPECT_LE(v.y, WIN_GetDescY2(num)) << hge.textures[q.tex].file;
            }
        }
        // The score flies from the window's middle to the rank points.
        TGuiText& points = window.GetText(WinLevelSummary::kRankScoreNumber);
        // Entries 3 and 4 are where the flight ends and 1 and 2 where it starts. The end must
        // equal the text's position exactly, so moving that text in the data means changing the
        // effect too.
        EXPECT_EQ(Number(Engine(), {"FX", "ls_score_fly", "pos"}, 3), points.GetX());
        EXPECT_EQ(Number(Engine(), {"FX", "ls_score_fly", "pos"}, 4), points.GetY());
        EXPECT_EQ(Number(Engine(), {"FX", "ls_score_fly", "pos"}, 1), 400);
        EXPECT_EQ(Number(Engine(), {"FX", "ls_score_fly", "pos"}, 2), 300);
    }
    for (const auto& line : logtest::Matching("ERROR")) ADD_FAILURE() << line;
}

}  // namespace
