/*
 * Takes a pixel test from fixture pictures on disk, through a started graphics service, to colours
 * compared in its screenshot. The service is configured first and started once, and the libraries
 * are pinned after that, when the driver's are loaded. Writing a picture reports trouble by its
 * result alone, while a failed start or an unreadable screenshot also fails the test.
 * ClosePixelWindow comes last, since it releases the service.
 */
#include "tests/support/pixel_window.h"

#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>

#include "engine/config.h"

bool WritePicture(const std::string& path, int w, int h, const std::function<void(SDL_Surface*)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // Clears colour and alpha, so whatever `paint` leaves alone is saved as fully transparent.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    paint(s);
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool WriteGlyphSheet(const std::string& path) {
    return WritePicture(path, 16, 8, [](SDL_Surface* s) {
        // Covers x 8 to 15, which is frame 1; x 0 to 7 keep the transparent fill and make the
        // empty frame 0.
        SDL_Rect block{8, 0, 8, 8};
        SDL_FillRect(s, &block, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    });
}

bool InitiatePixelWindow(HgeService* hge, const std::string& dir, int w, int h, const char* title,
                         hgeCallback frame) {
    g_screenW = w;
    g_screenH = h;
    g_screenWindowed = true;
    hge->System_SetStateString(HGE_LOGFILE, (dir + "/hge.log").c_str());
    hge->System_SetStateString(HGE_TITLE, title);
    hge->System_SetStateInt(HGE_SCREENWIDTH, w);
    hge->System_SetStateInt(HGE_SCREENHEIGHT, h);
    hge->System_SetStateInt(HGE_SCREENBPP, 32);
    hge->System_SetStateBool(HGE_WINDOWED, true);
    hge->System_SetStateBool(HGE_USESOUND, false);
    hge->System_SetStateInt(HGE_FPS, -1);
    hge->System_SetStateFunc(HGE_FRAMEFUNC, frame);
    if (!hge->System_Initiate()) {
        ADD_FAILURE() << hge->System_GetErrorMessage();
        return false;
    }
    PinLoadedLibraries();
    return true;
}

// Libraries loaded with the context stay loaded, so the caches the driver never frees stay
// reachable instead of looking like leaks of ours.
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD finds a library that is already loaded and loads nothing new;
            // RTLD_NODELETE then keeps it mapped after its last dlclose. Entries with an empty
            // name, such as the main program, are skipped.
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

void ClosePixelWindow(HgeService* hge) {
    hge->System_Shutdown();
    hge->Release();
    g_hge = nullptr;
}

SurfacePtr LoadShot(const std::string& path) {
    SurfacePtr none(nullptr, SDL_FreeSurface);
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) {
        ADD_FAILURE() << "no screenshot " << path << ": " << SDL_GetError();
        return none;
    }
    // PixelAt reads 32-bit pixels, so whatever depth the BMP has is converted here.
    SurfacePtr shot(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    SDL_FreeSurface(loaded);
    if (!shot) ADD_FAILURE() << "screenshot not converted: " << SDL_GetError();
    return shot;
}

Rgb PixelAt(SDL_Surface* s, int x, int y) {
    // The pitch counts bytes and may include padding, so the row is found in bytes before x counts
    // whole 32-bit pixels.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    std::uint8_t r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return {r, g, b};
}

void ExpectPixels(SDL_Surface* shot, const std::vector<PixelProbe>& probes) {
    SDL_LockSurface(shot);
    for (const auto& p : probes) {
        Rgb got = PixelAt(shot, p.x, p.y);
        EXPECT_NEAR(got.r, p.want.r, 3) << p.what;
        EXPECT_NEAR(got.g, p.want.g, 3) << p.what;
        EXPECT_NEAR(got.b, p.want.b, 3) << p.what;
    }
    SDL_UnlockSurface(shot);
}
