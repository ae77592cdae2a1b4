// The base of the two windows that ask for a player's name (a new profile, a rename): a caption,
// an OK and a cancel button and the name's edit box, which keeps the keyboard while the window
// is open. OK, either Enter key, closes with 0; cancel with 1, Escape as the base's. A click on
// the edit box while it still shows the profiles' default name empties it. The result data is
// the entered name (a std::string).
#pragma once

#include <string>

#include "shell/gui_controls.h"
#include "shell/orb_act.h"
#include "shell/win_base.h"

// The two Enter keys' keyboard positions.
constexpr int kEnterKeys[] = {27, 105};

// The name a new profile's edit box starts with (texts.WINDOW_PROFILES.new_profile_name).
std::string DefaultProfileName();

class WinInputName : public WinBase {
public:
    // Puts the text into the edit box (cut to its capacity) and starts editing.
    void SetText(const std::string& text);
    // Starts editing.
    void OnShow() override;
    // The edit box's text.
    void* GetResultData() override;

    TGuiEdit& GetEdit() { return edit_; }
    TGuiButton& GetOkButton() { return ok_; }
    TGuiButton& GetCancelButton() { return cancel_; }

protected:
    // Control names: the caption text, the OK and cancel buttons, the edit box.
    WinInputName(const std::string& caption, const std::string& ok, const std::string& cancel,
                 const std::string& edit);
    void Process() override;

private:
    TGuiText caption_;
    TGuiButton ok_;
    TGuiButton cancel_;
    TGuiEdit edit_;
    ORB_Act okKeys_;
    std::string name_;
};
