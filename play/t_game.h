// Level play (screen 2) and the controller of a level: a small state machine run once per frame
// by Run, whose level-start and level-end states are straight-line scripts on two fibers. There
// is at most one T_Game; the rest of level play reaches it through T_Game::Instance.
//
// The parts of level play that come with their own modules (level loading and drawing, the play
// update, trophies, the saved game, the dialog windows) are the protected operations below; each
// one's base behaviour is what level play does while that module is not part of the build.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "engine/ps_group.h"
#include "play/visitor_host.h"
#include "shell/action_queue.h"
#include "shell/modul_manager.h"
#include "shell/win_base.h"

class ScriptFiber;
class WinQuestion;

// Misuse of the single level-play instance. A programming error: nothing in the game catches it
// but the frame's last-resort handler, which logs what().
class ORB_Error : public std::exception {
public:
    ORB_Error(std::string className, std::string function, std::string message);
    const char* what() const noexcept override { return text_.c_str(); }
    const std::string& ClassName() const { return className_; }
    const std::string& Function() const { return function_; }
    const std::string& Message() const { return message_; }

private:
    std::string className_;
    std::string function_;
    std::string message_;
    std::string text_;  // "class.function: message"
};

enum class GameState : int {
    LevelStart = 0,     // the level-start script runs (start fiber)
    Play = 1,           // the level is played
    LeaveToMenu = 2,    // a fade to dark toward the main menu
    LevelEnd = 3,       // the level-end script runs (end fiber)
    TrophyFadeOut = 4,  // start the fade to dark before the trophies screen
    TrophyWait = 5,     // wait for it, then switch to the trophies screen
    TrophyFadeIn = 6,   // back from the trophies: start the fade to light
    TrophyReturn = 7,   // wait for it, then the level music and the saved state again
    ResumeFadeIn = 8,   // a saved game was read: start the fade to light
    ResumeWait = 9,     // wait for it, then play with the in-game menu open
};

// Dialog results as the dialog windows deliver them.
constexpr int kDialogResultYes = 2;

// Level play is also the host of the visitor modules (tasks, timer, customer, device offer): it
// keeps their counters and takes their saves, payments and effects.
class T_Game : public T_Modul, public TVisitorHost {
public:
    // The screen factory of screen 2: builds the screen and starts its level. The parameter is
    // not used.
    static std::unique_ptr<T_Modul> Create(int param);
    // The single instance; throws ORB_Error when there is none.
    static T_Game& Instance();

    ~T_Game() override;
    T_Game(const T_Game&) = delete;
    T_Game& operator=(const T_Game&) = delete;

    void Process() override { Run(); }
    // Once per frame while level play is current: the HUD texts, the state's work, one draw.
    void Run();
    // A close request: true lets the program end (the game saved first).
    bool OnExit() override;
    // Opens the in-game menu when no dialog is open.
    void OnFocusLost() override;

    // Makes the window the open dialog (replacing any other) with the menu cursor, and shows it.
    // While it is open it takes the frame's input instead of play; it is let go once closed.
    void ShowWindow(std::shared_ptr<WinBase> window);
    const std::shared_ptr<WinBase>& GetOpenDialog() const { return dialog_; }

    // The exit question's answer: yes saves and quits with code 1.
    void OnExitAnswer(int result, void* data);
    // The in-game menu's result: yes (its confirmed exit) saves and leaves for the main menu.
    void OnIngameResult(int result, void* data);
    // The trophy award's part of a trophies visit: the current state is kept to come back to,
    // and the visit begins with a fade to dark.
    void StartTrophyVisit();

    GameState GetState() const { return state_; }
    void SetState(GameState state) { state_ = state; }
    GameState GetSavedState() const { return savedState_; }
    // The next draw only clears the screen (set when the level-end script leaves a level).
    void SetClearScreen() { clearScreen_ = true; }
    const std::string& GetLevelMusic() const { return levelMusic_; }
    void SetLevelMusic(const std::string& name) { levelMusic_ = name; }

    // The visitor counters of the level: the HUD's "visitor n of total", the satisfaction points
    // the visitors scored, and the potions in flight (no visitor is decided while one flies).
    int GetVisitorNumber() const { return visitorNumber_; }
    int GetVisitorTotal() const { return visitorTotal_; }
    int GetSatisfaction() const { return satisfaction_; }
    // The satisfaction sum over the visitor total, 0 to 5; 0 for a level without visitors.
    float GetAverageSatisfaction() const;
    int GetPendingFlights() const { return pendingFlights_; }
    void AddPendingFlight() { ++pendingFlights_; }
    void EndPendingFlight() { --pendingFlights_; }

    // --- TVisitorHost ---
    void SetVisitorTotal(int total) override { visitorTotal_ = total; }
    void SetVisitorNumber(int number) override { visitorNumber_ = number; }
    void AddSatisfaction(int points) override { satisfaction_ += points; }
    bool HasPendingFlights() const override { return pendingFlights_ > 0; }
    void SaveLevelGame() override { SaveGame(); }
    void AddLevelScore(int amount) override;
    void ReloadRespawners(int visitor) override;
    void AddParticles(const std::string& name, int x, int y) override;
    void AddFxAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable) override;
    void AddFxTextAction(std::unique_ptr<TFxEffect> effect, const std::string& textName) override;
    std::unique_ptr<TVisitorText> CreateText(const std::string& name) override;
    std::unique_ptr<TVisitorParticles> CreateParticles(const std::string& name, int x, int y) override;

    // The active profile's saved game: "<user data>/<profile name>.sav".
    static std::string SavedGamePath();
    // A script waits by yielding once per frame; it goes on in the next frame's Run.
    static void Yield();

protected:
    static constexpr std::size_t kFiberStackBytes = 65535;

    // Makes the members and the two fibers and becomes the instance; the level is started by
    // StartLevel, which Create calls once the screen is complete.
    T_Game();
    // Loads the active profile's level, then reads its saved game when it has one. The state
    // is LevelStart, or ResumeFadeIn when a saved game was read.
    void StartLevel();

    // --- The parts of level play with modules of their own. ---
    // Level loading: the field, the visitors, the HUD, the level music. The visitors' part: the
    // level's tasks (with its device order and customer sequence) and an empty timer.
    virtual void LoadLevel();
    // Reads the saved game at SavedGamePath into the level, all or nothing (a short or
    // inconsistent file changes nothing, see LoadWhole); true when it was applied.
    virtual bool ReadSavedGame() { return false; }
    // Writes the saved game. Level play saves only while a visitor's task is active, and there
    // are no tasks yet, so there is nothing to write.
    virtual void SaveGame() {}
    virtual void RefreshHud() {}
    // Checks the statistics for a new trophy; true when one was awarded (StartTrophyVisit).
    virtual bool CheckTrophies() { return false; }
    // One frame of play; may move the state on (LevelEnd). The visitor modules run in the order
    // timer, tasks, customer, device price; the level ends when its last visitor is done.
    virtual void UpdatePlay();
    // Draws the level once: cleared to black, which is all a clear-screen frame shows, then the
    // timer, the tasks, the customer, the device on the shelf and the made device's flight.
    virtual void Render();
    // The open dialog, last of all, at its own place.
    void RenderDialog();
    // One pass of each script, from a level's start to the state it hands over to. Until the
    // staged sequences exist the passes only (re)load the level and move the state on.
    virtual void LevelStartPass();
    virtual void LevelEndPass();

    // --- Dialogs: the open dialog, the in-game menu (not part of the build yet) and the exit
    // question. ---
    virtual bool IsDialogOpen() const { return dialog_ != nullptr; }
    virtual bool IsExitQuestionOpen() const;
    // Runs the open dialog's frame and lets it go once it reports closed.
    virtual void UpdateDialog();
    // Show as the open dialog; false when there is no such window to show.
    virtual bool ShowExitQuestion();
    virtual bool ShowIngameMenu() { return false; }
    // Makes the exit question the open dialog's modal child; false when there is none to attach.
    virtual bool AttachExitQuestion();
    // A collected bonus armed for targeting wants its cursor back after the menu.
    virtual void RestoreTargetCursor() {}

    bool ClearScreenPending() const { return clearScreen_; }
    void TakeClearScreen() { clearScreen_ = false; }

private:
    void LevelStartFiber();
    void LevelEndFiber();
    // States 0 to 3: trophies, the open dialog, the scripts or play, and the leave.
    void RunLevel();
    // Starts the fade to leave for the main menu, or its screen changes once it is over.
    void ContinueLeave();
    // Halo 0 and a fade on the black tile with its sound; false (nothing started) while another
    // transition plays, so a caller tries again next frame instead of skipping its fade.
    bool StartFade(bool toDark, const char* sound);

    GameState state_ = GameState::LevelStart;
    GameState savedState_ = GameState::LevelStart;
    std::unique_ptr<ScriptFiber> startFiber_;
    std::unique_ptr<ScriptFiber> endFiber_;
    bool clearScreen_ = false;
    std::string levelMusic_;
    bool leaveFadeStarted_ = false;
    bool leaveRequested_ = false;
    std::shared_ptr<WinBase> dialog_;
    // Empty when its window can't be made: a close request then quits without asking.
    std::shared_ptr<WinQuestion> exitQuestion_;
    int visitorNumber_ = 1;
    int visitorTotal_ = 1;
    int satisfaction_ = 0;
    int pendingFlights_ = 0;
    // Effect-driven actions of level play (flights of sparks, pieces and texts), run each frame.
    TActionQueue actions_;
    // Particle systems of level play (arrivals, flights, gains), updated and drawn each frame.
    TPsGroup particles_;

    static T_Game* m_ptr;
    // A close request showed the exit question and it has not been answered yet.
    static bool exitAsked_;
};
