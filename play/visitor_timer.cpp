/*
 * Runs the patience clock on one static state: each update lowers the time left, then moves the
 * shown time a bounded step toward it, and the gauge and the mood follow the shown time. The
 * setters cap against the maximum, so the maximum has to be set first. A saved timer is read into
 * a separate record and reaches the state only through Timer_Apply. Sprites exist between
 * Timer_Init and Timer_Release; the clock itself runs without them.
 */
#include "play/visitor_timer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/timing.h"
#include "play/visitor_common.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"

namespace {

constexpr const char* kTag = "TIMER";
// Above 0, so the mood's percent can be computed before a first Timer_SetMax.
constexpr int kStartMax = 100;
constexpr float kFlashBack = 2.0f;  // the flash sits this far inside the liquid's edge

struct TimerState {
    int max = kStartMax;
    int left = 0;
    int shown = 0;
    bool paused = false;
    float x = 0;
    float y = 0;
    std::unique_ptr<TSprite> glass;
    std::unique_ptr<TSprite> flash;
    std::unique_ptr<TSprite> liquids[kTimerMoods];
    std::unique_ptr<TSprite> trees[kTimerMoods];
    bool moodWarned = false;  // a bad mood from the data was reported
} g_timer;

void Draw(TSprite* sprite, float x, float y) {
    if (sprite) sprite->Draw(x, y, 0.0f, 1.0f, 1.0f);
}

constexpr SaveCheck kCheck(kTag, "Timer_Read", "timer");

}  // namespace

int Timer_GetMax() { return g_timer.max; }
int Timer_GetLeft() { return g_timer.left; }
int Timer_GetShown() { return g_timer.shown; }
bool Timer_IsPaused() { return g_timer.paused; }

float Timer_GetFraction() {
    if (g_timer.max <= 0) return 1.0f;
    return static_cast<float>(g_timer.left) / static_cast<float>(g_timer.max);
}

void Timer_SetPaused(bool paused) { g_timer.paused = paused; }

void Timer_SetMax(int n) {
    g_timer.max = std::clamp(n, 1, kMaxPatienceMs);
    // Only lowers: a maximum cut from 8000 to 5000 takes a left of 8000 down to 5000, but raising
    // it again does not refill the time.
    g_timer.left = std::min(g_timer.left, g_timer.max);
    g_timer.shown = std::min(g_timer.shown, g_timer.max);
}

// Call after Timer_SetMax: with the maximum still 100, a wanted 5000 would be kept as 100.
void Timer_SetLeft(int n) { g_timer.left = std::min(n, g_timer.max); }
void Timer_SetShown(int n) { g_timer.shown = std::min(n, g_timer.max); }

void Timer_AddTime(int n) {
    // In 64 bits: a large bonus on a long patience must not wrap round to an empty timer.
    long long left = static_cast<long long>(g_timer.left) + n;
    g_timer.left = static_cast<int>(std::clamp<long long>(left, 0, g_timer.max));
}

int Timer_GetMoodIndex() {
    // Whole percent, rounded down: 1999 of 20000 gives 9. The division relies on the maximum being
    // at least 1.
    int percent = static_cast<int>(static_cast<long long>(g_timer.shown) * 100 / g_timer.max);
    int mood = g_gameLua.CallFunction("getManometrSprNum", percent);
    if (mood < 0 || mood >= kTimerMoods) {
        // The data's fault; the nearest mood keeps the gauge and the points meaningful.
        if (!g_timer.moodWarned)
            LOG_Print(LOG_WARNING, kTag, "Timer_GetMoodIndex", "getManometrSprNum(%d) gave %d, not 0..4", percent,
                      mood);
        g_timer.moodWarned = true;
        mood = std::clamp(mood, 0, kTimerMoods - 1);
    }
    return mood;
}

void Timer_Update() {
    // A pause stops only this line; the shown time below still glides to the time left.
    if (!g_timer.paused) g_timer.left = std::max(g_timer.left - g_frameDelta, 0);
    int speed = g_gameLua.CallFunction("getTimerMaxVisSpeed", g_timer.max);
    long long step = static_cast<long long>(speed) * g_frameDelta;
    long long distance = std::abs(static_cast<long long>(g_timer.left) - g_timer.shown);
    // The strict test prevents overshooting. With speed 5 and a 16 ms frame the step is 80: a
    // shown 1200 over a paused left of 1000 goes to 1120, 1040, then straight to 1000. A step
    // below the distance also fits the cast to int.
    if (step < distance)
        g_timer.shown += static_cast<int>(g_timer.shown < g_timer.left ? step : -step);
    else
        g_timer.shown = g_timer.left;
}

void Timer_Render() {
    if (!g_timer.glass) return;  // not initialised: no level screen
    int mood = Timer_GetMoodIndex();
    TSprite* liquid = g_timer.liquids[mood].get();
    float x = g_timer.x;
    float y = g_timer.y;
    if (liquid) {
        // A liquid 200 wide with 2500 of 10000 shown is filled to 50 pixels.
        int filled = static_cast<int>(liquid->GetWidth() * static_cast<float>(g_timer.shown) /
                                      static_cast<float>(g_timer.max));
        // With no whole pixel to fill, the flash is left out as well, or it would stand to the
        // left of the gauge.
        if (filled > 0) {
            liquid->SetRect(0, 0, filled, static_cast<int>(liquid->GetHeight()));
            Draw(liquid, x, y);
            Draw(g_timer.flash.get(), x + static_cast<float>(filled) - kFlashBack, y);
        }
    }
    // Drawn after the liquid so that the glass lies over it. Entries 1 and 2 of each offset are x
    // and y.
    Draw(g_timer.glass.get(), x + GameFloat("timer_glass_dxy", 1), y + GameFloat("timer_glass_dxy", 2));
    Draw(g_timer.trees[mood].get(), x + GameFloat("timer_tree_dxy", 1), y + GameFloat("timer_tree_dxy", 2));
}

// Touches only the display: maximum, left, shown and pause keep their values, so it may be called
// before or after they are set.
void Timer_Init() {
    g_timer.moodWarned = false;  // reported once per level screen
    g_timer.x = GameFloat("timer_screen_pos", 1);
    g_timer.y = GameFloat("timer_screen_pos", 2);
    g_timer.glass = CreateSpriteObject("timer_glass");
    g_timer.flash = CreateSpriteObject("timer_flash");
    for (int i = 0; i < kTimerMoods; ++i) {
        g_timer.liquids[i] = CreateSpriteObject(Numbered("timer_liquid_", i));
        g_timer.trees[i] = CreateSpriteObject(Numbered("timer_tree_", i));
    }
}

// With the glass gone, Timer_Render returns at once until the next Timer_Init.
void Timer_Release() {
    g_timer.glass.reset();
    g_timer.flash.reset();
    for (int i = 0; i < kTimerMoods; ++i) {
        g_timer.liquids[i].reset();
        g_timer.trees[i].reset();
    }
}

// The fields come in the order Timer_Serialize writes them; change both together.
bool Timer_Read(TBinaryReader& in, TimerSave& save) {
    Transfer(in, save.max);
    Transfer(in, save.left);
    Transfer(in, save.shown);
    std::uint8_t paused = 0;
    Transfer(in, paused);
    // Tested before any value is judged, because fields after a failed read hold nothing from the
    // file.
    if (in.Failed()) return kCheck.CutShort();
    // Written as 0 or 1: any other byte is not a timer of ours.
    if (!kCheck.Within(in, "paused byte", paused, 0, 1)) return false;
    save.paused = paused == 1;
    // The maximum is checked first because it is the upper bound of the other two, and the `&&`
    // stops at the first refusal, so one line is logged.
    return kCheck.Within(in, "maximum", save.max, 1, kMaxPatienceMs) &&
           kCheck.Within(in, "time left", save.left, 0, save.max) &&
           kCheck.Within(in, "time shown", save.shown, 0, save.max);
}

// Copies without checks or clamps, so the record must have passed Timer_Read.
void Timer_Apply(const TimerSave& save) {
    g_timer.max = save.max;
    g_timer.left = save.left;
    g_timer.shown = save.shown;
    g_timer.paused = save.paused;
}

void Timer_Serialize(TBinaryWriter& out) {
    // The copies fix the width in the file at 32 bits, as TimerSave reads it.
    std::int32_t max = g_timer.max;
    std::int32_t left = g_timer.left;
    std::int32_t shown = g_timer.shown;
    bool paused = g_timer.paused;
    Transfer(out, max);
    Transfer(out, left);
    Transfer(out, shown);
    Transfer(out, paused);
}

