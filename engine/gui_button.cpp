/*
 * Runs a push button from shared and local descriptions: Init copies them, Update turns pointer
 * and mouse state into one-frame events and an animation state, and Draw picks the look from that
 * state or from a running effect. Update steps the animation and effects first and reads input
 * last, so what input starts is first advanced by the next Update. The hit test uses the position
 * computed by RefreshPos, which Init and Draw both call. Sprites and fonts are reached by handle
 * or name, so each temporary colour or hot spot is undone after drawing.
 */
#include "engine/gui_button.h"

#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input_actions.h"
#include "engine/video.h"
#include "engine/window.h"

namespace {

// Button values by position in the shared description.
enum Value : int {
    kIdleX = 0, kIdleY, kHoverX, kHoverY, kPressedX, kPressedY,
    kBackwardMs, kHoverMs, kReleaseMs, kPressMs, kHoverFrames, kPressFrames,
    kHitX, kHitY, kHitW, kHitH,
};
// Effect drawing modes, S[20] to S[23].
enum Mode : int { kSpriteColour = 0, kSpriteTransform, kCaptionColour, kCaptionFx };

constexpr int kCaptionAlign = FNT_ALIGN_CENTER;
constexpr int kNg = kVidNotGiven;

}  // namespace

KGuiButton::KGuiButton() : groupA_(GUI_MakePsGroup()), groupB_(GUI_MakePsGroup()) {}

KGuiButton::~KGuiButton() {
    // During a quit the groups are left uncleared; the unique_ptrs still destroy them.
    if (g_quitRequest) return;
    if (groupA_) groupA_->Clear();
    if (groupB_) groupB_->Clear();
}

void KGuiButton::Init(const char* localName, int window, int originX, int originY) {
    const GuiButtonLd* ld = GUI_FindButtonLd(localName);
    if (!ld) return;
    GuiButtonSd* sd = GUI_FindButtonSd(ld->shared.c_str());
    // All lookups and loading come before SetUp, so a failure here leaves an already initialised
    // button as it was.
    if (!sd || !GUI_LoadSdSprites(*sd)) return;

    // Must come before RefreshPos, which returns at once while inUse_ is false.
    SetUp(*ld, window, originX, originY);
    normal_ = sd->sprites[0];
    pressedSprite_ = sd->sprites[1];
    for (int i = 0; i < 16; ++i) values_[i] = sd->values[i];
    for (int i = 0; i < 4; ++i) modes_[i] = sd->modes[i];

    caption_ = ld->caption;
    hasCaption_ = !caption_.empty();
    for (int i = 0; i < 3; ++i) fonts_[i] = ld->fonts[i];
    visible_ = ld->visible;

    // Loaded now and stopped; they replay when the pointer comes and goes.
    hasCoverFx_ = !sd->coverFx.empty();
    if (hasCoverFx_) {
        coverFx_.StartByName(sd->coverFx, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
        coverFx_.Stop();
    }
    hasUncoverFx_ = !sd->uncoverFx.empty();
    if (hasUncoverFx_) {
        uncoverFx_.StartByName(sd->uncoverFx, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven,
                               kFxParamNotGiven);
        uncoverFx_.Stop();
    }

    if (groupA_) groupA_->Clear();
    if (groupB_) groupB_->Clear();
    hasAlways_ = !ld->psAlways.empty();
    // A slot stays -1 without a name or a group. Later code relies on this: a slot of 0 or more
    // means groupA_ exists, so it is used there without a null test.
    alwaysSlot_ = hasAlways_ && groupA_ ? groupA_->Add(ld->psAlways.c_str(), 0, 0, false) : -1;
    hasCoverParticles_ = !ld->psCover.empty();
    coverSlot_ = hasCoverParticles_ && groupA_ ? groupA_->Add(ld->psCover.c_str(), 0, 0, false) : -1;
    if (coverSlot_ >= 0) groupA_->Stop(coverSlot_, true);
    pressParticles_ = ld->psPress;
    hasPressParticles_ = !pressParticles_.empty();

    latched_ = startedOver_ = released_ = false;
    RefreshPos();
    initialised_ = true;
}

void KGuiButton::RefreshPos() {
    if (!inUse_) return;
    int w = VID_GetW(normal_), h = VID_GetH(normal_);
    Place(w, h);
    // The centre is where particle systems are placed, whatever centred_ says. With drawX_ 100 and
    // a width of 51, 125.5 is cut to 125.
    centreX_ = static_cast<int>(static_cast<float>(drawX_) + static_cast<float>(w) * 0.5f);
    centreY_ = static_cast<int>(static_cast<float>(drawY_) + static_cast<float>(h) * 0.5f);
    if (alwaysSlot_ >= 0) groupA_->Move(alwaysSlot_, centreX_, centreY_, true);
}

void KGuiButton::Update() {
    if (!inUse_) return;
    // Cleared here and not in InputStep, so a frame in which input waits reports no old event
    // again. Events must therefore be read between one Update and the next.
    coverBegin_ = coverEnd_ = pressBegin_ = released_ = false;
    GuiAnimation animation;
    animation.backwardMs = values_[kBackwardMs];
    animation.hoverMs = values_[kHoverMs];
    animation.releaseMs = values_[kReleaseMs];
    animation.pressMs = values_[kPressMs];
    animation.hoverFrames = values_[kHoverFrames];
    animation.pressFrames = values_[kPressFrames];
    bool stepped = StepAnimation(animation);
    // covered_ still holds the result of the last input step, so just one of the two effects can
    // advance in a frame.
    if (hasCoverFx_ && covered_) coverFx_.Update(-1);
    if (hasUncoverFx_ && !covered_) uncoverFx_.Update(-1);
    // While the animation steps frames, input waits.
    if (!stepped) InputStep();
}

void KGuiButton::ResetInput() {
    // latched_ and startedOver_ are kept, so a hold in progress is still known by where it began.
    // The frame and timer are kept as well.
    coverBegin_ = coverEnd_ = pressBegin_ = released_ = false;
    covered_ = hovering_ = pressed_ = false;
    state_ = GUI_STATE_IDLE;
}

void KGuiButton::InputStep() {
    covered_ = false;
    bool over = IsPointerIn(values_[kHitX], values_[kHitY], values_[kHitW], values_[kHitH]);
    bool down = action_ >= 0 && ACT_IsDown(action_);
    // A hold that began elsewhere is remembered, so dragging it over the button only hovers.
    if (down && !latched_) {
        latched_ = true;
        startedOver_ = over;
    }
    if (over) {
        covered_ = true;
        // hovering_ marks the pointer's arrival, so the effect, the particles and coverBegin_
        // start once per visit and not in each frame.
        if (!hovering_) {
            hovering_ = true;
            timer_ = 0;
            state_ = GUI_STATE_HOVER;
            if (hasCoverFx_) coverFx_.Replay();
            coverBegin_ = true;
            if (coverSlot_ >= 0) groupA_->Start(coverSlot_, centreX_, centreY_);
        }
        // The latch opens only with the pointer over the button and the mouse button up. The
        // release is tested first because it needs startedOver_, which is cleared right after.
        if (!down) {
            if (pressed_ && startedOver_) {
                pressed_ = false;
                timer_ = 0;
                state_ = GUI_STATE_RELEASE;
                released_ = true;
            }
            latched_ = false;
            startedOver_ = false;
        }
        // This can follow the hover branch in the same frame; PRESS then replaces HOVER while
        // coverBegin_ stays set. pressed_ keeps a long hold from repeating the event.
        if (down && !pressed_ && startedOver_) {
            pressed_ = true;
            timer_ = 0;
            frame_ = 0;
            state_ = GUI_STATE_PRESS;
            pressBegin_ = true;
            WIN_SetPressTaken(true);
            if (hasPressParticles_ && groupB_) groupB_->Add(pressParticles_.c_str(), centreX_, centreY_, false);
        }
    } else if (hovering_) {
        hovering_ = false;
        timer_ = 0;
        // Leaving while pressed also counts as a release and goes straight to idle, since frame_
        // counts pressed-sprite frames that mean nothing for the normal sprite. Leaving from a
        // plain hover keeps frame_, and GONE runs it back from there.
        if (pressed_) {
            pressed_ = false;
            frame_ = 0;
            state_ = GUI_STATE_IDLE;
            released_ = true;
        } else {
            state_ = GUI_STATE_GONE;
        }
        if (hasUncoverFx_) uncoverFx_.Replay();
        coverEnd_ = true;
        if (coverSlot_ >= 0) groupA_->Stop(coverSlot_, false);  // its live particles finish
    }
}

void KGuiButton::DrawFrame(const Look& look) const { VID_Draw(look.sprite, spriteX_, spriteY_, look.frame); }

void KGuiButton::DrawFrameEx(const Look& look, const CFX* transform, int a, int r, int g, int b) const {
    // Without a transform the sprite is drawn at scale 1 with no angle given, so only the colour
    // applies.
    if (transform)
        VID_DrawEx(look.sprite, spriteX_, spriteY_, look.frame, transform->GetHScale(), transform->GetVScale(),
                   transform->GetAngle(), a, r, g, b);
    else
        VID_DrawEx(look.sprite, spriteX_, spriteY_, look.frame, 1, 1, kNg, a, r, g, b);
}

void KGuiButton::PrintCaption(const Look& look) const {
    // The caption is data, never a format.
    FNT_PrintInt(drawX_ + look.captionX, drawY_ + look.captionY, look.font->c_str(), kCaptionAlign, "%s",
                 caption_.c_str());
}

void KGuiButton::PrintCaptionInColour(const Look& look, int a, int r, int g, int b) const {
    // The colour is set on the font by name, not passed to the print. The not-given values
    // afterwards keep it from later text in the same font.
    FNT_SetColor(look.font->c_str(), a, r, g, b);
    PrintCaption(look);
    FNT_SetColor(look.font->c_str(), kNg, kNg, kNg, kNg);
}

void KGuiButton::DrawGroup(GuiPsGroup* group) const {
    if (group) group->Draw();
}

// The cover effect while the pointer is over, or the uncover effect after it left, blends the
// base look into the highlight look by the effect's alpha.
void KGuiButton::DrawWithEffect(const CFX& fx, const Look& base, const Look& highlight, bool cover) const {
    const int alpha = fx.GetColorA(), red = fx.GetColorR(), green = fx.GetColorG(), blue = fx.GetColorB();
    // The transform mode alone is enough to use the effect's colours as well; the colour mode
    // alone leaves size and angle untouched.
    if (modes_[kSpriteTransform] || modes_[kSpriteColour]) {
        const CFX* transform = modes_[kSpriteTransform] ? &fx : nullptr;
        // While covering, the base is drawn without the effect's colour and the highlight is laid
        // over it by alpha. While uncovering, the base takes the effect's red, green and blue, and
        // the highlight is skipped once alpha reaches 0.
        if (cover) {
            if (transform)
                DrawFrameEx(base, transform, kNg, kNg, kNg, kNg);
            else
                DrawFrame(base);
            DrawFrameEx(highlight, transform, alpha, red, green, blue);
        } else {
            DrawFrameEx(base, transform, kNg, red, green, blue);
            if (alpha > 0) DrawFrameEx(highlight, transform, alpha, red, green, blue);
        }
    } else {
        DrawFrame(cover ? highlight : base);
    }
    DrawGroup(groupA_.get());

    if (!hasCaption_) return;
    if (modes_[kCaptionFx] || modes_[kCaptionColour]) {
        if (modes_[kCaptionFx]) FNT_SetFx(&fx);
        // The captions cross-fade: alpha 64 prints the base at 191 and the highlight at 64. The
        // tests drop a caption that has faded out, the base at alpha 255 while covering and the
        // highlight at 0 while uncovering.
        if (!cover || 255 - alpha > 0) PrintCaptionInColour(base, 255 - alpha, red, green, blue);
        if (cover || alpha > 0) PrintCaptionInColour(highlight, alpha, red, green, blue);
        // The font module was handed a pointer to this effect, so it is taken back before other
        // text is printed.
        if (modes_[kCaptionFx]) FNT_SetFx(nullptr);
    } else {
        PrintCaption(cover ? highlight : base);
    }
}

void KGuiButton::DrawByState() const {
    // Starts as the idle look, frame 0 of the normal sprite. Only the other four states use
    // frame_, which counts in the normal sprite for hover and gone and in the pressed one for
    // press and release.
    Look look{normal_, 0, &fonts_[0], values_[kIdleX], values_[kIdleY]};
    if (state_ == GUI_STATE_GONE || state_ == GUI_STATE_HOVER)
        look = {normal_, frame_, &fonts_[1], values_[kHoverX], values_[kHoverY]};
    else if (state_ == GUI_STATE_RELEASE || state_ == GUI_STATE_PRESS)
        look = {pressedSprite_, frame_, &fonts_[2], values_[kPressedX], values_[kPressedY]};

    if (colorOn_)
        VID_SetSpriteColor(look.sprite, colorA_, colorR_, colorG_, colorB_);
    DrawFrame(look);
    // The sprite handle comes from the shared description, so another control may draw with it
    // next; the colour must not stay on it.
    if (colorOn_) VID_ResetSpriteColor(look.sprite);
    DrawGroup(groupA_.get());
    if (!hasCaption_) return;
    if (colorOn_)
        PrintCaptionInColour(look, colorA_, colorR_, colorG_, colorB_);
    else
        PrintCaption(look);
}

void KGuiButton::Draw() {
    if (!inUse_) return;
    // Done in each draw so that the button follows a moving window, and before the groups update
    // so that the always-running system is already in place. Both also happen while the button is
    // hidden.
    RefreshPos();
    if (groupA_) groupA_->Update();
    if (groupB_) groupB_->Update();
    if (!visible_) return;

    // The owner's tint (its colour stack) is put back afterwards, not switched off.
    int tintA = 255, tintR = 255, tintG = 255, tintB = 255;
    const bool tintWasOn = VID_GetGlobalColor(tintA, tintR, tintG, tintB);
    if (colorOn_) VID_SetGlobalColor(colorA_, colorR_, colorG_, colorB_);

    spriteX_ = static_cast<float>(drawX_);
    spriteY_ = static_cast<float>(drawY_);
    // Centre hot spots let effects scale and turn the sprites about their middle. Place has moved
    // the corner back by half the width, so it is added again: local x 200, width 51 and origin 0
    // give drawX_ 174 and spriteX_ 199. The pressed sprite uses the normal one's size and so
    // shares its centre.
    if (centred_) {
        VID_CenterHotSpot(normal_);
        VID_CenterHotSpot(pressedSprite_);
        spriteX_ = static_cast<float>(static_cast<int>(static_cast<float>(drawX_) + VID_GetW(normal_) * 0.5f));
        spriteY_ = static_cast<float>(static_cast<int>(static_cast<float>(drawY_) + VID_GetH(normal_) * 0.5f));
    }

    // Effects blend between two still looks: the first idle frame and the last frame of the hover
    // or press animation. Six hover frames give frame 5.
    const Look base{normal_, 0, &fonts_[0], values_[kIdleX], values_[kIdleY]};
    const bool pressLook = state_ == GUI_STATE_RELEASE || state_ == GUI_STATE_PRESS;
    const Look highlight = pressLook
                               ? Look{pressedSprite_, values_[kPressFrames] - 1, &fonts_[2], values_[kPressedX],
                                      values_[kPressedY]}
                               : Look{normal_, values_[kHoverFrames] - 1, &fonts_[1], values_[kHoverX],
                                      values_[kHoverY]};
    // An effect replaces drawing by state. With an uncover effect present, DrawByState is never
    // reached, and the idle look is drawn once that effect is over.
    if (hasCoverFx_ && covered_) {
        DrawWithEffect(coverFx_, base, highlight, true);
    } else if (hasUncoverFx_) {
        if (uncoverFx_.IsOver()) {
            DrawFrame(base);
            DrawGroup(groupA_.get());
            if (hasCaption_) PrintCaption(base);
        } else {
            DrawWithEffect(uncoverFx_, base, highlight, false);
        }
    } else {
        DrawByState();
    }
    // Press particles come last and so lie over the sprite and the caption.
    DrawGroup(groupB_.get());

    if (centred_) {
        // The sprites are shared, and drawing that isn't centred passes the top-left corner, so
        // the hot spots go back to 0, 0.
        VID_SetSpriteHotSpot(normal_, 0, 0);
        VID_SetSpriteHotSpot(pressedSprite_, 0, 0);
    }
    if (colorOn_) {
        if (tintWasOn)
            VID_SetGlobalColor(tintA, tintR, tintG, tintB);
        else
            VID_ResetGlobalColor();
    }
}
