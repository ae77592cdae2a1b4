/*
 * Drives the stack of tint colours and the conversion between packed ARGB values and colour
 * fractions. Each tint is read back from the first vertex of a white quad drawn through the
 * recording service, so the checks cover what drawing does with the stack as well as its depth.
 * The stack is reached through free functions and ScopedColor and isn't part of the fixture, so
 * the fixture empties it after each test.
 */
#include "shell/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/config.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/recording_hge.h"

namespace {

void IgnoreLog(const char*) {}

// The tint shows as the colour of a white sprite drawn under it.
class ColorStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge_;
        LOG_SetSink(IgnoreLog);
        ASSERT_EQ(VID_Init(), 1);
        white_ = VID_CreateSprite(4, 4, 255, 255, 255, 255, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000,
                                  -1000, -1000, -1000, -1000);
        ASSERT_GE(white_, 0);
    }
    void TearDown() override {
        while (ColorStack_Depth() > 0) ColorStack_Pop();
        VID_Destroy();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        K_ResetConfig();
    }

    // Clearing first makes back() the quad of this draw. With no quad the result is 0, which no
    // expected tint equals, so a sprite that wasn't drawn fails the check.
    std::uint32_t Tint() {
        hge_.quads.clear();
        VID_Draw(white_, 0, 0, 0);
        return hge_.quads.empty() ? 0 : hge_.quads.back().v[0].col;
    }

    RecordingHge hge_;
    int white_ = -1;
};

TEST_F(ColorStackTest, ThePushKeepsTheMoreTransparentColourWholeAndThePopRestoresTheOneBelow) {
    // Lies outside the alpha range 0 to 255, so pushes and pops can share one table.
    constexpr int kPop = -1;
    struct Step {
        int a, r, g, b;  // a == kPop: pop
        std::uint32_t tint;
        int depth;
    } steps[] = {
        {128, 255, 0, 0, 0x80FF0000, 1},
        {255, 0, 255, 0, 0x80FF0000, 2},  // a more opaque child keeps the parent's tint
        {kPop, 0, 0, 0, 0x80FF0000, 1},
        {64, 0, 0, 255, 0x400000FF, 2},   // a more transparent child replaces it
        {kPop, 0, 0, 0, 0x80FF0000, 1},
        {128, 0, 255, 0, 0x8000FF00, 2},  // equal alpha: the new colour
        {kPop, 0, 0, 0, 0x80FF0000, 1},
        {kPop, 0, 0, 0, 0xFFFFFFFF, 0},   // empty: no tint
        {kPop, 0, 0, 0, 0xFFFFFFFF, 0},   // popping an empty stack does nothing
    };
    int n = 0;
    for (const Step& s : steps) {
        if (s.a == kPop)
            ColorStack_Pop();
        else
            ColorStack_Push(s.a, s.r, s.g, s.b);
        EXPECT_EQ(Tint(), s.tint) << "step " << n;
        EXPECT_EQ(ColorStack_Depth(), s.depth) << "step " << n;
        ++n;
    }
}

TEST_F(ColorStackTest, AScopedColourIsPoppedOnEveryWayOut) {
    ScopedColor outer(TColor(200, 255, 255, 255));
    try {
        ScopedColor inner(100, 0, 0, 0);
        EXPECT_EQ(Tint(), 0x64000000u);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    // Unwinding destroyed inner before the handler ran, so outer's alpha 200, 0xC8, tints again.
    EXPECT_EQ(ColorStack_Depth(), 1);
    EXPECT_EQ(Tint(), 0xC8FFFFFFu);
}

TEST(PackedColor, ChannelsSplitIntoFractionsAndPackBackTruncatedAndKeptInRange) {
    hgeColorRGB split(0x80FF4020u);
    EXPECT_FLOAT_EQ(split.a, 128 / 255.0f);
    EXPECT_FLOAT_EQ(split.r, 1);
    EXPECT_FLOAT_EQ(split.g, 64 / 255.0f);
    EXPECT_FLOAT_EQ(split.b, 32 / 255.0f);
    for (std::uint32_t argb : {0x80FF4020u, 0u, 0xFFFFFFFFu, 0x01020304u}) EXPECT_EQ(hgeColorRGB(argb).ToArgb(), argb);

    // 0.5 * 255 is 127.5 and gives 0x7F; 0.999 * 255 is about 254.7 and gives 0xFE.
    EXPECT_EQ(hgeColorRGB(0.5f, 0.999f, 0, 0).ToArgb(), 0x7FFE0000u) << "truncated";
    // 1.5 is held at 0xFF, while the negative value and the NaN both become 0.
    EXPECT_EQ(hgeColorRGB(1.5f, -0.2f, NAN, 0.5f).ToArgb(), 0xFF00007Fu) << "no channel spills into another";
}

}  // namespace
