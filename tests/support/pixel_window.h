// Headless pixel tests on the real graphics service (SDL's offscreen driver under ctest): a
// windowed, silent, unthrottled window and the engine's screenshot read back. The GL driver's
// caches outlive its context, so the libraries loaded with the window are pinned for the leak
// checker.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/hge_service.h"

struct Rgb {
    int r, g, b;
};

// A w x h PNG, transparent until `paint` draws on it; false when it can't be written.
bool WritePicture(const std::string& path, int w, int h, const std::function<void(SDL_Surface*)>& paint);

// The bitmap fonts' test sheet, 16 x 8: glyph frame 0 empty, frame 1 a white 8 x 8 block.
bool WriteGlyphSheet(const std::string& path);

// Sets the screen size (also g_screenW, g_screenH), the log file in `dir`, the title and the frame
// function, starts the service and pins the GL libraries. False, with the service's message as a
// test failure, when it doesn't start.
bool InitiatePixelWindow(HgeService* hge, const std::string& dir, int w, int h, const char* title,
                         hgeCallback frame);
// Shuts the service down and releases it; g_hge is cleared.
void ClosePixelWindow(HgeService* hge);
// What InitiatePixelWindow does once the window is up, for tests that start the service themselves.
void PinLoadedLibraries();

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
// The screenshot as ARGB8888; empty, with a test failure, when it can't be read.
SurfacePtr LoadShot(const std::string& path);
Rgb PixelAt(SDL_Surface* s, int x, int y);

struct PixelProbe {
    const char* what;
    int x, y;
    Rgb want;
};
// Each probe's colour, within 3 per channel.
void ExpectPixels(SDL_Surface* shot, const std::vector<PixelProbe>& probes);
