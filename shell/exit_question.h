// The close request's question as the screens keep it: one window slot per screen, the question
// either in it or as the child of the window in it. A yes ends the run as a normal close does.
#pragma once

#include <memory>

class T_Modul;
class WinBase;

// True while the question is up, in the slot itself or over the window there. No question is
// never open.
bool ExitQuestion_IsOpen(const std::shared_ptr<WinBase>& dialog, const std::shared_ptr<WinBase>& question);

// The yes: the screen saves what it keeps for a quit, as a quit on a signal has it save, and the
// run ends with quit code 1, the code of a normal close.
void ExitQuestion_Quit(T_Modul& screen);
