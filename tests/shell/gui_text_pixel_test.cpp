// Game texts drawn through the real graphics service (headless under SDL's offscreen driver): one
// flying by an effect that places and tints it, one scaled through the drawing transform. The
// engine's screenshot is read back at pixels computed from the fixture's layout.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/config.h"
#include "engine/font.h"
#include "engine/fx.h"
#include "engine/video.h"
#include "platform/hge_service.h"
#include "platform/sdl_hge.h"
#include "shell/fly_object.h"
#include "shell/gui_controls.h"
#include "tests/support/engine_data.h"
#include "tests/support/pixel_window.h"

namespace {

// Carries state between the test body and PixelFrame, which takes no arguments. flying and big
// point at locals of the test, so they are valid only while those locals live; shot and frames
// outlast them.
struct Scene {
    std::string shot;
    int frames = 0;
    TFlyObjectList* flying = nullptr;
    TGuiText* big = nullptr;
} g_scene;

// Draws one frame and returns true to end the loop, normally on the third call. The screenshot is
// taken in the second frame, after both texts are drawn and while the scene is still open. If a
// scene can't begin, the run ends at once.
bool PixelFrame() {
    g_scene.frames += 1;
    if (!g_hge->Gfx_BeginScene()) return true;
    VID_Clear(0, 0, 0);
    UpdateFlyObjectList(*g_scene.flying);
    g_scene.big->Render(-10000, -10000, 0, 2.0f, 0);
    if (g_scene.frames == 2) VID_Snapshot(g_scene.shot.c_str());
    g_hge->Gfx_EndScene();
    return g_scene.frames >= 3;
}

TEST(GuiTextPixel, AFlyingTextAndAScaledTextReachTheScreen) {
    HgeService* hge = CreateSdlHge();
    if (!hge) GTEST_SKIP() << "the SDL graphics service is not available in this build";
    g_hge = hge;
    K_ResetConfig();
    std::string dir = MakeTestFolder("text-pixels");
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(WriteGlyphSheet(dir + "/glyphs.png"));
    // The zeros in color_g and color_b leave just the red of a white glyph. Code 65 is 'A', mapped
    // to glyph 1, whose w entry is 9: at scale 2 the second letter of 'AA' starts at 300 + 9 * 2 =
    // 318.
    std::string data = "TEXTURES = { glyphs = '" + dir + "/glyphs.png' }\n" + R"(
SPRITES = { glyphs = { 'glyphs', 0, 0, 8, 8, 2, '', 0, 0, 0, '', 0, 0 } }
FONTS = { px = { num_symbols = 2, fw = 8, fh = 8, dh = 10, filename = 'glyphs', w = { 4, 9 }, k = { 0, 0 },
                 char_map = { [65] = 1 } } }
FX = { red_fly = { pos = { 200, 100, 0, 0 }, color_g = { type = 1, param = 0, data = { 0, 0, 0 } },
                   color_b = { type = 1, param = 0, data = { 0, 0, 0 } } } }
gui = { TEXTS = { fly = { 0, 0, 'px', 'A', 1, 1 }, big = { 300, 100, 'px', 'AA', 1, 1 } } }
)";
    ASSERT_TRUE(OpenEngineData(data));

    ASSERT_TRUE(InitiatePixelWindow(hge, dir, 800, 600, "text pixel test", PixelFrame));

    ASSERT_EQ(VID_Init(), 1);
    FNT_Init();
    g_scene = Scene{};
    g_scene.shot = dir + "/shot.bmp";
    {
        // The inner block makes both texts go away before FNT_Close and VID_Destroy take down the
        // font and graphics they were built on.
        TFlyObjectList flying;
        CFX fx("red_fly", kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
        flying.Add(CreateFlyText(std::make_shared<TGuiText>("fly"), fx));
        TGuiText big("big");
        g_scene.flying = &flying;
        g_scene.big = &big;
        hge->System_Start();
        // The loop is over, so the borrowed pointers go back to null while the path and the frame
        // count stay.
        g_scene = Scene{g_scene.shot, g_scene.frames};
        EXPECT_EQ(flying.Size(), 1u) << "an effect without an end keeps flying";
    }
    FNT_Close();
    VID_Destroy();
    CloseEngineData();
    ClosePixelWindow(hge);

    // The picture comes from the file on disk, so it can be read after the window is closed.
    SurfacePtr shot = LoadShot(g_scene.shot);
    ASSERT_TRUE(shot);

    // The flying "A" covers 200..207 x 100..107 in the effect's red. "AA" at (300, 100) scaled 2
    // about that point: glyphs at 300..315 and 318..333 (advance 9 doubled), rows 100..115.
    ExpectPixels(shot.get(), {
        {"flying letter", 203, 103, {255, 0, 0}},
        {"flying letter's far corner", 207, 107, {255, 0, 0}},
        {"beside the flying letter", 209, 103, {0, 0, 0}},
        {"scaled first letter", 304, 104, {255, 255, 255}},
        {"scaled first letter, low half", 310, 113, {255, 255, 255}},
        {"between the scaled letters", 316, 104, {0, 0, 0}},
        {"scaled second letter", 325, 110, {255, 255, 255}},
        {"below the scaled text", 304, 117, {0, 0, 0}},
        {"nothing at the flying text's own place", 3, 3, {0, 0, 0}},
    });
}

}  // namespace
