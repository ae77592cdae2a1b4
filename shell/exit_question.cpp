/*
 * Turns a close request into a question first and a yes second: the first request shows the
 * question and returns false, a repeat while it is up quits and returns true.
 */
#include "shell/exit_question.h"

#include "engine/config.h"
#include "shell/modul_manager.h"
#include "shell/win_base.h"

namespace {

constexpr int kNormalClose = 1;

}  // namespace

bool ExitQuestion_IsOpen(const std::shared_ptr<WinBase>& dialog, const std::shared_ptr<WinBase>& question) {
    return question && dialog && (dialog == question || dialog->GetChild() == question);
}

bool ExitQuestion_OnCloseRequest(T_Modul& screen, const std::shared_ptr<WinBase>& dialog,
                                 const std::shared_ptr<WinBase>& question, const std::function<void()>& show) {
    if (!question || ExitQuestion_IsOpen(dialog, question)) {
        ExitQuestion_Quit(screen);
        return true;
    }
    if (dialog)
        dialog->SetChild(question);
    else
        show();
    return false;
}

void ExitQuestion_Quit(T_Modul& screen) {
    // Saving comes first: if it throws, neither quit global has been set here.
    screen.SaveForQuit();
    g_quitCode = kNormalClose;
    g_quitRequest = true;
}
