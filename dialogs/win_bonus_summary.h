// The window that ends a bonus level: the level's score counts into the profile's bonus score,
// and once that reaches the score the next bonus visitor needs, the player opens that visitor
// (portrait, description, its id among the new bonus visitors). With all seven visitors the
// window visits the trophies screen for the all-visitors trophy and, back, says so. A step machine
// whose step is a name; the steps after which the next one is tried in the same frame are
// "open_appear", "open_input" and "new_visitor". Escape never closes it: the continue button does.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "play/countdown.h"
#include "shell/gui_controls.h"
#include "shell/orb_act.h"
#include "shell/win_base.h"

class TProfile;

// What the window reads and lowers of the bonus level it ends.
class TBonusScore {
public:
    virtual ~TBonusScore() = default;
    // What is still to be transferred.
    virtual int GetScore() const = 0;
    // Lowers the score and the shown score by n (never below 0).
    virtual void TakeScore(int n) = 0;
};

class WinBonusSummary : public WinBase {
public:
    enum Image : int { kBack1, kBack2, kFrame, kHeader, kVisitorBefore, kVisitorAfter, kImageCount };
    enum Text : int {
        kScore,
        kNeeded,
        kNextNeeded,
        kHint,
        kDescription,
        kDescNeeded,
        kDescNeeded2,
        kTextCount
    };
    enum Button : int { kOpenVisitor, kContinue, kButtonCount };

    static constexpr int kBonusVisitors = 7;
    // What bonus visitors' ids are in the profile: 100 + the visitor's kind.
    static constexpr int kVisitorIdBase = 100;
    static constexpr int kAllVisitorsTrophy = 12;

    // Throws KWindowCreationError when "WINDOW_BONUS_SUMMARY" can't be opened, and the Lua access
    // error when "bonus_game_result_win" is missing.
    WinBonusSummary();
    ~WinBonusSummary() override;

    // Which of the seven bonus visitors the profile has met (its ids 100 to 106, in either list).
    static std::array<bool, kBonusVisitors> MetVisitors(const TProfile& profile);

    void SetGame(TBonusScore* game) { game_ = game; }
    void OnShow() override;
    bool MayCancel() override { return false; }

    const std::string& GetStep() const { return step_; }
    // The score the next visitor needs; none (no visitor left to open) is above every score.
    int GetNeeded() const { return needed_; }
    bool HasVisitorToOpen() const { return hasVisitor_; }
    TGuiImage& GetImage(Image which) { return *images_[which]; }
    TGuiText& GetText(Text which) { return *texts_[which]; }
    TGuiButton& GetButton(Button which) { return *buttons_[which]; }
    TGuiText* GetVisitorName() { return visitorName_.get(); }

protected:
    void Process() override;

private:
    void StepScoreTransfer();
    void StepOpenInput();
    void StepContinueAppear();
    void StepTrophy();

    TBonusScore* game_ = nullptr;
    int appearTime_ = 0;
    int buttonAppearTime_ = 0;
    int transferSpeed_ = 0;
    int needed_ = 0;
    bool hasVisitor_ = false;
    int openId_ = 0;
    std::string step_;
    TCountdown countdown_{-1};
    std::array<std::unique_ptr<TGuiImage>, kImageCount> images_;
    std::array<std::unique_ptr<TGuiText>, kTextCount> texts_;
    std::shared_ptr<TGuiText> visitorName_;
    std::array<std::unique_ptr<TGuiButton>, kButtonCount> buttons_;
    ORB_Act skip_;
};
