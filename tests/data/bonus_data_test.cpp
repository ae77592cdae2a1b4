// The shipped data holds every effect, sprite, sound and particle system that the field bonuses
// ask for by name, the bonus settings, and respawner lists that every level loads and that name
// only elements and bonuses the game has pictures for.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/ini.h"
#include "play/bonus.h"
#include "play/respawner.h"
#include "shell/lua_file.h"
#include "tests/support/game_data.h"

namespace {

// Checks the shipped bonus data in two separate Lua states: the engine's, reached through
// INI_GetState, and the game's, reached through g_gameLua. The first test looks up fixed lists of
// names in engine tables, and the second reads settings from the game's bonus table. The third
// runs the game's own Lua function for each level and difficulty, loads the result into the static
// respawners and reads the same tables directly to check ranges and pictures. The respawners
// outlive a single test, so the fixture empties them afterwards.
bool HasEntry(lua_State* L, const char* table, const char* sub, const std::string& key) {
    lua_getglobal(L, table);
    bool found = false;
    // With a sub-table given, the outer table is removed from beneath it, so one value is left on
    // the stack on either path and the single pop at the end balances it.
    if (lua_istable(L, -1) && sub) {
        lua_getfield(L, -1, sub);
        lua_remove(L, -2);
    }
    // Indexing nil raises a Lua error, and outside a protected call that ends the program. With
    // this check a missing table gives false and an ordinary test failure.
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key.c_str());
        // An entry counts only when it is itself a table; a plain string or number under the key
        // is reported as missing.
        found = lua_istable(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

std::string N(const char* prefix, int n) { return prefix + std::to_string(n); }

class BonusDataTest : public GameDataTest {
protected:
    // GoogleTest calls TearDown even when an ASSERT stopped the test body, so lists left by a
    // respawner test that ended early are cleared too.
    void TearDown() override {
        TElementRespawner::Clear();
        TBonusRespawner::Clear();
        GameDataTest::TearDown();
    }
};

TEST_F(BonusDataTest, EngineDataNamesEveryBonusPictureEffectSoundAndParticleSystem) {
    lua_State* L = INI_GetState();
    std::vector<std::string> sprites = {"bonus_colorchanger", "bonus_colordestroyer", "bonus_bomb", "bonus_coin",
                                        "particle_lock", "bomb_wave"};
    for (int k = 1; k <= 5; ++k) sprites.push_back(N("bonus_lock_", k));
    // Starts at 2, so bonus_x1 is not required here. The respawner test separately demands a
    // picture for each parameter the lists really use.
    for (int f = 2; f <= 5; ++f) sprites.push_back(N("bonus_x", f));
    // EXPECT lets the loop go on after a failure, so one run reports all missing names.
    for (const auto& name : sprites) EXPECT_TRUE(HasEntry(L, "SPRITES", nullptr, name)) << name;

    for (const char* name :
         {"bonus_bomb_delete", "bomb_wave", "bonus_color_delete", "bonus_color_destroyer_delete", "bonus_mul_delete",
          "bonus_color_disappear", "bonus_color_destroyer_disappear", "bonus_bomb_disappear", "bonus_mul_disappear",
          "bonus_coin_disappear"})
        EXPECT_TRUE(HasEntry(L, "FX", nullptr, name)) << name;

    // Sounds and particle systems sit one level deeper than sprites and effects, hence the
    // sub-table name in place of nullptr.
    for (const char* name :
         {"bonus_bomb_del", "bonus_spread_del", "bonus_color_del", "bonus_mult_del", "bonus_emerald_del", "lock_del"})
        EXPECT_TRUE(HasEntry(L, "sounds", "SOUNDS", name)) << name;

    for (const char* name :
         {"bonus_bomb_delete", "bonus_color_delete", "bonus_color_disappear", "bonus_color_destroyer_disappear",
          "bonus_bomb_disappear", "bonus_mul_disappear", "bonus_coin_disappear", "bonus_color_appear",
          "bonus_color_destroyer_appear", "bonus_bomb_appear", "lock_added", "bonus_mul_appear", "bonus_coin_appear"})
        EXPECT_TRUE(HasEntry(L, "ps", "ORIGINAL_PS", name)) << name;
}

TEST_F(BonusDataTest, GameDataGivesEveryKindItsSettings) {
    // The macro takes one argument. The commas in the list of kinds don't split it because they
    // stand inside the parentheses of the for; a braced list declared on its own line in this
    // block would break the build.
    EXPECT_NO_THROW({
        for (const char* kind : {"ColorChanger", "ColorDestroyer", "Bomb", "Lock", "Multiplier", "Coin"})
            EXPECT_GT(g_gameLua.GetGlobal("bonus").Field(kind).Field("livetime").ToInt(), 0) << kind;
        EXPECT_GE(g_gameLua.GetGlobal("bonus").Field("ColorChanger").Field("radius").ToInt(), 1);
        EXPECT_GE(g_gameLua.GetGlobal("bonus").Field("Lock").Field("num_particles").ToInt(), 1);
    });
}

// Every level and difficulty: each visitor's lists load, name known elements and bonuses with
// pictures, give every strategy a positive length and start with colours to draw.
TEST_F(BonusDataTest, RespawnerListsOfEveryLevelLoadAndNameWhatTheGameCanShow) {
    // Passed to the Lua function and used again as the loop bound below, so lists 1 to 12 must
    // exist in both results.
    constexpr int kVisitors = 12;
    lua_State* L = g_gameLua.GetState();
    // 30 levels by 4 difficulties by 12 visitors makes 1440 loads of each respawner. An ASSERT
    // stops at the first bad one, and its message names the level and difficulty but not the
    // visitor.
    for (int level = 1; level <= 30; ++level)
        for (int difficulty = 0; difficulty <= 3; ++difficulty) {
            // The function returns two lists, and this assignment stores both in one global table.
            // For level 3 and difficulty 1 the call reads respawners_for_level(3, 1, 12).
            std::string set = "respawn_check = {}; respawn_check.element_respawner, respawn_check.bonus_respawner = "
                              "respawners_for_level(" + std::to_string(level) + ", " + std::to_string(difficulty) +
                              ", " + std::to_string(kVisitors) + ")";
            // On failure the error message is left on top of the stack, where the assertion picks
            // it up.
            ASSERT_EQ(luaL_dostring(L, set.c_str()), 0) << lua_tostring(L, -1);
            std::string where = "level " + std::to_string(level) + " difficulty " + std::to_string(difficulty);
            // Fetched anew in each pass, since the chunk has just put a fresh table into the
            // global.
            LuaValue check = g_gameLua.GetGlobal("respawn_check");
            for (int v = 1; v <= kVisitors; ++v) {
                ASSERT_NO_THROW(TElementRespawner::Load(check, v)) << where;
                ASSERT_NO_THROW(TBonusRespawner::Load(check, v)) << where;
                ASSERT_GT(TElementRespawner::Size(), 0) << where;
                ASSERT_GT(TBonusRespawner::Size(), 0) << where;
                int colourWeight = 0;
                LuaValue elements = check.Field("element_respawner").Index(v);
                for (int i = 1; i <= elements.Length(); ++i) {
                    LuaValue item = elements.Index(i).Field("item");
                    int type = item.Field("type").ToInt();
                    int a = item.Index(1).ToInt();
                    int b = item.Index(2).ToInt();
                    // A fatal check, because the type decides which of the ranges below apply;
                    // type 2 gets no range check on its values.
                    ASSERT_GE(type, 0) << where;
                    ASSERT_LE(type, 2) << where;
                    if (type == 0) {
                        EXPECT_GE(a, 0) << where;
                        EXPECT_LE(a, 5) << where;
                        // Lua lists count from 1 and GetWeight from 0, so the entry at i = 3 has
                        // weight number 2. This relies on the respawner keeping the order of the
                        // list.
                        colourWeight += TElementRespawner::GetWeight(i - 1);
                    }
                    if (type == 1) {
                        EXPECT_GE(a, -1) << where;
                        EXPECT_LE(a, 5) << where;
                        EXPECT_GE(b, 1) << where;
                        EXPECT_LE(b, 5) << where;
                    }
                    LuaValue strategies = elements.Index(i).Field("strategies");
                    for (int j = 1; j <= strategies.Length(); ++j)
                        EXPECT_GE(strategies.Index(j).Field("min_duration").ToInt(), 1) << where;
                }
                // Single colours may weigh zero; the check fails when all of them do or when the
                // list has no entry of type 0.
                EXPECT_GT(colourWeight, 0) << where << ": the refill starts with colours";

                LuaValue bonuses = check.Field("bonus_respawner").Index(v);
                for (int i = 1; i <= bonuses.Length(); ++i) {
                    LuaValue item = bonuses.Index(i).Field("item");
                    int kind = item.Field("type").ToInt();
                    int param = item.Index(1).ToInt();
                    ASSERT_GE(kind, -1) << where;
                    ASSERT_LE(kind, 5) << where;
                    if (kind == kBonusLock) {
                        // The lists come from the game's state but the pictures are in the
                        // engine's, so the lookup must not use L. A parameter of 3 asks for
                        // bonus_lock_3.
                        EXPECT_TRUE(HasEntry(INI_GetState(), "SPRITES", nullptr, N("bonus_lock_", param))) << where;
                    } else if (kind == kBonusMultiplier) {
                        EXPECT_TRUE(HasEntry(INI_GetState(), "SPRITES", nullptr, N("bonus_x", param))) << where;
                    } else if (kind == kBonusBomb) {
                        EXPECT_GE(param, 0) << where;
                    }
                    LuaValue strategies = bonuses.Index(i).Field("strategies");
                    for (int j = 1; j <= strategies.Length(); ++j)
                        EXPECT_GE(strategies.Index(j).Field("min_duration").ToInt(), 1) << where;
                }
            }
        }
}

}  // namespace
