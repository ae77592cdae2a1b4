/*
 * Turns a millisecond source into a limited frame step, an engine time and a smoothed frame rate,
 * and keeps the random generator with its periodic tick. TIME_Init takes the first reading, and
 * each TIME_Update measures from the one before. RND_Tick adds up g_frameDelta, so it belongs
 * after TIME_Update, once per frame.
 */
#include "engine/timing.h"

#include <cstdlib>
#include <ctime>

#include "engine/config.h"
#include "engine/log.h"
#include "platform/os_services.h"

int g_frameDelta = 0;
int g_engineTime = 0;

namespace {

constexpr int kRandomTickMs = 100;
constexpr int kSpinGuardRate = 500;

struct FrameClock {
    std::function<std::uint32_t()> source;
    std::uint32_t lastReading = 0;
    int frames = 0;
    int window = 0;
    int frameRate = 0;
    int seconds = 0;
    int rateSum = 0;
} g_clock;

struct RandomTick {
    int accumulator = 0;
    bool tick = false;
} g_rnd;

std::uint32_t Now() { return g_clock.source ? g_clock.source() : os::TimeMs(); }

}  // namespace

void TIME_SetClock(std::function<std::uint32_t()> clock) { g_clock.source = std::move(clock); }

void TIME_Init() {
    // The clock source has to survive the reset, so it is moved out and put back.
    auto source = std::move(g_clock.source);
    g_clock = FrameClock{};
    g_clock.source = std::move(source);
    g_clock.lastReading = Now();
    g_frameDelta = 0;
    g_engineTime = 0;
}

void TIME_Update() {
    std::uint32_t now = Now();
    // A reading below the last one (wrap-around) counts as no time.
    std::int64_t raw = now >= g_clock.lastReading ? static_cast<std::int64_t>(now - g_clock.lastReading) : 0;
    g_clock.lastReading = now;
    // For example, 30 ms stays 30, 200 ms becomes 50 and 501 ms becomes 0.
    int step = raw > kDroppedFrameStep ? 0 : raw > kMaxFrameStep ? kMaxFrameStep : static_cast<int>(raw);
    g_frameDelta = step;
    g_engineTime += step;
    g_clock.frames += 1;
    g_clock.window += step;
    if (g_clock.window > 1000) {
        // The remainder carries over: 1020 leaves 20 for the next window.
        g_clock.window -= 1000;
        // Averaged with the previous rate: a steady 60 frames reads 30, then 45, then 52.
        g_clock.frameRate = (g_clock.frameRate + g_clock.frames) / 2;
        g_clock.frames = 0;
        if (K_ConfigBool(K_CFG_LOG_FPS)) LOG_PrintTime("FPS=%i", g_clock.frameRate);
        g_clock.seconds += 1;
        g_clock.rateSum += g_clock.frameRate;
    }
    if (g_clock.frameRate > kSpinGuardRate) os::SleepMs(1);
}

void TIME_Reset() { g_clock.lastReading = Now(); }

void TIME_Done() {
    // Avoids dividing by zero when no full second was measured.
    int seconds = g_clock.seconds == 0 ? 1 : g_clock.seconds;
    LOG_PrintPlain("\nAVERAGE FPS: %i fps\n", g_clock.rateSum / seconds);
}

int TIME_GetFrameRate() { return g_clock.frameRate; }

void RND_Init() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    g_rnd = RandomTick{};
}

void RND_Tick() {
    g_rnd.accumulator += g_frameDelta;
    if (g_rnd.accumulator >= kRandomTickMs) {
        // One subtraction is enough, since a step is at most 50: 95 + 50 leaves 45.
        g_rnd.accumulator -= kRandomTickMs;
        g_rnd.tick = true;
    } else {
        g_rnd.tick = false;
    }
}

// Includes `a`, excludes `b`; an empty range returns `a`.
int RND_Range(int a, int b) { return a < b ? a + std::rand() % (b - a) : a; }
int RND_Int(int n) { return n > 0 ? std::rand() % n : 0; }

// Can be true only in a frame with a tick.
bool RND_Chance(int n, int value) {
    if (!g_rnd.tick) return false;
    return (n > 0 ? std::rand() % n : 0) == value;
}

bool RND_IsTick() { return g_rnd.tick; }
