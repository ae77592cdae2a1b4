// The window an owned trophy opens on the trophies screen: its picture between two lights, at the
// scale the game data gives that trophy, and the words of how it was won. OK closes it with 0;
// nobody reads the result.
#pragma once

#include "shell/gui_controls.h"
#include "shell/win_base.h"

class WinTrophyHave : public WinBase {
public:
    // Trophy 0 to 13. Throws KWindowCreationError when "WINDOW_TROPHY_HAVE" can't be opened, and
    // the Lua access error when the trophy's scale is missing from "trophies_screen".
    explicit WinTrophyHave(int trophy);

    int GetTrophy() const { return trophy_; }
    TGuiImage& GetPicture() { return picture_; }
    TGuiText& GetText() { return text_; }
    TGuiButton& GetOkButton() { return ok_; }

protected:
    void Process() override;

private:
    int trophy_;
    TGuiImage light1_;
    TGuiImage light2_;
    TGuiImage picture_;
    TGuiText text_;
    TGuiButton ok_;
};
