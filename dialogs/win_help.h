// How to play: a window whose panel (GuiCollections.Help) plays two looping demonstrations side
// by side, neither waiting for input. A: a pointer clicks a group of three and then one of four,
// whose elements fly to their task pictures. B: a patience bar (6000 ms full) runs down, and below
// half a pointer clicks a potion that flies over and fills it again. The check box turns the help
// at game start off in the active profile; the credits open as the modal child, which pauses both
// demonstrations until it closes.
#pragma once

#include <array>
#include <memory>

#include "engine/fx.h"
#include "play/countdown.h"
#include "shell/fly_object.h"
#include "shell/gui_collection.h"
#include "shell/win_base.h"

class TGuiCheck;
class TSprite;

class WinHelp : public WinBase {
public:
    // The panel's items by id.
    enum Item : int {
        kTaskFirst = 1,
        kTaskSecond = 2,
        kFirstGroup = 3,   // 3 to 5
        kSecondGroup = 6,  // 6 to 9
        kPointerA = 10,
        kStartPicture = 11,
        kPotionGlow = 12,
        kPointerB = 13,
        kCalmVisitor = 14,
        kWorriedVisitor = 15,
        kBarText = 16,
        kClose = 17,
        kNoHelpCheck = 18,
        kCredits = 19,
        kItemCount
    };
    static constexpr int kFirstGroupSize = 3;
    static constexpr int kSecondGroupSize = 4;
    static constexpr int kBarFull = 6000;  // ms

    // Throws KWindowCreationError when "WINDOW_HELP" can't be opened, and the Lua access error when
    // GuiCollections.Help can't be read. An id missing from the panel is logged; its part is left
    // out.
    WinHelp();
    ~WinHelp() override;

    // Both demonstrations from their start, the bar full; the box ticked when the active profile
    // skips the help at game start.
    void OnShow() override;

    int GetStepA() const { return stepA_; }
    int GetStepB() const { return stepB_; }
    int GetBarTime() const { return barTime_; }
    std::size_t GetClickMarks() const { return clickMarks_.Size(); }
    TGuiCollection& GetCollection() { return gui_; }

protected:
    void Process() override;
    // The panel, the flying elements and potion, the bar cut to the time left, the click marks.
    void RenderOverControls() override;

private:
    void ShowCredits();
    void RunDemonstrationA();
    void RunDemonstrationB();
    // Demonstration A's three steps from `stage` for one group: the pointer clicks and the group
    // goes, its elements fly to `task`, and once they are there the task shows. Moves stepA_ on;
    // true on the step that shows the task.
    bool StepGroup(int stage, int first, int count, int task);
    // Steps the pointer's effect and keeps `pointer` on it; true once it is over.
    bool MovePointer(CFX& fx, int pointer);
    // Starts the flights of `count` elements from the items from `first` on to `target`.
    void StartFlights(int first, int count, int target);
    // Steps the first `count` flights; true when all are over.
    bool StepFlights(int count);
    void AddClickMark(int pointer);

    TGuiControl* Part(int id) const { return parts_[static_cast<std::size_t>(id)].get(); }
    void Show(int id, int fadeMs);
    void Hide(int id, int fadeMs);
    // The item's place on the screen: the window's corner plus its local position.
    TPointF PlaceOf(int id) const;
    TGuiCheck* NoHelpCheck() const;

    int stepA_ = 0;
    int stepB_ = 0;
    TGuiCollection gui_;
    std::array<std::shared_ptr<TGuiControl>, kItemCount> parts_;
    TFlyObjectList clickMarks_;
    CFX cursorA_;
    std::array<CFX, kSecondGroupSize> flights_;
    CFX cursorB_;
    CFX potionFx_;
    std::shared_ptr<TSprite> firstElement_;
    std::shared_ptr<TSprite> secondElement_;
    std::shared_ptr<TSprite> timer_;
    std::shared_ptr<TSprite> potion_;
    std::shared_ptr<TSprite> click_;
    TCountdown countdownA_{-1};
    TCountdown countdownB_{-1};
    int barTime_ = kBarFull;
};
