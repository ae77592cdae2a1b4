/*
 * Checks where sprites and animation frames land and which part of their texture they show. A
 * sprite is built from a texture handle, the texture's size and a rectangle in pixels; drawing it
 * into a RecordingHge leaves a quad whose corners run clockwise from the top left. The cases
 * compare that quad's positions, colours and normalised texture coordinates with values worked out
 * by hand.
 */
#include "platform/quad_sprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/recording_hge.h"

namespace {

TEST(QuadSprite, RotatesAndScalesAboutTheHotSpot) {
    RecordingHge hge;
    QuadSprite sprite(7, 100, 50, 10, 5, 20, 10);
    sprite.SetHotSpot(10, 5);
    sprite.RenderEx(hge, 200, 100, static_cast<float>(M_PI / 2), 2, 3);
    const hgeQuad& q = hge.quads.back();
    // Corners before turning: (-20, -15), (20, -15), (20, 15), (-20, 15); a quarter turn maps (x, y) to (-y, x).
    const float want[4][2] = {{215, 80}, {215, 120}, {185, 120}, {185, 80}};
    // Corner 0 is (-10 × 2, -5 × 3) = (-20, -15) from the hot spot. Turned it is (15, -20), and
    // added to (200, 100) it gives (215, 80).
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(q.v[i].x, want[i][0], 1e-3) << i;
        EXPECT_NEAR(q.v[i].y, want[i][1], 1e-3) << i;
    }
    EXPECT_EQ(q.tex, 7u);
    EXPECT_FLOAT_EQ(q.v[0].tx, 0.1f);
    EXPECT_FLOAT_EQ(q.v[0].ty, 0.1f);
    EXPECT_FLOAT_EQ(q.v[2].tx, 0.3f);
    EXPECT_FLOAT_EQ(q.v[2].ty, 0.3f);
}

TEST(QuadSprite, AVerticalScaleOfZeroFollowsTheHorizontalOne) {
    RecordingHge hge;
    QuadSprite sprite(1, 64, 64, 0, 0, 10, 20);
    sprite.RenderEx(hge, 5, 5, 0, 2, 0);
    const hgeQuad& q = hge.quads.back();
    // The scale of 2 serves both ways: 5 + 10 × 2 = 25 and 5 + 20 × 2 = 45.
    EXPECT_FLOAT_EQ(q.v[2].x, 25);
    EXPECT_FLOAT_EQ(q.v[2].y, 45);
}

TEST(QuadSprite, FlipsMirrorTextureCoordinatesAndSurviveANewTexture) {
    RecordingHge hge;
    QuadSprite sprite(1, 64, 64, 16, 0, 16, 32);
    sprite.SetFlip(true, true);
    sprite.SetColor(0x11223344, 2);
    sprite.Render(hge, 0, 0);
    const hgeQuad& q = hge.quads.back();
    // Mirrored, the top left corner shows the rectangle's bottom right: (16 + 16) / 64 and 32 /
    // 64.
    EXPECT_FLOAT_EQ(q.v[0].tx, 0.5f);
    EXPECT_FLOAT_EQ(q.v[0].ty, 0.5f);
    EXPECT_FLOAT_EQ(q.v[2].tx, 0.25f);
    EXPECT_FLOAT_EQ(q.v[2].ty, 0);
    EXPECT_EQ(q.v[2].col, 0x11223344u);
    EXPECT_EQ(q.v[0].col, 0xFFFFFFFFu);

    sprite.SetTexture(2, 128, 32);  // same pixels, new normalisation
    sprite.Render(hge, 0, 0);
    EXPECT_FLOAT_EQ(hge.quads.back().v[0].tx, 32 / 128.f);
    EXPECT_FLOAT_EQ(hge.quads.back().v[0].ty, 1);
    sprite.SetFlip(false, false);
    sprite.Render(hge, 0, 0);
    EXPECT_FLOAT_EQ(hge.quads.back().v[0].tx, 16 / 128.f);
    EXPECT_FLOAT_EQ(hge.quads.back().v[0].ty, 0);
}

TEST(QuadAnimation, FramesWrapAtTheTextureEdge) {
    RecordingHge hge;
    // 30-pixel frames on a 100-pixel texture: two fit after x = 40, three per later row.
    QuadAnimation anim(1, 100, 100, 8, 40, 10, 30, 20);
    const float want[8][2] = {{40, 10}, {70, 10}, {0, 30}, {30, 30}, {60, 30}, {0, 50}, {30, 50}, {60, 50}};
    for (int frame = 0; frame < 8; ++frame) {
        // Frame 2 would start at x = 100, past the edge, so it wraps to x = 0 and not to the first
        // frame's 40.
        anim.SetFrame(frame);
        anim.Render(hge, 0, 0);
        EXPECT_FLOAT_EQ(hge.quads.back().v[0].tx * 100, want[frame][0]) << frame;
        EXPECT_FLOAT_EQ(hge.quads.back().v[0].ty * 100, want[frame][1]) << frame;
    }
    anim.SetFrame(8);
    EXPECT_EQ(anim.GetFrame(), 7);
    anim.SetFrame(-3);
    EXPECT_EQ(anim.GetFrame(), 0);
    // Even an animation of no frames and no size counts one frame, and drawing it must get through
    // without a zero width or height upsetting the frame layout.
    QuadAnimation none(1, 100, 100, 0, 0, 0, 0, 0);
    EXPECT_EQ(none.GetFrames(), 1);
    none.SetFrame(5);
    none.Render(hge, 0, 0);
}

}  // namespace
