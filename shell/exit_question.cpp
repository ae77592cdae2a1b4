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

void ExitQuestion_Quit(T_Modul& screen) {
    screen.SaveForQuit();
    g_quitCode = kNormalClose;
    g_quitRequest = true;
}
