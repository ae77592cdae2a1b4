// A fired particle system drawn through the real graphics service (headless under SDL's
// offscreen driver): its particles reach the screen around the emitter and nowhere else.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>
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

namespace {

// The GL driver is unloaded with the context, and the caches it never frees then look like leaks
// of ours. Pinning the libraries loaded while a context is up keeps those caches reachable.
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

constexpr int kEmitterX = 200, kEmitterY = 150;
// Particles fly at most this far in the frames drawn (speed 30 px/s, a tenth of a second).
constexpr int kReach = 12;

struct Scene {
    std::string shot;
    int handle = -1;
    int frames = 0;
} g_scene;

bool ParticleFrame() {
    g_scene.frames += 1;
    g_frameDelta = 16;
    VID_UpdatePS(g_scene.handle);
    if (!g_hge->Gfx_BeginScene()) return true;
    VID_Clear(0, 0, 0);
    VID_DrawPS(g_scene.handle, -1000, -1000);
    if (g_scene.frames == 6) VID_Snapshot(g_scene.shot.c_str());
    g_hge->Gfx_EndScene();
    return g_scene.frames >= 6;
}

std::uint32_t Brightness(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    std::uint8_t r, g, b;
    SDL_GetRGB(reinterpret_cast<const std::uint32_t*>(row)[x], s->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r) + g + b;
}

TEST(ParticlesPixel, AFiredSystemDrawsAroundItsEmitter) {
    HgeService* hge = CreateSdlHge();
    if (!hge) GTEST_SKIP() << "the SDL graphics service is not available in this build";
    g_hge = hge;
    K_ResetConfig();
    std::string dir = MakeTestFolder("ps-pixels");
    ASSERT_FALSE(dir.empty());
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

    g_screenW = 400;
    g_screenH = 300;
    g_screenWindowed = true;
    hge->System_SetStateString(HGE_LOGFILE, (dir + "/hge.log").c_str());
    hge->System_SetStateString(HGE_TITLE, "particle pixel test");
    hge->System_SetStateInt(HGE_SCREENWIDTH, g_screenW);
    hge->System_SetStateInt(HGE_SCREENHEIGHT, g_screenH);
    hge->System_SetStateInt(HGE_SCREENBPP, 32);
    hge->System_SetStateBool(HGE_WINDOWED, true);
    hge->System_SetStateBool(HGE_USESOUND, false);
    hge->System_SetStateInt(HGE_FPS, -1);
    hge->System_SetStateFunc(HGE_FRAMEFUNC, ParticleFrame);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    PinLoadedLibraries();

    ASSERT_EQ(VID_Init(), 1);
    g_scene = Scene{};
    g_scene.shot = dir + "/shot.bmp";
    g_scene.handle = VID_CreatePS("burst", kEmitterX, kEmitterY);
    ASSERT_GE(g_scene.handle, 0);
    VID_StartPS(g_scene.handle, -1000, -1000);
    hge->System_Start();
    int alive = VID_GetParticlesAlivePS(g_scene.handle);
    VID_Destroy();
    CloseEngineData();
    hge->System_Shutdown();
    hge->Release();
    g_hge = nullptr;
    g_frameDelta = 0;
    EXPECT_EQ(alive, 60) << "ten a step for six steps";

    SDL_Surface* loaded = SDL_LoadBMP(g_scene.shot.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
    SDL_LockSurface(shot);
    int litNear = 0, litFar = 0;
    for (int y = 0; y < shot->h; ++y) {
        for (int x = 0; x < shot->w; ++x) {
            if (Brightness(shot, x, y) < 60) continue;
            bool near = std::abs(x - kEmitterX) <= kReach && std::abs(y - kEmitterY) <= kReach;
            (near ? litNear : litFar) += 1;
        }
    }
    SDL_UnlockSurface(shot);
    SDL_FreeSurface(shot);
    EXPECT_GE(litNear, 9) << "at least one 3x3 particle";
    EXPECT_EQ(litFar, 0);
}

}  // namespace
