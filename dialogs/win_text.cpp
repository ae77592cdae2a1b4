/*
 * Keeps a text at its offset from a window's corner; until Set gives it one, Follow and Render do
 * nothing.
 */
#include "dialogs/win_text.h"

#include "shell/win_base.h"

namespace {

constexpr float kOwnPosition = -10000.0f;

}  // namespace

void TWinText::Set(const std::string& textName, const WinBase& window) {
    text_ = std::make_unique<TGuiText>(textName);
    Follow(window);
}

void TWinText::Follow(const WinBase& window) {
    if (!text_) return;
    TPointF at = window.GetPos();
    // Window x 300 and local x 40 give 340.
    text_->SetPos(at.x + text_->GetLocalX(), at.y + text_->GetLocalY());
}

void TWinText::Render() {
    if (text_) text_->Render(kOwnPosition, kOwnPosition, 0.0f, 1.0f, 1.0f);
}
