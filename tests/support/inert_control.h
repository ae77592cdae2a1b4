// A game control with nothing of its own: no input, no placement, reported at (0, 0), drawing
// nothing. Tests override the parts they look at, typically Draw and ApplyColor.
#pragma once

#include "shell/gui_control.h"

class InertControl : public TGuiControl {
public:
    InertControl(float x, float y) : TGuiControl(x, y) {}
    bool Update() override { return false; }
    void SetPos(float, float) override {}
    void SetAnchorLeftTop() override {}
    void SetAnchorCenter() override {}
    void Reset() override {}
    float GetX() const override { return 0; }
    float GetY() const override { return 0; }
    void Draw(float, float, float, float, float) override {}
    void ApplyColor(int, int, int, int) override {}
};
