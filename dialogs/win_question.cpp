#include "dialogs/win_question.h"

WinQuestion::WinQuestion()
    : WinBase("WINDOW_QUESTION", "window_open", "window_close"), yes_("win_question_yes"), no_("win_question_no") {
    AddControl(&yes_);
    AddControl(&no_);
}

void WinQuestion::SetText(const std::string& textName) { text_.Set(textName, *this); }

void WinQuestion::OnShow() {
    WinBase::OnShow();
    TPointF at = GetPos();
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_ps_appear", x, y, x, y, true);
}

void WinQuestion::Process() {
    text_.Follow(*this);
    if (yes_.IsClicked()) {
        SetResult(DialogResult::Yes);
        Close();
    }
    if (no_.IsClicked()) {
        SetResult(DialogResult::No);
        Close();
    }
}

void WinQuestion::RenderOverControls() { text_.Render(); }
