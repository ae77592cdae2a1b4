// The players' profiles: the names as rows, a click selects one, a double click or OK makes it
// current and closes with 0; new (at most kMaxProfiles), rename and delete (after a question) act
// on the list at once, the saved game following its profile. While no profile is active and none
// is selected the window can't be left and leads into the new-profile window; an empty list
// always does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/gui_controls.h"
#include "shell/orb_act.h"
#include "shell/sprite_object.h"
#include "shell/win_base.h"

class WinNewProfile;
class WinQuestion;
class WinRename;

constexpr std::size_t kMaxProfiles = 8;
// The edit box's capacity: a longer name could not be typed, and its saved game's file name
// stays short enough for any file system.
constexpr std::size_t kMaxProfileNameBytes = 99;

// Empty or only white space.
bool IsBlankName(const std::string& name);
// A name a new or renamed profile may take: not blank (empty or only white space), within
// kMaxProfileNameBytes, and no existing profile's (case matters).
bool IsAcceptableProfileName(const std::string& name, const std::vector<std::string>& existing);

// The row a pointer height falls on, rows of rowHeight from top (the first row's text), each
// centred on its text line; -1 outside [0, rows).
int ProfileRowAt(int pointerY, int top, int rowHeight, int rows);

class WinProfiles : public WinBase {
public:
    WinProfiles();
    ~WinProfiles() override;

    // Reloads the names and selects the active profile.
    void OnShow() override;
    // With an active profile yes; else with a selection that one becomes active; else the
    // new-profile window opens and the answer is no.
    bool MayCancel() override;

    const std::vector<std::string>& GetNames() const { return names_; }
    const std::string& GetSelected() const { return selected_; }
    int GetRowHeight() const { return rowHeight_; }
    WinNewProfile& GetNewProfileWindow() { return *newProfile_; }
    WinRename& GetRenameWindow() { return *rename_; }
    TGuiButton& GetButton(int i) { return *buttons_[static_cast<std::size_t>(i)]; }
    enum Button : int { kOk, kCancel, kNew, kRename, kDelete, kButtonCount };

    // The result handlers of the children.
    void OnNewProfile(DialogResult::type result, void* data);
    void OnRename(DialogResult::type result, void* data);
    void OnDelete(DialogResult::type result, void* data);

protected:
    void Process() override;
    // The rows, the selected one over its highlight.
    void RenderBeforeControls() override;

private:
    void ReloadList();
    void OpenNewProfile();
    // Makes the selected profile current, saves the list and closes with 0.
    void ChooseSelected();
    int RowUnderPointer() const;

    std::unique_ptr<TSprite> highlight_;
    std::vector<std::unique_ptr<TGuiButton>> buttons_;
    TGuiText nameText_;
    int rowHeight_ = 0;
    std::string selected_;
    std::shared_ptr<WinRename> rename_;
    std::shared_ptr<WinQuestion> deleteQuestion_;
    std::shared_ptr<WinNewProfile> newProfile_;
    std::vector<std::string> names_;
    ORB_Act click_;
    ORB_Act doubleClick_;
};
