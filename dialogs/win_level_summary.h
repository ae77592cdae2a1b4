// The level summary shown at every level end: the level's mana flies into the rank score (a new
// rank may come), the visitors' satisfaction appears as five marks in halves, then the goal,
// collected and profit lines and the gems won or the life lost, and last the choice buttons. The
// sequence is a step machine whose step is a name; a step entered earlier in a frame is handled
// in the same frame. A released mouse button or key after the score's flight makes the rest of
// the sequence a thousand times faster, for every summary window at once. The window changes the
// active profile itself: rank score, rank, lives, and the gems through level play.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx.h"
#include "engine/ps_group.h"
#include "play/countdown.h"
#include "shell/gui_controls.h"
#include "shell/orb_act.h"
#include "shell/win_base.h"

// What the player chose; the level-end script turns it into the next screen.
enum LevelSummaryChoice : int {
    ShopAfterWin = 0,
    ShopAfterLoss = 1,
    Replay = 2,
    NextLevel = 3,
    GameOver = 4,
    GameWon = 5,
};

class WinLevelSummary : public WinBase {
public:
    enum Image : int {
        kBack1,
        kBack2,
        kBack3,
        kFrame1,
        kFrame2,
        kBand,
        kAvatar,
        kNewAvatar,
        kEmerald,
        kEffectNewRank,
        kEffectNewRank2,
        kButtonShopImage,
        kImageCount
    };
    enum Text : int {
        kWeek,
        kCurrentRank,
        kRankName,
        kNewRankName,
        kRankScore,
        kRankScoreNumber,
        kNewRankScoreNumber,
        kNextMaximum,
        kSatisfaction,
        kGoal,
        kGoalNumber,
        kCollected,
        kCollectedNumber,
        kProfit,
        kProfitNumber,
        kGems,
        kGemsNumber,
        kLives,
        kLivesNumber,
        kFlyingScore,
        kFlyingLife,
        kTextCount
    };
    enum Button : int { kShop, kNext, kReplay, kEnd, kWin, kButtonCount };

    static constexpr int kMarks = 5;
    static constexpr int kHalfMarks = 2 * kMarks;
    static constexpr int kTopRank = 10;
    static constexpr int kLastLevel = 25;
    static constexpr int kSkipSpeed = 1000;

    // Gems won go here; by default to level play (T_Game::AddCoins).
    using CoinSink = std::function<void(int gems)>;

    // Throws KWindowCreationError when "WINDOW_BIG" can't be opened, and the Lua access error when
    // the game data's "win_level_summary" times are missing.
    WinLevelSummary();
    ~WinLevelSummary() override;

    // Before the window is shown. A satisfaction that is not a finite number counts as 0; it is
    // kept within the five marks.
    void Setup(int mana, int target, float satisfaction);

    void OnShow() override;
    // The sequence must be seen through to a choice: Escape never closes the window.
    bool MayCancel() override { return false; }
    // An int, a LevelSummaryChoice once a button was clicked, -1 until then.
    void* GetResultData() override { return &choice_; }

    void SetCoinSink(CoinSink sink) { coinSink_ = std::move(sink); }

    const std::string& GetStep() const { return step_; }
    float GetSatisfaction() const { return satisfaction_; }
    int GetChoice() const { return choice_; }
    static int GetSpeedFactor() { return speedFactor_; }
    TGuiImage& GetImage(Image which) { return *images_[which]; }
    TGuiText& GetText(Text which) { return *texts_[which]; }
    TGuiButton& GetButton(Button which) { return *buttons_[which]; }
    TGuiImage& GetEmptyMark(int k) { return *emptyMarks_[k]; }
    TGuiImage& GetHalfMark(int i) { return *halfMarks_[i]; }
    const std::vector<CFX>& GetMarkEffects() const { return markFx_; }

protected:
    void Process() override;
    // The own particle systems, and the flying score or life over everything.
    void RenderOverControls() override;
    // Starts one of the own particle systems at its own place, moved by `effect` when given.
    virtual int AddParticles(const char* name, const char* effect = nullptr);

private:
    // Each step's work, in the order the steps are tested.
    void StepScoreStartFlying();
    void StepScoreFlying();
    void StepNewRankGained();
    void StartMarks();
    void StepMarks();
    void StepGemsAwarded();
    void StepLifeLost();
    void StepInput();

    // "<rank_score>/<ranks_score[rank + 1]>".
    std::string RankScoreText() const;
    int LineTime() const { return lineTime_ / speedFactor_; }
    int ButtonTime() const { return buttonTime_ / speedFactor_; }
    bool IsWon() const { return mana_ >= target_; }
    void Choose(LevelSummaryChoice choice);

    // Read from the game data at each construction, shared by every summary window (ms).
    static int lineTime_;
    static int avatarTime_;
    static int buttonTime_;
    static int rankTime_;
    static int speedFactor_;

    float satisfaction_ = 0;
    int mana_ = 0;
    int target_ = 0;
    std::string step_;
    TPsGroup psGroup_;
    CFX flight_;
    std::array<std::unique_ptr<TGuiImage>, kImageCount> images_;
    std::vector<std::unique_ptr<TGuiImage>> emptyMarks_;
    std::vector<std::unique_ptr<TGuiImage>> halfMarks_;
    std::vector<CFX> markFx_;
    std::vector<int> markSounded_;
    int marksStarted_ = 0;
    std::array<std::unique_ptr<TGuiText>, kTextCount> texts_;
    std::array<std::unique_ptr<TGuiButton>, kButtonCount> buttons_;
    TCountdown countdown_{-1};
    ORB_Act skip_;
    int choice_ = -1;
    CoinSink coinSink_;
};
