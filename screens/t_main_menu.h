// The main menu: the living sky and landscape, seven buttons, a greeting of the active player and
// the game's windows opened as its one child. From here a run starts (new game, continue, a
// control point, the next difficulty), the trophies are visited, or the program ends. The profile
// changes of a play choice are made in memory; the menu writes the profile list only when the
// program ends from it.
#pragma once

#include <memory>

#include "shell/gui_controls.h"
#include "shell/modul_manager.h"
#include "shell/orb_act.h"
#include "shell/win_base.h"

class TMenuSky;
class WinContinue;
class WinHelp;
class WinHighscores;
class WinOptions;
class WinProfiles;
class WinQuestion;

class T_MainMenu : public T_Modul {
public:
    // The states of UpdateLogic.
    enum State : int { kFadeInStart = 0, kFadingIn = 1, kRunning = 2, kLeaveStart = 3, kLeaving = 4 };
    enum Button : int { kPlay, kTrophies, kOptions, kHighScores, kExit, kHelp, kChangePlayer, kButtonCount };

    // Throws the wrappers' errors when a sprite, button, window or Lua value is missing.
    T_MainMenu();
    ~T_MainMenu() override;
    // The factory of the menu's id; the parameter means nothing to it.
    static std::unique_ptr<T_Modul> Create(int param);

    // The greeting, the logic, the drawing.
    void Process() override;
    // Refuses and asks the exit question; consents (after saving) while it is already asked.
    bool OnExit() override;
    void SaveForQuit() override;

    void OnExitAnswer(DialogResult::type result, void* data);
    void OnHelpClosed(DialogResult::type result, void* data);
    // The continue window's answer: 1 nothing, 2 a new game, 3 continue.
    void OnPlayChoice(DialogResult::type result, void* data);

    int GetState() const { return state_; }
    int GetTarget() const { return target_; }
    bool GetDeleteOnLeave() const { return deleteOnLeave_; }
    const std::shared_ptr<WinBase>& GetOpenDialog() const { return dialog_; }
    TGuiButton& GetButton(Button button) { return *buttons_[button]; }
    const TGuiText& GetPlayerText() const { return playerText_; }
    WinProfiles& GetProfilesWindow() { return *profiles_; }
    WinOptions& GetOptionsWindow() { return *options_; }
    WinQuestion& GetExitQuestion() { return *exitQuestion_; }
    WinHighscores& GetHighScoresWindow() { return *highScores_; }
    WinContinue& GetContinueWindow() { return *continue_; }
    WinHelp& GetHelpWindow() { return *help_; }

private:
    void UpdateLogic();
    void UpdateButtons();
    void UpdateDialog();
    void Draw();
    void ShowDialog(const std::shared_ptr<WinBase>& window);
    bool IsExitQuestionOpen() const;
    // Sets out for the target: through the help window first when the profile asks for it.
    void Leave();
    void SaveAndQuit();

    std::unique_ptr<TMenuSky> sky_;
    std::unique_ptr<TGuiButton> buttons_[kButtonCount];
    TGuiText welcomeText_;
    TGuiText playerText_;
    std::shared_ptr<WinBase> dialog_;
    std::shared_ptr<WinProfiles> profiles_;
    std::shared_ptr<WinOptions> options_;
    std::shared_ptr<WinQuestion> exitQuestion_;
    std::shared_ptr<WinHighscores> highScores_;
    std::shared_ptr<WinContinue> continue_;
    std::shared_ptr<WinHelp> help_;
    int state_ = kFadeInStart;
    int target_ = kScreenGame;
    bool deleteOnLeave_ = true;
    // A close request came while the open window was closing: asked once it is let go.
    bool exitPending_ = false;
    ORB_Act exitKey_;
};
