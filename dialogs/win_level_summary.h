// Placeholder until the window lands.
#pragma once
#include "shell/win_base.h"
enum LevelSummaryChoice : int { ShopAfterWin = 0, ShopAfterLoss = 1, Replay = 2, NextLevel = 3, GameOver = 4, GameWon = 5 };
class WinLevelSummary : public WinBase {
public:
    WinLevelSummary();
    void Setup(int mana, int target, float satisfaction);
    void* GetResultData() override { return &choice_; }
    int choice_ = -1;
protected:
    void Process() override;
};
