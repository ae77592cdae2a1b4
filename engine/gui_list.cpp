/*
 * Drives two arrows from one mouse action: each frame both take the same button reading, turn it
 * into their own events and states, and then step their own animations. A finished click moves the
 * selection round the list. The base class has a single state, frame and timer, so each arrow
 * keeps its own set and lends it to the shared step in turn. Drawing picks each arrow's sprite
 * from its state and prints the selected text last.
 */
#include "engine/gui_list.h"

#include "engine/font.h"
#include "engine/input_actions.h"
#include "engine/video.h"
#include "engine/window.h"

namespace {

// List values by position in the shared description; each arrow's block starts at its own base.
enum Value : int {
    // Within a block the order is fixed, since Animate and InputStep reach the later entries by
    // adding 1 to 3 to the base.
    kTextX = 0, kTextY, kLeftX, kLeftY, kRightX, kRightY, kBackX, kBackY,
    kLeftPeriods = 8, kRightPeriods = 12,  // backward, hover, release, press
    kLeftFrames = 16, kRightFrames = 18,   // hover, press
    kLeftHit = 20, kRightHit = 24,         // x, y, w, h
};
enum Sprite : int { kLeftSprite = 0, kLeftPressed, kRightSprite, kRightPressed, kBackground };

constexpr int kNg = kVidNotGiven;

}  // namespace

void KGuiList::Init(const char* localName, int window, int originX, int originY) {
    const GuiListLd* ld = GUI_FindListLd(localName);
    if (!ld) return;
    GuiListSd* sd = GUI_FindListSd(ld->shared.c_str());
    if (!sd || !GUI_LoadSdSprites(*sd)) return;

    SetUp(*ld, window, originX, originY);
    for (int i = 0; i < 28; ++i) values_[i] = sd->values[i];
    for (int i = 0; i < 5; ++i) sprites_[i] = sd->sprites[i];
    font_ = ld->font;
    count_ = ld->count;  // the tables hold at most ten
    // A start index outside the list falls back to the first item.
    selected_ = ld->selected >= 0 && ld->selected < count_ ? ld->selected : 0;
    // The slots past count_ are emptied, so a second Init leaves no texts of the first.
    for (int i = 0; i < kGuiMaxListItems; ++i) items_[i] = i < count_ ? ld->items[i] : std::string();
    // The first item decides for the whole list whether any text is drawn.
    hasText_ = !items_[0].empty();
    visible_ = ld->visible;
    arrows_[kLeft] = Arrow{};
    arrows_[kRight] = Arrow{};
    RefreshPos();
    initialised_ = true;
}

void KGuiList::RefreshPos() {
    if (!inUse_) return;
    // Centred on the span between the arrows, in whole halves, not on a sprite: placed by the
    // corner first (origin and window included), then moved back by the halves.
    const bool centred = centred_;
    centred_ = false;
    Place(0, 0);
    centred_ = centred;
    if (!centred) return;
    // Arrows at x 10 and 210 move the list 100 to the left. The vertical span also counts the
    // right arrow's hit height: with both arrows at the same y and a height of 30, the list moves
    // up 15.
    drawX_ -= (values_[kRightX] - values_[kLeftX]) / 2;
    drawY_ -= (values_[kRightY] - values_[kLeftY] + values_[kRightHit + 3]) / 2;
}

void KGuiList::SetIndex(int index) {
    if (index >= 0 && index < count_) selected_ = index;
}

void KGuiList::Update() {
    if (!inUse_) return;
    // Asked once for both arrows, which share the action.
    const bool down = action_ >= 0 && ACT_IsDown(action_);
    InputStep(kLeft, down);
    InputStep(kRight, down);
    Animate(kLeft);
    Animate(kRight);
}

// pressed is kept per arrow, so a click counts only if the same arrow saw both the press and the
// release.
void KGuiList::InputStep(int side, bool down) {
    Arrow& a = arrows_[side];
    a.coverBegin = a.coverEnd = a.pressBegin = a.clicked = false;
    a.covered = false;
    const int* hit = &values_[side == kLeft ? kLeftHit : kRightHit];
    if (IsPointerIn(hit[0], hit[1], hit[2], hit[3])) {
        a.covered = true;
        if (down) {
            if (a.pressed) return;
            a.pressed = true;
            a.timer = 0;
            a.frame = 0;
            a.state = GUI_STATE_PRESS;
            a.pressBegin = true;
            WIN_SetPressTaken(true);
        } else if (a.pressed) {
            a.pressed = false;
            a.timer = 0;
            // frame isn't reset, so the release runs back from the frame the press had reached.
            a.state = GUI_STATE_RELEASE;
            // With 3 items, left from 0 gives (0 + 2) % 3 = 2 and right from 2 gives 3 % 3 = 0.
            // Adding count_ - 1 avoids a negative remainder, and the test avoids a division by
            // zero.
            if (count_ > 0) selected_ = (selected_ + (side == kLeft ? count_ - 1 : 1)) % count_;
            a.clicked = true;
        } else if (!a.hovering) {
            a.hovering = true;
            a.timer = 0;
            a.state = GUI_STATE_HOVER;
            a.coverBegin = true;
        }
    } else if (a.pressed) {
        // Dragged off while held: the press is dropped without an event.
        a.hovering = a.pressed = false;
        a.timer = a.frame = 0;
        a.state = GUI_STATE_IDLE;
    } else if (a.hovering) {
        a.hovering = false;
        a.timer = 0;
        a.state = GUI_STATE_GONE;
        a.coverEnd = true;
    }
}

// The common animation step runs on the arrow's own state, lent to the control for the call.
void KGuiList::Animate(int side) {
    Arrow& a = arrows_[side];
    const int periods = side == kLeft ? kLeftPeriods : kRightPeriods;
    const int frames = side == kLeft ? kLeftFrames : kRightFrames;
    GuiAnimation animation;
    animation.backwardMs = values_[periods];
    animation.hoverMs = values_[periods + 1];
    animation.releaseMs = values_[periods + 2];
    animation.pressMs = values_[periods + 3];
    animation.hoverFrames = values_[frames];
    animation.pressFrames = values_[frames + 1];
    state_ = a.state;
    frame_ = a.frame;
    timer_ = a.timer;
    StepAnimation(animation);
    a.state = state_;
    a.frame = frame_;
    a.timer = timer_;
}

void KGuiList::DrawSprite(int sprite, int x, int y, int frame) const {
    if (colorOn_) VID_SetSpriteColor(sprite, colorA_, colorR_, colorG_, colorB_);
    VID_Draw(sprite, static_cast<float>(x), static_cast<float>(y), frame);
    if (colorOn_) VID_ResetSpriteColor(sprite);
}

void KGuiList::DrawArrow(int side) const {
    const Arrow& a = arrows_[side];
    int sprite = sprites_[side == kLeft ? kLeftSprite : kRightSprite];
    int frame = 0;
    if (a.state == GUI_STATE_GONE || a.state == GUI_STATE_HOVER) {
        frame = a.frame;
    } else if (a.state == GUI_STATE_RELEASE || a.state == GUI_STATE_PRESS) {
        sprite = sprites_[side == kLeft ? kLeftPressed : kRightPressed];
        frame = a.frame;
    }
    const int* at = &values_[side == kLeft ? kLeftX : kRightX];
    DrawSprite(sprite, drawX_ + at[0], drawY_ + at[1], frame);
}

void KGuiList::Draw() {
    if (!inUse_) return;
    // Comes before the visibility test, so a hidden list still follows its window.
    RefreshPos();
    if (!visible_) return;
    DrawSprite(sprites_[kBackground], drawX_ + values_[kBackX], drawY_ + values_[kBackY], 0);
    DrawArrow(kLeft);
    DrawArrow(kRight);
    if (!hasText_) return;
    const char* font = font_.c_str();
    if (colorOn_) FNT_SetColor(font, colorA_, colorR_, colorG_, colorB_);
    // Item texts are data, never a format.
    FNT_PrintInt(drawX_ + values_[kTextX], drawY_ + values_[kTextY], font, FNT_ALIGN_CENTER, "%s",
                 items_[selected_].c_str());
    if (colorOn_) FNT_SetColor(font, kNg, kNg, kNg, kNg);
}
