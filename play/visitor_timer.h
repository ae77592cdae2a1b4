// The patience of the visitor at the counter: a time left that runs down by the frame delta while
// not paused, the visitor's maximum, and a shown time that glides toward the time left at the
// speed the game data allows, so the gauge never jumps. The mood (0 best to 4 worst) comes from
// the shown time. One timer per process; level play and the bonus level share it. The maximum is
// never below 1, so every share of it is defined.
#pragma once

#include <cstdint>

class TBinaryReader;
class TBinaryWriter;

constexpr int kTimerMoods = 5;
// The longest patience a visitor can have. It keeps every share of the time in percent (x 100)
// well inside an int.
constexpr int kMaxPatienceMs = 60 * 60 * 1000;

int Timer_GetMax();
int Timer_GetLeft();
int Timer_GetShown();
bool Timer_IsPaused();
// left / max; 1.0 when max is 0 or less.
float Timer_GetFraction();

void Timer_SetPaused(bool paused);
// max = n kept to 1..kMaxPatienceMs; left and shown are lowered to it where they exceed it.
void Timer_SetMax(int n);
// The smaller of n and max (no lower bound).
void Timer_SetLeft(int n);
void Timer_SetShown(int n);
// left + n, kept to 0..max.
void Timer_AddTime(int n);
// getManometrSprNum of the shown time in percent of max, kept to 0..4.
int Timer_GetMoodIndex();

// Once per play frame: the time left runs down, the shown time follows it.
void Timer_Update();
// The gauge: the mood's liquid filled from the left as far as the shown time, its flash at the
// edge, the glass and the mood's tree.
void Timer_Render();
// Reads the gauge's position and loads its sprites (the level screen is built).
void Timer_Init();
void Timer_Release();

// The saved fields: max, left, shown (int32 each) and paused (one byte).
struct TimerSave {
    std::int32_t max = 100;
    std::int32_t left = 0;
    std::int32_t shown = 0;
    bool paused = false;
};
// Reads the fields and checks them (max in 1..kMaxPatienceMs, left and shown in 0..max, paused 0
// or 1);
// false, with the reader marked failed and a log line, when they can't be used.
bool Timer_Read(TBinaryReader& in, TimerSave& save);
void Timer_Apply(const TimerSave& save);

void Timer_Serialize(TBinaryWriter& out);
