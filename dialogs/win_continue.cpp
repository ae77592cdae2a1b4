/*
 * Puts up two buttons: one opens a question window whose answer comes back through a callback and
 * goes on to CloseWithYes, the other ends the window at once with No. The question is a child of
 * this window, which therefore stays open until the answer arrives.
 */
#include "dialogs/win_continue.h"

#include <memory>

#include "dialogs/win_question.h"

WinContinue::WinContinue()
    : WinBase("WINDOW_CONTINUE", "window_open", "window_close"),
      text_("win_continue_text"),
      newGame_("win_continue_new"),
      continue_("win_continue_continue") {
    for (TGuiButton* button : {&newGame_, &continue_}) {
        button->SetSoundOnCover("menu_move_normal");
        button->SetSoundOnClick("menu_in");
    }
    AddControl(&text_);
    AddControl(&newGame_);
    AddControl(&continue_);
}

void WinContinue::OnShow() {
    WinBase::OnShow();
    TPointF at = GetPos();
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_medium_ps_appear", x, y, x, y, true);
}

void WinContinue::Process() {
    if (newGame_.IsClicked()) {
        // A fresh question each time: nothing of an earlier answer carries over.
        auto question = std::make_shared<WinQuestion>();
        question->SetText("confirm_newgame");
        question->SetCallback([this](DialogResult::type result, void* data) { CloseWithYes(result, data); });
        SetChild(question);
        // Leaves before the continue button is read, so one frame can't both open the question and
        // close the window.
        return;
    }
    if (continue_.IsClicked()) {
        SetResult(DialogResult::No);
        Close();
    }
}
