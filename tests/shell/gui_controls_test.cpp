#include "shell/gui_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/config.h"
#include "engine/input.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"

namespace {

constexpr const char* kData = R"(
TEXTURES = { atlas = "atlas.png" }
SPRITES = {
  -- texture, x, y, w, h, frames, counter, blend, draw x, draw y, line, hot x, hot y
  box    = { "atlas", 0, 0, 20, 10, 1, "", 0, 0, 0, "", 0, 0 },
  target = { "atlas", 0, 0, 20, 10, 1, "", 0, 0, 0, "", 5, 2 },
}
gui = {
  IMAGES = {
    plain  = { x = 100, y = 50, rot = 0, hscale = 2, vscale = 3, visibility = true,
               color = {128, 10, 20, 30}, sprite = "box" },
    turned = { x = 0, y = 0, rot = 10, hscale = 1, vscale = 1, visibility = true,
               color = {255, 255, 255, 255}, sprite = "box" },
    hover  = { x = 100, y = 50, rot = 0, hscale = 2, vscale = 1, visibility = false,
               color = {255, 255, 255, 255}, sprite = "target" },
    bare   = { x = 1, y = 2, rot = 0, hscale = 1, vscale = 1, visibility = true,
               color = {255, 255, 255, 255}, sprite = "" },
  },
}
)";

constexpr float kPi = 3.14159265f;

class GuiControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge_;
        g_frameDelta = 16;
        g_screenW = 800;
        g_screenH = 600;
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        INP_Init();
        SpriteRefs_Clear();
    }
    void TearDown() override {
        VID_Destroy();
        CloseEngineData();
        g_frameDelta = 0;
        g_hge = nullptr;
    }

    void PointAt(float x, float y) {
        hge_.mouseX = x;
        hge_.mouseY = y;
        INP_Update();
    }

    RecordingHge hge_;
};

void RenderOwn(TGuiControl& control) { control.Render(-10000, -10000, 0, 1.0f, 0); }

TEST_F(GuiControlsTest, AnImageTakesItsDescription) {
    TGuiImage image("plain");
    EXPECT_FLOAT_EQ(image.GetX(), 100);
    EXPECT_FLOAT_EQ(image.GetY(), 50);
    EXPECT_FLOAT_EQ(image.GetLocalX(), 100);
    EXPECT_FLOAT_EQ(image.GetLocalY(), 50);
    EXPECT_TRUE(image.IsVisible());
    EXPECT_EQ(image.GetColor(), TColor(128, 10, 20, 30));
    EXPECT_FALSE(TGuiImage("hover").IsVisible());
}

TEST_F(GuiControlsTest, AnImageDrawsAtItsOwnPositionOnlyForMinus10000) {
    TGuiImage image("plain");
    RenderOwn(image);
    image.Render(300, 200, 0, 1.0f, 1.0f);
    image.Render(-10000, 200, 0, 1.0f, 1.0f);
    ASSERT_EQ(hge_.quads.size(), 3u);
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].x, 100);
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].y, 50);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[0].x, 300);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[0].y, 200);
    EXPECT_FLOAT_EQ(hge_.quads[2].v[0].x, -10000) << "one coordinate alone is a position";

    // Vertical scale 0 is the horizontal one; given, it multiplies the own one.
    EXPECT_FLOAT_EQ(hge_.quads[0].v[2].y - hge_.quads[0].v[0].y, 20);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[2].y - hge_.quads[1].v[0].y, 30);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[1].x - hge_.quads[1].v[0].x, 40);
}

TEST_F(GuiControlsTest, AnImageTintsItsSpriteOnlyWhileItDraws) {
    TGuiImage image("plain");
    RenderOwn(image);
    ASSERT_EQ(hge_.quads.size(), 1u);
    EXPECT_EQ(hge_.quads[0].v[0].col, 0x800A141Eu);
    TSprite sameSlot("box");
    sameSlot.Draw(0, 0, 0, 1, 1);
    EXPECT_EQ(hge_.quads[1].v[0].col, 0xFFFFFFFFu) << "white again afterwards";
}

TEST_F(GuiControlsTest, AnImageTurnsByTheGivenAngleAndItsOwnRotation) {
    TGuiImage image("turned");
    image.Render(-10000, -10000, 20, 1.0f, 0);
    ASSERT_EQ(hge_.quads.size(), 1u);
    const hgeQuad& q = hge_.quads[0];
    float degrees = std::atan2(q.v[1].y - q.v[0].y, q.v[1].x - q.v[0].x) * 180.0f / kPi;
    EXPECT_NEAR(std::fabs(degrees), 30.0f, 0.01f);
}

TEST_F(GuiControlsTest, AnImagesHoverTestCoversItsScaledRectangleAtItsOwnPosition) {
    // Hot spot (5, 2), 20 x 10, hscale 2 at (100, 50): x from 90 to 130, y from 48 to 58.
    TGuiImage image("hover");
    struct Case {
        float x, y;
        bool over;
    } cases[] = {{90, 48, true}, {129, 57, true}, {130, 50, false}, {100, 58, false}, {89, 50, false},
                 {100, 47, false}};
    for (const Case& c : cases) {
        PointAt(c.x, c.y);
        EXPECT_EQ(image.Update(), c.over) << c.x << ", " << c.y;
        EXPECT_EQ(image.IsCovered(), c.over);
    }
    image.SetEnabled(false);
    PointAt(100, 50);
    EXPECT_TRUE(image.Update()) << "a disabled control still reports";
}

TEST_F(GuiControlsTest, AnImageReportsEnteringAndLeavingOnce) {
    TGuiImage image("hover");
    image.Render(0, 0, 0, 1.0f, 0);  // drawn elsewhere: the test stays at its own position
    PointAt(100, 50);
    image.Update();
    EXPECT_TRUE(image.IsCoverBegin());
    EXPECT_FALSE(image.IsCoverEnd());
    image.Update();
    EXPECT_FALSE(image.IsCoverBegin());
    EXPECT_TRUE(image.IsCovered());
    PointAt(0, 0);
    image.Update();
    EXPECT_TRUE(image.IsCoverEnd());
    EXPECT_FALSE(image.IsCovered());
    image.Update();
    EXPECT_FALSE(image.IsCoverEnd());
    EXPECT_FALSE(image.IsPressBegin());
    EXPECT_FALSE(image.IsClicked());
}

TEST_F(GuiControlsTest, AnImageWithoutSpriteDrawsNothingAndIsNeverOver) {
    for (const char* name : {"bare", "no such image"}) {
        TGuiImage image(name);
        RenderOwn(image);
        PointAt(1, 2);
        EXPECT_FALSE(image.Update()) << name;
        EXPECT_FALSE(image.IsCoverBegin()) << name;
    }
    EXPECT_TRUE(hge_.quads.empty());
}

TEST_F(GuiControlsTest, SetSpriteReplacesTheSpriteObject) {
    TSprite heldTarget("target");  // so "target" has a slot of its own
    TGuiImage image("bare");
    image.SetSprite("box");
    int box = VID_LoadSprite("box");
    EXPECT_EQ(SpriteRefs_Count(box), 1);
    RenderOwn(image);
    EXPECT_EQ(hge_.quads.size(), 1u);
    image.SetSprite("target");
    EXPECT_EQ(SpriteRefs_Count(box), 0) << "the old one deleted";
    image.SetSprite("");
    RenderOwn(image);
    EXPECT_EQ(hge_.quads.size(), 1u);

    image.SetSprite("box");
    image.SetHScale(3);
    image.SetVScale(0.5f);
    image.SetPos(10, 20);
    RenderOwn(image);
    ASSERT_EQ(hge_.quads.size(), 2u);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[0].x, 10);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[1].x - hge_.quads[1].v[0].x, 60);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[2].y - hge_.quads[1].v[0].y, 30) << "vscale 0 given: the horizontal one";
}

}  // namespace
