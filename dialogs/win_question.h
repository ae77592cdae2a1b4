// The yes/no question every screen and window asks with: a text of the engine data's "gui"
// TEXTS named by the owner, and a yes and a no button. The text is drawn by the window over its
// controls and follows it when it is dragged. Yes closes with 2, no with 3, Escape with 1.
#pragma once

#include <memory>
#include <string>

#include "dialogs/win_text.h"
#include "shell/gui_controls.h"
#include "shell/win_base.h"

class WinQuestion : public WinBase {
public:
    WinQuestion();

    // Replaces the text with the entry of that name, placed on the window.
    void SetText(const std::string& textName);
    // Adds the sparkles that run round the frame.
    void OnShow() override;

    const TGuiText* GetText() const { return text_.Get(); }
    TGuiButton& GetYesButton() { return yes_; }
    TGuiButton& GetNoButton() { return no_; }

protected:
    void Process() override;
    void RenderOverControls() override;

private:
    TWinText text_;
    TGuiButton yes_;
    TGuiButton no_;
};

// A question to leave, asking `textName`, its answer going to `onAnswer`. A window that can't be
// made is logged under the owner's tag and name and comes back null: whoever asks then takes the
// request to leave as its own answer.
std::shared_ptr<WinQuestion> WinQuestion_MakeExitQuestion(const std::string& textName, DialogCallback onAnswer,
                                                          const char* tag, const char* owner);
