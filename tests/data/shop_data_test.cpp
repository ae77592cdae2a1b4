// The shipped shop: every name the screen and its windows read exists in the engine and game
// data (a text or button the data lacks would only stay blank), each device has its place and
// price, the gem counter's pace is a sane wait at any distance, and the windows' texts stay inside
// their frames with every device's name.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_shop.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/timing.h"
#include "screens/t_shop.h"
#include "shell/lua_file.h"
#include "tests/support/game_data.h"
#include "tests/support/shipped_windows.h"

namespace {

// Checks the shop's Lua data in three passes: that names exist, that numbers are in range, and
// that opened windows draw their text within bounds. The data lives in two separate Lua states,
// one for the engine and one for the game, so each lookup has to name the right state as well as
// the path. The helpers here read a value by path and leave the Lua stack as they found it, which
// lets the tests call them in loops.
class ShippedShop : public ShippedWindowsTest {
protected:
    static lua_State* Engine() { return INI_GetState(); }
    static lua_State* Game() { return g_gameLua.GetState(); }
    // Gives "" for a missing value as well as for an empty text, so a comparison with "" catches
    // both. Lua counts a number as a string here too. The text is copied before the pop, because
    // Lua may free the characters once the value has left the stack.
    static std::string String(lua_State* L, const std::vector<std::string>& path) {
        PushPath(L, path);
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }
    // A value that is not a table gives -1, which keeps it apart from an empty table's 0; a check
    // for an exact length or for more than 0 fails on both.
    static int Length(lua_State* L, const std::vector<std::string>& path) {
        PushPath(L, path);
        int n = lua_istable(L, -1) ? static_cast<int>(lua_objlen(L, -1)) : -1;
        lua_pop(L, 1);
        return n;
    }
};

TEST_F(ShippedShop, EveryNameTheShopReadsExists) {
    lua_State* E = Engine();
    // The names are gathered into one list per kind first, so that the loops below can add the
    // numbered ones before a single pass looks them all up.
    std::vector<std::string> texts = {"shop_title",       "shop_player_name",         "shop_items_description",
                                      "shop_bonus_description_1", "shop_bonus_description_2", "shop_jewels",
                                      "shop_num_jewels",  "shop_win_cantbuy_cantbuy", "shop_win_buy_device_name",
                                      "shop_win_buy_question", "shop_win_bought_device_name",
                                      "shop_win_bought_question"};
    std::vector<std::string> buttons = {"shop_continue", "shop_win_cantbuy_ok", "shop_win_buy_yes",
                                        "shop_win_buy_no", "shop_win_bought_ok"};
    std::vector<std::string> sprites = {"shop_back",           "shop_win_have",       "shop_win_can_buy",
                                        "shop_device_light_1", "shop_device_light_2", "shop_emerald"};
    // Potion kind 1, for example, adds three texts, such as shop_price_potion_1, and the button
    // shop_potion_button_1.
    for (int n = 1; n <= kShopPotionKinds; ++n) {
        for (const char* prefix : {"shop_price_potion_", "shop_num_potion_", "shop_name_potion_"})
            texts.push_back(N(prefix, n));
        buttons.push_back(N("shop_potion_button_", n));
    }
    // A missing table gives -1, and the loop below would then check no device at all; the
    // assertion stops the test before that.
    const int devices = Length(Game(), {"jewels"});
    ASSERT_EQ(devices, kShopAllDevices) << "the trophy is won with every device of the data";
    for (int i = 1; i <= devices; ++i) {
        for (const char* prefix : {"shop_item_price_", "shop_item_name_", "shop_item_mana_"}) texts.push_back(N(prefix, i));
        buttons.push_back(N("shop_item_button_", i));
        sprites.push_back(N("shop_item_", i));
        sprites.push_back(N("jewel_", i));
        // Unlike the names in the lists, this must be a text with something in it, not just an
        // entry that exists.
        EXPECT_NE(String(E, {"texts", "DEVICE", N("name", i)}), "") << "device " << i;
    }
    // Both ends count: eleven ranks with two sprites each, the second marked by an "f" after the
    // number.
    for (int rank = 0; rank <= 10; ++rank) {
        sprites.push_back(N("avatar_", rank));
        sprites.push_back(N("avatar_", rank, "f"));
    }
    for (int k = 0; k <= 2; ++k) sprites.push_back(N("emerald_spark_", k));
    // Expectations rather than assertions, so one run reports every missing name.
    for (const auto& name : texts) EXPECT_TRUE(HasEntry(E, {"gui", "TEXTS", name})) << name;
    for (const auto& name : buttons) EXPECT_TRUE(HasEntry(E, {"gui_ld", "BUTTONS", name})) << name;
    for (const auto& name : sprites) EXPECT_TRUE(HasEntry(E, {"SPRITES", name})) << name;
    for (const char* image : {"shop_win_buy_device_image", "shop_win_bought_device_image"})
        EXPECT_TRUE(HasEntry(E, {"gui", "IMAGES", image})) << image;
    for (const char* window : {"WINDOW_SHOP_CANNOT_BUY", "WINDOW_SHOP_ASK_BUY", "WINDOW_SHOP_BOUGHT"})
        EXPECT_TRUE(HasEntry(E, {"windows_sd", window})) << window;
    for (const char* fx : {"shop_device_light_1", "shop_device_light_2", "emerald_spark", "emerald_spark_line",
                           "window_open", "window_close", "win_ps_appear"})
        EXPECT_TRUE(HasEntry(E, {"FX", fx})) << fx;
    for (const char* system : {"shop_device_bought", "win_appear"})
        EXPECT_TRUE(HasEntry(E, {"ps", "ORIGINAL_PS", system})) << system;
    for (const char* sound : {"shop_potion", "shop_no_money", "shop_artifact", "menu_in", "music_1", "screen_in",
                              "screen_out"})
        EXPECT_TRUE(HasEntry(E, {"sounds", "SOUNDS", sound})) << sound;
    EXPECT_NE(String(E, {"texts", "GAME", "mana"}), "");
    EXPECT_TRUE(HasEntry(E, {"texts", "DIALOGS", "question_exit_game"}));
}

TEST_F(ShippedShop, EveryDeviceHasAPriceAndAPlaceOfItsOwn) {
    lua_State* G = Game();
    std::vector<std::pair<float, float>> places;
    for (int i = 1; i <= kShopAllDevices; ++i) {
        SCOPED_TRACE("device " + std::to_string(i));
        LuaValue device = g_gameLua.GetGlobal("jewels").Index(i);
        EXPECT_GT(device.Field("buying_price").ToInt(), 0);
        float x = device.Field("jewel_shop_position").Index(1).ToFloat();
        float y = device.Field("jewel_shop_position").Index(2).ToFloat();
        EXPECT_TRUE(x > 0 && x < 800 && y > 0 && y < 600);
        EXPECT_GE(device.Field("jewel_shop_ps_position").Index(2).ToFloat(), 0);
        EXPECT_GT(g_gameLua.GetGlobal("win_ask_buy_device_scale").Index(i).ToFloat(), 0);
        // Compares with the devices before this one only, which still covers each pair once. Only
        // an exact match of both coordinates fails; devices that are merely close pass.
        for (const auto& [ox, oy] : places) EXPECT_FALSE(ox == x && oy == y) << "each device stands alone";
        places.emplace_back(x, y);
    }
    EXPECT_EQ(Length(G, {"game", "potion_price"}), kShopPotionKinds);
    EXPECT_EQ(Length(G, {"jewel_light_offset"}), 2);
    EXPECT_EQ(Length(G, {"shop", "emerald_area"}), 4);
    EXPECT_EQ(Length(G, {"shop", "avatar_position"}), 2);
    EXPECT_GT(Length(G, {"shop", "interface_leafs"}), 0);
    // The counter's pace: a wait the player can see at every distance a count can have.
    for (int left = 1; left <= 999; ++left) {
        // An assertion, so a bad formula stops at the first failing count instead of reporting up
        // to 999 of them.
        int ms = g_gameLua.CallFunction("shop_jewel_decreese_delatime", left);
        ASSERT_TRUE(ms > 0 && ms <= 200) << left << " gems left: " << ms << " ms";
    }
}

TEST_F(ShippedShop, WindowTextsStayInsideTheirFrames) {
    // Both clocks get the same step, 0.02 s and 20 ms, so the 60 frames below cover 1.2 seconds of
    // the window's life.
    hge.frameSeconds = 0.02f;
    g_frameDelta = 20;
    auto run = [&](WinBase& window) {
        window.OnShow();
        int glyphs = 0;
        for (int frame = 0; frame < 60; ++frame) {
            INP_Update();
            // Emptied each frame, so the check sees only what this frame drew.
            hge.quads.clear();
            window.Update();
            window.Render(-10000, -10000, 0, 1, 0);
            // The bounds are checked in every frame, but the count kept is the last frame's: a
            // window may start without text, yet must show some by the end.
            glyphs = ExpectGlyphsInsideFrame(window.GetWindow());
        }
        EXPECT_GT(glyphs, 0);
    };
    {
        WinShopCannotBuy window;
        run(window);
    }
    for (int i = 1; i <= kShopAllDevices; ++i) {
        SCOPED_TRACE("device " + std::to_string(i));
        WinShopAskBuy ask(i);
        run(ask);
        WinShopBought bought(i);
        run(bought);
    }
}

}  // namespace
