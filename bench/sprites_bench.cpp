// Frame time of many moving, individually tinted, alpha-blended sprites drawn through the engine's
// own VID_* calls in an 800x600 window (headless under SDL's offscreen driver, no frame limit).
// Prints one line per case: the median and 90th-percentile wall time between frame ends.
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/hge_service.h"
#include "platform/sdl_hge.h"

namespace {

// The movers bounce inside these bounds, and main gives the window the same size.
constexpr int kScreenW = 800, kScreenH = 600;
constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 300;
constexpr int kUnlimitedFrameRate = 0;  // the service's "no frame limit, no vsync"

struct Case {
    int count;
    int size;
};
// BenchFrame draws size 32 with the first loaded sprite and any other size with the second, so a
// new size here also needs its own picture, its SPRITES entry and a slot in Run::sprite.
constexpr Case kCases[] = {{1000, 32}, {3000, 32}, {10000, 32}, {10000, 4}, {30000, 4}};

struct Mover {
    float x, y, vx, vy;
    int a, r, g, b;
};

using Clock = std::chrono::steady_clock;

// The frame callback takes no arguments, so main and BenchFrame share their progress through this
// one global. Everything but the sprites, the last end time and the failure flag starts afresh
// with each case.
struct Run {
    size_t caseIndex = 0;
    int sprite[2] = {-1, -1};  // by size: 32, 4
    std::vector<Mover> movers;
    int frame = 0;  // within the case, counting from 0
    Clock::time_point lastEnd;
    std::vector<double> intervalsMs;
    bool failed = false;
} g_run;

// A white disc whose alpha falls off softly towards the rim.
bool WriteSoftCircle(const std::string& path, int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    float radius = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        // The pitch is the row length in bytes and may exceed size * 4, so the row start is
        // reckoned in bytes before the cast to pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < size; ++x) {
            float dx = static_cast<float>(x) + 0.5f - radius, dy = static_cast<float>(y) + 0.5f - radius;
            // Distance is taken from pixel centres. At size 4 the radius is 2: pixel (1,1) lies
            // 0.71 from the middle, so t is 0.65 and alpha 106, while corner (0,0) lies 2.12 away,
            // goes negative and is clamped to alpha 0.
            float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / radius, 0.0f, 1.0f);
            row[x] = static_cast<std::uint32_t>(t * t * 255.0f) << 24 | 0xFFFFFF;
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// Leaves lastEnd alone: the warm-up frames pass before an interval is recorded, so the time spent
// here stays out of the figures.
void StartCase(size_t index) {
    g_run.caseIndex = index;
    g_run.frame = 0;
    g_run.intervalsMs.clear();
    g_run.intervalsMs.reserve(kMeasuredFrames);
    g_run.movers.resize(static_cast<size_t>(kCases[index].count));
    // A fixed seed gives a case the same positions, speeds and tints on every run with the same C
    // library.
    std::srand(12345);
    auto unit = [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); };
    for (auto& m : g_run.movers) {
        m.x = unit() * kScreenW;
        m.y = unit() * kScreenH;
        // From -4 to 4 pixels a frame on each axis. Movement goes by frames, not by elapsed time,
        // so a slow machine draws the same scenes as a fast one.
        m.vx = (unit() - 0.5f) * 8;
        m.vy = (unit() - 0.5f) * 8;
        m.a = 128 + std::rand() % 128;
        m.r = std::rand() % 256;
        m.g = std::rand() % 256;
        m.b = std::rand() % 256;
    }
}

// Needs at least two intervals, since an empty list would index out of range. With 300 the median
// is the mean of sorted entries 149 and 150, and the 90th percentile is (2700 + 9) / 10 - 1 = 269,
// the 270th smallest.
void Report() {
    std::vector<double> v = g_run.intervalsMs;
    std::sort(v.begin(), v.end());
    double median = (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    double p90 = v[(v.size() * 9 + 9) / 10 - 1];
    const Case& c = kCases[g_run.caseIndex];
    std::printf("sprites N=%d size=%d median_ms=%.3f p90_ms=%.3f\n", c.count, c.size, median, p90);
    std::fflush(stdout);
}

// Returning true ends the service's loop; false asks for another frame.
bool BenchFrame() {
    if (!g_hge->Gfx_BeginScene()) {
        g_run.failed = true;
        return true;
    }
    VID_Clear(16, 16, 32);
    const Case& c = kCases[g_run.caseIndex];
    int sprite = g_run.sprite[c.size == 32 ? 0 : 1];
    for (auto& m : g_run.movers) {
        m.x += m.vx;
        m.y += m.vy;
        // Speed keeps its size, so the step after a flip takes the sprite back to about where it
        // was before it crossed the edge.
        if (m.x < 0 || m.x > kScreenW) m.vx = -m.vx;
        if (m.y < 0 || m.y > kScreenH) m.vy = -m.vy;
        VID_DrawEx(sprite, m.x, m.y, 0, 1, 1, kVidNotGiven, m.a, m.r, m.g, m.b);
    }
    VID_UpdateStats();
    g_hge->Gfx_EndScene();

    // Intervals run from one scene end to the next, so they also take in whatever the service does
    // between two callbacks.
    Clock::time_point now = Clock::now();
    // Frames 0 to 60 are left out and frames 61 to 360 recorded, which makes exactly 300
    // intervals; the first runs from the end of frame 60.
    if (g_run.frame > kWarmUpFrames)
        g_run.intervalsMs.push_back(std::chrono::duration<double, std::milli>(now - g_run.lastEnd).count());
    g_run.lastEnd = now;
    g_run.frame += 1;
    if (g_run.frame <= kWarmUpFrames + kMeasuredFrames) return false;
    Report();
    if (g_run.caseIndex + 1 >= std::size(kCases)) return true;
    StartCase(g_run.caseIndex + 1);
    return false;
}

// The picture paths carry the whole directory name, so they still resolve after main has gone back
// to its previous working directory. The keys dot32 and dot4 are the names main loads.
bool WriteEngineData(const std::string& dir) {
    if (!WriteSoftCircle(dir + "/dot32.png", 32) || !WriteSoftCircle(dir + "/dot4.png", 4)) return false;
    std::ofstream out(dir + "/" + kEngineDataFile);
    out << "TEXTURES = { dot32 = '" << dir << "/dot32.png', dot4 = '" << dir << "/dot4.png' }\n"
        << "SPRITES = {\n"
        << "  dot32 = { 'dot32', 0, 0, 32, 32, 1, '', 0, 0, 0, '', -1001, -1001 },\n"
        << "  dot4 = { 'dot4', 0, 0, 4, 4, 1, '', 0, 0, 0, '', -1001, -1001 },\n"
        << "}\n";
    return static_cast<bool>(out);
}

}  // namespace

// Builds its data in a temporary directory, reads it, then opens the window and hands control to
// BenchFrame until the last case is reported.
int main() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    g_hge = CreateSdlHge();
    if (!g_hge) {
        std::printf("sprites: the SDL graphics service is not available in this build, nothing measured\n");
        // A build without the service counts as success, so running all benches there doesn't
        // fail.
        return 0;
    }
    char pattern[] = "/tmp/glimmer-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir || !WriteEngineData(dir)) {
        std::fprintf(stderr, "sprites: can't write the bench data\n");
        return 1;
    }
    char previous[4096];
    // INI_Init is run from the bench directory to pick up its data file, and the old directory is
    // restored straight after.
    if (!::getcwd(previous, sizeof previous) || ::chdir(dir) != 0) return 1;
    INI_Init();  // reads the bench's k_engine_data.lua
    if (::chdir(previous) != 0 || INI_IsError()) {
        std::fprintf(stderr, "sprites: can't read the bench data\n");
        return 1;
    }

    g_screenW = kScreenW;
    g_screenH = kScreenH;
    g_screenWindowed = true;
    std::string logPath = std::string(dir) + "/hge.log";
    g_hge->System_SetStateString(HGE_LOGFILE, logPath.c_str());
    g_hge->System_SetStateString(HGE_TITLE, "sprites bench");
    g_hge->System_SetStateInt(HGE_SCREENWIDTH, kScreenW);
    g_hge->System_SetStateInt(HGE_SCREENHEIGHT, kScreenH);
    g_hge->System_SetStateInt(HGE_SCREENBPP, 32);
    g_hge->System_SetStateBool(HGE_WINDOWED, true);
    g_hge->System_SetStateBool(HGE_USESOUND, false);
    g_hge->System_SetStateInt(HGE_FPS, kUnlimitedFrameRate);
    g_hge->System_SetStateFunc(HGE_FRAMEFUNC, BenchFrame);
    if (!g_hge->System_Initiate()) {
        std::fprintf(stderr, "sprites: %s\n", g_hge->System_GetErrorMessage().c_str());
        return 1;
    }
    VID_Init();
    g_run.sprite[0] = VID_LoadSprite("dot32");
    g_run.sprite[1] = VID_LoadSprite("dot4");
    if (g_run.sprite[0] < 0 || g_run.sprite[1] < 0) {
        std::fprintf(stderr, "sprites: can't load the bench sprites\n");
        g_run.failed = true;
    } else {
        StartCase(0);
        g_run.lastEnd = Clock::now();
        // Blocks until BenchFrame returns true, so the cleanup below runs after the last frame.
        g_hge->System_Start();
    }
    VID_Destroy();
    INI_Close();
    g_hge->System_Shutdown();
    g_hge->Release();
    g_hge = nullptr;
    // rmdir removes only an empty directory, so a new file written there must join this list.
    for (const char* file : {"dot32.png", "dot4.png", kEngineDataFile, "hge.log"})
        ::unlink((std::string(dir) + "/" + file).c_str());
    ::rmdir(dir);
    return g_run.failed ? 1 : 0;
}
