// Draws a few sprites through the real graphics service (headless under SDL's offscreen driver),
// takes the engine's screenshot and checks chosen pixels against colours computed here.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/config.h"
#include "engine/video.h"
#include "platform/hge_service.h"
#include "platform/sdl_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/pixel_window.h"

namespace {

// One solid square texture, written as a PNG with an alpha channel.
bool WriteSquare(const std::string& path, int size, Rgb c) {
    return WritePicture(path, size, size, [c](SDL_Surface* s) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    });
}

struct Scene {
    std::string shot;
    int frames = 0;
    int white = -1, grey = -1, whiteAdditive = -1, greyColourAdd = -1, green = -1, blue = -1;
} g_scene;

constexpr int kSquare = 8;

// Square k of the row: its top left is (10 + 20k, 10); tests read its centre.
float SquareX(int k) { return 10.0f + 20.0f * static_cast<float>(k); }

void DrawScene() {
    VID_Clear(0, 0, 0);
    // 0: white texture, drawn red.
    VID_DrawEx(g_scene.white, SquareX(0), 10, 0, 1, 1, -1000, 255, 255, 0, 0);
    // 1: white under a global tint of red 128.
    VID_SetGlobalColor(255, 128, -1000, -1000);
    VID_Draw(g_scene.white, SquareX(1), 10, 0);
    VID_ResetGlobalColor();
    // 2: white at alpha 128 over black.
    VID_DrawEx(g_scene.white, SquareX(2), 10, 0, 1, 1, 0, 128, 255, 255, 255);
    // 3: white at alpha 128 over blue.
    VID_Draw(g_scene.blue, SquareX(3), 10, 0);
    VID_DrawEx(g_scene.white, SquareX(3), 10, 0, 1, 1, 0, 128, 255, 255, 255);
    // 4: grey texture with colour add: texel + vertex colour.
    VID_DrawEx(g_scene.greyColourAdd, SquareX(4), 10, 0, 1, 1, 0, 255, 64, 0, 0);
    // 5: red added onto blue (alpha add).
    VID_Draw(g_scene.blue, SquareX(5), 10, 0);
    VID_DrawEx(g_scene.whiteAdditive, SquareX(5), 10, 0, 1, 1, 0, 255, 255, 0, 0);
    // 6: a sprite without texture.
    VID_Draw(g_scene.green, SquareX(6), 10, 0);
    // 7: grey scaled 2x about its top left, so (SquareX(7) + 12, 22) is inside.
    VID_DrawEx(g_scene.grey, SquareX(7), 10, 0, 2, 2, 0, 255, 255, 255, 255);
}

bool PixelFrame() {
    g_scene.frames += 1;
    if (!g_hge->Gfx_BeginScene()) return true;
    DrawScene();
    if (g_scene.frames == 2) VID_Snapshot(g_scene.shot.c_str());
    g_hge->Gfx_EndScene();
    return g_scene.frames >= 3;
}

TEST(VideoPixel, SpritesTintAndBlendModesReachTheScreen) {
    HgeService* hge = CreateSdlHge();
    if (!hge) GTEST_SKIP() << "the SDL graphics service is not available in this build";
    g_hge = hge;
    K_ResetConfig();
    std::string dir = MakeTestFolder("pixels");
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(WriteSquare(dir + "/white.png", kSquare, {255, 255, 255}));
    ASSERT_TRUE(WriteSquare(dir + "/grey.png", kSquare, {128, 128, 128}));
    std::string data = "TEXTURES = { white = '" + dir + "/white.png', grey = '" + dir + "/grey.png' }\n" +
                       "SPRITES = {\n"
                       "  white = { 'white', 0, 0, 8, 8, 1, '', 0, 0, 0, '', 0, 0 },\n"
                       "  white_add = { 'white', 0, 0, 8, 8, 1, '', 1, 0, 0, '', 0, 0 },\n"
                       "  grey = { 'grey', 0, 0, 8, 8, 1, '', 0, 0, 0, '', 0, 0 },\n"
                       "  grey_coladd = { 'grey', 0, 0, 8, 8, 1, '', 2, 0, 0, '', 0, 0 },\n"
                       "  green = { '', 8, 8, -1000, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0 },\n"
                       "  blue = { '', 8, 8, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255 },\n"
                       "}\n";
    ASSERT_TRUE(OpenEngineData(data));

    ASSERT_TRUE(InitiatePixelWindow(hge, dir, 800, 600, "pixel test", PixelFrame));

    ASSERT_EQ(VID_Init(), 1);
    g_scene = Scene{};
    g_scene.shot = dir + "/shot.bmp";
    g_scene.white = VID_LoadSprite("white");
    g_scene.whiteAdditive = VID_LoadSprite("white_add");
    g_scene.grey = VID_LoadSprite("grey");
    g_scene.greyColourAdd = VID_LoadSprite("grey_coladd");
    g_scene.green = VID_LoadSprite("green");
    g_scene.blue = VID_LoadSprite("blue");
    for (int id : {g_scene.white, g_scene.whiteAdditive, g_scene.grey, g_scene.greyColourAdd, g_scene.green,
                   g_scene.blue})
        ASSERT_GE(id, 0);
    hge->System_Start();
    VID_Destroy();
    CloseEngineData();
    ClosePixelWindow(hge);

    SurfacePtr shot = LoadShot(g_scene.shot);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 800);
    EXPECT_EQ(shot->h, 600);

    ExpectPixels(shot.get(), {
        {"vertex colour multiplies the texel", 14, 14, {255, 0, 0}},
        {"global tint", 34, 14, {128, 255, 255}},
        {"alpha blend over black", 54, 14, {128, 128, 128}},
        {"alpha blend over blue", 74, 14, {128, 128, 255}},
        {"colour add", 94, 14, {192, 128, 128}},
        {"alpha add", 114, 14, {255, 0, 255}},
        {"textureless", 134, 14, {0, 255, 0}},
        {"scaled", 162, 22, {128, 128, 128}},
        {"background", 14, 40, {0, 0, 0}},
        {"below the scaled square", 154, 30, {0, 0, 0}},
    });
}

}  // namespace
