// Level play (screen 2) and the controller of a level: a small state machine run once per frame
// by Run, whose level-start and level-end states are straight-line scripts on two fibers. There
// is at most one T_Game; the rest of level play reaches it through T_Game::Instance.
//
// The screen is made in two steps: the constructor makes the members and becomes the instance,
// Build loads the screen's pictures, sets up the level modules and loads the level. Create does
// both, so a screen whose level can't be loaded is destroyed again and leaves no instance behind.
// The trophy checks, the in-game menu and the context tips are reached through the protected
// seams below, so tests can stand in for them. t_game.cpp holds the controller; the scripts, play,
// scoring, the HUD and
// the saved game each live in a t_game_*.cpp of their own.
#pragma once

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_tips.h"
#include "engine/fx.h"
#include "engine/ps_group.h"
#include "play/bonus_customer.h"
#include "play/field_event.h"
#include "play/game_field.h"
#include "play/level_host.h"
#include "play/trophies.h"
#include "play/visitor_host.h"
#include "shell/action_queue.h"
#include "shell/color.h"
#include "shell/fly_object.h"
#include "shell/fx_object.h"
#include "shell/modul_manager.h"
#include "shell/picture.h"
#include "shell/win_base.h"

class ScriptFiber;
class TBinaryReader;
class TBinaryWriter;
class WinIngame;
class WinQuestion;
class ORB_Act;
class TAnimSprite;
class TGuiButton;
class TGuiText;
class TSprite;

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

constexpr int kPotionKinds = 3;
constexpr int kMaxCoins = 999;
// The fixed area the move search, the no-move clearing and the debugging keys walk.
constexpr int kScanColumns = 15;
constexpr int kScanRows = 12;
constexpr int kMinGroup = 3;
constexpr int kNoMovePhaseNone = -1;
constexpr int kNoMovePhaseClear = 0;
constexpr int kNoMovePhaseRefill = 1;

// The HUD's texts, in the order they are drawn.
enum HudText : int {
    kHudLevel = 0,        // "game_text_level": the week and day
    kHudCustomer,         // "game_text_customer": the visitor number of the total
    kHudTextCurrentMana,  // captions
    kHudTextTargetMana,
    kHudTextTotalMana,
    kHudCurrentMana,      // numbers
    kHudTargetMana,
    kHudTotalMana,
    kHudPotion1,
    kHudPotion2,
    kHudPotion3,
    kHudCoins,
    kHudTextCount
};

// One element that a click really collected: where it was on the screen and its kind.
struct TCollectedRecord {
    float x = 0;
    float y = 0;
    int kind = 0;
};

// One flying amount of mana: it leaves the field (phase 1), crosses to the mana counter (phase 2)
// and is credited when that second stage ends.
struct TManaFx {
    int amount = 0;
    int count = 0;  // collected elements times the multiplier: picks the second stage's variant
    std::shared_ptr<TGuiText> text;
    TColor colour;
    CFX effect;
    int phase = 1;
};

// What a saved game turned out to hold when it was loaded.
enum class SaveLoad {
    Resumed,     // a level in progress, laid over the loaded level
    BonusLevel,  // a bonus level in progress: the bonus level is asked for, the level waits
    Rejected,    // cut short or inconsistent: nothing was applied
};

// "<visitor><number><separator><total>", e.g. "Visitor3/8".
std::string BuildVisitorText(const std::string& visitor, int number, const std::string& separator, int total);

// Level play is also the host of the field's elements and bonuses, of the visitor modules
// (tasks, timer, customer, device offer, bonus customers) and of the trophy checks: it keeps their
// counters and takes their scores and effects.
class T_Game : public T_Modul, public TLevelHost, public TVisitorHost, public TBonusCustomerHost,
               public TTrophyHost {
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
    // A close request: true lets the program end (the game saved first). The first asks; one
    // that comes while the question is open (as the open dialog or its child) is the answer.
    bool OnExit() override;
    // A quit without the question (a signal): the game is saved as on a yes.
    void SaveForQuit() override { SaveGame(); }
    // Opens the in-game menu when no dialog is open.
    void OnFocusLost() override;

    // Makes the window the open dialog (replacing any other) with the menu cursor, and shows it.
    // While it is open it takes the frame's input instead of play; it is let go once closed.
    void ShowWindow(std::shared_ptr<WinBase> window);
    const std::shared_ptr<WinBase>& GetOpenDialog() const { return dialog_; }
    // Empty when its window can't be made: Escape, the menu button and a focus loss then do nothing.
    const std::shared_ptr<WinIngame>& GetIngameMenu() const { return ingameMenu_; }

    // The exit question's answer: yes saves and quits with code 1.
    void OnExitAnswer(int result, void* data);
    // The in-game menu's result: yes (its confirmed exit) saves and leaves for the main menu.
    void OnIngameResult(int result, void* data);
    // The trophy award's part of a trophies visit: the current state is kept to come back to,
    // and the visit begins with a fade to dark.
    void StartTrophyVisit();

    // --- TTrophyHost ---
    void ResetBonusesInTurn() override { bonusesInTurn_ = 0; }
    void SaveTrophyGame() override { SaveGame(); }
    // Asks for the trophies screen with the trophy and starts the visit.
    void PresentTrophy(int n) override;

    GameState GetState() const { return state_; }
    void SetState(GameState state) { state_ = state; }
    GameState GetSavedState() const { return savedState_; }
    // The next draw only clears the screen (set when the level-end script leaves a level).
    void SetClearScreen() { clearScreen_ = true; }
    const std::string& GetLevelMusic() const { return levelMusic_; }
    void SetLevelMusic(const std::string& name) { levelMusic_ = name; }

    // The active profile's saved game: "<user data>/<profile name>.sav".
    static std::string SavedGamePath();
    static bool HasInstance() { return m_ptr != nullptr; }

    // --- The saved game ---
    // The level's record: the marker 0, the visitor modules, the collected-bonus manager, the
    // level's flags and counters and the profile's gems and potions.
    void Save(TBinaryWriter& out);
    // Marker 1, a bonus level's record, asks for the bonus level with its resume parameter (it
    // reads the file itself) and reads nothing more; without a bonus level it is rejected. Marker 0, a level's record, is read whole and checked before any of it
    // is applied; once applied the state is ResumeFadeIn. Any other marker, or a record that is
    // cut short, inconsistent or followed by more bytes, is rejected: the level stays as it was
    // and the state LevelStart.
    SaveLoad Load(TBinaryReader& in);
    // F5: the level's record into "tsave" in the working folder, or in the user-data folder when
    // the working folder can't be written. Nothing without a level-play screen.
    static void WriteDebugSave();
    // F8: level play made anew from the active profile's saved game, when there is one to open.
    static void ReloadSavedGame();
    // A script waits by yielding once per frame; it goes on in the next frame's Run.
    static void Yield();

    // --- Scoring: the only ways level play adds mana and gems. ---
    // Mana into the level and the profile's total; crossing the target celebrates once.
    void AddScore(int amount);
    // Gems, never above 999, with their gain text and sparkle.
    void AddCoins(int n);
    // A gem flies from the point to the gem counter and is added when it arrives.
    void CoinFly(float x, float y, int n) override;
    // A potion gift reached the player: kinds 3, 4 and 5 are potions 1, 2 and 3.
    void AddGiftedPotions(int kind, int n) override;
    // The mana multiplier of the current click: the larger of itself and the factor.
    void RaiseMultiplier(int factor) override;
    // Turns the collected list into flights, bursts, points, time and mana.
    void CollectGroup();
    // Every flying amount of mana: one step, drawn; credited at the end of its second stage.
    void UpdateManaFx();
    // A potion's flight reached the visitor: its time bonus.
    void OnPotionArrived(int potion);

    // True when the field holds a group of three or more; its first cell (column by column) goes
    // to `first` when given.
    bool HasMove(CellPos* first) const;
    // No cell below row y of column x runs a busy cell effect.
    bool IsColumnSettledBelow(int x, int y) const;

    // --- TLevelHost ---
    void AddToCollected(float x, float y, int kind) override;
    void AddFxSpriteAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TSprite> sprite) override;
    // Also the visitors' particle systems.
    void AddParticles(const std::string& name, int x, int y) override;
    CellPos& TipAnchorCell(TipAnchor which) override { return tipAnchors_[which]; }

    // --- TVisitorHost ---
    void SetVisitorTotal(int total) override { visitorTotal_ = total; }
    void SetVisitorNumber(int number) override { visitorNumber_ = number; }
    void AddSatisfaction(int points) override { satisfaction_ += points; }
    bool HasPendingFlights() const override { return pendingFlights_ > 0; }
    void SaveLevelGame() override { SaveGame(); }
    // A device's price reaches the score panel.
    void AddLevelScore(int amount) override { AddScore(amount); }
    void ReloadRespawners(int visitor) override;
    void AddFxAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable) override;
    void AddFxTextAction(std::unique_ptr<TFxEffect> effect, const std::string& textName) override;
    std::unique_ptr<TVisitorText> CreateText(const std::string& name) override;
    std::unique_ptr<TVisitorParticles> CreateParticles(const std::string& name, int x, int y) override;

    // --- TBonusCustomerHost (AddParticles, CoinFly and AddGiftedPotions above) ---
    bool OfferTip(int tip) override;
    void AddParticlesWithFx(const std::string& name, const std::string& effect, int x, int y, int p3,
                            int p4) override;
    void AddSequence(const TActionList& actions) override { actionQueue_.AddSequence(actions); }

    // --- The level's counters that other parts of level play change. ---
    // Field bonuses fired since the last successful click.
    void AddBonusInTurn() override { ++bonusesInTurn_; }
    int GetBonusesInTurn() const override { return bonusesInTurn_; }
    int GetClickStreak() const override { return clickStreak_; }
    // Potions in flight: while there are any, no visitor is served or failed.
    int GetPendingFlights() const { return pendingFlights_; }
    void AddPendingFlight() { ++pendingFlights_; }
    void EndPendingFlight() { --pendingFlights_; }
    bool IsPotionUsed() const { return potionUsed_; }
    bool IsCollectedBonusUsed() const { return collectedBonusUsed_; }
    void SetPotionUsed() { potionUsed_ = true; }
    void SetCollectedBonusUsed() override { collectedBonusUsed_ = true; }
    // The visitor at the counter, shown on the HUD as "<visitor><number><separator><total>".
    int GetVisitorNumber() const { return visitorNumber_; }
    int GetVisitorTotal() const { return visitorTotal_; }
    // The visitors' satisfaction points of the level.
    int GetSatisfaction() const { return satisfaction_; }
    // The satisfaction sum over the visitor total, 0 to 5; 0 for a level without visitors.
    float GetAverageSatisfaction() const;
    int GetMana() const { return mana_; }
    void SetMana(int mana) { mana_ = mana; }
    int GetTarget() const { return target_; }
    int GetManaMultiplier() const { return manaMultiplier_; }
    int GetComboCounter() const { return comboCounter_; }
    bool IsFallPending() const { return fallPending_; }
    float GetFallDelay() const { return fallDelay_; }
    int GetNoMovePhase() const { return noMovePhase_; }
    int GetNoMoveTimer() const { return noMoveTimer_; }
    const CellList& GetHoverGroup() const { return hoverGroup_; }
    const std::vector<TCollectedRecord>& GetCollected() const { return collected_; }
    const std::vector<TManaFx>& GetManaFx() const { return manaFx_; }

    TActionQueue& GetActionQueue() { return actionQueue_; }
    TPsGroup& GetPsGroup() { return psGroup_; }
    TFlyObjectList& GetFlyObjects() { return flyObjects_; }
    // Texts a script shows for a while; not owned, drawn after everything but the dialog.
    std::vector<TGuiText*>& GetExtraTexts() { return extraTexts_; }
    TGuiText& GetHudText(HudText which) { return *hudTexts_[which]; }
    TGuiButton& GetMenuButton() { return *menuButton_; }
    ORB_Act& GetSkipKey() { return *skipKey_; }
    ORB_Act& GetSkipMouse() { return *skipMouse_; }

protected:
    static constexpr std::size_t kFiberStackBytes = 65535;

    // Makes the members, binds the input actions, becomes the instance and makes the fibers.
    T_Game();
    // Everything that reads the data: the pictures and sprites, the effects' counters, the level
    // modules, then the level itself (StartLevel) and the time-warning counters.
    void Build();
    // Loads the active profile's level, then reads its saved game when it has one. The state
    // is LevelStart, or ResumeFadeIn when a saved game was read.
    void StartLevel();

    // Loads the active profile's level (its field, respawners, tasks, music, target) and resets
    // the level's play state.
    virtual void LoadLevel();
    // Reads the saved game at SavedGamePath into the level (Load); true when a level was
    // resumed. A rejected file is set aside as "<name>.sav.bad" so it is neither lost nor read
    // again.
    virtual bool ReadSavedGame();
    // Writes the saved game while a visitor's task is active, and only then marks the profile's
    // saved game and saves the profile list. The file is replaced whole or not at all; a save
    // that fails is logged and changes nothing.
    virtual void SaveGame();
    // The HUD texts from the current counters.
    virtual void RefreshHud();
    // Checks the statistics for a new trophy; true when one was awarded.
    virtual bool CheckTrophies() { return Trophies_Check(*this); }
    // One frame of play; may move the state on (LevelEnd).
    virtual void UpdatePlay();
    // Draws the frame once: the level and over it the open dialog, or only a cleared screen
    // after a level was left.
    virtual void Render();
    // The level's picture: the field, the HUD, the visitors and everything flying.
    virtual void RenderLevel();
    // The open dialog, last of all, at its own place.
    void RenderDialog();
    // One pass of each script, from a level's start to the state it hands over to.
    virtual void LevelStartPass();
    virtual void LevelEndPass();
    // Shows the level summary of the level that ended and waits for its choice code.
    virtual int RunLevelSummary(int mana, int target);

    // --- Script waits: each yields once per frame until its condition holds. A wait on an
    // effect or a fade gives up after kScriptWaitFrames frames, so one that never ends can't
    // hold the level forever. ---
    static constexpr int kScriptWaitFrames = 1800;  // half a minute at 60 frames a second
    // Restarts the effect and, frame by frame, moves the text to it and tints the text with it.
    void RunTextEffect(TFxEffect& effect, TGuiText& text);
    // Starts the fade (after any transition still playing) and waits until it has ended.
    void FadeAndWait(bool toDark, const char* sound);
    // Every element of the field gets the cell effect, its bonus moving with it.
    void SetCellEffects(const char* effectName);
    // Lets the cells' effects run for the time.
    void PauseWithCells(int ms);

    // --- Dialogs: the open dialog, the in-game menu and the exit question. ---
    virtual bool IsDialogOpen() const { return dialog_ != nullptr; }
    // The exit question is the open dialog or that dialog's modal child.
    virtual bool IsExitQuestionOpen() const;
    // Runs the open dialog's frame and lets it go once it reports closed.
    virtual void UpdateDialog();
    // Show as the open dialog; false when there is no such window to show.
    virtual bool ShowExitQuestion();
    // The pause: while the menu is the open dialog, play (and with it the patience timer) stands.
    virtual bool ShowIngameMenu();
    // Makes the exit question the open dialog's modal child; false when there is none to attach.
    virtual bool AttachExitQuestion();
    // A collected bonus armed for targeting wants its cursor back after the menu.
    virtual void RestoreTargetCursor();

    // --- Context tips: whether tip n is due, and showing it at a point (-10000: its own) as the
    // open dialog. ---
    virtual bool IsTipDue(int tip) { return Tips_ShouldShow(tip); }
    virtual void ShowTip(int tip, float x, float y) { ShowWindow(Tips_Show(tip, x, y)); }

    bool ClearScreenPending() const { return clearScreen_; }
    void TakeClearScreen() { clearScreen_ = false; }

    // The parts of the play frame, in its order.
    bool ShowDueTip();
    void HandleInput();
    // The Shift chords; true when the chord ends this frame's input.
    bool HandleDebugKeys();
    void HandleClick();
    void HandlePotions();
    void UpdateTimeWarnings();
    void UpdateNoMove();
    void UpdateHighlightRefresh();
    void UpdateFall();
    void ApplyHoverWobble();
    void UpdateFlashWave();
    void RenderInterface();
    void LaunchEmeraldSpark();

    // The cell under the cursor; off the field is (-1000, -1000).
    CellPos CursorCell() const;
    // Sends one potion on its way to the visitor; its time comes when it arrives.
    void LaunchPotion(int potion);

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
    // Credits the mana still flying from the level that ends to the player's total only.
    void SettleManaInFlight();

    // --- Screen members ---
    TActionQueue actionQueue_;
    TPsGroup psGroup_;
    TFlyObjectList flyObjects_;
    std::array<std::unique_ptr<TGuiButton>, kPotionKinds> potionButtons_;
    std::array<TFxCounter, 2> timeWarnings_;
    std::unique_ptr<TGuiButton> menuButton_;
    std::unique_ptr<TGuiButton> bonusButton_;
    std::array<std::unique_ptr<TSprite>, kPotionKinds> potionEmpty_;
    std::array<std::unique_ptr<TGuiText>, kHudTextCount> hudTexts_;
    std::unique_ptr<TAnimSprite> gemSprite_;
    std::unique_ptr<ORB_Act> click_;
    std::unique_ptr<ORB_Act> cancelClick_;
    std::unique_ptr<ORB_Act> skipKey_;
    std::unique_ptr<ORB_Act> skipMouse_;
    std::unique_ptr<ORB_Act> menuKey_;
    std::vector<TGuiText*> extraTexts_;
    TFxCounter flashWaveCounter_;
    TFxCounter emeraldSparkCounter_;
    float flashWaveSpeed_ = 0;
    std::vector<TManaFx> manaFx_;
    std::vector<TCollectedRecord> collected_;
    TPicture interface_;
    TPicture interfaceLeaves_;

    // --- Controller ---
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
    std::shared_ptr<WinIngame> ingameMenu_;

    // --- The level ---
    int target_ = 0;
    int mana_ = 0;
    int visitorNumber_ = 1;
    int visitorTotal_ = 1;
    int satisfaction_ = 0;
    std::array<CellPos, kTipAnchorCount> tipAnchors_;
    bool potionUsed_ = false;
    bool collectedBonusUsed_ = false;

    // --- Play ---
    CellPos mouseCell_{kTipAnchorNone, kTipAnchorNone};
    CellPos prevMouseCell_{kTipAnchorNone, kTipAnchorNone};
    CellList hoverGroup_;
    int comboCounter_ = 0;
    bool fallPending_ = false;
    // Float, so that a small slow-down factor still wears the delay down frame by frame.
    float fallDelay_ = 0;
    bool highlightRefresh_ = false;
    int highlightDelay_ = 0;
    int noMoveTimer_ = 0;
    int noMovePhase_ = kNoMovePhaseNone;
    int noMoveCountdown_ = 0;
    bool flashWaveRunning_ = false;
    CellPos flashOrigin_;
    float flashRadius_ = 0;
    int clickStreak_ = 0;
    int bonusesInTurn_ = 0;
    int pendingFlights_ = 0;
    int manaMultiplier_ = 1;

    static T_Game* m_ptr;
    // A close request showed the exit question and it has not been answered yet.
    static bool exitAsked_;
};
