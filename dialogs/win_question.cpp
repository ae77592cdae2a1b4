/*
 * Asks a yes/no question and hands the answer on as the window's result. The owner names the text
 * with SetText; Process moves it along with the window, then looks at the buttons. The result is
 * set before Close, so it is in place when the window closes.
 */
#include "dialogs/win_question.h"

#include "engine/log.h"
#include "shell/engine_errors.h"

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

std::shared_ptr<WinQuestion> WinQuestion_MakeExitQuestion(const std::string& textName, DialogCallback onAnswer,
                                                          const char* tag, const char* owner) {
    // Covers the window, its text and the callback alike, so the caller gets either a complete
    // question or null. Only KError is caught; another exception passes on to the caller.
    try {
        auto question = std::make_shared<WinQuestion>();
        question->SetText(textName);
        question->SetCallback(std::move(onAnswer));
        return question;
    } catch (const KError& e) {
        LOG_Print(LOG_ERROR, tag, owner, "exit question: window \"%s\" can't be made", e.Message());
        return nullptr;
    }
}
