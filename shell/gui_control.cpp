/*
 * Advances a control's fade as it is drawn: Render moves the alpha by the frame's time, sends
 * partial alphas through DrawFaded and the rest straight to the kind's Draw. A fade therefore
 * moves on once per Render call and stands still while the control isn't rendered.
 */
#include "shell/gui_control.h"

#include <algorithm>

#include "engine/sound.h"
#include "engine/timing.h"

namespace {

constexpr float kOpaque = 255.0f;
constexpr int kConfiguredFade = -1000;

}  // namespace

TGuiControl::TGuiControl(float x, float y) : localX_(x), localY_(y) {}

void TGuiControl::Render(float x, float y, float angle, float hscale, float vscale) {
    // The full range takes fadeMs_: a fade time of 500 and a frame delta of 20 give a step of
    // 10.2.
    float step = fadeMs_ > 0 ? static_cast<float>(g_frameDelta) * kOpaque / static_cast<float>(fadeMs_) : 0.0f;
    if (visible_) {
        if (fadeMs_ > 0 && alpha_ < kOpaque) {
            alpha_ = std::min(alpha_ + step, kOpaque);
            DrawFaded(x, y, angle, hscale, vscale);
        } else {
            alpha_ = kOpaque;
            Draw(x, y, angle, hscale, vscale);
        }
    } else if (fadeMs_ > 0 && alpha_ > 0.0f) {
        alpha_ = std::max(alpha_ - step, 0.0f);
        DrawFaded(x, y, angle, hscale, vscale);
    } else {
        alpha_ = 0.0f;
    }
}

void TGuiControl::DrawFaded(float x, float y, float angle, float hscale, float vscale) {
    TColor kept = color_;
    // Kinds that read the colour when drawing see the faded alpha too.
    color_.a = static_cast<int>(alpha_);
    ApplyColor(color_.a, kept.r, kept.g, kept.b);
    Draw(x, y, angle, hscale, vscale);
    // SetColor puts the alpha back both in color_ and in the kind's own copy.
    SetColor(kept.a, kept.r, kept.g, kept.b);
}

// alpha_ is left alone, so a fade reversed halfway goes on from where it stands.
void TGuiControl::SetVisible(bool visible, int fadeMs) {
    visible_ = visible;
    fadeMs_ = fadeMs;
}

void TGuiControl::SetColor(int a, int r, int g, int b) {
    color_ = TColor(a, r, g, b);
    ApplyColor(a, r, g, b);
}

void TGuiControl::SetLocalPos(float x, float y) {
    localX_ = x;
    localY_ = y;
}

void TGuiControl::PlayEventSounds(bool coverBegin, bool pressBegin) const {
    if (coverBegin && !coverSound_.empty()) SND_Play(coverSound_.c_str(), kConfiguredFade);
    if (pressBegin && !clickSound_.empty()) SND_Play(clickSound_.c_str(), kConfiguredFade);
}
