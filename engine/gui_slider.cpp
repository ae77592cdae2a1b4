/*
 * Keeps a value and a knob offset in pixels together, in both directions: setting a value works
 * out the offset, and dragging works out the value. Each frame the pointer is tested against a
 * rectangle that moves with the knob, and during a drag the value follows at once, not only on
 * release. The maximum is exclusive, so a range of n values has n - 1 gaps along the track.
 * Drawing lays the track, its filled part and the knob over each other.
 */
#include "engine/gui_slider.h"

#include <algorithm>
#include <cstdlib>

#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/video.h"
#include "engine/window.h"

namespace {

// Slider values by position in the shared description.
enum Value : int {
    kBackwardMs = 0, kHoverMs, kKnobFrames, kHitX, kHitY, kHitW, kHitH, kKnobX, kKnobY, kTrackLength,
};

constexpr int kNg = kVidNotGiven;

}  // namespace

void KGuiSlider::Init(const char* localName, int window, int originX, int originY) {
    const GuiSliderLd* ld = GUI_FindSliderLd(localName);
    if (!ld) return;
    GuiSliderSd* sd = GUI_FindSliderSd(ld->shared.c_str());
    if (!sd || !GUI_LoadSdSprites(*sd)) return;

    SetUp(*ld, window, originX, originY);
    for (int i = 0; i < 10; ++i) values_[i] = sd->values[i];
    track_ = sd->sprites[0];
    knob_ = sd->sprites[1];
    knobHalfWidth_ = VID_GetW(knob_) / 2;
    // Must follow the copying of values_, since SetRange reads the track length.
    SetRange(ld->minimum, ld->maximum, ld->value);
    visible_ = ld->visible;
    dragging_ = dragEnd_ = false;
    RefreshPos();
    initialised_ = true;
}

void KGuiSlider::RefreshPos() {
    if (!inUse_) return;
    Place(VID_GetW(track_), VID_GetH(track_));
}

// A negative track length counts as 0, because std::clamp needs its lower bound not above the
// upper one.
void KGuiSlider::HoldKnob() { knobOffset_ = std::clamp(knobOffset_, 0, std::max(values_[kTrackLength], 0)); }

void KGuiSlider::SetRange(int minimum, int maximum, int value) {
    // A value outside the range, or an empty range, is refused whole: the old limits and value
    // stay.
    if (value < minimum || value >= maximum) return;
    minimum_ = minimum;
    maximum_ = maximum;
    value_ = value;
    range_ = std::abs(maximum - minimum);
    if (range_ <= 1) {
        // One value only: the knob stays at the start.
        pixelsPerStep_ = 0;
        knobOffset_ = 0;
        return;
    }
    // A track of 100 with minimum 0 and maximum 5 has four gaps of 25 pixels, so value 3 puts the
    // knob at 75.
    pixelsPerStep_ = static_cast<float>(values_[kTrackLength]) / static_cast<float>(range_ - 1);
    knobOffset_ = static_cast<int>(static_cast<float>(value - minimum) * pixelsPerStep_);
    HoldKnob();
}

void KGuiSlider::SetValue(int value) { SetRange(minimum_, maximum_, value); }

void KGuiSlider::ValueFromKnob() {
    const long long length = values_[kTrackLength];
    int steps = 0;
    if (length > 0 && range_ > 1) {
        // The nearest step; exactly half way goes down.
        const long long twice = 2LL * (range_ - 1) * knobOffset_ - length;
        // Rounds twice / (2 * length) up. With length 100 and five values, offset 37 gives 395 /
        // 200 = 1 and offset 38 gives 403 / 200 = 2, as the border lies at 37.5.
        steps = twice <= 0 ? 0 : static_cast<int>((twice + 2 * length - 1) / (2 * length));
    }
    value_ = minimum_ + steps;
    HoldKnob();
}

void KGuiSlider::Update() {
    if (!inUse_) return;
    InputStep();
    // Only the knob's hover animates.
    if (state_ == GUI_STATE_GONE || state_ == GUI_STATE_HOVER) {
        GuiAnimation animation;
        animation.backwardMs = values_[kBackwardMs];
        animation.hoverMs = values_[kHoverMs];
        animation.hoverFrames = values_[kKnobFrames];
        StepAnimation(animation);
    }
}

void KGuiSlider::InputStep() {
    coverBegin_ = coverEnd_ = pressBegin_ = dragEnd_ = false;
    covered_ = false;
    const bool down = action_ >= 0 && ACT_IsDown(action_);
    if (IsPointerIn(values_[kHitX] + knobOffset_, values_[kHitY], values_[kHitW], values_[kHitH])) {
        covered_ = true;
        if (down) {
            if (!dragging_) {
                dragging_ = true;
                lastPointerX_ = INP_GetMouseX();
                pressBegin_ = true;
                WIN_SetPressTaken(true);
            }
        } else if (dragging_) {
            dragging_ = false;
            ValueFromKnob();
            dragEnd_ = true;
        } else if (!hovering_) {
            hovering_ = true;
            state_ = GUI_STATE_HOVER;
            timer_ = 0;
            coverBegin_ = true;
        }
    } else {
        // A drag survives leaving the knob and ends wherever the button is released.
        if (dragging_ && !down) {
            dragging_ = false;
            ValueFromKnob();
            dragEnd_ = true;
        }
        if (!dragging_ && hovering_) {
            hovering_ = false;
            state_ = GUI_STATE_GONE;
            timer_ = 0;
            coverEnd_ = true;
        }
    }
    if (dragging_) DragStep();
}

void KGuiSlider::DragStep() {
    const int pointerX = INP_GetMouseX();
    // The screen x of the knob's middle at offset 0.
    const int start = drawX_ + values_[kKnobX] + knobHalfWidth_;
    const int length = values_[kTrackLength];
    if (pointerX >= start && pointerX <= start + length) {
        // Moves by the pointer's own step, so the knob keeps the point it was gripped at.
        knobOffset_ += pointerX - lastPointerX_;
        HoldKnob();
        lastPointerX_ = pointerX;
    } else {
        knobOffset_ = pointerX < start ? 0 : length;
    }
    ValueFromKnob();
}

void KGuiSlider::Draw() {
    if (!inUse_) return;
    RefreshPos();
    if (!visible_) return;

    const float x = static_cast<float>(drawX_), y = static_cast<float>(drawY_);
    if (colorOn_) VID_SetSpriteColor(track_, colorA_, colorR_, colorG_, colorB_);
    VID_Draw(track_, x, y, 0);
    if (knobOffset_ > 0) {
        // The filled part: the track's second frame (or its first) cut at the knob.
        const int w = VID_GetW(track_), h = VID_GetH(track_);
        // A track 120 wide with length 100 gives 69 at offset 50 and 119 at the far end.
        const int filled = knobOffset_ + w - values_[kTrackLength] - 1;
        VID_SetSpriteRect(track_, VID_GetFrames(track_) < 2 ? 0 : w, 0, filled, h);
        VID_Draw(track_, x, y, 0);
        // The cut is set on the sprite itself, so it is undone before the track is next drawn
        // whole.
        VID_SetSpriteRect(track_, kNg, kNg, kNg, kNg);
    }
    if (colorOn_) VID_ResetSpriteColor(track_);

    const bool hoverLook = state_ == GUI_STATE_GONE || state_ == GUI_STATE_HOVER;
    if (colorOn_) VID_SetSpriteColor(knob_, colorA_, colorR_, colorG_, colorB_);
    VID_Draw(knob_, x + static_cast<float>(values_[kKnobX] + knobOffset_), y + static_cast<float>(values_[kKnobY]),
             hoverLook ? frame_ : 0);
    if (colorOn_) VID_ResetSpriteColor(knob_);
}
