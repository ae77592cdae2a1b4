// The engine's horizontal slider: a track, the filled part of the track up to the knob, and a
// knob with a hover animation that the player drags. The knob's pixel offset maps to an integer
// value from the minimum up to the maximum (exclusive) and back. A drag goes on wherever the
// pointer goes while the button is held, and ends at the release.
#pragma once

#include "engine/gui_control.h"

class KGuiSlider : public KGuiPlacedControl<KGuiSlider> {
public:
    // A description that is missing, or whose sprites don't load, changes nothing.
    void Init(const char* localName, int window, int originX, int originY);
    void Update();
    void Draw();

    void RefreshPos();

    // A drag started (IsPressBegin) or ended in this frame; at its end the value is final.
    bool IsDragEnd() const { return dragEnd_; }
    bool IsDragging() const { return dragging_; }
    int GetValue() const { return value_; }
    int GetKnobOffset() const { return knobOffset_; }
    bool IsShown() const { return visible_; }
    void SetShown(bool shown) { visible_ = shown; }
    // Only a value from minimum to maximum - 1 is taken; anything else changes nothing.
    void SetValue(int value);
    void SetRange(int minimum, int maximum, int value);

private:
    void InputStep();
    void DragStep();
    void ValueFromKnob();
    void HoldKnob();

    int track_ = -1, knob_ = -1;
    int values_[10] = {};  // S[0..9]
    int minimum_ = 0, maximum_ = 0, range_ = 0;
    int value_ = 0;
    int knobOffset_ = 0;
    float pixelsPerStep_ = 0;
    int knobHalfWidth_ = 0;
    bool dragging_ = false;
    int lastPointerX_ = 0;
    bool dragEnd_ = false;
};
