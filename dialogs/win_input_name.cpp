/*
 * Asks for a name and hands it back as the window's result data. Derived windows pass in only the
 * control names; the constructor wires the controls and the Enter keys, Process watches them, and
 * the result is set before Close.
 */
#include "dialogs/win_input_name.h"

#include "engine/ini.h"
#include "engine/input.h"

namespace {

constexpr int kOkRepeatMs = 100;

void SetButtonSounds(TGuiButton& button) {
    button.SetSoundOnCover("menu_move_normal");
    button.SetSoundOnClick("menu_in");
}

}  // namespace

std::string DefaultProfileName() {
    std::string name;
    INI_GetStr(name, "texts", "WINDOW_PROFILES", "new_profile_name");
    return name;
}

WinInputName::WinInputName(const std::string& caption, const std::string& ok, const std::string& cancel,
                           const std::string& edit)
    : WinBase("WINDOW_INPUT_STRING", "window_open", "window_close"),
      caption_(caption),
      ok_(ok),
      cancel_(cancel),
      edit_(edit),
      okKeys_(ORB_Act::kPressed, kOkRepeatMs) {
    for (int key : kEnterKeys) okKeys_.AddKey(kDeviceKeyboard, key);
    SetButtonSounds(ok_);
    SetButtonSounds(cancel_);
    AddControl(&caption_);
    AddControl(&ok_);
    AddControl(&cancel_);
    AddControl(&edit_);
}

void WinInputName::SetText(const std::string& text) {
    edit_.GetEdit().SetText(text);
    edit_.GetEdit().SetActive(true);
}

void WinInputName::OnShow() {
    WinBase::OnShow();
    TPointF at = GetPos();
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_ps_appear", x, y, x, y, true);
    edit_.GetEdit().SetActive(true);
}

void* WinInputName::GetResultData() {
    // The pointer handed out is to a member, so it outlives this call but not the window, and the
    // next call overwrites the text behind it.
    name_ = edit_.GetEdit().GetText();
    return &name_;
}

void WinInputName::Process() {
    KGuiEdit& edit = edit_.GetEdit();
    // The comparison is by text alone, so a typed name equal to the default is emptied by a click
    // too.
    if (edit.IsClicked() && edit.GetText() == DefaultProfileName()) edit.SetText("");
    // Enter ends the edit's editing; the name keeps the keyboard while the window is open.
    if (!edit.IsActive()) edit.SetActive(true);
    // Both asked every frame, so a press never waits for a later one.
    const bool enter = okKeys_.IsTriggered();
    // The text is not checked here: an empty name also closes with Ok. OK is tested first and
    // returns, so it wins over a cancel in the same frame.
    if (ok_.IsClicked() || enter) {
        SetResult(DialogResult::Ok);
        Close();
        return;
    }
    if (cancel_.IsClicked()) {
        SetResult(DialogResult::Cancel);
        Close();
    }
}
