// A message with one OK button, its text an entry of the engine data's "gui" TEXTS named by the
// owner, drawn over the controls and kept on the window when it is dragged. OK closes with no
// result (-1), Escape with 1.
#pragma once

#include <string>

#include "dialogs/win_text.h"
#include "shell/gui_controls.h"
#include "shell/win_base.h"

class WinMessage : public WinBase {
public:
    WinMessage();

    // Replaces the text with the entry of that name, placed on the window.
    void SetText(const std::string& textName);

    const TGuiText* GetText() const { return text_.Get(); }
    TGuiButton& GetOkButton() { return ok_; }

protected:
    void Process() override;
    void RenderOverControls() override;

private:
    TGuiButton ok_;
    TWinText text_;
};
