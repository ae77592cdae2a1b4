// The first screen: the logos one after another (logo_1, logo_2, ... up to the first number the
// engine data lacks), then the loading picture whose bar fills one percent a frame while the
// sounds load (at 33) and the main menu is built behind it (at 66), a wait for a key or a time,
// and the fade to dark into the menu. The bar is paced by frames, not by the work: 100 frames
// however long the loading takes. The only screen that lets the window close without a question.
#pragma once

#include <memory>

#include "engine/fx.h"
#include "play/countdown.h"
#include "shell/gui_controls.h"
#include "shell/modul_manager.h"
#include "shell/orb_act.h"
#include "shell/sprite_object.h"

class T_Intro : public T_Modul {
public:
    // The steps of Update, in the order they come.
    enum State : int {
        kStartMusic = 0,
        kNextLogo = 1,
        kLogoAppearing = 2,
        kLogoShown = 3,
        kLogoStartDisappear = 4,
        kLogoDisappearing = 5,
        kStartLoadingPicture = 6,
        kLoadingPictureAppearing = 7,
        kLoading = 8,
        kWaitForKey = 9,
        kStartFadeOut = 10,
        kFadingOut = 11,
    };

    // The factory of screen 0; the parameter is not used.
    static std::unique_ptr<T_Modul> Create(int param);

    // Throws ORB_SpriteCreationError when the loading picture or the bar is missing.
    T_Intro();
    ~T_Intro() override;

    // Update, then draw with the state the update left.
    void Process() override;
    bool OnExit() override { return true; }

    // The step the next frame runs, and the loading percent it draws next.
    int GetState() const { return state_; }
    int GetPercent() const { return percent_; }

private:
    void Update();
    void LoadingStep();
    void Draw();
    // Whether to go on from a shown logo or the finished loading picture: a key, or the wait's end.
    bool StayIsOver();

    TSprite background_;
    TSprite bar_;
    TGuiText loadingText_;
    TGuiText anyKeyText_;
    int logo_ = -1;
    CFX effect_;
    TCountdown wait_{-1};
    ORB_Act skip_;
    int state_ = kStartMusic;
    int logoNumber_ = 0;
    int percent_ = 1;
    bool handedOver_ = false;
};
