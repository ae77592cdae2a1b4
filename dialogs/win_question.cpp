#include "dialogs/win_question.h"

namespace {

constexpr float kOwnPosition = -10000.0f;

}  // namespace

WinQuestion::WinQuestion()
    : WinBase("WINDOW_QUESTION", "window_open", "window_close"), yes_("win_question_yes"), no_("win_question_no") {
    AddControl(&yes_);
    AddControl(&no_);
}

void WinQuestion::SetText(const std::string& textName) {
    text_ = std::make_shared<TGuiText>(textName);
    PlaceText();
}

void WinQuestion::PlaceText() {
    TPointF at = GetPos();
    text_->SetPos(at.x + text_->GetLocalX(), at.y + text_->GetLocalY());
}

void WinQuestion::OnShow() {
    WinBase::OnShow();
    TPointF at = GetPos();
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_ps_appear", x, y, x, y, true);
}

void WinQuestion::Process() {
    if (text_) PlaceText();
    if (yes_.IsClicked()) {
        SetResult(DialogResult::Yes);
        Close();
    }
    if (no_.IsClicked()) {
        SetResult(DialogResult::No);
        Close();
    }
}

void WinQuestion::RenderOverControls() {
    if (text_) text_->Render(kOwnPosition, kOwnPosition, 0.0f, 1.0f, 1.0f);
}
