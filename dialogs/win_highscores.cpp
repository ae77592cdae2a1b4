#include "dialogs/win_highscores.h"

#include "dialogs/win_input_name.h"
#include "dialogs/win_profiles.h"
#include "engine/input.h"
#include "engine/log.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"

namespace {

constexpr const char* kTag = "HIGHSCORES";
constexpr int kEnterRepeatMs = 100;
constexpr float kNotGiven = -1000.0f;
constexpr float kOwnPosition = -10000.0f;

float ReadRowHeight() {
    try {
        return g_gameLua.GetGlobal("win_highscores").Field("dh").ToFloat();
    } catch (const ORBE_LuaError& e) {
        LOG_Print(LOG_ERROR, kTag, "WinHighscores", "win_highscores.dh unreadable: %s", e.GetMessage().c_str());
        return 0;
    }
}

}  // namespace

WinHighscores::WinHighscores()
    : WinBase("WINDOW_HIGHSCORES", "window_open", "window_close"),
      rowHeight_(ReadRowHeight()),
      namesCaption_("win_hs_names"),
      scoresCaption_("win_hs_scores"),
      numberText_("win_hs_number"),
      nameText_("win_hs_name"),
      scoreText_("win_hs_score"),
      edit_("win_hs_edit"),
      ok_("win_hs_ok"),
      enter_(ORB_Act::kPressed, kEnterRepeatMs) {
    for (int key : kEnterKeys) enter_.AddKey(kDeviceKeyboard, key);
    ok_.SetSoundOnCover("menu_move_normal");
    ok_.SetSoundOnClick("menu_in");
    AddControl(&ok_);
    AddControl(&namesCaption_);
    AddControl(&scoresCaption_);
}

void WinHighscores::OnShow() {
    WinBase::OnShow();
    const TPointF at = GetPos();
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_medium_ps_appear", x, y, x, y, true);
    // A showing without a new row never offers the edit of an earlier one that Escape left.
    mode_ = kViewing;
    TProfile* profile = Profiles_GetActive();
    if (profile && profile->is_open_highscores) {
        position_ = HS_GetPosition(kTable, profile->total_mana);
        if (position_ < HS_GetMaxPosition()) {
            const std::string& name = Profiles_GetActiveName();
            HS_AddScore(kTable, profile->total_mana, name);
            edit_.GetEdit().SetText(name);
            edit_.GetEdit().SetActive(true);
            PlaceEdit(position_);
            mode_ = kNameEntry;
        }
        profile->is_open_highscores = false;
    }
    ReloadRows();
}

void WinHighscores::ReloadRows() { rows_ = HS_GetTable(kTable); }

void WinHighscores::PlaceEdit(int row) {
    const TPointF at = GetPos();
    edit_.SetPos(edit_.GetLocalX() + at.x, edit_.GetLocalY() + at.y + static_cast<float>(row) * rowHeight_);
}

void WinHighscores::Process() {
    // Each read once a frame: reading the click clears it, and the key must not wait for a later frame.
    const bool okClicked = ok_.IsClicked();
    const bool enter = enter_.IsTriggered();
    if (mode_ == kNameEntry) {
        edit_.Update();
        KGuiEdit& edit = edit_.GetEdit();
        // Enter ends the edit's editing; the name keeps the keyboard until it is confirmed.
        if (!edit.IsActive()) edit.SetActive(true);
        if (okClicked || enter) {
            // A name typed away to nothing leaves the row under the profile's name.
            if (!IsBlankName(edit.GetText())) HS_SetName(kTable, position_, edit.GetText());
            ReloadRows();
            mode_ = kViewing;
        }
    }
    // The OK that confirmed the name closes the window too; Enter leaves the table in view.
    if (mode_ == kViewing && okClicked) Close();
}

void WinHighscores::RenderOverControls() {
    const TPointF at = GetPos();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int row = static_cast<int>(i);
        const float dy = static_cast<float>(row) * rowHeight_;
        auto draw = [&](TGuiText& text) {
            text.Render(text.GetLocalX() + at.x, text.GetLocalY() + at.y + dy, kNotGiven, kNotGiven, kNotGiven);
        };
        numberText_.SetNumber(row + 1);
        scoreText_.SetNumber(rows_[i].score);
        nameText_.SetText(rows_[i].name);
        draw(numberText_);
        draw(scoreText_);
        if (mode_ == kNameEntry && row == position_) {
            PlaceEdit(row);
            edit_.Render(kOwnPosition, kOwnPosition, kNotGiven, kNotGiven, kNotGiven);
        } else {
            draw(nameText_);
        }
    }
}
