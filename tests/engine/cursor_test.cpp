/*
 * Runs the cursor module on small Lua tables against a recording HGE and checks the pointer
 * position, the quads drawn, the system arrow and the log. Start opens the data, then starts video
 * and input. PointAt sets the recorded mouse state and runs one input update, which also moves the
 * cursor and its effect on, and Drawn collects the quads of a single draw. The state behind all
 * this is global (g_hge, the config, the log lines), so SetUp sets it afresh for each test.
 */
#include "engine/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/log_lines.h"

namespace {

using logtest::Capture;
using logtest::g_lines;
using logtest::Logged;

// Two 16x16 pointers side by side on one sheet; each fades in over a second by its own effect.
std::string Data(const std::string& cursors) {
    return "TEXTURES = { sheet = 'sheet.png' }\n"
           "FX = { fade = { color_a = { type = 1, param = 0, data = { 0, 0, 0, 1000, 250, 250 } } } }\n"
           "SPRITES = {\n"
           "  arrow = { 'sheet', 0, 0, 16, 16, 1, '', 0, 0, 0, 'fade', 0, 0 },\n"
           "  hand  = { 'sheet', 16, 0, 16, 16, 1, '', 0, 0, 0, 'fade', 0, 0 },\n"
           "}\n" +
           cursors + "\n";
}

// Neither entry is a system cursor: the last field may be a boolean or a number, and one of each
// is used here. The two numbers before it are the tip inside the picture, taken off the pointer
// position when drawing.
constexpr const char* kTwoCursors =
    "cursors = { CURSORS = { arrow = { 'arrow', 2, 3, false }, hand = { 'hand', 5, 1, 0 } } }";

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        K_SetConfig(K_CFG_SYSTEM_CURSOR, K_IntValue(1));
        g_hge = &hge;
        g_screenW = 800;
        g_screenH = 600;
        g_screenWindowed = true;
        g_frameDelta = 20;
        g_lines.clear();
        LOG_SetSink(Capture);
        // Each effect update counts as half a second, so the fade from 0 to 250 stands at 125
        // after one update and at 250 after two.
        FX_SetDeltaSource([] { return 0.5f; });
    }
    void TearDown() override {
        // The modules go down while g_hge still points to the recorder. The recorder is a member
        // and dies after TearDown, so the global must not keep its address.
        VID_Destroy();
        CloseEngineData();
        FX_SetDeltaSource(nullptr);
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        g_frameDelta = 0;
        K_ResetConfig();
    }

    // The engine's start of the two modules on the given cursor table.
    void Start(const std::string& cursors) {
        // No test calls CUR_Init after this: INP_Init has to load the cursors itself. The helper
        // returns void because the ASSERT macros need that.
        ASSERT_TRUE(OpenEngineData(Data(cursors)));
        ASSERT_EQ(VID_Init(), 1);
        ASSERT_EQ(INP_Init(), 1);
    }
    // One call is one input update, so it also moves the running effect on by half a second. An
    // extra call in a test changes the alpha it must expect.
    void PointAt(float x, float y, bool inside = true) {
        hge.mouseX = x;
        hge.mouseY = y;
        hge.mouseInside = inside;
        INP_Update();
    }
    // The quads one cursor draw makes.
    std::vector<hgeQuad> Drawn() {
        hge.quads.clear();
        CUR_Draw();
        return hge.quads;
    }
    // The colour is ARGB with alpha in the top byte: 0x7DFFFFFF gives 125.
    static int Alpha(const hgeQuad& q) { return static_cast<int>(q.v[0].col >> 24); }

    RecordingHge hge;
};

TEST_F(CursorTest, WithoutCursorsTheModuleStaysInactive) {
    for (const char* table : {"", "cursors = {}", "cursors = { CURSORS = {} }", "cursors = { CURSORS = 5 }"}) {
        g_lines.clear();
        Start(table);
        EXPECT_TRUE(Logged("K_CUR.CUR_Init: 0 mouse cursors has been loaded")) << table;
        PointAt(120, 80);
        EXPECT_EQ(CUR_GetX(), 0) << table;
        EXPECT_EQ(CUR_GetY(), 0) << table;
        EXPECT_TRUE(Drawn().empty()) << table;
        // With no cursors loaded, any name is accepted quietly. Once there are cursors, an unknown
        // name returns 0 and is logged.
        EXPECT_EQ(CUR_SetNum("arrow"), 1) << table;
        EXPECT_FALSE(Logged("not found")) << table;
        // Start runs again for the next table, so this round is shut down here. After the last
        // round TearDown repeats both calls, which therefore have to bear being called twice.
        VID_Destroy();
        CloseEngineData();
    }
}

TEST_F(CursorTest, TheCurrentCursorIsDrawnWithItsTipOnThePointer) {
    K_SetConfig(K_CFG_SYSTEM_CURSOR, K_IntValue(0));
    Start(kTwoCursors);
    EXPECT_TRUE(Logged("2 mouse cursors has been loaded"));
    ASSERT_EQ(CUR_SetNum("hand"), 1);
    PointAt(100, 50);
    EXPECT_EQ(CUR_GetX(), 100);
    EXPECT_EQ(CUR_GetY(), 50);
    auto quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    // The hand's tip is (5, 1), so its corner lands at 100 - 5 = 95 and 50 - 1 = 49.
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 95);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 49);
    EXPECT_FLOAT_EQ(quads[0].v[0].tx, 0.25f) << "the hand's picture";
    EXPECT_EQ(Alpha(quads[0]), 125) << "its effect ran half a second in the update";
}

TEST_F(CursorTest, AnUnknownNameIsAnErrorAndChangesNothing) {
    Start(kTwoCursors);
    ASSERT_EQ(CUR_SetNum("arrow"), 1);
    EXPECT_EQ(CUR_SetNum("wand"), 0);
    EXPECT_TRUE(Logged("K_CUR.CUR_SetNum: cursor not found [wand]"));
    EXPECT_EQ(CUR_SetNum(nullptr), 0);
    // The pointer was never moved here, so only the texture coordinate tells the cursors apart:
    // the arrow starts at 0 on the sheet, the hand at 0.25.
    auto quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].v[0].tx, 0) << "still the arrow";
}

TEST_F(CursorTest, OnlyADifferentCursorStartsItsEffectAgain) {
    Start(kTwoCursors);
    CUR_SetNum("arrow");
    PointAt(10, 10);
    ASSERT_EQ(Alpha(Drawn().at(0)), 125);
    CUR_SetNum("arrow");
    EXPECT_EQ(Alpha(Drawn().at(0)), 125) << "the same name keeps the effect running";
    PointAt(10, 10);
    EXPECT_EQ(Alpha(Drawn().at(0)), 250);
    CUR_SetNum("hand");
    CUR_SetNum("arrow");
    // A quad is still made at alpha 0; at(0) would throw if the draw had been skipped.
    EXPECT_EQ(Alpha(Drawn().at(0)), 0) << "back from another cursor: from the beginning";
}

TEST_F(CursorTest, ASystemCursorShowsTheArrowInsteadOfTheSprite) {
    Start("cursors = { CURSORS = { sys = { 'arrow', 0, 0, true }, drawn = { 'hand', 0, 0, false } } }");
    ASSERT_EQ(CUR_SetNum("sys"), 1);
    EXPECT_TRUE(INP_IsSystemCursorShown());
    EXPECT_TRUE(hge.cursorShown);
    EXPECT_TRUE(Drawn().empty());
    // Switching to a cursor without the flag has to undo both effects of the system one: the arrow
    // goes and the sprite is drawn again.
    ASSERT_EQ(CUR_SetNum("drawn"), 1);
    EXPECT_FALSE(INP_IsSystemCursorShown());
    EXPECT_FALSE(hge.cursorShown);
    EXPECT_EQ(Drawn().size(), 1u);
}

// CUR_SetNum is not called, so the state comes from the cursor that is current after loading. Each
// table has a single entry because Lua gives named keys no fixed order, which would leave the
// first of several open.
TEST_F(CursorTest, TheFirstCursorDecidesTheArrowAtTheStart) {
    Start("cursors = { CURSORS = { sys = { 'arrow', 0, 0, 1 } } }");
    EXPECT_TRUE(INP_IsSystemCursorShown());
    EXPECT_TRUE(Drawn().empty());
    VID_Destroy();
    CloseEngineData();
    Start("cursors = { CURSORS = { drawn = { 'arrow', 0, 0, false } } }");
    EXPECT_FALSE(INP_IsSystemCursorShown());
    EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(CursorTest, ATwentyFirstEntryIsIgnored) {
    Start("cursors = { CURSORS = {} }\n"
          "for i = 1, 21 do cursors.CURSORS['c' .. i] = { 'arrow', 0, 0, false } end");
    EXPECT_TRUE(Logged("20 mouse cursors has been loaded"));
    int missing = 0;
    // Which of the 21 names is left out depends on Lua's table order, so the misses are counted
    // and no name is expected.
    for (int i = 1; i <= 21; ++i) missing += CUR_SetNum(("c" + std::to_string(i)).c_str()) == 0 ? 1 : 0;
    EXPECT_EQ(missing, 1);
}

TEST_F(CursorTest, ABrokenEntryStopsTheLoadingAndLeavesTheCursorsOff) {
    const char* broken[] = {
        "cursors = { CURSORS = { bad = { 'ghost', 0, 0, false } } }",  // no such sprite
        "cursors = { CURSORS = { bad = { 'arrow', 'left', 0, false } } }",
        "cursors = { CURSORS = { bad = { 'arrow', 0 } } }",
        "cursors = { CURSORS = { bad = 'arrow' } }",
    };
    for (const char* table : broken) {
        ASSERT_TRUE(OpenEngineData(Data(table)));
        ASSERT_EQ(VID_Init(), 1);
        // INP_Init is left out so that CUR_Init's own result can be checked. The input update
        // below still runs and must leave the failed module alone.
        EXPECT_EQ(CUR_Init(), 0) << table;
        PointAt(30, 30);
        EXPECT_EQ(CUR_GetX(), 0) << table;
        EXPECT_TRUE(Drawn().empty()) << table;
        VID_Destroy();
        CloseEngineData();
    }
}

TEST_F(CursorTest, AHiddenCursorIsNotDrawnAndKeepsThePointerInTheWindow) {
    K_SetConfig(K_CFG_SYSTEM_CURSOR, K_IntValue(0));
    Start(kTwoCursors);
    PointAt(400, 300);
    CUR_SetVisible(false);
    EXPECT_TRUE(Drawn().empty());
    PointAt(900, -40, false);
    // The window is 800 x 600, so (900, -40) is clamped to the last pixel column and the first
    // row: (799, 0).
    EXPECT_EQ(CUR_GetX(), 799);
    EXPECT_EQ(CUR_GetY(), 0);
    EXPECT_FLOAT_EQ(hge.mouseX, 799) << "the pointer is put back on the edge";
    EXPECT_TRUE(hge.mouseInside);

    CUR_SetVisible(true);
    EXPECT_EQ(Drawn().size(), 1u);
    // Forgets the calls made while the pointer was being held, so the check below sees just the
    // next update.
    hge.calls.clear();
    PointAt(900, 300, false);
    EXPECT_EQ(CUR_GetX(), 799) << "outside the window the last position holds";
    EXPECT_TRUE(hge.calls.empty()) << "and the pointer goes where it likes";
}

// Differs from the test above in two ways: the system cursor setting stays at 1, and the one
// cursor is a system one. The recorded calls are not cleared first, so starting and hiding must
// leave none either.
TEST_F(CursorTest, WithTheArrowShownAHiddenCursorLetsThePointerGo) {
    Start("cursors = { CURSORS = { sys = { 'arrow', 0, 0, true } } }");
    CUR_SetVisible(false);
    PointAt(900, 300, false);
    EXPECT_TRUE(hge.calls.empty());
}

}  // namespace
