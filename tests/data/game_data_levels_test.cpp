// The shipped days and everything level play asks the data for by name: every day builds a field
// that fits the screen, refills with the colours of its design, never fewer than the day before,
// has visitors who want no other, and plays its music; the HUD's pictures, texts, buttons,
// effects, particle systems and sounds exist; the formulas answer whole numbers; and the targets
// start easy and end out of reach without combos and bonuses.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/ini.h"
#include "shell/lua_file.h"
#include "tests/support/game_data.h"

namespace {

// The tests have the game's Lua code build each day and then inspect the result: LoadDay sets the
// difficulty and calls load_level, after which the day is read from the global table level under
// its own number. A day has to be loaded again before it is read for another difficulty. Names
// found in the built day, or put together from number ranges, are looked up with HasEntry in the
// engine's state or the game's. Formula and PlainPay bring in the arithmetic, the first checking
// single answers, the second pricing a whole day for comparison with its target.
constexpr int kDays = 25;

// Keeps the two Lua states apart: sprites, effects, sounds and texts are looked up in Engine(),
// while levels, formulas and tuning values come from Game().
class LevelDataTest : public GameDataTest {
protected:
    static lua_State* Engine() { return INI_GetState(); }
    static lua_State* Game() { return g_gameLua.GetState(); }

    // GAME_DIFFICULTY is written before the call so that load_level runs with it. The global keeps
    // its value afterwards, so each caller passes the difficulty it wants.
    static void LoadDay(int day, int difficulty) {
        lua_State* L = Game();
        lua_pushinteger(L, difficulty);
        lua_setglobal(L, "GAME_DIFFICULTY");
        g_gameLua.CallFunction("load_level", day);
    }
    // Calls a global Lua function with the arguments in the given order and cuts the answer to an
    // int, reporting through `whole` whether anything was cut off: 12.5 returns 12 with `whole`
    // false. `whole` must point to a bool, since it is written on each call.
    static int Formula(const char* name, const std::vector<double>& args, bool* whole) {
        lua_State* L = Game();
        lua_getglobal(L, name);
        for (double a : args) lua_pushnumber(L, a);
        // The protected call leaves exactly one value whether it succeeds or fails, the result or
        // the error, so the single pop below balances the stack both ways. An error message that
        // is no number reads as 0 and is not whole.
        EXPECT_EQ(lua_pcall(L, static_cast<int>(args.size()), 1, 0), 0) << name;
        double value = lua_tonumber(L, -1);
        *whole = lua_isnumber(L, -1) && value == std::floor(value);
        lua_pop(L, 1);
        return static_cast<int>(value);
    }
};

TEST_F(LevelDataTest, EveryDayBuildsAFieldThatFitsBetweenTheBars) {
    for (int difficulty = 0; difficulty <= 2; ++difficulty)
        for (int day = 1; day <= kDays; ++day) {
            // Adds the day and difficulty to any failure inside the loop, since most expectations
            // below do not name them.
            SCOPED_TRACE(N("day ", day, N(" difficulty ", difficulty)));
            LoadDay(day, difficulty);
            LuaValue level = g_gameLua.GetGlobal("level").Index(day);
            int w = level.Field("x_size").ToInt(), h = level.Field("y_size").ToInt();
            EXPECT_TRUE(w >= 1 && w <= 15 && h >= 1 && h <= 12);
            float x0 = level.Field("gamefield_pos").Index(1).ToFloat();
            float y0 = level.Field("gamefield_pos").Index(2).ToFloat();
            EXPECT_GE(x0, 5);
            // Cells are 40 wide and high. The largest field, 15 by 12, takes 600 by 480 and fits
            // exactly between 5 and 605 across and 66 and 546 down, so it has only one possible
            // position; a smaller one has room to move.
            EXPECT_LE(x0 + 40 * w, 605);
            EXPECT_GE(y0, 66);
            EXPECT_LE(y0 + 40 * h, 546);
            EXPECT_GE(level.Field("max_obstacles").ToInt(), 0);
            EXPECT_TRUE(HasEntry(Engine(), {"sounds", "SOUNDS", level.Field("music").ToString()}));

            LuaValue background = level.Field("background");
            // Lua lists start at 1, so the last index is n itself. A day with an empty list
            // passes.
            for (int i = 1, n = background.Length(); i <= n; ++i)
                EXPECT_TRUE(HasEntry(Engine(), {"SPRITES", background.Index(i).Field("image").ToString()}));
            LuaValue predefined = level.Field("predefined_elements");
            for (int i = 1, n = predefined.Length(); i <= n; ++i) {
                LuaValue e = predefined.Index(i);
                int x = e.Field("x").ToInt(), y = e.Field("y").ToInt(), type = e.Field("type").ToInt();
                // Cells count from 0, unlike the Lua lists: a field 15 wide accepts x from 0 to
                // 14.
                EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << x << "," << y;
                EXPECT_TRUE(type >= 0 && type <= 3) << type;
            }
        }
}

// The game's promise: four colours at first, five from day 4, all six from day 9; each step of
// difficulty brings them two days earlier.
int DesignedColours(int day, int difficulty) {
    // Day 3 on difficulty 1 gives step 5 and so five colours; day 5 on difficulty 2 gives step 9
    // and all six.
    int step = day + 2 * difficulty;
    return step >= 9 ? 6 : step >= 4 ? 5 : 4;
}

TEST_F(LevelDataTest, EveryDayOffersItsDesignedColoursAndItsVisitorsWantNoOther) {
    for (int difficulty = 0; difficulty <= 2; ++difficulty) {
        // Starts again for each difficulty, because day 1 of the next one may rightly have fewer
        // colours than day 25 of the last.
        int previous = 0;
        for (int day = 1; day <= kDays; ++day) {
            SCOPED_TRACE(N("day ", day, N(" difficulty ", difficulty)));
            LoadDay(day, difficulty);
            LuaValue level = g_gameLua.GetGlobal("level").Index(day);
            LuaValue tasks = level.Field("tasks");
            LuaValue elements = level.Field("element_respawner");
            // The refill and bonus lists may be longer than the list of visitors but never
            // shorter, so each visitor has an entry of its own. The test stops here if one is
            // missing.
            ASSERT_GE(elements.Length(), tasks.Length());
            ASSERT_GE(level.Field("bonus_respawner").Length(), tasks.Length());
            std::set<int> designed;
            // The designed colours are the lowest kinds: a count of 5 means kinds 0 to 4.
            for (int kind = 0; kind < DesignedColours(day, difficulty); ++kind) designed.insert(kind);
            // Every visitor's refill, the spares for a longer list of visitors too.
            std::set<int> dayColours;
            for (int v = 1, n = elements.Length(); v <= n; ++v) {
                std::set<int> offered;
                LuaValue set = elements.Index(v);
                for (int i = 1, m = set.Length(); i <= m; ++i) {
                    LuaValue item = set.Index(i).Field("item");
                    // Only items of type 0 count as colours, with the kind as their first value;
                    // other types are passed over. A kind listed twice counts once, as this is a
                    // set.
                    if (item.Field("type").ToInt() == 0) offered.insert(item.Index(1).ToInt());
                }
                // Equality works both ways: a refill fails for lacking a designed colour as well
                // as for offering an extra one.
                EXPECT_EQ(offered, designed) << "refill of visitor " << v;
                dayColours.insert(offered.begin(), offered.end());
            }
            for (int t = 1, n = tasks.Length(); t <= n; ++t)
                for (int k = 1, m = tasks.Index(t).Length(); k <= m; ++k) {
                    // A wanted entry holds the kind first and the amount second; PlainPay reads
                    // the amount.
                    int kind = tasks.Index(t).Index(k).Index(1).ToInt();
                    EXPECT_TRUE(designed.count(kind)) << "visitor " << t << " wants kind " << kind;
                }
            // Compares how many colours there are, not which; equal counts on neighbouring days
            // are fine.
            EXPECT_GE(static_cast<int>(dayColours.size()), previous) << "fewer colours than the day before";
            previous = static_cast<int>(dayColours.size());
        }
    }
}

TEST_F(LevelDataTest, LevelPlayFindsEveryPictureTextControlEffectSystemAndSound) {
    lua_State* E = Engine();
    std::vector<std::string> sprites = {"game_interface_coin", "free_elements_collected_effect", "bonus_coin"};
    for (int k = 0; k <= 2; ++k) sprites.push_back(N("emerald_spark_", k));
    for (int n = 1; n <= 3; ++n) {
        sprites.push_back(N("potion_", n));
        // The third argument is a suffix, giving names such as "button_potion_2_disabled".
        sprites.push_back(N("button_potion_", n, "_disabled"));
    }
    for (int kind = 0; kind <= 5; ++kind) sprites.push_back(N("element_", kind));
    // These picture names are not fixed here but read from the game's own lists, so a picture
    // added there is checked without touching this test.
    for (const char* picture : {"interface", "interface_leafs"}) {
        LuaValue list = g_gameLua.GetGlobal("game").Field(picture);
        for (int i = 1, n = list.Length(); i <= n; ++i) sprites.push_back(list.Index(i).Field("image").ToString());
    }
    for (const auto& name : sprites) EXPECT_TRUE(HasEntry(E, {"SPRITES", name})) << name;

    std::vector<std::string> effects = {"time_warning_1", "time_warning_2", "flash_wave", "emerald_spark",
                                        "emerald_spark_line", "area_hint", "game_no_turn", "element_task_fly",
                                        "element_delete", "goal_reached", "coins_added", "coin_fly", "potion_fly"};
    // Every variant the formulas can ask for, and a combo text for long combos.
    bool whole = false;
    // A set, because many of the 300 amounts give the same variant; each different one then asks
    // for three effects.
    std::set<int> variants;
    for (int n = 1; n <= 300; ++n) variants.insert(Formula("getManaFxNumber", {static_cast<double>(n)}, &whole));
    for (int v : variants) {
        effects.push_back(N("free_elements_collected_effect_", v));
        effects.push_back(N("mana_fx_1_", v));
        effects.push_back(N("mana_fx_2_", v));
    }
    // Combo effects are needed up to 40, while the combo sounds further down are asked for only
    // from "combo_2x" to "combo_8x".
    for (int c = 2; c <= 40; ++c) effects.push_back(N("combo_", c));
    for (const auto& name : effects) EXPECT_TRUE(HasEntry(E, {"FX", name})) << name;

    std::vector<std::string> systems = {"target_reached", "coin_added", "bonus_coin_train"};
    for (int n = 1; n <= 3; ++n) {
        // Each potion needs two systems, for example "potion_1_train" and "potion_1_add".
        systems.push_back(N("potion_", n, "_train"));
        systems.push_back(N("potion_", n, "_add"));
    }
    for (int kind = 0; kind <= 5; ++kind) {
        systems.push_back(N("element_train_", kind));
        systems.push_back(N("element_delete_", kind));
    }
    for (const auto& name : systems) EXPECT_TRUE(HasEntry(E, {"ps", "ORIGINAL_PS", name})) << name;

    std::vector<std::string> sounds = {"potion", "potion_add", "goal_reached", "bonus_emerald_add", "time_warning_1",
                                       "time_warning_2", "screen_in", "screen_out"};
    for (int c = 2; c <= 8; ++c) sounds.push_back(N("combo_", c, "x"));
    for (int v = 1; v <= 4; ++v) {
        sounds.push_back(N("elements_fly_", v));
        sounds.push_back(N("elements_del_", v));
    }
    for (const auto& name : sounds) EXPECT_TRUE(HasEntry(E, {"sounds", "SOUNDS", name})) << name;

    for (const char* text : {"game_text_customer", "game_text_level", "game_text_text_current_mana",
                             "game_text_text_target_mana", "game_text_text_total_mana", "game_text_current_mana",
                             "game_text_target_mana", "game_text_total_mana", "game_text_potion_1",
                             "game_text_potion_2", "game_text_potion_3", "game_text_coins", "game_no_turn",
                             "text_mana_gained", "text_combo", "goal_reached", "coins_added"})
        EXPECT_TRUE(HasEntry(E, {"gui", "TEXTS", text})) << text;
    for (const char* button : {"button_bonus_1", "button_bonus_4", "button_bonus_5", "button_bonus_6",
                               "game_button_menu"})
        EXPECT_TRUE(HasEntry(E, {"gui_ld", "BUTTONS", button})) << button;
    for (const char* key : {"visitor", "visitor_sep", "week", "combo", "start_text"})
        EXPECT_TRUE(HasEntry(E, {"texts", "GAME", key})) << key;

    // From here on the names are looked up in the game's state. A path with one name, like
    // time_warning_1, is a global of its own rather than a field of game.
    lua_State* G = Game();
    for (const char* key : {"flash_wave_speed", "emerald_area", "target_color_1", "target_color_2",
                            "turn_check_pause", "no_turn_pause_1", "no_turn_pause_2", "hint_check_pause",
                            "pers_interface_coords", "potion_1_dxy", "potion_2_dxy", "potion_3_dxy",
                            "coin_interface_coords"})
        EXPECT_TRUE(HasEntry(G, {"game", key})) << key;
    EXPECT_TRUE(HasEntry(G, {"gamefield", "delay_before_fall"}));
    EXPECT_TRUE(HasEntry(G, {"gamefield", "slow_k_when_collect_possible"}));
    EXPECT_TRUE(HasEntry(G, {"time_warning_1"}));
    EXPECT_TRUE(HasEntry(G, {"time_warning_2"}));
}

// Formula cuts its answer to an int, so a fraction would be lost without notice; these loops
// therefore test the flag and not the number. Amounts start at 0 to cover the empty case.
TEST_F(LevelDataTest, TheFormulasAnswerWholeNumbers) {
    for (const char* name : {"getManaFromCollection", "getManaFromCombo", "getTimeFromCollection", "getTimeFromCombo"})
        for (int a = 0; a <= 40; ++a)
            for (int day = 1; day <= kDays; ++day) {
                bool whole = false;
                // The amount comes first and the day second, the same order PlainPay uses for
                // getManaFromCollection.
                Formula(name, {static_cast<double>(a), static_cast<double>(day)}, &whole);
                EXPECT_TRUE(whole) << name << "(" << a << ", " << day << ")";
            }
    for (int potion = 1; potion <= 3; ++potion)
        for (int max : {1, 999, 12345, 60000}) {
            bool whole = false;
            // The bonus may not exceed the maximum it is given. With a maximum of 1 only 0 and 1
            // pass, so rounding up too far would show there first.
            int bonus = Formula("getPotionTimeBonus", {static_cast<double>(potion), static_cast<double>(max)}, &whole);
            EXPECT_TRUE(whole);
            EXPECT_GE(bonus, 0);
            EXPECT_LE(bonus, max);
        }
}

// What a day pays without combos or bonuses: every wanted element collected in groups of four,
// as many other elements again, and every visitor paying `devicePrice`.
int PlainPay(int day, int devicePrice) {
    // Reads the day as it was last built, so LoadDay must have run for the wanted day and
    // difficulty before this is called.
    LuaValue tasks = g_gameLua.GetGlobal("level").Index(day).Field("tasks");
    int wanted = 0;
    for (int t = 1, n = tasks.Length(); t <= n; ++t)
        for (int k = 1, m = tasks.Index(t).Length(); k <= m; ++k) wanted += tasks.Index(t).Index(k).Index(2).ToInt();
    // Doubling adds the other elements, and the division drops an incomplete group: 10 wanted make
    // 20 elements and 5 groups, 9 wanted make 18 elements and 4 groups.
    int groups = 2 * wanted / 4;
    // The price of one group of four is asked for this day, then multiplied; the device price is
    // added once for each visitor.
    return groups * g_gameLua.CallFunction2("getManaFromCollection", 4, day) + tasks.Length() * devicePrice;
}

TEST_F(LevelDataTest, TargetsStartEasyAndEndBeyondPlainCollections) {
    // Starting from 0 makes day 1 need a target above zero; after that each day must ask strictly
    // more than the one before.
    int previous = 0;
    for (int day = 1; day <= kDays; ++day) {
        LoadDay(day, 0);
        int target = g_gameLua.GetGlobal("level").Index(day).Field("target_mana").ToInt();
        EXPECT_GT(target, previous) << "day " << day;
        previous = target;
        // Builds the same day again at the next difficulty. The first target is already held as a
        // plain int, so it can still be compared.
        LoadDay(day, 1);
        EXPECT_GT(g_gameLua.GetGlobal("level").Index(day).Field("target_mana").ToInt(), target)
            << "a won game's next run asks more";
    }
    // A low device price keeps the estimated pay small, which makes the check on the early days
    // stricter; the high price does the same for the last days, where the pay must fall short.
    int cheapest = g_gameLua.GetGlobal("jewels").Index(1).Field("price").ToInt();
    int dearest = g_gameLua.GetGlobal("jewels").Index(10).Field("price").ToInt();
    for (int day = 1; day <= 3; ++day) {
        // Needed although every day was loaded above: the last build of each was for difficulty 1,
        // and this comparison is about difficulty 0.
        LoadDay(day, 0);
        EXPECT_LT(g_gameLua.GetGlobal("level").Index(day).Field("target_mana").ToInt(), PlainPay(day, cheapest))
            << "day " << day << " is met by plain collections and the first device";
    }
    // Covers just the last two days, 24 and 25; for the days between 4 and 23 only the steady rise
    // of the targets is checked.
    for (int day = 24; day <= kDays; ++day) {
        LoadDay(day, 0);
        EXPECT_GT(g_gameLua.GetGlobal("level").Index(day).Field("target_mana").ToInt(), PlainPay(day, dearest))
            << "day " << day << " needs combos and bonuses";
    }
}

}  // namespace
