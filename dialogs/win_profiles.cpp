/*
 * Lets the player pick, create, rename and delete profiles, working on names_, a local copy of the
 * profile list, and selected_, a name from it or empty. Process turns clicks into a selection, a
 * closing result or a child window; the children answer through OnNewProfile, OnRename and
 * OnDelete. Those handlers change the stored profiles and the saved game files, then reload
 * names_, move selected_ to a name that still exists and save. Selecting a row does not make it
 * active; that takes Profiles_Select.
 */
#include "dialogs/win_profiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dialogs/win_new_profile.h"
#include "dialogs/win_question.h"
#include "dialogs/win_rename.h"
#include "engine/input.h"
#include "engine/log.h"
#include "platform/os_services.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"

namespace {

constexpr const char* kTag = "PROFILES";
constexpr int kClickRepeatMs = 100;
constexpr float kNotGiven = -1000.0f;

// Must keep the order of the Button enum: the constructor fills buttons_ from this table and
// GetButton uses the enum value as the index.
constexpr const char* kButtonNames[WinProfiles::kButtonCount] = {
    "win_profiles_button_ok", "win_profiles_button_cancel", "win_profiles_button_new", "win_profiles_button_rename",
    "win_profiles_button_delete"};

// An unreadable height becomes 0, for which ProfileRowAt finds no row; the window still opens and
// its buttons still work.
int ReadRowHeight() {
    try {
        return g_gameLua.GetGlobal("win_profiles").Field("dh").ToInt();
    } catch (const ORBE_LuaError& e) {
        LOG_Print(LOG_ERROR, kTag, "WinProfiles", "win_profiles.dh unreadable: %s", e.GetMessage().c_str());
        return 0;
    }
}

// The saved game goes with its profile. False, and the file stays, when it can't be moved.
bool MoveSavedGame(const std::string& from, const std::string& to) {
    const std::string oldPath = SavedGameFile(from);
    const std::string newPath = SavedGameFile(to);
    // A profile without a saved game can be renamed too, so nothing to move counts as success.
    if (!os::FileExists(oldPath)) {
        // A file left under the new name belongs to no game of this profile.
        if (os::FileExists(newPath)) os::DeleteFile(newPath);
        return true;
    }
    if (std::rename(oldPath.c_str(), newPath.c_str()) == 0) return true;
    LOG_Print(LOG_ERROR, kTag, "OnRename", "can't move \"%s\" to \"%s\": %s", oldPath.c_str(), newPath.c_str(),
              std::strerror(errno));
    return false;
}

}  // namespace

bool IsBlankName(const std::string& name) { return name.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

// The length is counted in bytes, not letters: 50 letters of two bytes each make 100 and are
// refused. The comparison is exact, so a profile's own present name is refused as well when it is
// in the list.
bool IsAcceptableProfileName(const std::string& name, const std::vector<std::string>& existing) {
    if (IsBlankName(name) || name.size() > kMaxProfileNameBytes) return false;
    for (const std::string& other : existing)
        if (other == name) return false;
    return true;
}

// With top 100, height 20 and 3 rows, pointer 90 gives 0 / 20, row 0; 109 gives 19 / 20, still row
// 0; 110 gives row 1. Pointer 89 gives -1 / 20, floored to -1; plain integer division would make
// that 0 and choose the first row. Pointer 150 gives 3, past the last row, so -1.
int ProfileRowAt(int pointerY, int top, int rowHeight, int rows) {
    if (rowHeight <= 0) return -1;
    // Floored: a pointer above the first row's band is on no row.
    const int row = static_cast<int>(
        std::floor(static_cast<double>(pointerY - top + rowHeight / 2) / static_cast<double>(rowHeight)));
    return row >= 0 && row < rows ? row : -1;
}

WinProfiles::WinProfiles()
    : WinBase("WINDOW_PROFILES", "window_open", "window_close"),
      highlight_(CreateSpriteObject("win_profiles_highlight")),
      nameText_("win_profiles_text_player_name"),
      rowHeight_(ReadRowHeight()),
      rename_(std::make_shared<WinRename>()),
      deleteQuestion_(std::make_shared<WinQuestion>()),
      newProfile_(std::make_shared<WinNewProfile>()),
      click_(ORB_Act::kPressed, kClickRepeatMs),
      doubleClick_(ORB_Act::kDoublePress, kClickRepeatMs) {
    // With the hot spot in the middle, drawing at a row's text position puts the highlight's
    // centre there.
    highlight_->SetHotSpot(highlight_->GetWidth() / 2, highlight_->GetHeight() / 2);
    for (const char* name : kButtonNames) {
        auto button = std::make_unique<TGuiButton>(name);
        button->SetSoundOnCover("menu_move_normal");
        button->SetSoundOnClick("menu_in");
        // Registered by bare pointer before the move; moving the unique_ptr leaves the button
        // itself at the same address.
        AddControl(button.get());
        buttons_.push_back(std::move(button));
    }
    if (rowHeight_ <= 0) LOG_Print(LOG_ERROR, kTag, "WinProfiles", "row height %d: no row can be chosen", rowHeight_);
    deleteQuestion_->SetText("question_delete_player");
    // The three callbacks hold a bare this, so an answer must not arrive after this window is
    // destroyed.
    deleteQuestion_->SetCallback([this](DialogResult::type result, void* data) { OnDelete(result, data); });
    newProfile_->SetCallback([this](DialogResult::type result, void* data) { OnNewProfile(result, data); });
    rename_->SetCallback([this](DialogResult::type result, void* data) { OnRename(result, data); });
    click_.AddKey(kDeviceMouse, kMouseLeft);
    doubleClick_.AddKey(kDeviceMouse, kMouseLeft);
}

WinProfiles::~WinProfiles() = default;

void WinProfiles::OnShow() {
    WinBase::OnShow();
    ReloadList();
    selected_ = Profiles_GetActiveName();
    TPointF at = GetPos();
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_medium_ps_appear", x, y, x, y, true);
}

// Asking is not free of effects: it may activate the selected profile or open a child window. Call
// it only on a real attempt to leave, as Process does by testing the cancel click first.
bool WinProfiles::MayCancel() {
    if (!Profiles_GetActiveName().empty()) return true;
    if (selected_.empty()) {
        OpenNewProfile();
        return false;
    }
    Profiles_Select(selected_);
    return true;
}

void WinProfiles::ReloadList() { names_ = Profiles_List(); }

void WinProfiles::OpenNewProfile() {
    // The cap holds on every way in: the new button, OK without a selection, Escape, an empty list.
    if (names_.size() >= kMaxProfiles) return;
    // The default name is set at each opening, so text left from an earlier attempt does not come
    // back.
    newProfile_->SetText(DefaultProfileName());
    SetChild(newProfile_);
}

void WinProfiles::ChooseSelected() {
    Profiles_Select(selected_);
    SetResult(DialogResult::Ok);
    Profiles_Save();
    Close();
}

int WinProfiles::RowUnderPointer() const {
    // The same origin as in RenderBeforeControls, so the rows that react are the rows that are
    // drawn, also after a drag.
    const int top = static_cast<int>(nameText_.GetLocalY() + GetPos().y);
    return ProfileRowAt(INP_GetMouseY(), top, rowHeight_, static_cast<int>(names_.size()));
}

void WinProfiles::Process() {
    // With no names, rows and buttons are not looked at; each call leads back to the new-profile
    // window until a profile exists.
    if (names_.empty()) {
        OpenNewProfile();
        return;
    }
    const int row = RowUnderPointer();
    // Both asked every frame, so neither keeps a press for a later one.
    const bool clicked = click_.IsTriggered();
    const bool doubleClicked = doubleClick_.IsTriggered();
    if (clicked && row >= 0) selected_ = names_[static_cast<std::size_t>(row)];
    if (doubleClicked && row >= 0) {
        // Selects the row again rather than relying on the single click having fired in this
        // frame. The return after choosing keeps the buttons from acting on a window that has just
        // closed.
        selected_ = names_[static_cast<std::size_t>(row)];
        ChooseSelected();
        return;
    }
    if (GetButton(kOk).IsClicked()) {
        if (selected_.empty()) {
            OpenNewProfile();
        } else {
            ChooseSelected();
            return;
        }
    }
    if (GetButton(kCancel).IsClicked() && MayCancel()) {
        SetResult(DialogResult::Cancel);
        Profiles_Save();
        Close();
        return;
    }
    if (GetButton(kNew).IsClicked()) OpenNewProfile();
    if (GetButton(kRename).IsClicked() && !selected_.empty()) {
        rename_->SetText(selected_);
        SetChild(rename_);
    }
    if (GetButton(kDelete).IsClicked() && !selected_.empty()) SetChild(deleteQuestion_);
}

void WinProfiles::RenderBeforeControls() {
    const TPointF at = GetPos();
    const float x = nameText_.GetLocalX() + at.x;
    const float y = nameText_.GetLocalY() + at.y;
    // One text control serves all the rows: its text is replaced before each drawing, and its
    // local position remains that of the first row. With y 200 and height 24, the row at index 2
    // is drawn at 248. The highlight is drawn first so that the name lies over it.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const float rowY = y + static_cast<float>(i) * static_cast<float>(rowHeight_);
        if (names_[i] == selected_) highlight_->Draw(x, rowY, 0.0f, 1.0f, 1.0f);
        nameText_.SetText(names_[i]);
        nameText_.Render(x, rowY, kNotGiven, kNotGiven, kNotGiven);
    }
}

void WinProfiles::OnNewProfile(DialogResult::type result, void* data) {
    if (result != DialogResult::Ok || !data) return;
    const std::string name = *static_cast<const std::string*>(data);
    // The cap and the name are checked again on the answer, before anything is created.
    if (names_.size() >= kMaxProfiles || !IsAcceptableProfileName(name, names_)) return;
    if (!Profiles_Create(name)) return;
    // A file left by an earlier profile of this name is no game of the new one.
    if (os::FileExists(SavedGameFile(name))) os::DeleteFile(SavedGameFile(name));
    ReloadList();
    selected_ = name;
    // The new profile must be active before its sex is set, since Profiles_GetActive is the way to
    // reach it, and both must precede the save.
    Profiles_Select(name);
    if (TProfile* profile = Profiles_GetActive()) profile->sex = newProfile_->GetSex();
    Profiles_Save();
    Close();
}

void WinProfiles::OnRename(DialogResult::type result, void* data) {
    if (result != DialogResult::Ok || !data || selected_.empty()) return;
    const std::string name = *static_cast<const std::string*>(data);
    // Confirming the old name unchanged ends here, as it is still in names_. The check must also
    // come before MoveSavedGame, which may delete a file under the new name: that name must belong
    // to no listed profile.
    if (!IsAcceptableProfileName(name, names_)) return;
    if (!MoveSavedGame(selected_, name)) return;
    if (!Profiles_Rename(selected_, name)) {
        // The file was moved first, so a refused rename moves it back to the name the list still
        // holds.
        MoveSavedGame(name, selected_);
        return;
    }
    ReloadList();
    selected_ = name;
    // The list on disk names the saved game's new owner at once.
    Profiles_Save();
}

void WinProfiles::OnDelete(DialogResult::type result, void* /*data*/) {
    if (result != DialogResult::Yes || selected_.empty()) return;
    const std::string path = SavedGameFile(selected_);
    Profiles_Delete(selected_);
    // A file that can't be deleted is only logged; the profile is already gone from the list.
    if (os::FileExists(path) && !os::DeleteFile(path))
        LOG_Print(LOG_ERROR, kTag, "OnDelete", "can't delete \"%s\"", path.c_str());
    ReloadList();
    // The first remaining name is selected but not activated here. If none is left, selected_ is
    // empty and the next Process opens the new-profile window.
    selected_ = names_.empty() ? std::string() : names_.front();
    Profiles_Save();
}
