// Frame clock and random numbers. g_frameDelta is the clamped step every countdown subtracts
// (0..50 ms; a stall above 500 ms counts 0). Random numbers use the C library's single generator.
#pragma once

#include <cstdint>
#include <functional>

extern int g_frameDelta;
extern int g_engineTime;

constexpr int kMaxFrameStep = 50;
constexpr int kDroppedFrameStep = 500;

void TIME_Init();
void TIME_Update();
void TIME_Reset();
void TIME_Done();
int TIME_GetFrameRate();
// The millisecond source (the system clock by default); tests drive it.
void TIME_SetClock(std::function<std::uint32_t()> clock);

void RND_Init();
void RND_Tick();
int RND_Range(int a, int b);
int RND_Int(int n);
bool RND_Chance(int n, int value);
bool RND_IsTick();
