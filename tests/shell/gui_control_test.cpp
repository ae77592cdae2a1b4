/*
 * Checks the visibility, fade and colour logic that the control base class runs around the drawing
 * of a concrete kind. A recording control stands in for that kind: the base hands it a colour
 * through ApplyColor and then calls Draw, which notes the colour in force. Fades advance by the
 * global g_frameDelta once per Render, so the tests count renders to measure time. The fixture
 * sets that delta to 20 ms and puts it back to 0 for the tests that follow.
 */
#include "shell/gui_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/timing.h"
#include "tests/support/inert_control.h"

namespace {

// Records the colour each draw is made in: the last one applied.
class RecordingControl : public InertControl {
public:
    RecordingControl() : InertControl(7, 8) {}
    // Nothing is drawn; the colour is copied at this moment because the base may apply another one
    // as soon as the draw returns.
    void Draw(float x, float y, float, float, float) override {
        drawnIn.push_back(applied);
        drawnAt.push_back({x, y});
    }
    void ApplyColor(int a, int r, int g, int b) override { applied = TColor(a, r, g, b); }

    TColor applied;
    std::vector<TColor> drawnIn;
    std::vector<TPointF> drawnAt;
};

class GuiControlTest : public ::testing::Test {
protected:
    void SetUp() override { g_frameDelta = 20; }
    void TearDown() override { g_frameDelta = 0; }

    // Each pass of the loop counts as one frame of 20 ms for a running fade.
    void RenderOwn(int times = 1) {
        for (int i = 0; i < times; ++i) control_.Render(-10000, -10000, 0, 1.0f, 0);
    }

    RecordingControl control_;
};

TEST_F(GuiControlTest, StartsVisibleEnabledOpaqueAndWhiteAtItsLocalPosition) {
    EXPECT_TRUE(control_.IsVisible());
    EXPECT_TRUE(control_.IsEnabled());
    EXPECT_FLOAT_EQ(control_.GetAlpha(), 255);
    EXPECT_EQ(control_.GetColor(), TColor(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(control_.GetLocalX(), 7);
    EXPECT_FLOAT_EQ(control_.GetLocalPos().y, 8);
    control_.SetLocalPos(1, 2);
    EXPECT_FLOAT_EQ(control_.GetLocalX(), 1);
    EXPECT_FLOAT_EQ(control_.GetLocalY(), 2);
    RenderOwn();
    ASSERT_EQ(control_.drawnAt.size(), 1u);
    EXPECT_FLOAT_EQ(control_.drawnAt[0].x, -10000) << "the kind resolves its own position";
}

TEST_F(GuiControlTest, AFadeInOf400MsAt20MsFramesReachesFullAlphaAfter20Renders) {
    control_.SetVisible(false, 0);
    RenderOwn();
    EXPECT_TRUE(control_.drawnIn.empty()) << "hidden at once";
    EXPECT_FLOAT_EQ(control_.GetAlpha(), 0);

    control_.SetVisible(true, 400);
    // 400 ms are 20 frames of 12.75 alpha each, so after 19 the alpha is 242.25.
    RenderOwn(19);
    EXPECT_LT(control_.GetAlpha(), 255);
    RenderOwn();
    EXPECT_FLOAT_EQ(control_.GetAlpha(), 255);
    ASSERT_EQ(control_.drawnIn.size(), 20u);
    EXPECT_EQ(control_.drawnIn[0].a, 12) << "255 x 20 / 400, truncated";
    // Ten steps make 127.5, and the fraction is cut off only for the draw; rounding each step
    // would let the sum drift.
    EXPECT_EQ(control_.drawnIn[9].a, 127);
    EXPECT_EQ(control_.drawnIn[19].a, 255);
    RenderOwn();
    EXPECT_EQ(control_.drawnIn.size(), 21u);
}

TEST_F(GuiControlTest, AFadeOutDrawsLessAndLessThenNothing) {
    control_.SetVisible(false, 100);
    // Five frames take off 51 each: 204, 153, 102, 51, 0. The frame that arrives at 0 is still
    // drawn, and the next one is skipped.
    RenderOwn(5);
    ASSERT_EQ(control_.drawnIn.size(), 5u);
    EXPECT_EQ(control_.drawnIn[0].a, 204);
    EXPECT_EQ(control_.drawnIn[4].a, 0);
    RenderOwn();
    EXPECT_EQ(control_.drawnIn.size(), 5u);
}

TEST_F(GuiControlTest, ShownAgainWithoutFadeItDrawsAtFullAlphaWhateverItsAlphaWas) {
    control_.SetVisible(false, 400);
    // Three steps of 12.75 leave the alpha at 216.75, in the middle of the fade.
    RenderOwn(3);
    ASSERT_LT(control_.GetAlpha(), 255);
    control_.SetVisible(true, 0);
    RenderOwn();
    EXPECT_FLOAT_EQ(control_.GetAlpha(), 255);
    EXPECT_EQ(control_.drawnIn.back().a, 255);
}

TEST_F(GuiControlTest, TheFadeReplacesTheColoursAlphaAndTheColourIsKept) {
    control_.SetColor(200, 10, 20, 30);
    EXPECT_EQ(control_.applied, TColor(200, 10, 20, 30));
    control_.SetVisible(false, 0);
    RenderOwn();
    control_.SetVisible(true, 400);
    RenderOwn(2);
    ASSERT_EQ(control_.drawnIn.size(), 2u);
    // The alpha is 12, the fade's own value, and not 200 scaled by it, which would be 9.
    EXPECT_EQ(control_.drawnIn[0], TColor(12, 10, 20, 30));
    EXPECT_EQ(control_.drawnIn[1], TColor(25, 10, 20, 30));
    EXPECT_EQ(control_.GetColor(), TColor(200, 10, 20, 30));
    EXPECT_EQ(control_.applied, TColor(200, 10, 20, 30)) << "put back after each faded draw";
    // Two frames of the fade have run, so these 20 finish it and leave some to spare.
    RenderOwn(20);
    EXPECT_EQ(control_.drawnIn.back(), TColor(200, 10, 20, 30)) << "once faded in, the colour as set";
}

TEST_F(GuiControlTest, AZeroFrameDeltaHoldsTheFade) {
    control_.SetVisible(false, 0);
    RenderOwn();
    control_.SetVisible(true, 400);
    g_frameDelta = 0;
    RenderOwn(3);
    EXPECT_FLOAT_EQ(control_.GetAlpha(), 0);
    // With a delta of 0 the control counts as visible and is drawn each time, though its alpha
    // stays at 0.
    EXPECT_EQ(control_.drawnIn.size(), 3u);
}

}  // namespace
