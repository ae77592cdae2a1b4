// The shipped control descriptions: every one loads, every placed control names a shared look
// that exists, and (once the media build has filled SPRITES and FONTS) every sprite and font they
// name is there.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "engine/gui_tables.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "tests/support/game_data.h"

namespace {

// One test walks the control tables in the Lua state and asks the engine for each key it finds, so
// a description that GUI_Init did not keep shows up as a null lookup. The working folder moves to
// the data before INI_Init, and GUI_Init follows with Capture as the log sink, so g_errors holds
// what went wrong while the controls loaded. The shared button names are gathered before the
// placed buttons, which are checked against that set. Sprite names are compared only when SPRITES
// has keys, and font names only when FONTS has.
std::vector<std::string> g_errors;
// Copies the line before searching it, so g_errors does not depend on how long the logger keeps
// its buffer.
void Capture(const char* line) {
    std::string text = line;
    if (text.find("ERROR") != std::string::npos) g_errors.push_back(text);
}

TEST(EngineData, EveryButtonDescriptionLoadsAndNamesWhatExists) {
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
    INI_Init();
    ASSERT_FALSE(INI_IsError());
    lua_State* L = INI_GetState();
    LOG_SetSink(Capture);
    GUI_Init();
    LOG_SetSink(nullptr);
    // Calling front() here is fine although the vector is normally empty: gtest evaluates the
    // streamed message only when the expectation fails, and then there is at least one line.
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();

    std::set<std::string> sprites = StringKeys(L, {"SPRITES"}), fonts = StringKeys(L, {"FONTS"});
    std::set<std::string> shared = StringKeys(L, {"gui", "BUTTONS"});
    EXPECT_FALSE(shared.empty());
    for (const auto& name : shared) {
        const GuiButtonSd* sd = GUI_FindButtonSd(name.c_str());
        ASSERT_NE(sd, nullptr) << name;
        // The emptiness test is part of the loop condition, so with no SPRITES keys the body never
        // runs and the button still has to be found.
        for (int i = 0; i < sd->spriteCount && !sprites.empty(); ++i)
            EXPECT_TRUE(sprites.count(sd->spriteNames[i])) << name << ": " << sd->spriteNames[i];
    }
    for (const auto& name : StringKeys(L, {"gui_ld", "BUTTONS"})) {
        const GuiButtonLd* ld = GUI_FindButtonLd(name.c_str());
        ASSERT_NE(ld, nullptr) << name;
        EXPECT_TRUE(shared.count(ld->shared)) << name << ": " << ld->shared;
        for (const auto& font : ld->fonts) {
            if (fonts.empty()) continue;
            EXPECT_TRUE(fonts.count(font)) << name << ": " << font;
        }
    }
    std::set<std::string> checks = StringKeys(L, {"gui", "CHECKS"});
    EXPECT_FALSE(checks.empty());
    for (const auto& name : checks) {
        const GuiCheckSd* sd = GUI_FindCheckSd(name.c_str());
        ASSERT_NE(sd, nullptr) << name;
        // Each state needs two sprites, so a check with 3 states must name exactly 6.
        EXPECT_EQ(sd->spriteCount, 2 * sd->states) << name;
        for (int i = 0; i < sd->spriteCount && !sprites.empty(); ++i)
            EXPECT_TRUE(sprites.count(sd->spriteNames[i])) << name << ": " << sd->spriteNames[i];
    }
    std::set<std::string> edits = StringKeys(L, {"gui", "EDITS"});
    EXPECT_FALSE(edits.empty());
    for (const auto& name : edits) {
        const GuiEditSd* sd = GUI_FindEditSd(name.c_str());
        ASSERT_NE(sd, nullptr) << name;
        for (int i = 0; i < sd->spriteCount && !sprites.empty(); ++i)
            EXPECT_TRUE(sprites.count(sd->spriteNames[i])) << name << ": " << sd->spriteNames[i];
    }
    std::set<std::string> lists = StringKeys(L, {"gui", "LISTS"});
    EXPECT_FALSE(lists.empty());
    for (const auto& name : lists) {
        const GuiListSd* sd = GUI_FindListSd(name.c_str());
        ASSERT_NE(sd, nullptr) << name;
        for (int i = 0; i < sd->spriteCount && !sprites.empty(); ++i)
            EXPECT_TRUE(sprites.count(sd->spriteNames[i])) << name << ": " << sd->spriteNames[i];
    }
    std::set<std::string> sliders = StringKeys(L, {"gui", "SLIDERS"});
    EXPECT_FALSE(sliders.empty());
    for (const auto& name : sliders) {
        const GuiSliderSd* sd = GUI_FindSliderSd(name.c_str());
        ASSERT_NE(sd, nullptr) << name;
        for (int i = 0; i < sd->spriteCount && !sprites.empty(); ++i)
            EXPECT_TRUE(sprites.count(sd->spriteNames[i])) << name << ": " << sd->spriteNames[i];
    }
    // The old folder is restored last, so a later test in the same process starts where this one
    // did.
    INI_Close();
    ASSERT_EQ(::chdir(previous), 0);
}

}  // namespace
