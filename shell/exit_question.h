// The close request's question as the screens keep it: one window slot per screen, the question
// either in it or as the child of the window in it. A yes ends the run as a normal close does.
#pragma once

#include <functional>
#include <memory>

class T_Modul;
class WinBase;

// True while the question is up, in the slot itself or over the window there. No question is
// never open.
bool ExitQuestion_IsOpen(const std::shared_ptr<WinBase>& dialog, const std::shared_ptr<WinBase>& question);

// A close request on a screen that asks: while the question is up, or with no question to ask
// with, the request is the yes and true comes back. Otherwise the question comes as the child of
// the open window, so that window's answer still counts, or `show` puts it in the empty slot.
bool ExitQuestion_OnCloseRequest(T_Modul& screen, const std::shared_ptr<WinBase>& dialog,
                                 const std::shared_ptr<WinBase>& question, const std::function<void()>& show);

// The yes: the screen saves what it keeps for a quit, as a quit on a signal has it save, and the
// run ends with quit code 1, the code of a normal close.
void ExitQuestion_Quit(T_Modul& screen);
