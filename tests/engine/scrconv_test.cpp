/*
 * Checks the screen fades of SCRCONV: a full-screen tile fading to dark or light, an optional halo
 * drawn over it, and the callback that tells the game a transition is done. Each test starts a
 * fade and steps it with Frame, which returns the quads drawn, so alpha and colour can be followed
 * frame by frame. A fade takes three frames here, and a new one can start only after the third.
 */
#include "engine/scrconv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"

namespace {

std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

std::vector<int> g_doneGuids;
void TransitionDone(int guid) { g_doneGuids.push_back(guid); }

// Fades of 100 ms stepped by 60 ms frames: the effect is over in the second update.
const char* kData = R"(
FX = {
  no_fx = {},
  SCRCONV_FADING_DARK = { stopflags = 1, lifetime = 100,
                          color_a = {type = 1, param = 0, data = {0, 0, 0, 100, 255, 255}} },
  SCRCONV_FADING_LIGHT = { stopflags = 1, lifetime = 100,
                           color_a = {type = 1, param = 0, data = {0, 255, 255, 100, 0, 0}} },
  glow_fx = { stopflags = 1, lifetime = 100 },
}
SPRITES = {
  glow_dark  = { "", 40, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30 },
  glow_light = { "", 50, 20, 255, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3 },
}
scrconv = { DATA = { halo = {
  { "glow_dark", "glow_light", "glow_fx", "glow_fx" },
  { "glow_dark", "glow_light", "glow_fx" },             -- no light effect: the list ends here
  { "glow_dark", "glow_light", "glow_fx", "glow_fx" },
} } }
)";

class ScrconvTest : public ::testing::Test {
protected:
    // The data and VID_Init come before SCRCONV_Init, which looks up its tiles and halos among the
    // loaded sprites and effects. At 0.06 s a frame, a 100 ms effect ends between the first and
    // second update.
    void SetUp() override {
        K_ResetConfig();
        hge.frameSeconds = 0.06f;
        g_hge = &hge;
        g_screenW = 800;
        g_screenH = 600;
        g_lines.clear();
        g_doneGuids.clear();
        g_gameCallbacks.OnTransitionDone = TransitionDone;
        LOG_SetSink(Capture);
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        SCRCONV_Init();
    }
    void TearDown() override {
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_gameCallbacks.OnTransitionDone = nullptr;
        g_hge = nullptr;
        K_ResetConfig();
    }

    // One engine frame of the fades; the quads it drew.
    std::vector<hgeQuad> Frame() {
        SCRCONV_Update();
        // Cleared between update and draw, so that the result holds this frame's drawing alone.
        hge.ClearRecord();
        SCRCONV_Draw();
        return hge.quads;
    }

    bool Logged(const std::string& text) {
        for (const auto& line : g_lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    RecordingHge hge;
};

// The colour is packed as ARGB, with alpha in the top eight bits.
std::uint32_t Alpha(const hgeQuad& q) { return q.v[0].col >> 24; }

TEST_F(ScrconvTest, AFadeLastsOneFrameBeyondItsEffectAndItsEndFrameIsStillDrawn) {
    // The first frame reaches 60 of 100 ms, so alpha is about 153. The second passes the end and
    // holds 255 while the fade still counts as playing. The third update ends it and reports guid
    // 7, yet the tile is drawn once more, so there is no gap before the game reacts. The fourth
    // draws nothing.
    SCRCONV_StartFadingDark(kScrconvBlackTile, 7);
    EXPECT_TRUE(SCRCONV_IsFadingDark());
    EXPECT_FALSE(SCRCONV_IsFadingLight());

    auto quads = Frame();  // 60 of 100 ms
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(Alpha(quads[0]), 255 * 0.6, 2);
    EXPECT_EQ(quads[0].v[0].col & 0xFFFFFF, 0u);
    EXPECT_FLOAT_EQ(quads[0].v[2].x, 800);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 600);

    quads = Frame();  // the effect is over: the extra frame
    EXPECT_TRUE(SCRCONV_IsFadingDark());
    EXPECT_TRUE(g_doneGuids.empty());
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(Alpha(quads[0]), 255u);

    quads = Frame();  // ends in the update, the dark picture is drawn once more
    EXPECT_FALSE(SCRCONV_IsFadingDark());
    EXPECT_EQ(g_doneGuids, std::vector<int>{7});
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(Alpha(quads[0]), 255u);

    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(g_doneGuids.size(), 1u);
}

TEST_F(ScrconvTest, AStartWhileAFadePlaysIsRefusedAndTheFirstEndsNormally) {
    SCRCONV_StartFadingDark(kScrconvBlackTile, 7);
    Frame();
    // A refused start must not touch the running fade: the tile stays black and not white, and
    // neither guid 8 nor guid 9 is reported later.
    SCRCONV_StartFadingLight(kScrconvWhiteTile, 8);
    EXPECT_TRUE(Logged("K_SCRCONV.SCRCONV_StartFadingLight: scrconv already plays (guid=8)"));
    SCRCONV_StartFadingDark(kScrconvBlackTile, 9);
    EXPECT_TRUE(Logged("K_SCRCONV.SCRCONV_StartFadingDark: scrconv already plays (guid=9)"));
    EXPECT_TRUE(SCRCONV_IsFadingDark());

    auto quads = Frame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].col, 0xFF000000u);  // still the black tile, now fully dark
    Frame();
    EXPECT_EQ(g_doneGuids, std::vector<int>{7});
}

TEST_F(ScrconvTest, TilesOutsideTheTableOrNotLoadedDoNotStart) {
    struct Case {
        int tile;
        bool toDark;
        const char* logged;  // "" when nothing is logged
    } cases[] = {
        {5, false, "K_SCRCONV.SCRCONV_StartFadingLight: tile has not been loaded"},
        {5, true, "K_SCRCONV.SCRCONV_StartFadingDark: tile [5] has not been loaded"},
        {9, true, "tile [9] has not been loaded"},
        {10, true, ""},
        {-1, false, ""},
    };
    // Tiles 5 and 9 are inside the table but have no sprite, which is logged; 10 and -1 are
    // outside it and are refused without a message. In both cases no fade is left running.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        g_lines.clear();
        c.toDark ? SCRCONV_StartFadingDark(c.tile, 1) : SCRCONV_StartFadingLight(c.tile, 1);
        EXPECT_FALSE(SCRCONV_IsFadingDark() || SCRCONV_IsFadingLight());
        if (*c.logged)
            EXPECT_TRUE(Logged(c.logged));
        else
            EXPECT_TRUE(g_lines.empty());
        EXPECT_TRUE(Frame().empty());
    }
    EXPECT_EQ(SCRCONV_GetTileSprite(5), -1);
    EXPECT_GE(SCRCONV_GetTileSprite(kScrconvBlackTile), 0);

    SCRCONV_StartFadingLight(kScrconvWhiteTile, 2);
    EXPECT_TRUE(SCRCONV_IsFadingLight());
    auto quads = Frame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].col & 0xFFFFFF, 0xFFFFFFu);
    // A fade to light runs from 255 down to 0, so 60 of 100 ms leaves 40 percent, about 102.
    EXPECT_NEAR(Alpha(quads[0]), 255 * 0.4, 2);
}

TEST_F(ScrconvTest, AHaloShowsOnlyWithTheTransitionItWasChosenFor) {
    SCRCONV_SetHalo(0);
    SCRCONV_StartFadingDark(kScrconvBlackTile, 1);
    auto quads = Frame();
    ASSERT_EQ(quads.size(), 2u);  // the tile, then the dark halo at its own size
    EXPECT_FLOAT_EQ(quads[1].v[2].x, 40);
    EXPECT_EQ(quads[1].v[0].col, 0xFF0A141Eu);
    Frame();
    EXPECT_EQ(Frame().size(), 1u);  // the end frame: the halo is already let go

    // No SetHalo call comes before this start. A single quad shows that the halo of the last
    // transition is not carried over.
    SCRCONV_StartFadingLight(kScrconvBlackTile, 2);
    EXPECT_EQ(Frame().size(), 1u);
    Frame();
    Frame();

    // Halo 1 lacks a field, so it and every halo after it were never loaded.
    for (int halo : {1, 2, 10, -1}) {
        SCOPED_TRACE(halo);
        SCRCONV_SetHalo(halo);
        // Halos 10 and -1 lie outside the table. The three frames of each round let the fade
        // finish, as the next start would otherwise be refused.
        SCRCONV_StartFadingLight(kScrconvBlackTile, 3);
        EXPECT_EQ(Frame().size(), 1u);
        Frame();
        Frame();
    }

    SCRCONV_SetHalo(0);
    SCRCONV_StartFadingLight(kScrconvBlackTile, 4);
    quads = Frame();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[1].v[2].x, 50);  // the light halo this time
}

}  // namespace
