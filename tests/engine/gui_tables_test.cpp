/*
 * Loads GUI descriptions and static values from Lua text and checks what the lookups return and
 * what is logged. A test passes its tables to Open, which puts the shared sprites and the sd
 * helper in front, starts the video layer and empties the log; the test then runs an init function
 * and looks entries up by name. Shared descriptions (Sd) hold numbers and sprite names, while
 * local ones (Ld) name a shared one and add place, texts and flags. Broken, overlong and surplus
 * entries are covered too, since a loader has to skip or cut them without losing the good ones.
 */
#include "engine/gui_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/gui_static.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/log_lines.h"

namespace {

using logtest::Capture;
using logtest::g_lines;
using logtest::Logged;

// One good description of every kind, written so that fixtures can add broken ones beside them.
const char* kSprites = R"(
TEXTURES = { t = "t.png" }
SPRITES = {
  a = { "t", 0, 0, 10, 10, 1, "", 0, 0, 0, "", 0, 0 },
  b = { "t", 0, 0, 10, 10, 1, "", 0, 0, 0, "", 0, 0 },
  c = { "t", 0, 0, 10, 10, 1, "", 0, 0, 0, "", 0, 0 },
}
function sd(values, ...)
  local t = {}
  for i = 1, values do t[i] = i - 1 end
  for _, v in ipairs({ ... }) do t[#t + 1] = v end
  return t
end
)";

// Owns the recording service behind g_hge and routes the log into g_lines for the length of a
// test.
class GuiTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge;
        // The captured lines are global, so those of the previous test must go before the sink is
        // set.
        g_lines.clear();
        LOG_SetSink(Capture);
    }
    void TearDown() override {
        // The video layer and the data are closed while g_hge still points to a live service. The
        // pointer is cleared last, because hge dies with the test object.
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
    }
    void Open(const std::string& tables) {
        ASSERT_TRUE(OpenEngineData(std::string(kSprites) + tables));
        ASSERT_EQ(VID_Init(), 1);
        // Drops what opening the data and the video layer logged, so a test counts just the lines
        // of its own init calls. A failed assertion above ends this helper but not the test that
        // called it.
        g_lines.clear();
    }

    RecordingHge hge;
};

TEST_F(GuiTablesTest, EveryKindLoadsItsSharedAndLocalDescriptions) {
    Open(R"(
gui = {
  BUTTONS = { std = sd(16, "a", "b", "cover", "", true, false, 1, 0) },
  CHECKS = { box = sd(16, 2, "a", "b", "c", "a") },
  EDITS = { field = sd(16, "a", "c") },
  LISTS = { chooser = sd(28, "a", "b", "a", "b", "c") },
  SLIDERS = { volume = sd(10, "a", "b") },
}
gui_ld = {
  BUTTONS = { ok = { "std", 100, 50, 0, "OK", "f1", "f2", "f3", true, "", "sparks" } },
  CHECKS = { full = { "box", 10, 20, 1, "Full screen", "f1", "f2", "f3", true, false } },
  EDITS = { name = { "field", 10, 20, 1, "Guest", "f1", "f2", "f3", 180, 1, true } },
  LISTS = { level = { "chooser", 10, 20, 1, "f1", 3, 1, true, "Easy", "Normal", "Hard" } },
  SLIDERS = { music = { "volume", 10, 20, 1, 0, 101, 70, true } },
}
)");
    // One description of each kind on both levels, so the loaded counts below are 1.
    EXPECT_EQ(GUI_Init(), 1);
    for (const char* kind : {"buttons", "checks", "edits", "lists", "sliders"}) {
        EXPECT_EQ(Logged(std::string("1 gui ") + kind + " has been loaded"), 1) << kind;
        EXPECT_EQ(Logged(std::string("1 gui local ") + kind + " has been loaded"), 1) << kind;
    }
    EXPECT_EQ(Logged("ERROR"), 0);

    const GuiButtonSd* button = GUI_FindButtonSd("std");
    ASSERT_NE(button, nullptr);
    // sd(16, ...) puts the numbers 0 to 15 in front of the names, so a value equals its zero-based
    // index.
    EXPECT_EQ(button->values[15], 15);
    EXPECT_EQ(button->spriteNames[1], "b");
    EXPECT_EQ(button->coverFx, "cover");
    EXPECT_TRUE(button->uncoverFx.empty());
    EXPECT_TRUE(button->modes[0]);
    EXPECT_FALSE(button->modes[1]);
    EXPECT_TRUE(button->modes[2]);   // a number counts as a boolean
    // The last mode is the number 0, which Lua itself treats as true. The loader therefore can't
    // rely on Lua's own truth test for numbers.
    EXPECT_FALSE(button->modes[3]);

    const GuiButtonLd* ok = GUI_FindButtonLd("ok");
    ASSERT_NE(ok, nullptr);
    // The fourth element is 0 here and means centred; the check named "full" below has 1 there and
    // is not.
    EXPECT_TRUE(ok->centred);
    EXPECT_EQ(ok->caption, "OK");
    EXPECT_EQ(ok->fonts[2], "f3");
    EXPECT_TRUE(ok->psAlways.empty());
    EXPECT_EQ(ok->psCover, "sparks");
    // The description ends after "sparks", so the third effect is missing and reads as empty, just
    // like the "" given for the first.
    EXPECT_TRUE(ok->psPress.empty());

    const GuiCheckSd* box = GUI_FindCheckSd("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->states, 2);
    // Two sprites for each of the 2 states.
    EXPECT_EQ(box->spriteCount, 4);
    EXPECT_FALSE(GUI_FindCheckLd("full")->centred);
    EXPECT_TRUE(GUI_FindEditLd("name")->digitsOnly);
    const GuiListLd* level = GUI_FindListLd("level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->count, 3);
    EXPECT_EQ(level->items[2], "Hard");
    EXPECT_EQ(GUI_FindListSd("chooser")->spriteNames[4], "c");
    EXPECT_EQ(GUI_FindSliderLd("music")->maximum, 101);
    EXPECT_NE(GUI_FindEditSd("field"), nullptr);
    EXPECT_NE(GUI_FindSliderSd("volume"), nullptr);
}

TEST_F(GuiTablesTest, LookupIsExactAndCaseSensitive) {
    Open(R"(gui = { BUTTONS = { Std = sd(16, "a", "b") } })");
    GUI_BUTTON_Init();
    EXPECT_NE(GUI_FindButtonSd("Std"), nullptr);
    EXPECT_EQ(GUI_FindButtonSd("std"), nullptr);
    // "St" is a prefix of the stored name, so a comparison that stops at the shorter string would
    // wrongly match.
    EXPECT_EQ(GUI_FindButtonSd("St"), nullptr);
    EXPECT_EQ(GUI_FindButtonSd(nullptr), nullptr);
}

TEST_F(GuiTablesTest, BrokenSharedDescriptionIsLeftOutSilently) {
    Open(R"(
gui = { BUTTONS = {
  good = sd(16, "a", "b"),
  short = sd(15),                          -- no hit height, no sprites
  wrongtype = sd(16, "a", {}),             -- a table where a sprite name belongs
  textvalue = { "1", 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, "a", "b" },
} }
)");
    GUI_BUTTON_Init();
    // Shared descriptions are counted by key, so the three broken ones are included even though
    // their lookups below find nothing.
    EXPECT_EQ(Logged("4 gui buttons has been loaded"), 1);  // keys taken, good or not
    EXPECT_NE(GUI_FindButtonSd("good"), nullptr);
    EXPECT_EQ(GUI_FindButtonSd("short"), nullptr);
    EXPECT_EQ(GUI_FindButtonSd("wrongtype"), nullptr);
    // Lua would convert the text "1" to a number on request, so the loader has to look at the
    // value's real type to refuse it.
    EXPECT_EQ(GUI_FindButtonSd("textvalue"), nullptr);
    EXPECT_EQ(Logged("ERROR"), 0);
}

TEST_F(GuiTablesTest, BrokenLocalDescriptionIsLoggedAndTheOthersStillLoad) {
    Open(R"(
gui_ld = { BUTTONS = {} }
for i = 1, 20 do gui_ld.BUTTONS["b" .. i] = { "std", i, i, 1, "", "f", "f", "f", true } end
gui_ld.BUTTONS.broken = { "std", 1, "two", 1, "", "f", "f", "f", true }
gui_ld.LISTS = {
  short = { "chooser", 1, 2, 1, "f", 3, 0, true, "one", "two" },   -- three items promised, two given
  fine = { "chooser", 1, 2, 1, "f", 1, 0, true, "one" },
}
)");
    GUI_Init();
    // Unlike the shared count, this one leaves out the broken entry. The shared "std" is not
    // defined here at all, so loading a local description does not depend on the one it names.
    EXPECT_EQ(Logged("20 gui local buttons has been loaded"), 1);
    EXPECT_EQ(Logged("K_GUI_BUTTON.GUI_BUTTON_Init: ld button \"broken\" is broken and was skipped"), 1);
    // Lua walks string keys in no set order, so the broken entry may turn up anywhere among the
    // twenty. Looking up each good one shows that none was lost after it.
    for (int i = 1; i <= 20; ++i) EXPECT_NE(GUI_FindButtonLd(("b" + std::to_string(i)).c_str()), nullptr) << i;
    EXPECT_EQ(GUI_FindButtonLd("broken"), nullptr);
    EXPECT_EQ(Logged("1 gui local lists has been loaded"), 1);
    EXPECT_EQ(GUI_FindListLd("short"), nullptr);
    EXPECT_NE(GUI_FindListLd("fine"), nullptr);
}

// A flag left out must not load as false: the control would be invisible without a word.
TEST_F(GuiTablesTest, LocalDescriptionMissingARequiredFlagIsLoggedAndSkipped) {
    Open(R"(
gui_ld = {
  BUTTONS = { ok = { "std", 1, 2, 1, "", "f", "f", "f", true },
              novisible = { "std", 1, 2, 1, "", "f", "f", "f" },
              textflag = { "std", 1, 2, 1, "", "f", "f", "f", "yes" } },
  CHECKS = { nochecked = { "box", 1, 2, 1, "", "f", "f", "f" } },
  EDITS = { novisible = { "field", 1, 2, 1, "", "f", "f", "f", 180, 0 } },
  LISTS = { novisible = { "chooser", 1, 2, 1, "f", 0, 0 } },
  SLIDERS = { novisible = { "volume", 1, 2, 1, 0, 10, 5 } },
}
)");
    GUI_Init();
    // "textflag" holds the text "yes", which is true by Lua's rules but is refused as a flag. The
    // list promises 0 items, so its missing flag is the sole reason to skip it.
    for (const char* line : {
             "K_GUI_BUTTON.GUI_BUTTON_Init: ld button \"novisible\" is broken and was skipped",
             "K_GUI_BUTTON.GUI_BUTTON_Init: ld button \"textflag\" is broken and was skipped",
             "K_GUI_CHECK.GUI_CHECK_Init: ld check \"nochecked\" is broken and was skipped",
             "K_GUI_EDIT.GUI_EDIT_Init: ld edit \"novisible\" is broken and was skipped",
             "K_GUI_LIST.GUI_LIST_Init: ld list \"novisible\" is broken and was skipped",
             "K_GUI_SLIDER.GUI_SLIDER_Init: ld slider \"novisible\" is broken and was skipped",
         })
        EXPECT_EQ(Logged(line), 1) << line;
    EXPECT_EQ(Logged("1 gui local buttons has been loaded"), 1);
    EXPECT_NE(GUI_FindButtonLd("ok"), nullptr);
    EXPECT_EQ(GUI_FindButtonLd("novisible"), nullptr);
    EXPECT_EQ(GUI_FindCheckLd("nochecked"), nullptr);
    EXPECT_EQ(GUI_FindEditLd("novisible"), nullptr);
    EXPECT_EQ(GUI_FindListLd("novisible"), nullptr);
    EXPECT_EQ(GUI_FindSliderLd("novisible"), nullptr);
}

// Shared buttons stop at 100, local buttons at 300, and shared lists and local sliders at 10.
// Buttons report the overfill as soon as the last place is taken, so exactly 100 already logs it
// and 99 does not. Lists report it only when a further key arrives: 10 are silent and 11 are not.
TEST_F(GuiTablesTest, FullTablesStopLoadingAndButtonsSayWhenTheyAreFull) {
    struct Case {
        const char* lua;
        std::vector<std::string> lines;  // each logged exactly once
        std::vector<std::string> absent;
    } cases[] = {
        {"for i = 1, 100 do gui.BUTTONS['s' .. i] = sd(16, 'a', 'b') end",
         {"100 gui buttons has been loaded", "sd buttons array overfilled"}, {}},
        {"for i = 1, 101 do gui.BUTTONS['s' .. i] = sd(16, 'a', 'b') end",
         {"100 gui buttons has been loaded", "sd buttons array overfilled"}, {}},
        {"for i = 1, 99 do gui.BUTTONS['s' .. i] = sd(16, 'a', 'b') end",
         {"99 gui buttons has been loaded"}, {"overfilled"}},
        {"for i = 1, 300 do gui_ld.BUTTONS['l' .. i] = { 's', 0, 0, 1, '', 'f', 'f', 'f', true } end",
         {"300 gui local buttons has been loaded", "ld buttons array overfilled"}, {}},
        {"for i = 1, 10 do gui.LISTS['s' .. i] = sd(28, 'a', 'a', 'a', 'a', 'a') end",
         {"10 gui lists has been loaded"}, {"overfilled"}},
        {"for i = 1, 11 do gui.LISTS['s' .. i] = sd(28, 'a', 'a', 'a', 'a', 'a') end",
         {"10 gui lists has been loaded", "sd lists array overfilled"}, {}},
        {"for i = 1, 12 do gui_ld.SLIDERS['l' .. i] = { 's', 0, 0, 1, 0, 10, 5, true } end",
         {"10 gui local sliders has been loaded", "ld sliders array overfilled"}, {}},
    };
    for (const auto& c : cases) {
        // Each case needs empty tables and a fresh log, so the fixture is taken down and set up by
        // hand. This leaves it set up after the last case, ready for the TearDown that gtest runs
        // itself.
        TearDown();
        SetUp();
        // The empty tables come first because the case's Lua loop adds entries to them.
        Open(std::string("gui = { BUTTONS = {}, LISTS = {} }\ngui_ld = { BUTTONS = {}, SLIDERS = {} }\n") + c.lua);
        GUI_Init();
        for (const auto& line : c.lines) EXPECT_EQ(Logged(line), 1) << c.lua << "\n  " << line;
        for (const auto& line : c.absent) EXPECT_EQ(Logged(line), 0) << c.lua << "\n  " << line;
    }
}

TEST_F(GuiTablesTest, LimitsOfStatesItemsAndNames) {
    std::string longName(120, 'n');
    Open(R"(
gui = { CHECKS = {
  many = sd(16, 12, "a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b", "a", "b"),
  none = sd(16, 0),
} }
gui_ld = { LISTS = { lots = { "c", 0, 0, 1, "f", 14, 0, true,
  "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14" } },
  BUTTONS = { [")" + longName + R"("] = { "s", 0, 0, 1, ")" + std::string(98, 'x') + "\xC3\xA9" + R"(", "f", "f", "f", true } } }
)");
    GUI_Init();
    const GuiCheckSd* many = GUI_FindCheckSd("many");
    ASSERT_NE(many, nullptr);
    // Twelve states would need 24 sprite names and just 20 are given. The description still loads,
    // so the state count is cut to the maximum before the names are asked for.
    EXPECT_EQ(many->states, kGuiMaxCheckStates);
    EXPECT_EQ(many->spriteCount, 2 * kGuiMaxCheckStates);
    // A check with zero states is refused, not kept as an empty one.
    EXPECT_EQ(GUI_FindCheckSd("none"), nullptr);
    const GuiListLd* lots = GUI_FindListLd("lots");
    ASSERT_NE(lots, nullptr);
    // Fourteen items are promised and given; the count is lowered to the number kept.
    EXPECT_EQ(lots->count, kGuiMaxListItems);
    // Names and captions keep 99 bytes, and never half a character.
    const GuiButtonLd* named = GUI_FindButtonLd(longName.substr(0, 99).c_str());
    ASSERT_NE(named, nullptr);
    // The caption is 98 letters and a two-byte character, 100 bytes in all. A cut at 99 would
    // split that character, so it is dropped whole.
    EXPECT_EQ(named->caption, std::string(98, 'x'));
}

TEST_F(GuiTablesTest, MissingTablesLoadNothing) {
    // Neither gui nor gui_ld exists here, which counts as zero entries and not as a failure.
    Open("");
    EXPECT_EQ(GUI_Init(), 1);
    EXPECT_EQ(Logged("0 gui buttons has been loaded"), 1);
    EXPECT_EQ(Logged("0 gui local sliders has been loaded"), 1);
    EXPECT_EQ(Logged("ERROR"), 0);
}

TEST_F(GuiTablesTest, SharedSpritesLoadOnFirstUseAndAgainAfterAFailure) {
    Open(R"(gui = { BUTTONS = { good = sd(16, "a", "b"), bad = sd(16, "a", "nosuch") } })");
    GUI_BUTTON_Init();
    GuiButtonSd* good = GUI_FindButtonSd("good");
    ASSERT_NE(good, nullptr);
    // Finding a description does not load its sprites; that waits for GUI_LoadSdSprites.
    EXPECT_FALSE(good->spritesLoaded);
    ASSERT_TRUE(GUI_LoadSdSprites(*good));
    int first = good->sprites[0];
    ASSERT_TRUE(GUI_LoadSdSprites(*good));
    // The second call succeeds without loading again, so the sprite number stays the same.
    EXPECT_EQ(good->sprites[0], first);
    // "bad" names sprite "a" as well, so this count is taken before its sprites are requested.
    EXPECT_EQ(Logged("sprite \"a\""), 1);  // one load, logged once

    GuiButtonSd* bad = GUI_FindButtonSd("bad");
    ASSERT_NE(bad, nullptr);
    EXPECT_FALSE(GUI_LoadSdSprites(*bad));
    // A failed load must leave the flag unset, or the next call would report success with a sprite
    // missing.
    EXPECT_FALSE(bad->spritesLoaded);
    EXPECT_FALSE(GUI_LoadSdSprites(*bad));
    EXPECT_EQ(Logged("sprite desc was not found"), 2);  // tried again
}

TEST_F(GuiTablesTest, StaticTablesCountEntriesAndKeys) {
    Open(R"(
gui_static_text = { DATA = {
  title = { { "a", "b" }, { 10, 20, 0, "font", "text" } },
  single = { { "c" }, {}, { "never read" } },   -- the list ends at an element without a first value
} }
gui_static_long = { STATIC = { sizes = { { 1, 2, 3 }, { 99 } }, empty = { {} } } }
gui_static_double = { STATIC = { speeds = { { 0.5, 1.5, "x", 3 } } } }
)");
    EXPECT_EQ(GUI_STATIC_Init(), 1);
    // "title" gives two plain texts and one positioned text, and "single" gives one before its
    // empty element ends the list: 4 entries under 2 keys.
    EXPECT_EQ(Logged("4 (2 different) simple gui static texts has been loaded"), 1);
    // The three numbers come from the first element of "sizes"; the 99 in its second is not read.
    // "empty" adds no number but still counts as a key.
    EXPECT_EQ(Logged("3 (2 different) gui static longs has been loaded"), 1);
    // Reading stops at the text "x", so the 3 after it is not counted.
    EXPECT_EQ(Logged("2 (1 different) gui static doubles has been loaded"), 1);
}

TEST_F(GuiTablesTest, StaticTablesReportNothingWhenAPositionedTextIsIncomplete) {
    Open(R"(gui_static_text = { DATA = { bad = { { 10, 20, 0, "font" } } } })");
    // An element that starts with a number is a positioned text and needs all five values. This
    // one lacks its text, so the init returns 0 and logs no counts, not even for the other two
    // tables.
    EXPECT_EQ(GUI_STATIC_Init(), 0);
    EXPECT_EQ(Logged("gui static"), 0);
}

TEST_F(GuiTablesTest, StaticTablesHoldThreeHundredEntriesEach) {
    // 320 plain texts under one key; 200 integers under each of two keys; 301 numbers.
    Open(R"(
local function run(n, value)
  local list = {}
  for i = 1, n do list[i] = value end
  return list
end
gui_static_text = { DATA = { many = { run(320, "t") } } }
gui_static_long = { STATIC = { a = { run(200, 1) }, b = { run(200, 2) } } }
gui_static_double = { STATIC = { d = { run(301, 0.5) } } }
)");
    EXPECT_EQ(GUI_STATIC_Init(), 1);
    EXPECT_EQ(Logged("300 (1 different) simple gui static texts has been loaded"), 1);
    // Whichever key comes first fills 200 places and the other gets the remaining 100. The second
    // key is still counted although it is cut short.
    EXPECT_EQ(Logged("300 (2 different) gui static longs has been loaded"), 1);
    EXPECT_EQ(Logged("300 (1 different) gui static doubles has been loaded"), 1);
    // An entry is named after its key and its zero-based position, so the last of 300 ends in 299
    // and the 20 surplus texts have no name to be found by.
    EXPECT_NE(GUI_STATIC_FindText("many_299"), nullptr);
    EXPECT_EQ(GUI_STATIC_FindText("many_300"), nullptr);
}

TEST_F(GuiTablesTest, StaticTextsKeepTheirFontAndTextWithinBoundsOnACharacterBoundary) {
    // The text's limit falls inside the two-byte "é" that follows 998 plain letters.
    Open(R"(
gui_static_text = { DATA = { long = {
  { 5, 6, 7, string.rep("f", 250), string.rep("a", 998) .. "\195\169" .. "tail" },
  { 0, 0, 0, "font", string.rep("b", 1200) },
} } }
)");
    // A font or text that is too long is shortened, and the init still succeeds.
    ASSERT_EQ(GUI_STATIC_Init(), 1);
    const GuiStaticText* first = GUI_STATIC_FindText("long_0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 5);
    EXPECT_EQ(first->y, 6);
    EXPECT_EQ(first->third, 7);
    EXPECT_EQ(first->font, std::string(kGuiStaticFontLength, 'f'));
    // The limit of 999 bytes would keep half of the two-byte character, so the text ends before
    // it, at 998.
    EXPECT_EQ(first->text, std::string(998, 'a'));
    const GuiStaticText* second = GUI_STATIC_FindText("long_1");
    ASSERT_NE(second, nullptr);
    // Single-byte letters fill the limit exactly, so nothing more is lost at the cut.
    EXPECT_EQ(second->text, std::string(kGuiStaticTextLength, 'b'));
    EXPECT_EQ(second->font, "font");
}

TEST_F(GuiTablesTest, StaticTablesWithoutDataReportZero) {
    Open("");
    // Absent tables give 1 and three zero counts, unlike the incomplete positioned text, which
    // gives 0 and no counts.
    EXPECT_EQ(GUI_STATIC_Init(), 1);
    EXPECT_EQ(Logged("0 (0 different) simple gui static texts has been loaded"), 1);
    EXPECT_EQ(Logged("0 (0 different) gui static longs has been loaded"), 1);
    EXPECT_EQ(Logged("0 (0 different) gui static doubles has been loaded"), 1);
}

}  // namespace
