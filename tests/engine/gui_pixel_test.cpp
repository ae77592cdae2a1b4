// A text and a button drawn through the real graphics service (headless under SDL's offscreen
// driver), read back from the engine's screenshot at pixels computed from the fixture's layout.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_button.h"
#include "engine/gui_tables.h"
#include "engine/input_actions.h"
#include "engine/video.h"
#include "platform/hge_service.h"
#include "platform/sdl_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/pixel_window.h"

namespace {

// PixelFrame takes no arguments, so the test hands it the button and the shot's path through this
// global. The button pointer is borrowed and valid only while the loop runs.
struct Scene {
    std::string shot;
    int frames = 0;
    KGuiButton* button = nullptr;
} g_scene;

// Draws one frame and returns true to end the loop, which happens after the third frame or as soon
// as a scene can't be started. In the latter case the shot may not exist, and the load at the end
// of the test reports it.
bool PixelFrame() {
    g_scene.frames += 1;
    if (!g_hge->Gfx_BeginScene()) return true;
    VID_Clear(0, 0, 0);
    FNT_Print(10, 100, "px", FNT_ALIGN_LEFT_TOP, "%s", "AA");
    g_scene.button->Draw();
    // Taken after both the text and the button are drawn but before the scene ends; one more frame
    // follows.
    if (g_scene.frames == 2) VID_Snapshot(g_scene.shot.c_str());
    g_hge->Gfx_EndScene();
    return g_scene.frames >= 3;
}

TEST(GuiPixel, TextAndButtonReachTheScreen) {
    HgeService* hge = CreateSdlHge();
    if (!hge) GTEST_SKIP() << "the SDL graphics service is not available in this build";
    g_hge = hge;
    K_ResetConfig();
    std::string dir = MakeTestFolder("gui-pixels");
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(WriteGlyphSheet(dir + "/glyphs.png"));
    // The button: a blue 40 x 20 plate.
    ASSERT_TRUE(WritePicture(dir + "/blue.png", 40, 20, [](SDL_Surface* s) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    }));
    // The folder is made at run time, so its path is joined into the Lua text. Only A (65) is
    // mapped, to symbol 1, whose width of 9 sets the step between letters.
    std::string data = "TEXTURES = { glyphs = '" + dir + "/glyphs.png', blue = '" + dir + "/blue.png' }\n" + R"(
SPRITES = {
  glyphs = { 'glyphs', 0, 0, 8, 8, 2, '', 0, 0, 0, '', 0, 0 },
  blue = { 'blue', 0, 0, 40, 20, 1, '', 0, 0, 0, '', 0, 0 },
}
FONTS = { px = { num_symbols = 2, fw = 8, fh = 8, dh = 10, filename = 'glyphs', w = { 4, 9 }, k = { 0, 0 },
                 char_map = { [65] = 1 } } }
gui = { BUTTONS = { std = { 20, 10, 20, 10, 20, 10, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 40, 20, 'blue', 'blue' } } }
gui_ld = { BUTTONS = { ok = { 'std', 100, 100, 1, 'A', 'px', 'px', 'px', true } } }
)";
    ASSERT_TRUE(OpenEngineData(data));

    ASSERT_TRUE(InitiatePixelWindow(hge, dir, 800, 600, "gui pixel test", PixelFrame));

    ASSERT_EQ(VID_Init(), 1);
    ACT_InitAll();
    FNT_Init();
    GUI_Init();
    // The frame count must start at 0, or the snapshot on frame 2 would be missed.
    g_scene = Scene{};
    g_scene.shot = dir + "/shot.bmp";
    {
        // The inner scope destroys the button before the font, the video layer and the data are
        // closed.
        KGuiButton button;
        button.Init("ok", kGuiNoWindow, 0, 0);
        g_scene.button = &button;
        // Blocks and calls PixelFrame until it returns true.
        hge->System_Start();
        g_scene.button = nullptr;
    }
    FNT_Close();
    VID_Destroy();
    CloseEngineData();
    ClosePixelWindow(hge);

    SurfacePtr shot = LoadShot(g_scene.shot);
    ASSERT_TRUE(shot);

    // "AA" from (10, 100): glyphs at 10..17 and 19..26 (advance 9). The button covers 100..139 x
    // 100..119; its caption's centre (120, 110) puts the 9-wide glyph at floor(115.5) = 115, 106.
    ExpectPixels(shot.get(), {
        {"first letter", 13, 103, {255, 255, 255}},
        {"between the letters", 18, 103, {0, 0, 0}},
        {"second letter", 22, 103, {255, 255, 255}},
        {"after the text", 28, 103, {0, 0, 0}},
        {"button", 102, 102, {0, 0, 255}},
        {"caption", 118, 109, {255, 255, 255}},
        {"caption's left edge", 115, 106, {255, 255, 255}},
        {"left of the caption", 114, 109, {0, 0, 255}},
        {"below the caption", 118, 114, {0, 0, 255}},
        {"button's far corner", 139, 119, {0, 0, 255}},
        {"beside the button", 141, 110, {0, 0, 0}},
    });
}

}  // namespace
