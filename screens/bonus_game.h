// The bonus level (screen 3): a memory game between days. Face-down cards lie on a grid of up to
// 6 x 6; the player turns two at a time, an equal pair scores and is dealt anew, an unequal one
// turns back. The game ends when its openings run out, or in a timed game when the visitor timer
// (shared with level play) does; then the bonus summary moves the score into the profile and the
// screen hands back to level play, which stays alive behind it. Four phases, each a step machine
// whose step is a name: intro, play, end and quit. A bonus level in progress is saved as the
// saved game's bonus record and resumed from it (the grid is dealt anew).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "dialogs/win_bonus_summary.h"
#include "engine/fx.h"
#include "engine/ps_group.h"
#include "screens/bonus_save.h"
#include "shell/fly_object.h"
#include "shell/modul_manager.h"
#include "shell/orb_act.h"
#include "shell/picture.h"
#include "shell/win_base.h"

class TBinaryReader;
class TBinaryWriter;
class TGuiButton;
class TGuiText;
class TSprite;
class WinIngame;
class WinQuestion;

class TBonusGame : public T_Modul, public TBonusScore {
public:
    static constexpr int kMaxColumns = 6;
    static constexpr int kMaxRows = 6;
    static constexpr int kKinds = 7;
    static constexpr int kCrystal = 6;
    static constexpr int kVisitors = 7;
    static constexpr int kEndDelayMs = 2000;

    enum Phase : int { kIntro = 0, kPlay = 1, kEnd = 2, kQuit = 3 };
    enum CellState : int {
        kClosed = 0,
        kOpen = 1,
        kOpening1 = 2,
        kOpening2 = 3,
        kClosing1 = 4,
        kClosing2 = 5,
        kVanishing = 7,
        kAppearing = 8,
    };
    struct Cell {
        int kind = 0;
        int state = kClosed;
        CFX effect;
    };
    struct CellPos {
        int column = -1;
        int row = -1;
        bool IsNone() const { return column < 0; }
    };
    enum Text : int { kTextScore, kTextTurns, kTextStart, kTextEnd, kTextBonusLevel, kTextCount };

    // The screen factory of screen 3: the parameter 1 resumes the saved bonus level.
    static std::unique_ptr<T_Modul> Create(int param);
    // The bonus level being played (for the score texts that land on its counter); null when none.
    static TBonusGame* Current() { return current_; }

    // Throws the Lua access error when the bonus level's data is missing.
    explicit TBonusGame(bool resume);
    ~TBonusGame() override;
    TBonusGame(const TBonusGame&) = delete;
    TBonusGame& operator=(const TBonusGame&) = delete;

    void Process() override;
    bool OnExit() override;
    void SaveForQuit() override { SaveGame(); }
    void OnFocusLost() override;

    // Deals the grid and reads the rules of bonus level n.
    void Init(int n);
    // The dialog becomes the open one (replacing any other) and is shown.
    void ShowWindow(std::shared_ptr<WinBase> window);
    void OnIngameResult(int result, void* data);
    void OnExitAnswer(int result, void* data);
    // The profile's saved_game mark, the bonus record in the saved-game file, the profile list.
    void SaveGame();
    void Save(TBinaryWriter& out) const;
    // False, with nothing changed, when the record can't be used.
    bool Load(TBinaryReader& in);

    // --- TBonusScore ---
    int GetScore() const override { return score_; }
    void TakeScore(int n) override;
    // A score text landed on the counter.
    void AddShownScore(int v) { shownScore_ += v; }

    // "000042": six digits, zero-padded; a negative score shows as zeros.
    static std::string ScoreText(int score);

    int GetPhase() const { return phase_; }
    const std::string& GetStep() const { return step_; }
    int GetShownScore() const { return shownScore_; }
    int GetLeft() const { return left_; }
    int GetStart() const { return start_; }
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    int GetLevelMode() const { return levelMode_; }
    bool IsEnded() const { return ended_; }
    bool IsTryPending() const { return tryPending_; }
    float GetCellWidth() const { return cellW_; }
    float GetCellHeight() const { return cellH_; }
    TPointF GetOrigin() const { return {gx_, gy_}; }
    const Cell& GetCell(int column, int row) const { return cells_[column * kMaxRows + row]; }
    // For tests that deal their own grid.
    void SetCellKind(int column, int row, int kind) { cells_[column * kMaxRows + row].kind = kind; }
    TPointF CellCentre(int column, int row) const;
    const std::shared_ptr<WinBase>& GetOpenDialog() const { return dialog_; }
    TGuiText& GetText(Text which) { return *texts_[which]; }
    std::size_t FlyingCount() const { return flying_.Size(); }

private:
    void UpdateIntro();
    void UpdatePlay();
    void UpdateEnd();
    void UpdateQuit();
    void UpdateCells();
    void UpdateOpening();
    void ResolveTry();
    void UpdateDialog();
    // The bar's width for what is left.
    void CutBar();
    void Draw();
    void DrawCell(int column, int row);
    int DrawKind() const;
    void OpenCell(int column, int row);
    Cell& At(const CellPos& pos) { return cells_[pos.column * kMaxRows + pos.row]; }
    bool ShowIngameMenu();
    bool IsExitQuestionOpen() const;

    static TBonusGame* current_;
    static bool exitAsked_;

    int phase_ = kIntro;
    int score_ = 0;
    int shownScore_ = 0;
    bool resume_ = false;
    bool ended_ = false;
    int endDelay_ = 0;
    std::unique_ptr<TSprite> back_;
    std::unique_ptr<TSprite> bar_;
    std::unique_ptr<TSprite> barCover_;
    std::array<std::unique_ptr<TSprite>, kKinds> faces_;
    std::array<std::unique_ptr<TSprite>, kVisitors> portraits_;
    std::array<Cell, kMaxColumns * kMaxRows> cells_;
    float cellW_ = 0;
    float cellH_ = 0;
    float gx_ = 0;
    float gy_ = 0;
    int levelMode_ = 0;
    int left_ = 0;
    int start_ = 1;
    int columns_ = 0;
    int rows_ = 0;
    std::array<int, kKinds> weights_{};
    int weightTotal_ = 0;
    int fieldAlpha_ = 0;
    CellPos first_;
    CellPos second_;
    bool tryPending_ = false;
    int matchDelay_ = 0;
    std::string step_ = "appear";
    std::shared_ptr<WinBase> dialog_;
    std::shared_ptr<WinIngame> ingameMenu_;
    std::shared_ptr<WinQuestion> exitQuestion_;
    CFX titleFx_;
    CFX endTextFx_;
    ORB_Act open_;
    ORB_Act skip_;
    std::unique_ptr<TGuiButton> menuButton_;
    std::array<std::unique_ptr<TGuiText>, kTextCount> texts_;
    std::unique_ptr<TSprite> crystal_;
    TFlyObjectList flying_;
    TPsGroup psGroup_;
    TPicture pictureBack_;
    TPicture pictureInterface_;
    TPicture pictureLeaves_;
    ORB_Act leave_;
};
