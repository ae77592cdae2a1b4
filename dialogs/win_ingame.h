// The pause menu of level play and of the bonus level: resume, a visit to the trophies screen and
// back, options, help, and leaving after a yes/no question. Resume and Escape close it with
// cancel, a confirmed exit with yes; everything else keeps it open. A trophies visit runs in the
// menu's own states (fade to dark, the screen change, fade back in, the music again), and only in
// its first state may Escape close it, so a visit in progress can't leave its owner under a dark
// screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/gui_controls.h"
#include "shell/win_base.h"

class WinQuestion;

class WinIngame : public WinBase {
public:
    enum State : int {
        kMenu = 0,          // the buttons are live
        kFadingOut = 1,     // to dark, before the trophies screen
        kBackFromTrophies = 2,
        kFadingIn = 3,      // to light; then the music again
    };

    // Makes a window the menu opens as its child. Empty: the window is not in this build.
    using WindowFactory = std::function<std::shared_ptr<WinBase>()>;
    // The options window's maker, bound by the program's entry; menus made later use it.
    static void SetOptionsFactory(WindowFactory factory);

    // Throws KWindowCreationError when "WINDOW_INGAME" can't be opened. A child window that
    // can't be made is logged and its button only logs.
    WinIngame();
    ~WinIngame() override;

    // The sparkles round the frame, the menu cursor, and the first state.
    void OnShow() override;
    bool MayCancel() override { return state_ == kMenu; }

    // The music the trophies visit restarts when it comes back to level play (return_module 2);
    // the bonus level's is always "music_1".
    void SetLevelMusic(const std::string& name) { levelMusic_ = name; }

    int GetState() const { return state_; }
    TGuiButton& GetResumeButton() { return resume_; }
    TGuiButton& GetTrophyButton() { return trophy_; }
    TGuiButton& GetOptionsButton() { return options_; }
    TGuiButton& GetHelpButton() { return help_; }
    TGuiButton& GetExitButton() { return exit_; }
    const std::shared_ptr<WinQuestion>& GetExitQuestion() const { return exitQuestion_; }

protected:
    void Process() override;

private:
    // State kMenu: every button is asked in the same frame.
    void ProcessButtons();
    void StartTrophyVisit();
    // Opens the window as the child, or logs once (by `logged`) why there is none.
    void OpenChild(const std::shared_ptr<WinBase>& window, const char* why, bool& logged);

    int state_ = kMenu;
    // A missing part is logged once per menu, however often its button is clicked.
    bool optionsLogged_ = false;
    bool helpLogged_ = false;
    std::string levelMusic_;
    std::shared_ptr<WinBase> optionsWindow_;
    std::shared_ptr<WinBase> helpWindow_;
    std::shared_ptr<WinQuestion> exitQuestion_;
    TGuiButton resume_;
    TGuiButton trophy_;
    TGuiButton options_;
    TGuiButton help_;
    TGuiButton exit_;
};
