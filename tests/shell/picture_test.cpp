/*
 * Loads pictures from Lua tables, renders them through a RecordingHge and compares the recorded
 * quads by corner and colour. Run puts a table into the global "pic", and TPicture::Load then
 * reads it from the same Lua state. The tests also watch the colour stack, which must be back at
 * depth 0 after a render.
 */
#include "shell/picture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/config.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "shell/color.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"

namespace {

void IgnoreLog(const char*) {}

// Defines a single sprite, "rock", so other sprite names count as missing.
constexpr const char* kEngineData = R"(
TEXTURES = { atlas = "atlas.png" }
SPRITES = { rock = { "atlas", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 } }
FX = { no_fx = {} }
)";

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge_;
        LOG_SetSink(IgnoreLog);
        ASSERT_TRUE(OpenEngineData(kEngineData));
        ASSERT_EQ(VID_Init(), 1);
        SpriteRefs_Clear();
        g_gameLua.Open();
    }
    void TearDown() override {
        g_gameLua.Open();
        // The video part is shut down while g_hge still points at the recorder; clearing the
        // pointer comes after it.
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        K_ResetConfig();
    }

    void Run(const std::string& chunk) {
        lua_State* L = g_gameLua.GetState();
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }
    void Load(TPicture& picture, const std::string& list) {
        Run("pic = " + list);
        picture.Load(g_gameLua.GetGlobal("pic"));
    }

    RecordingHge hge_;
};

TEST_F(PictureTest, ItemsDrawInOrderAtTheirOffsetsUnderThePicturesTint) {
    TPicture picture;
    Load(picture, R"({
        {image = "rock", x = 10, y = 20, angle = 0, hscale = 1, vscale = 0},
        {image = "no_such_sprite", x = 50, y = 60, angle = 0, hscale = 1, vscale = 1},
    })");
    ASSERT_EQ(picture.GetItems().size(), 2u);
    // Alpha comes first: 128 is 0x80, so the white rock gets 0x80FFFFFF and the red placeholder
    // 0x80FF0000.
    picture.SetColor(128, 255, 255, 255);
    picture.Render(100, 100);

    ASSERT_EQ(hge_.quads.size(), 2u);
    // Corners are the render position plus the item's offset: 100 + 10 = 110 and 100 + 20 = 120.
    // For the second item 100 + 50 = 150, and its right edge is at 175.
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].x, 110);
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].y, 120);
    EXPECT_EQ(hge_.quads[0].v[0].col, 0x80FFFFFFu);
    // The missing sprite shows as the red placeholder, 25 pixels wide.
    EXPECT_FLOAT_EQ(hge_.quads[1].v[0].x, 150);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[2].x, 175);
    EXPECT_EQ(hge_.quads[1].v[0].col, 0x80FF0000u);
    EXPECT_EQ(ColorStack_Depth(), 0);

    Load(picture, "{}");
    EXPECT_TRUE(picture.GetItems().empty()) << "a load replaces the items";
}

TEST_F(PictureTest, AnEmptyPictureDrawsNothingButStillPushesAndPopsItsColour) {
    TPicture picture;
    Load(picture, "{}");
    TSprite rock("rock");
    VID_SetGlobalColor(50, 0, 0, 0);  // cleared only by the picture's pop
    hge_.quads.clear();
    picture.Render(0, 0);
    EXPECT_TRUE(hge_.quads.empty());
    EXPECT_EQ(ColorStack_Depth(), 0);
    rock.Draw(0, 0, 0, 1, 1);
    // Full white means that the pop cleared the colour set by hand above, even though there was no
    // item to draw.
    EXPECT_EQ(hge_.quads.back().v[0].col, 0xFFFFFFFFu);
}

TEST_F(PictureTest, AMissingFieldThrowsTheLuaErrorAndKeepsTheEntriesBeforeIt) {
    TPicture picture;
    // The second entry has no vscale. The list already has room for three when the error comes,
    // the second has not yet received its sprite, and the third is not reached.
    EXPECT_THROW(Load(picture, R"({
        {image = "rock", x = 1, y = 2, angle = 0, hscale = 1, vscale = 1},
        {image = "rock", x = 3, y = 4, angle = 0, hscale = 1},
        {image = "rock", x = 5, y = 6, angle = 0, hscale = 1, vscale = 1},
    })"),
                 ORBE_LuaError);
    ASSERT_EQ(picture.GetItems().size(), 3u);
    EXPECT_NE(picture.GetItems()[0].sprite, nullptr);
    EXPECT_EQ(picture.GetItems()[1].sprite, nullptr);
    EXPECT_EQ(picture.GetItems()[2].sprite, nullptr);
    hge_.quads.clear();
    picture.Render(0, 0);
    // Entries without a sprite are skipped, so the half-loaded picture can still be rendered and
    // draws its first item.
    EXPECT_EQ(hge_.quads.size(), 1u);

    EXPECT_THROW(Load(picture, R"({ {image = 7, x = "far", y = 0, angle = 0, hscale = 1, vscale = 1} })"), ORBE_LuaError);
}

}  // namespace
