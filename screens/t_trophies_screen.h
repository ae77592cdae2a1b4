// The trophies screen (id 4): the active player's rank, six statistics, the satisfaction as up to
// ten marks, and the fourteen trophies, the owned ones sparkling, each with a hint under the
// pointer and a window of its own when clicked. Made with the number of a trophy just won, it
// first presents that trophy and sets its flag only when the presentation is over; the profiles
// are written when the screen leaves (or the program ends) after it set one. The screen that
// opens it sets return_module and stays alive; this one deletes itself on the way back there.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/fx.h"
#include "engine/ps_group.h"
#include "shell/fly_object.h"
#include "shell/fx_object.h"
#include "shell/gui_collection.h"
#include "shell/gui_controls.h"
#include "shell/modul_manager.h"
#include "shell/orb_act.h"
#include "shell/profile.h"

class TSprite;
class WinBase;
class WinQuestion;

class TTropiesScreen : public T_Modul {
public:
    static constexpr int kTrophies = kProfileTrophies;
    static constexpr int kNoTrophy = -1;
    static constexpr int kMarks = 10;
    static constexpr int kTopRank = 10;

    // The ids of the panel "GuiCollections.Trophies".
    enum ControlId : int {
        kRankTitle = 0,
        kRankScore = 1,
        kNextRankCaption = 2,
        kNextRankScore = 3,
        kTopRankCaption = 4,
        kFirstStatistic = 5,  // to 10: elements, devices, days, potions, best combo, gems
        kBackButton = 11,
        kAvatar = 12,
        kFirstTrophy = 13,  // + trophy number
        kFirstHint = 27,    // + trophy number
        kFirstMark = 41,    // to 50
        kPlayerName = 51,
    };

    // The factory of id 4: the parameter is the trophy to present, or -1.
    static std::unique_ptr<T_Modul> Create(int param);

    // A trophy outside 0 to 13 is logged and nothing is presented. Throws the Lua access error
    // when the game data's "trophies_screen" or the panel lacks what the screen reads.
    explicit TTropiesScreen(int newTrophy);
    ~TTropiesScreen() override;

    void Process() override;
    // With the exit question open the program may end; otherwise the question is asked.
    bool OnExit() override;
    void SaveForQuit() override;

    const std::string& GetState() const { return state_; }
    int GetNewTrophy() const { return newTrophy_; }
    std::shared_ptr<TGuiControl> GetControl(int id) const { return controls_.Get(id); }
    const std::shared_ptr<WinBase>& GetDialog() const { return dialog_; }
    const std::shared_ptr<WinQuestion>& GetExitQuestion() const { return exitQuestion_; }
    std::size_t GetSparkleCount() const { return sparkles_.Size(); }

private:
    // Rank, statistics, rating, avatar, name and the trophies the profile holds.
    void FillControls();
    void UpdateLogic();
    // `leave`: the back button or the leave action.
    void UpdateNormal(bool picked, bool leave);
    void StepSparkles();
    void LaunchSparkle(int trophy);
    void Draw();
    void DrawPresentation();

    void SetBackEnabled(bool enabled);
    void ShowDialog(std::shared_ptr<WinBase> window);
    // Runs the open dialog; true while one is open.
    bool UpdateDialog();
    void OnExitAnswer(int result, void* data);
    // The presentation's flag reaches the profile file.
    void SaveAwardedFlag();
    bool IsPresenting() const;

    int newTrophy_;
    std::unique_ptr<TSprite> background_;
    TGuiCollection controls_;
    TPsGroup psGroup_;
    std::shared_ptr<TSprite> trophyPicture_;
    std::unique_ptr<TSprite> light1_;
    std::unique_ptr<TSprite> light2_;
    TGuiText trophyTitle_;
    TGuiText trophyDescription_;
    CFX lightFx1_;
    CFX lightFx2_;
    CFX trophyFx_;
    ORB_Act pick_;
    ORB_Act continue_;
    ORB_Act leave_;
    std::shared_ptr<WinBase> dialog_;
    std::shared_ptr<WinQuestion> exitQuestion_;
    TFlyObjectList sparkles_;
    std::array<TFxCounter, kTrophies> sparkleTimers_;
    std::string state_ = "appear";

    // Read from "trophies_screen" at construction.
    int textsAppearMs_ = 0;
    int hintAppearMs_ = 0;
    struct Area {
        float x1, y1, x2, y2;
    };
    std::array<Area, kTrophies> sparkAreas_{};

    bool flagSet_ = false;  // by the presentation, not yet in the profile file
};
