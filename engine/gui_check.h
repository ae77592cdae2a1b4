// The engine's multi-state check box: up to ten check states, each with its own normal and pressed
// sprite, advanced (wrapping) by each click. It animates hover and press like the button, without
// effects or particles, and prints one caption from its top-left corner. Input is read in every
// frame, and a press counts as soon as the button is down over it, wherever it went down.
#pragma once

#include <string>

#include "engine/gui_control.h"
#include "engine/gui_tables.h"

class KGuiCheck : public KGuiPlacedControl<KGuiCheck> {
public:
    // A description that is missing, or whose sprites don't load, changes nothing.
    void Init(const char* localName, int window, int originX, int originY);
    void Update();
    void Draw();

    void RefreshPos();

    // The check state advanced in this frame.
    bool IsClicked() const { return clicked_; }
    int GetState() const { return checkState_; }
    // A value outside 0 .. state count - 1 gives 0.
    void SetState(int state);

private:
    void InputStep();

    int values_[16] = {};  // S[0..15]
    int stateCount_ = 0;
    int normal_[kGuiMaxCheckStates] = {};
    int pressedSprite_[kGuiMaxCheckStates] = {};
    std::string captions_[kGuiMaxCheckStates];
    bool hasCaption_ = false;
    std::string fonts_[3];  // idle, hover, pressed
    int checkState_ = 0;
    bool clicked_ = false;
};
