/*
 * Runs a check box whose click steps through a ring of states, each with a normal and a pressed
 * sprite. Update reads input first and then steps the animation, so a press or hover begins its
 * timing in the same call. Draw combines two independent values: the check state chooses the
 * sprite pair, and the animation state chooses the sprite within the pair, the frame, the font and
 * the caption offset. Init must succeed before Update or Draw does anything.
 */
#include "engine/gui_check.h"

#include "engine/font.h"
#include "engine/input_actions.h"
#include "engine/video.h"
#include "engine/window.h"

namespace {

// Check values by position in the shared description: as the button's.
enum Value : int {
    kIdleX = 0, kIdleY, kHoverX, kHoverY, kPressedX, kPressedY,
    kBackwardMs, kHoverMs, kReleaseMs, kPressMs, kHoverFrames, kPressFrames,
    kHitX, kHitY, kHitW, kHitH,
};

constexpr int kNg = kVidNotGiven;

}  // namespace

void KGuiCheck::Init(const char* localName, int window, int originX, int originY) {
    const GuiCheckLd* ld = GUI_FindCheckLd(localName);
    if (!ld) return;
    GuiCheckSd* sd = GUI_FindCheckSd(ld->shared.c_str());
    // Nothing has been changed up to here, so a failed load keeps the previous set-up.
    if (!sd || !GUI_LoadSdSprites(*sd)) return;

    SetUp(*ld, window, originX, originY);
    for (int i = 0; i < 16; ++i) values_[i] = sd->values[i];
    stateCount_ = sd->states;
    // The shared list holds the sprites in pairs, normal then pressed: state 2 takes entries 4 and
    // 5.
    for (int i = 0; i < stateCount_; ++i) {
        normal_[i] = sd->sprites[2 * i];
        pressedSprite_[i] = sd->sprites[2 * i + 1];
        captions_[i] = ld->caption;
    }
    hasCaption_ = !ld->caption.empty();
    for (int i = 0; i < 3; ++i) fonts_[i] = ld->fonts[i];
    visible_ = ld->visible;
    // A box described as checked starts in state 1, which exists only with at least two states.
    checkState_ = ld->checked && stateCount_ > 1 ? 1 : 0;
    clicked_ = false;
    RefreshPos();
    initialised_ = true;
}

void KGuiCheck::RefreshPos() {
    if (!inUse_) return;
    // State 0's normal sprite sets the size for all states, so a centred box doesn't shift when
    // its state changes.
    Place(VID_GetW(normal_[0]), VID_GetH(normal_[0]));
}

// Keeps checkState_ a valid index for the sprite and caption arrays. It raises no click, so code
// that sets the state won't see its own change as the user's.
void KGuiCheck::SetState(int state) { checkState_ = state >= 0 && state < stateCount_ ? state : 0; }

void KGuiCheck::Update() {
    if (!inUse_) return;
    InputStep();
    GuiAnimation animation;
    animation.backwardMs = values_[kBackwardMs];
    animation.hoverMs = values_[kHoverMs];
    animation.releaseMs = values_[kReleaseMs];
    animation.pressMs = values_[kPressMs];
    animation.hoverFrames = values_[kHoverFrames];
    animation.pressFrames = values_[kPressFrames];
    StepAnimation(animation);
}

void KGuiCheck::InputStep() {
    // Each event lasts for one Update; a caller that skips a frame misses it.
    coverBegin_ = coverEnd_ = pressBegin_ = clicked_ = false;
    // Asked every frame: an action first asked while the button is held would ignore that hold.
    const bool down = action_ >= 0 && ACT_IsDown(action_);
    if (!IsPointerIn(values_[kHitX], values_[kHitY], values_[kHitW], values_[kHitH])) {
        covered_ = false;
        if (pressed_) {
            // Dragged off while held: the press is dropped without an event.
            pressed_ = false;
            frame_ = 0;
            state_ = GUI_STATE_IDLE;
        } else if (hovering_) {
            state_ = GUI_STATE_GONE;
            coverEnd_ = true;
        }
        hovering_ = false;
        timer_ = 0;
        return;
    }
    covered_ = true;
    if (down) {
        // A continued hold leaves everything alone, so the press is reported once and its
        // animation timer keeps running.
        if (pressed_) return;
        frame_ = 0;
        timer_ = 0;
        pressed_ = true;
        state_ = GUI_STATE_PRESS;
        pressBegin_ = true;
        WIN_SetPressTaken(true);
    } else if (pressed_) {
        pressed_ = false;
        timer_ = 0;
        state_ = GUI_STATE_RELEASE;
        // The state changes at the release, not at the press. Three states go 0, 1, 2, 0; a single
        // state stays at 0 but still reports the click.
        checkState_ += 1;
        if (checkState_ >= stateCount_) checkState_ = 0;
        clicked_ = true;
    } else if (!hovering_) {
        timer_ = 0;
        hovering_ = true;
        state_ = GUI_STATE_HOVER;
        coverBegin_ = true;
    }
}

void KGuiCheck::Draw() {
    if (!inUse_) return;
    // Comes before the visibility test because the next pointer test measures from this position,
    // even for a hidden box.
    RefreshPos();
    if (!visible_) return;

    // The idle look is the default; the branches below replace it for the other animation states.
    int sprite = normal_[checkState_];
    int frame = 0;
    int font = 0;
    int captionX = values_[kIdleX], captionY = values_[kIdleY];
    if (state_ == GUI_STATE_GONE || state_ == GUI_STATE_HOVER) {
        frame = frame_;
        font = 1;
        captionX = values_[kHoverX];
        captionY = values_[kHoverY];
    } else if (state_ == GUI_STATE_RELEASE || state_ == GUI_STATE_PRESS) {
        sprite = pressedSprite_[checkState_];
        frame = frame_;
        font = 2;
        captionX = values_[kPressedX];
        captionY = values_[kPressedY];
    }

    if (colorOn_)
        VID_SetSpriteColor(sprite, colorA_, colorR_, colorG_, colorB_);
    VID_Draw(sprite, static_cast<float>(drawX_), static_cast<float>(drawY_), frame);
    // The tint is meant for this draw alone, since other boxes with the same shared description
    // use the same sprite.
    if (colorOn_)
        VID_ResetSpriteColor(sprite);

    if (!hasCaption_) return;
    const char* fontName = fonts_[font].c_str();
    if (colorOn_) FNT_SetColor(fontName, colorA_, colorR_, colorG_, colorB_);
    // The caption is data, never a format.
    FNT_PrintInt(drawX_ + captionX, drawY_ + captionY, fontName, FNT_ALIGN_LEFT_TOP, "%s",
                 captions_[checkState_].c_str());
    // Withdraws the colour from the font, which other controls may name too.
    if (colorOn_) FNT_SetColor(fontName, kNg, kNg, kNg, kNg);
}
