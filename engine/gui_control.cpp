/*
 * Holds what placed controls have in common: set-up, a mouse action, placement, the pointer test
 * and a timed animation state machine. SetUp comes first, Place then gives the draw position, and
 * IsPointerIn measures from that position. Derived controls set state_ from input, and
 * StepAnimation moves frame_ by elapsed milliseconds and makes the transitions that need no input:
 * gone to idle and release to hover.
 */
#include "engine/gui_control.h"

#include <algorithm>
#include <utility>

#include "engine/config.h"
#include "engine/geometry.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/timing.h"
#include "engine/video.h"

namespace {

struct ControlModule {
    std::function<void(int window, int& x, int& y)> windowStart;
} g_controls;

// At least 1, because the loops below subtract the period until the timer drops to it and would
// never end with 0.
int Period(int ms) { return ms > 0 ? ms : 1; }

int Origin(int value) { return value < 0 ? 0 : value; }  // -1000 is negative too

// Frames run back by the period; true when at least one frame went.
bool RunBack(int& timer, int& frame, int period) {
    bool moved = false;
    // Time left over stays in the timer: 250 ms at a period of 100 goes two frames and keeps 50.
    // Exactly 100 still waits.
    while (timer > period) {
        timer -= period;
        frame -= 1;
        moved = true;
    }
    return moved;
}

// Frames run forward up to `last`; `moved` and `limited` tell what happened.
void RunForward(int& timer, int& frame, int period, int last, bool& moved, bool& limited) {
    moved = limited = false;
    // Both flags can be set in one call: from frame 2 with last 3, 250 ms at a period of 100 moves
    // to 3, is then held there, and leaves 50.
    while (timer > period) {
        timer -= period;
        int next = std::min(frame + 1, last);
        if (next == frame + 1)
            moved = true;
        else
            limited = true;
        frame = next;
    }
}

}  // namespace

void GUI_SetWindowStartSource(std::function<void(int window, int& x, int& y)> source) {
    g_controls.windowStart = std::move(source);
}

KGuiControl::~KGuiControl() {
    // The control owns its action. During a quit it is left alone and not deleted through the
    // input module.
    if (action_ >= 0 && !g_quitRequest) {
        ACT_Delete(action_);
        action_ = -1;
    }
}

void KGuiControl::SetUp(const GuiLocalDesc& ld, int window, int originX, int originY) {
    inUse_ = true;
    window_ = window;
    originX_ = Origin(originX);
    originY_ = Origin(originY);
    localX_ = ld.x;
    localY_ = ld.y;
    centred_ = ld.centred;
    colorOn_ = false;
    colorA_ = colorR_ = colorG_ = colorB_ = 255;
    // The action is created once and reused, so setting up the same control again resets it and
    // takes no second one.
    if (action_ < 0) {
        // Repeat 0: reported down in every frame the button is held.
        action_ = ACT_Create(0);
        if (action_ >= 0) ACT_Add(action_, kDeviceMouse, kMouseLeft);
    } else {
        ACT_ResetFull(action_);
    }
    state_ = GUI_STATE_IDLE;
    frame_ = 0;
    timer_ = 0;
    hovering_ = pressed_ = covered_ = false;
    coverBegin_ = coverEnd_ = pressBegin_ = false;
}

void KGuiControl::Place(int referenceW, int referenceH) {
    if (centred_) {
        // The local point is the centre here, so half the size is taken off and the fraction cut:
        // 200 with width 51 gives 174.
        drawX_ = static_cast<int>(static_cast<float>(localX_) - static_cast<float>(referenceW) * 0.5f);
        drawY_ = static_cast<int>(static_cast<float>(localY_) - static_cast<float>(referenceH) * 0.5f);
    } else {
        drawX_ = localX_;
        drawY_ = localY_;
    }
    // The window's current start replaces the origin given to SetUp, so controls follow their
    // window.
    if (window_ >= 0 && g_controls.windowStart) g_controls.windowStart(window_, originX_, originY_);
    drawX_ += originX_;
    drawY_ += originY_;
}

bool KGuiControl::IsPointerIn(int x, int y, int w, int h) const {
    return CAL_IsPointInRect(INP_GetMouseX(), INP_GetMouseY(), drawX_ + x, drawY_ + y, w, h);
}

bool KGuiControl::StepAnimation(const GuiAnimation& a) {
    bool stepped = false;
    bool moved = false, limited = false;
    // GONE and HOVER are tested against the state at entry, and RELEASE comes last, so a state
    // entered during this call isn't also advanced by the same frame's time.
    const int start = state_;
    if (start == GUI_STATE_GONE) {
        timer_ += g_frameDelta;
        moved = RunBack(timer_, frame_, Period(a.backwardMs));
        if (frame_ <= 0) {
            frame_ = 0;
            state_ = GUI_STATE_IDLE;
        } else {
            stepped = stepped || moved;
        }
    }
    if (start == GUI_STATE_HOVER) {
        timer_ += g_frameDelta;
        RunForward(timer_, frame_, Period(a.hoverMs), std::max(a.hoverFrames - 1, 0), moved, limited);
        // Reaching the limit doesn't count as a step, even if a frame moved, so a finished
        // animation no longer holds back the button's input.
        stepped = stepped || (moved && !limited);
    }
    if (state_ == GUI_STATE_PRESS) {
        timer_ += g_frameDelta;
        RunForward(timer_, frame_, Period(a.pressMs), std::max(a.pressFrames - 1, 0), moved, limited);
        stepped = stepped || (moved && !limited);
    }
    if (state_ == GUI_STATE_RELEASE) {
        timer_ += g_frameDelta;
        moved = RunBack(timer_, frame_, Period(a.releaseMs));
        // Frame 0 of the pressed sprite gets its full period; only going below it ends the
        // release. Hover then resumes at its last frame, 5 of 6, without playing again.
        if (frame_ < 0) {
            frame_ = std::max(a.hoverFrames - 1, 0);
            state_ = GUI_STATE_HOVER;
        } else {
            stepped = stepped || moved;
        }
    }
    return stepped;
}

void KGuiControl::SetColor(int a, int r, int g, int b) {
    auto given = [](int v) { return v == kVidNotGiven ? 255 : v; };
    colorA_ = given(a);
    colorR_ = given(r);
    colorG_ = given(g);
    colorB_ = given(b);
    // Full white needs no tint, so setting it, or giving no values, switches tinting off. Giving
    // only alpha 128 yields 128, 255, 255, 255 and switches it on.
    colorOn_ = !(colorA_ == 255 && colorR_ == 255 && colorG_ == 255 && colorB_ == 255);
}
