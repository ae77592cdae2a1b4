/*
 * Checks how a TProfile turns into Lua text and back, and how player names become table keys and
 * file stems. Save yields a Lua table constructor, so a test can run that text in the fixture's
 * Lua state and give the resulting table to Load, which reads it from the top of the stack. Two
 * tests pin the exact text, and later ones use it as a yardstick by comparing the Save output of
 * two profiles. The tests that go through a file run it with DoUserFile first and then fetch the
 * global it sets.
 */
#include "shell/profile.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "shell/lua_file.h"
#include "tests/support/temp_dir.h"

namespace {

// The text of a profile with nothing in it, as the profile file stores it.
const std::string kZeroProfileText =
    "{number_visit_shop = 0;new_trophy = 0;is_open_highscores = 0;is_game_over = 0;is_game_win = 0;"
    "showTips = 0;showHelp = 0;saved_game = 0;sex = 0;difficulty = 0;level = 0;bonus_level = 0;lifes = 0;"
    "total_mana = 0;potions_1 = 0;potions_2 = 0;potions_3 = 0;coins = 0;rank = 0;rank_score = 0;"
    "bonus_game_score = 0;bonus_visitor_to_open = 0;elements_collected = 0;devices_sold = 0;"
    "levels_completed = 0;potions_used = 0;maximum_combo = 0;emeralds_gained = 0;"
    "total_visitor_satisfaction = 0;total_visitors_served = 0;happy_customers = 0;levels_without_potions = 0;"
    "levels_without_spells = 0;"
    "tips = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, 0, 0, 0, 0, 0, 0,  };"
    "items = {  };new_items = {  };bonus_visitors = {  };new_bonus_visitors = {  };"
    "trophies = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  };"
    "control_point = 0;}";

// gtest builds a new fixture for each test, so globals such as PROFILES set by one test are not
// there in the next.
class ProfileTest : public ::testing::Test {
protected:
    lua_State* L() { return lua_.GetState(); }

    // Pushes the value of a Lua expression.
    void Push(const std::string& expression) {
        // A bare expression is not a Lua chunk. The return in front makes it one and leaves its
        // value as the single result that lua_pcall is asked for.
        std::string chunk = "return " + expression;
        // ASSERT_EQ returns from the enclosing function on failure, which only compiles in a
        // function returning void. That is why the value is left on the Lua stack and not
        // returned.
        ASSERT_EQ(luaL_loadstring(L(), chunk.c_str()), 0) << lua_tostring(L(), -1);
        ASSERT_EQ(lua_pcall(L(), 0, 1, 0), 0) << lua_tostring(L(), -1);
    }

    // Loads `profile` from a Lua expression and checks the table stays where it was.
    void LoadFrom(TProfile& profile, const std::string& expression) {
        int top = lua_gettop(L());
        Push(expression);
        profile.Load(L());
        // One above the old top means Load neither popped the table nor left anything of its own
        // behind. The settop below then drops the table, and restores the stack even when this
        // check fails.
        EXPECT_EQ(lua_gettop(L()), top + 1);
        lua_settop(L(), top);
    }

    LuaFile lua_;
};

TEST_F(ProfileTest, SaveOfAnEmptyProfileIsTheExactLine) {
    TProfile profile;
    // These three members are set to show that they leave no trace: the expected text is the same
    // as for a profile that never had them.
    profile.name = "Ann";
    profile.id = 4;
    profile.return_module = 2;
    EXPECT_EQ(profile.Save(), kZeroProfileText);
}

TEST_F(ProfileTest, SaveWritesValuesListsAndTheControlPoint) {
    TProfile profile;
    profile.number_visit_shop = 3;
    profile.is_game_win = true;
    profile.showHelp = true;
    profile.level = 12;
    // A negative value checks that the sign is written. The indexes 0 and 38 for tips, and 13 for
    // trophies, are the ends of the lists, where an off-by-one in the writing loop would show.
    profile.total_mana = -5;
    profile.tips[0] = true;
    profile.tips[38] = true;
    profile.items = {3, 7};
    profile.new_bonus_visitors = {101};
    profile.trophies[13] = true;
    // The cp_ keys are written only when this is set; the zero text above ends right after
    // control_point = 0. The cp_ potions left unset here still appear, as 0.
    profile.control_point = true;
    profile.cp_coins = 40;
    profile.cp_level = 9;
    profile.cp_potions_2 = 1;
    profile.cp_items = {2};

    const std::string expected =
        "{number_visit_shop = 3;new_trophy = 0;is_open_highscores = 0;is_game_over = 0;is_game_win = 1;"
        "showTips = 0;showHelp = 1;saved_game = 0;sex = 0;difficulty = 0;level = 12;bonus_level = 0;lifes = 0;"
        "total_mana = -5;potions_1 = 0;potions_2 = 0;potions_3 = 0;coins = 0;rank = 0;rank_score = 0;"
        "bonus_game_score = 0;bonus_visitor_to_open = 0;elements_collected = 0;devices_sold = 0;"
        "levels_completed = 0;potions_used = 0;maximum_combo = 0;emeralds_gained = 0;"
        "total_visitor_satisfaction = 0;total_visitors_served = 0;happy_customers = 0;"
        "levels_without_potions = 0;levels_without_spells = 0;"
        "tips = { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0, 0, 0, 0, 0, 0, 0, 1,  };"
        "items = { 3, 7,  };new_items = {  };bonus_visitors = {  };new_bonus_visitors = { 101,  };"
        "trophies = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,  };"
        "control_point = 1;cp_coins = 40;cp_level = 9;cp_potions_1 = 0;cp_potions_2 = 1;cp_potions_3 = 0;"
        "cp_items = { 2,  };}";
    EXPECT_EQ(profile.Save(), expected);
}

TEST_F(ProfileTest, EveryMemberButTheInMemoryOnesSurvivesSaveAndLoad) {
    TProfile saved;
    int next = 1;
    // Distinct values everywhere, so a member read under another's key shows.
    for (int* v : {&saved.number_visit_shop, &saved.difficulty, &saved.saved_game, &saved.sex, &saved.level,
                   &saved.bonus_level, &saved.total_mana, &saved.potions_1, &saved.potions_2, &saved.potions_3,
                   &saved.rank, &saved.rank_score, &saved.coins, &saved.lifes, &saved.bonus_game_score,
                   &saved.bonus_visitor_to_open, &saved.new_trophy, &saved.elements_collected,
                   &saved.devices_sold, &saved.levels_completed, &saved.potions_used, &saved.maximum_combo,
                   &saved.emeralds_gained, &saved.total_visitor_satisfaction, &saved.total_visitors_served,
                   &saved.happy_customers, &saved.levels_without_potions, &saved.levels_without_spells,
                   &saved.cp_coins, &saved.cp_level, &saved.cp_potions_1, &saved.cp_potions_2,
                   &saved.cp_potions_3})
    {
        *v = next % 3 == 0 ? -next : next;
        ++next;
    }
    // Bools can only differ as true or false. is_game_over and showHelp stay false, so that the
    // group holds both values.
    saved.is_open_highscores = saved.is_game_win = saved.showTips = true;
    // Uneven patterns expose a shift between C++ indexes from 0 and Lua indexes from 1: tips are
    // set at 0, 3, 6 and on, trophies at 1, 5, 9 and 13.
    for (int i = 0; i < kProfileTips; i += 3) saved.tips[i] = true;
    for (int i = 1; i < kProfileTrophies; i += 4) saved.trophies[i] = true;
    // The repeated 5 and the unsorted order must both survive, so the list cannot be treated as a
    // set.
    saved.items = {5, 1, 5};
    saved.new_items = {8};
    saved.bonus_visitors = {100, 103};
    saved.new_bonus_visitors = {104};
    // Without this Save would leave out the cp_ values filled in above, and Load would not read
    // them. The 0 inside cp_items checks that a zero is an ordinary entry and does not end the
    // list.
    saved.control_point = true;
    saved.cp_items = {4, 0, 2};

    TProfile loaded;
    loaded.name = "kept";
    loaded.id = 7;
    loaded.return_module = 5;
    loaded.items = {9, 9, 9, 9};  // replaced, not appended to
    LoadFrom(loaded, saved.Save());
    // Comparing the texts covers every key that Save writes in one go. The three members below are
    // not in the text, so they are checked one by one and must keep what they held before Load.
    EXPECT_EQ(loaded.Save(), saved.Save());
    EXPECT_EQ(loaded.name, "kept");
    EXPECT_EQ(loaded.id, 7);
    EXPECT_EQ(loaded.return_module, 5);

    // Clone hands over a plain pointer that the caller owns. The copy does carry the in-memory
    // members, and changing its list must leave the source alone.
    std::unique_ptr<TProfile> copy(loaded.Clone());
    copy->items.push_back(6);
    EXPECT_EQ(copy->name, "kept");
    EXPECT_EQ(loaded.items, (std::vector<int>{5, 1, 5}));
}

TEST_F(ProfileTest, LoadIsLenientAboutMissingAndMistypedValues) {
    struct Case {
        const char* table;
        std::function<void(const TProfile&)> check;
    } cases[] = {
        // The control point: read only when set, and then missing values are 0.
        {"{control_point = 1}",
         [](const TProfile& p) {
             EXPECT_TRUE(p.control_point);
             EXPECT_EQ(p.cp_coins, 0);
             EXPECT_EQ(p.cp_level, 0);
             EXPECT_TRUE(p.cp_items.empty());
         }},
        {"{control_point = 0, cp_coins = 99, cp_items = {1}}",
         [](const TProfile& p) {
             EXPECT_FALSE(p.control_point);
             // 5 and 8 are the values put in before Load by the loop at the end of this test. With
             // the control point off, the cp_ keys in the table are ignored and the old values
             // stay.
             EXPECT_EQ(p.cp_coins, 5);
             EXPECT_EQ(p.cp_items, std::vector<int>{8});
         }},
        // Trophies and the control point count numbers only.
        {"{control_point = true, cp_coins = 99, trophies = {true, 1, 0, 2}}",
         [](const TProfile& p) {
             // A Lua true is not a number, so it leaves the control point off, and cp_coins = 99
             // is therefore not read either.
             EXPECT_FALSE(p.control_point);
             EXPECT_EQ(p.cp_coins, 5);
             EXPECT_FALSE(p.trophies[0]);
             EXPECT_TRUE(p.trophies[1]);
             EXPECT_FALSE(p.trophies[2]);
             EXPECT_TRUE(p.trophies[3]);
         }},
        // Tips take booleans and numbers alike.
        {"{tips = {true, false, 1, 0, 7}}",
         [](const TProfile& p) {
             // The table has five entries. Taking six also checks that an entry past its end reads
             // as false.
             std::vector<bool> first(p.tips.begin(), p.tips.begin() + 6);
             EXPECT_EQ(first, (std::vector<bool>{true, false, true, false, true, false}));
         }},
        {"{tips = 1, trophies = 'x', items = 'abc', new_items = 3}",
         [](const TProfile& p) {
             EXPECT_FALSE(p.tips[0]);
             EXPECT_FALSE(p.trophies[0]);
             // The string 'abc' has a Lua length of 3, so taking the length without checking the
             // type would yield three entries. The list must instead end up empty, losing the 1 it
             // held before.
             EXPECT_TRUE(p.items.empty());
             EXPECT_TRUE(p.new_items.empty());
         }},
        // Ints: numbers and numeric strings; anything else is 0. Bools: numbers not 0 are true.
        {"{level = '7', coins = 'many', lifes = true, showHelp = 2, showTips = '0', is_game_over = 'yes'}",
         [](const TProfile& p) {
             EXPECT_EQ(p.level, 7);
             EXPECT_EQ(p.coins, 0);
             EXPECT_EQ(p.lifes, 0);
             EXPECT_TRUE(p.showHelp);
             // Strings do not count for bools, although level = '7' is accepted for an int. Lua's
             // own truth rule would make both '0' and 'yes' true.
             EXPECT_FALSE(p.showTips);
             EXPECT_FALSE(p.is_game_over);
         }},
        {"{items = {3, 'x', 7, {}}, bonus_visitors = {}}",
         [](const TProfile& p) {
             // A mistyped entry becomes 0 and keeps its place, so the list still has four entries
             // and 7 stays third.
             EXPECT_EQ(p.items, (std::vector<int>{3, 0, 7, 0}));
             EXPECT_TRUE(p.bonus_visitors.empty());
         }},
        // Not a table at all: everything reads as missing, the control point is kept.
        {"42",
         [](const TProfile& p) {
             EXPECT_EQ(p.level, 0);
             EXPECT_FALSE(p.showHelp);
             EXPECT_TRUE(p.items.empty());
             EXPECT_EQ(p.cp_coins, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TProfile profile;
        // Starting from values other than the defaults makes the checks tell two outcomes apart: a
        // 0 or false means Load overwrote the member, while cp_coins 5 and cp_items {8} mean it
        // left them alone.
        profile.level = 3;
        profile.showHelp = true;
        profile.items = {1};
        profile.cp_coins = 5;
        profile.cp_items = {8};
        LoadFrom(profile, c.table);
        c.check(profile);
    }
}

// Names as a player may type them (or a hostile profile file may hold them).
const std::vector<std::string> kHostileNames = {
    "Ann \"the Quick\"",
    "back\\slash\\",
    "\\\"",
    "two\nlines\r\tend",
    "]]",
    "x\"] = {} os.exit() --[[",
    "]] .. os.exit() .. [[",
    std::string("nul\0byte", 8),
    "\x01\x1f\x7f",
    "1\0012",  // a control byte between digits
    "Zo\xc3\xab",
    "",
};

// Puts every name through LuaQuote as a key in one generated file and runs it. A quote, backslash
// or line break that ended the string early would either break the parse or turn the rest of the
// name into code, such as the os.exit calls.
TEST_F(ProfileTest, HostileNamesComeBackIntactFromTheProfileText) {
    std::string text = "PROFILES = {}\n";
    TProfile profile;
    profile.level = 4;
    profile.items = {3, 7};
    for (const std::string& name : kHostileNames) text += "PROFILES[" + LuaQuote(name) + "] = " + profile.Save() + ";\n";
    std::string path = testutil::MakeTempDir("names") + "/profiles.lua";
    testutil::WriteFile(path, text);
    ASSERT_NO_THROW(lua_.DoUserFile(path, {"PROFILES"}));

    std::set<std::string> found;
    lua_getglobal(L(), "PROFILES");
    ASSERT_TRUE(lua_istable(L(), -1));
    // A nil key starts the walk. Each lua_next pops the previous key and pushes the next key and
    // its value, so the table is at -2 before the call, and the key is at -2 after it.
    lua_pushnil(L());
    while (lua_next(L(), -2) != 0) {
        // This must come before lua_tolstring, which turns a number key into a string in place and
        // would confuse the next lua_next.
        ASSERT_EQ(lua_type(L(), -2), LUA_TSTRING);
        size_t len = 0;
        // The length has to come from Lua, since one of the names holds a zero byte and a C string
        // would stop there.
        const char* key = lua_tolstring(L(), -2, &len);
        found.insert(std::string(key, len));
        TProfile loaded;
        loaded.Load(L());
        EXPECT_EQ(loaded.Save(), profile.Save());
        // Load leaves the value on the stack. Popping just that one keeps the key for the next
        // lua_next.
        lua_pop(L(), 1);
    }
    lua_pop(L(), 1);
    EXPECT_EQ(found, std::set<std::string>(kHostileNames.begin(), kHostileNames.end()));
}

TEST_F(ProfileTest, FileStemsStayInTheirFolderAndNeverCollide) {
    // The names added below are near misses of each other. For example, a/b is encoded as a%2Fb,
    // so the name a%2Fb must have its own percent sign encoded or both would share one file.
    std::vector<std::string> names = kHostileNames;
    for (const char* more : {".", "..", "../up", "../x", "a/b", "a%2Fb", "%", "%25", ".hidden", "a.b", "a\\b", "a b",
                             "a%20b", "-", "~"})
        names.push_back(more);
    // Long names: two that differ only past the kept start, one a byte shorter, and one whose cut
    // would fall inside an encoded byte.
    const std::string longName(300, 'x');
    for (const std::string& more : {longName, longName + "y", longName.substr(1), std::string(182, 'x') + "/////",
                                    std::string(183, 'x') + "/////", std::string(200, 'x'), std::string(201, 'x')})
        names.push_back(more);
    std::string dir = testutil::MakeTempDir("stems");
    std::set<std::string> stems;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string stem = ProfileFileStem(name);
        EXPECT_FALSE(stem.empty());
        EXPECT_EQ(stem.find('/'), std::string::npos);
        EXPECT_EQ(stem.find('\0'), std::string::npos);
        EXPECT_NE(stem[0], '.');
        EXPECT_LE(stem.size(), kMaxFileStem);
        EXPECT_EQ(stem.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-%~"),
                  std::string::npos);
        stems.insert(stem);
        // Writing a real file shows that the file system takes the stem as a single name within
        // its length limit.
        std::string path = dir + "/" + stem + ".sav";
        testutil::WriteFile(path, "x");
        EXPECT_TRUE(testutil::Exists(path));
    }
    // Equal counts mean no two names share a stem. This relies on the names being distinct, so
    // adding one twice would fail here.
    EXPECT_EQ(stems.size(), names.size());
    // Ordinary names stay readable; every other byte is spelled out.
    EXPECT_EQ(ProfileFileStem("Ann_Lee-2"), "Ann_Lee-2");
    EXPECT_EQ(ProfileFileStem("Ann Lee.2"), "Ann%20Lee%2E2");
    // An encoded byte is a percent sign with two hex digits, as in %20, so a lone one is free to
    // stand for the empty name.
    EXPECT_EQ(ProfileFileStem(""), "%");
    EXPECT_EQ(ProfileFileStem(std::string(200, 'x')), std::string(200, 'x')) << "at the bound a stem is whole";
    std::string cut = ProfileFileStem(std::string(201, 'x'));
    EXPECT_EQ(cut.size(), kMaxFileStem);
    EXPECT_EQ(cut.substr(0, 183), std::string(183, 'x'));
    // A name that is too long keeps 183 characters, then this mark, then 16 more to reach 200. The
    // names of 201, 299, 300 and 301 characters begin alike, so only those last 16 can keep their
    // stems apart.
    EXPECT_EQ(cut[183], '~');
}

TEST_F(ProfileTest, TheDefaultProfileFileSetsEveryMember) {
    std::string path = std::string(GLIMMER_SOURCE_DIR) + "/data/userdata/default_profile.lua";
    ASSERT_NO_THROW(lua_.DoUserFile(path, {"DEFAULT_PROFILE"}));
    lua_getglobal(L(), "DEFAULT_PROFILE");
    ASSERT_TRUE(lua_istable(L(), -1));

    TProfile probe;
    probe.control_point = true;  // so the text names the cp_ keys too
    std::string keysText = probe.Save();
    int keys = 0;
    // Takes the keys out of the saved text, so the list needs no upkeep here. In
    // "{number_visit_shop = 0;" the match is at 18 and the brace at 0, so the key is the 17
    // characters from 1. List contents hold no " = " and add no false keys.
    for (size_t at = keysText.find(" = "); at != std::string::npos; at = keysText.find(" = ", at + 1), ++keys) {
        size_t start = keysText.find_last_of("{;", at) + 1;
        std::string key = keysText.substr(start, at - start);
        lua_getfield(L(), -1, key.c_str());
        EXPECT_FALSE(lua_isnil(L(), -1)) << key;
        lua_pop(L(), 1);
    }
    // Guards the loop itself, which would pass without checking anything if it found no keys. The
    // 46 are 33 ints, 5 bools, 7 lists and control_point, so a new saved member changes this
    // number.
    EXPECT_EQ(keys, 46);

    TProfile fresh;
    fresh.Load(L());
    lua_pop(L(), 1);
    // A missing key would load as 0, so a level of 1 must come from the file.
    EXPECT_EQ(fresh.level, 1);
    EXPECT_GT(fresh.lifes, 0);
    EXPECT_EQ(fresh.saved_game, 0);
    EXPECT_FALSE(fresh.control_point);
}

}  // namespace
