// The shipped data holds every effect, sprite, sound, table and function that the field and its
// elements ask for by name.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/ini.h"
#include "shell/lua_file.h"
#include "tests/support/game_data.h"

namespace {

// The tests take the names the field uses, many of them built from a prefix and a number, and look
// each one up in the engine's Lua state. HasEntry and HasSound do the lookups and leave the Lua
// stack as they found it, so they can be called in loops and between other stack work. The second
// test also calls functions and reads globals through g_gameLua, then checks that the answers lead
// to sprites in the engine's state.
bool HasEntry(lua_State* L, const char* table, const std::string& key) {
    lua_getglobal(L, table);
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key.c_str());
        found = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

// Goes one table deeper than HasEntry and wants the entry itself to be a table, not just something
// other than nil. Each level is popped inside the branch that pushed it, so a missing table still
// leaves the stack balanced.
bool HasSound(lua_State* L, const std::string& name) {
    lua_getglobal(L, "sounds");
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "SOUNDS");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, name.c_str());
            found = lua_istable(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return found;
}

// N("bomb_", 3) gives "bomb_3".
std::string N(const char* prefix, int n) { return prefix + std::to_string(n); }

using FieldDataTest = GameDataTest;

TEST_F(FieldDataTest, EngineDataNamesEveryEffectSpriteAndSound) {
    lua_State* L = INI_GetState();
    std::vector<std::string> effects = {"element_fall",      "random_element_appear", "box_appear",
                                        "stone_appear",      "element_recolor_1",     "element_recolor_2",
                                        "element_flash",     "bonus_colordestroyer"};
    for (int k = 1; k <= 4; ++k) effects.push_back(N("explosion_", k));
    for (int k = 1; k <= 6; ++k) effects.push_back(N("bomb_", k));
    for (const auto& name : effects) EXPECT_TRUE(HasEntry(L, "FX", name)) << name;

    std::vector<std::string> sprites = {"bonus_rock"};
    for (int shape = 0; shape <= 5; ++shape) sprites.push_back(N("element_flash_", shape));
    for (int hits = 1; hits <= 5; ++hits) {
        sprites.push_back(N("bonus_box_", hits));
        // Five pieces for each hit count, 25 names in all, such as "particle_box_2_5".
        for (int k = 1; k <= 5; ++k) sprites.push_back(N("particle_box_", hits) + "_" + std::to_string(k));
    }
    for (int k = 1; k <= 4; ++k) sprites.push_back(N("particle_rock_", k));
    for (const auto& name : sprites) EXPECT_TRUE(HasEntry(L, "SPRITES", name)) << name;

    for (const char* sound : {"element_fall", "stone_del", "monolith_del"}) EXPECT_TRUE(HasSound(L, sound)) << sound;

    lua_getglobal(L, "ps");
    // Must stop the test here: indexing nil with lua_getfield raises a Lua error, and outside a
    // protected call that ends the whole program.
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "ORIGINAL_PS");
    ASSERT_TRUE(lua_istable(L, -1));
    for (const char* system : {"bonus_colordestroyer", "spell_destroyer", "box_added", "stone_added"}) {
        lua_getfield(L, -1, system);
        EXPECT_TRUE(lua_istable(L, -1)) << system;
        lua_pop(L, 1);
    }
    // Drops ORIGINAL_PS and ps, which stayed on the stack during the loop.
    lua_pop(L, 2);
}

TEST_F(FieldDataTest, GameDataGivesEachKindItsOwnColourAndShapeWithTheirPictures) {
    std::set<int> colours, shapes;
    for (int kind = 0; kind <= 5; ++kind) {
        int colour = g_gameLua.CallFunction("getElementColor", kind);
        int shape = g_gameLua.CallFunction("getElementShape", kind);
        EXPECT_GE(colour, 0);
        EXPECT_LE(colour, 5);
        colours.insert(colour);
        shapes.insert(shape);
        EXPECT_TRUE(HasEntry(INI_GetState(), "SPRITES", N("element_", kind))) << kind;
        // The flash picture is chosen by shape but the plain picture by kind, so the two numbers
        // may differ for one element.
        EXPECT_TRUE(HasEntry(INI_GetState(), "SPRITES", N("element_flash_", shape))) << kind;
    }
    // Six different colours, each within 0 to 5, mean that every colour is used exactly once; two
    // kinds sharing one would leave the set at 5.
    EXPECT_EQ(colours.size(), 6u);
    EXPECT_EQ(shapes.size(), 6u);

    // The numbers read here are thrown away; the check fails only when a lookup or conversion
    // throws.
    EXPECT_NO_THROW({
        LuaValue pos = g_gameLua.GetGlobal("game").Field("gamefield_screen_pos");
        pos.Index(1).ToFloat();
        pos.Index(2).ToFloat();
        g_gameLua.GetGlobal("sound_fall_min_delta").ToInt();
        g_gameLua.GetGlobal("element").Field("Box").Field("num_particles").ToInt();
        g_gameLua.GetGlobal("element").Field("Stone").Field("num_particles").ToInt();
        g_gameLua.GetGlobal("elements").Field("Box").Field("be_scale").ToFloat();
    });
}

}  // namespace
