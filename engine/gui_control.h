// What every engine control shares: set-up from a local description and the shared one it names,
// placement (anchor, window origin), the hit test (inclusive on all four edges), the five-state
// hover and press animation and the one-frame events. Controls are plain objects without virtual
// operations, owned by their users and driven once per frame: Update, then Draw. Each owns one
// input action on the left mouse button.
#pragma once

#include <functional>

struct GuiLocalDesc;

constexpr int kGuiNoWindow = -1000;

enum GuiState : int {
    GUI_STATE_IDLE = 0,
    GUI_STATE_GONE = 1,     // the pointer left: the hover animation runs back
    GUI_STATE_HOVER = 2,
    GUI_STATE_RELEASE = 3,  // the press animation runs back on the pressed sprite
    GUI_STATE_PRESS = 4,
};

// Frame periods in milliseconds (0 or less counts 1) and frame counts of one animated control.
struct GuiAnimation {
    int backwardMs = 1, hoverMs = 1, releaseMs = 1, pressMs = 1;
    int hoverFrames = 1, pressFrames = 1;
};

// Where a window's start point comes from (the window module's WIN_GetStartX/Y). Without a
// source a window adds nothing.
void GUI_SetWindowStartSource(std::function<void(int window, int& x, int& y)> source);

class KGuiControl {
public:
    KGuiControl() = default;
    // Deletes the action, unless the engine is quitting (the action table goes with it).
    ~KGuiControl();
    KGuiControl(const KGuiControl&) = delete;
    KGuiControl& operator=(const KGuiControl&) = delete;

    // Each -1000 is 255; all four 255 switch the override off.
    void SetColor(int a, int r, int g, int b);

    bool IsCoverBegin() const { return coverBegin_; }
    bool IsCoverEnd() const { return coverEnd_; }
    bool IsPressBegin() const { return pressBegin_; }
    bool IsCovered() const { return covered_; }

    int GetLocalX() const { return localX_; }
    int GetLocalY() const { return localY_; }
    bool IsCentred() const { return centred_; }

protected:
    // The common part of Init, once both descriptions are found and the sprites loaded.
    void SetUp(const GuiLocalDesc& ld, int window, int originX, int originY);
    // The draw position from the local position, the anchor (by the kind's reference size) and
    // the window's start point or the origin.
    void Place(int referenceW, int referenceH);
    // The pointer over the rectangle at (X + x, Y + y).
    bool IsPointerIn(int x, int y, int w, int h) const;
    // One frame's animation step; true when a frame moved without reaching a limit.
    bool StepAnimation(const GuiAnimation& animation);

    bool inUse_ = false;
    bool initialised_ = false;
    int localX_ = 0, localY_ = 0;
    int drawX_ = 0, drawY_ = 0;
    int action_ = -1;
    bool centred_ = false;
    int window_ = kGuiNoWindow;
    int originX_ = 0, originY_ = 0;
    bool visible_ = false;
    bool colorOn_ = false;
    int colorA_ = 255, colorR_ = 255, colorG_ = 255, colorB_ = 255;
    int state_ = GUI_STATE_IDLE;
    int frame_ = 0;
    int timer_ = 0;
    bool hovering_ = false;
    bool pressed_ = false;
    bool covered_ = false;
    bool coverBegin_ = false, coverEnd_ = false, pressBegin_ = false;
};

// The placement calls every kind has: each moves or re-anchors the control and places it again
// through the kind's own RefreshPos, which knows its reference size.
template <class Kind>
class KGuiPlacedControl : public KGuiControl {
public:
    void SetPos(int x, int y) {
        localX_ = x;
        localY_ = y;
        Self().RefreshPos();
    }
    void SetAnchorLeftTop() {
        centred_ = false;
        Self().RefreshPos();
    }
    void SetAnchorCenter() {
        centred_ = true;
        Self().RefreshPos();
    }

private:
    Kind& Self() { return static_cast<Kind&>(*this); }
};
