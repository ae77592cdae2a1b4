// The comics screen: one comic of the game data's `comics`, full-screen pages the player turns
// forward and back, each new page cross-fading in over the old. The picture of each page is the
// one for the player's sex. When the comic ends the screen hands over to level play, or after a
// won game to a new main menu. A comic that is switched off (COMICS_DISABLED) or has no pages
// passes straight through: nothing is drawn and the next screen is asked for in the second frame.
#pragma once

#include <memory>
#include <string>

#include "shell/fx_object.h"
#include "shell/gui_controls.h"
#include "shell/modul_manager.h"
#include "shell/orb_act.h"
#include "shell/sprite_object.h"

class WinBase;
class WinQuestion;

class ComicsScreen : public T_Modul {
public:
    enum State : int {
        kStart = 0,
        kFadingIn = 1,
        kReading = 2,
        kTurning = 3,
        kLeaving = 4,
        kLeft = 5,
    };

    // The comic's number.
    explicit ComicsScreen(int comic);
    ~ComicsScreen() override;
    static std::unique_ptr<T_Modul> Create(int comic);

    void Process() override;
    // The first request shows the exit question; one while it is shown consents.
    bool OnExit() override;

    int GetPage() const { return page_; }
    int GetPageCount() const { return pages_; }
    State GetState() const { return state_; }
    const std::shared_ptr<WinBase>& GetOpenDialog() const { return dialog_; }

private:
    void Update();
    void UpdateReading();
    void UpdateTurning();
    void Draw();
    // Page n (1-based) in the picture for the active profile's sex.
    std::unique_ptr<TSprite> MakePage(int n) const;
    void StartTurn();
    void ShowDialog(std::shared_ptr<WinBase> dialog);
    void OnExitAnswer(int result);

    int comic_;
    int pages_ = 0;
    int page_ = 1;
    bool passThrough_ = false;  // switched off, or nothing to show
    std::shared_ptr<WinBase> dialog_;
    std::shared_ptr<WinQuestion> exitQuestion_;
    std::unique_ptr<TSprite> currentPage_;
    std::unique_ptr<TSprite> nextPage_;
    TGuiButton nextButton_;
    TGuiButton prevButton_;
    TFxEffect turnFx_;
    ORB_Act leave_;
    State state_ = kStart;
    bool handedOver_ = false;
};
