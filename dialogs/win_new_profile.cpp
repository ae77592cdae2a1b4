/*
 * Adds a choice between two avatars to the name-entry window. Process turns a press over an avatar
 * into sex_, and RenderOverControls reads sex_ to place the frame. Both use IsOver, which measures
 * from the window's present corner, so the hit areas move with the drawn avatars.
 */
#include "dialogs/win_new_profile.h"

#include "engine/input.h"
#include "engine/window.h"

namespace {

constexpr int kClickRepeatMs = 100;

}  // namespace

WinNewProfile::WinNewProfile()
    : WinInputName("win_input_text", "win_input_button_ok", "win_input_button_cancel", "win_input_edit_input"),
      avatarClick_(ORB_Act::kPressed, kClickRepeatMs),
      male_(CreateSpriteObject("avatar_np_male")),
      female_(CreateSpriteObject("avatar_np_female")),
      frame_(CreateSpriteObject("avatar_np_ramka")),
      hoverFrame_(CreateSpriteObject("avatar_np_highlight")) {
    avatarClick_.AddKey(kDeviceMouse, kMouseLeft);
}

void WinNewProfile::OnShow() {
    WinInputName::OnShow();
    sex_ = kFemale;
}

bool WinNewProfile::IsOver(const TSprite& avatar) const {
    const TPointF at = GetPos();
    const TPointF own = avatar.GetDrawPos();
    // With the window at x 100, the avatar's own x 40 and width 60, a pointer at 170 gives dx 30
    // and is inside; at 140 dx is 0, which is outside.
    const float dx = static_cast<float>(INP_GetMouseX()) - at.x - own.x;
    const float dy = static_cast<float>(INP_GetMouseY()) - at.y - own.y;
    return dx > 0 && dx < avatar.GetWidth() && dy > 0 && dy < avatar.GetHeight();
}

void WinNewProfile::Process() {
    WinInputName::Process();
    // The base may have closed the window in this same call; the choice then stays as it was for
    // GetSex.
    if (IsClosing() || IsClosed()) return;
    if (avatarClick_.IsTriggered()) {
        if (IsOver(*male_))
            sex_ = kMale;
        else if (IsOver(*female_))
            sex_ = kFemale;
    }
    // A press on an avatar chooses it; it must not drag the window.
    if (IsOver(*male_) || IsOver(*female_)) WIN_ForbidMovable(GetWindow());
}

void WinNewProfile::RenderOverControls() {
    const TPointF at = GetPos();
    auto drawAt = [&](TSprite& sprite, const TSprite& place) {
        const TPointF own = place.GetDrawPos();
        sprite.Draw(at.x + own.x, at.y + own.y, 0.0f, 1.0f, 1.0f);
    };
    drawAt(*male_, *male_);
    drawAt(*female_, *female_);
    drawAt(*frame_, sex_ != kMale ? *female_ : *male_);
    if (IsOver(*male_))
        drawAt(*hoverFrame_, *male_);
    else if (IsOver(*female_))
        drawAt(*hoverFrame_, *female_);
}
