// Continue the saved game or start a new one: the new game needs a yes in a fresh question
// window first. Results: 2 new game, 3 continue, 1 Escape.
#pragma once

#include "shell/gui_controls.h"
#include "shell/win_base.h"

class WinContinue : public WinBase {
public:
    WinContinue();

    void OnShow() override;

    TGuiButton& GetNewButton() { return newGame_; }
    TGuiButton& GetContinueButton() { return continue_; }

protected:
    void Process() override;

private:
    TGuiText text_;
    TGuiButton newGame_;
    TGuiButton continue_;
};
