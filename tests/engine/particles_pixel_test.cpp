// A fired particle system drawn through the real graphics service (headless under SDL's
// offscreen driver): its particles reach the screen around the emitter and nowhere else.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/config.h"
#include "engine/particles.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/hge_service.h"
#include "platform/sdl_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/pixel_window.h"

namespace {

constexpr int kEmitterX = 200, kEmitterY = 150;
// Particles fly at most this far in the frames drawn (speed 30 px/s, a tenth of a second).
constexpr int kReach = 12;

// Shared between the test and ParticleFrame, which takes no arguments. The handle and the file
// name must be set before System_Start begins calling it.
struct Scene {
    std::string shot;
    int handle = -1;
    int frames = 0;
} g_scene;

// Returns true to end the service's loop. That happens at the sixth frame, or at once when no
// scene can begin; in the latter case no snapshot exists and loading it fails the test.
bool ParticleFrame() {
    g_scene.frames += 1;
    g_frameDelta = 16;
    VID_UpdatePS(g_scene.handle);
    if (!g_hge->Gfx_BeginScene()) return true;
    VID_Clear(0, 0, 0);
    // The pair -1000, -1000 means no position is given, so the system is drawn where it was
    // created.
    VID_DrawPS(g_scene.handle, -1000, -1000);
    // Taken before the scene ends and after the sixth update, so the picture holds the particles
    // of all six steps.
    if (g_scene.frames == 6) VID_Snapshot(g_scene.shot.c_str());
    g_hge->Gfx_EndScene();
    return g_scene.frames >= 6;
}

int Brightness(SDL_Surface* s, int x, int y) {
    Rgb c = PixelAt(s, x, y);
    return c.r + c.g + c.b;
}

TEST(ParticlesPixel, AFiredSystemDrawsAroundItsEmitter) {
    HgeService* hge = CreateSdlHge();
    // A build without this service can't draw, which counts as skipped and not as failed.
    if (!hge) GTEST_SKIP() << "the SDL graphics service is not available in this build";
    g_hge = hge;
    K_ResetConfig();
    std::string dir = MakeTestFolder("ps-pixels");
    ASSERT_FALSE(dir.empty());
    // The particles live two seconds, far longer than the six steps, so none dies before the
    // count. White from start to end keeps them clear of the black ground.
    std::ofstream(dir + "/spark.psi") << "emission = 600\nparticle_life = 2 2\nspread = 360\nspeed = 10 30\n"
                                         "color_start = 255 255 255 255\ncolor_end = 255 255 255 255\n";
    std::string data =
        "SPRITES = { particle_0 = { '', 3, 3, -1000, 255, 255, 255, -1000, 255, 255, 255, -1000, 255, 255, 255, "
        "-1000, 255, 255, 255 } }\n"
        "ps = {\n"
        "  COMMON = { num_sprites = 1 },\n"
        "  SOURCE_PS = { spark = { '" + dir + "/spark.psi', 'particle_0', 60, 1 } },\n"
        "  ORIGINAL_PS = { burst = { 0, 0, 0, 0, true, -1, 0, 0, 0, 0, 'spark', 0, 0 } },\n"
        "}\n";
    ASSERT_TRUE(OpenEngineData(data));

    ASSERT_TRUE(InitiatePixelWindow(hge, dir, 400, 300, "particle pixel test", ParticleFrame));

    ASSERT_EQ(VID_Init(), 1);
    g_scene = Scene{};
    g_scene.shot = dir + "/shot.bmp";
    g_scene.handle = VID_CreatePS("burst", kEmitterX, kEmitterY);
    ASSERT_GE(g_scene.handle, 0);
    VID_StartPS(g_scene.handle, -1000, -1000);
    hge->System_Start();
    // Read before VID_Destroy deletes the system. The checks wait until the window is closed,
    // because a failed ASSERT leaves the function at once.
    int alive = VID_GetParticlesAlivePS(g_scene.handle);
    VID_Destroy();
    CloseEngineData();
    ClosePixelWindow(hge);
    g_frameDelta = 0;
    // 600 particles a second at a rate of 60 steps a second make ten for each update; the 16 ms
    // frame doesn't enter into it.
    EXPECT_EQ(alive, 60) << "ten a step for six steps";

    SurfacePtr shot = LoadShot(g_scene.shot);
    ASSERT_TRUE(shot);
    SDL_LockSurface(shot.get());
    int litNear = 0, litFar = 0;
    for (int y = 0; y < shot->h; ++y) {
        for (int x = 0; x < shot->w; ++x) {
            // The sum of the three channels can reach 765, so 60 passes over all but clearly lit
            // pixels.
            if (Brightness(shot.get(), x, y) < 60) continue;
            bool near = std::abs(x - kEmitterX) <= kReach && std::abs(y - kEmitterY) <= kReach;
            (near ? litNear : litFar) += 1;
        }
    }
    SDL_UnlockSurface(shot.get());
    EXPECT_GE(litNear, 9) << "at least one 3x3 particle";
    EXPECT_EQ(litFar, 0);
}

}  // namespace
