/*
 * Runs two independent step machines over the items of one panel, moved on by effects, countdowns
 * and the frame time. Process advances them, and RenderOverControls reads the same step numbers to
 * decide which flying sprites to draw, so a change to the steps must be made in both. Items are
 * reached by id through parts_, where a missing one is null and gets skipped. OnShow puts the
 * items, the steps and the bar back to the start, because the window can be shown again in the
 * middle of a loop.
 */
#include "dialogs/win_help.h"

#include <algorithm>

#include "dialogs/win_credits.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "play/visitor_common.h"
#include "shell/action_queue.h"
#include "shell/engine_errors.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/sprite_object.h"

namespace {

constexpr const char* kTag = "HELP";
constexpr int kFadeMs = 500;
constexpr int kTaskShownMs = 1000;
constexpr int kRescueBelowMs = 3000;
constexpr int kRescueDelayMs = 800;
constexpr int kPointerWaitMs = 1000;
constexpr int kRefilledMs = 1500;
constexpr int kCalmMs = 1000;
constexpr int kBarTextStep = 100;
constexpr int kChecked = 1;

// An empty pointer stands for a sprite that wasn't made; DrawWithFx and the drawing of the bar
// test for it.
std::shared_ptr<TSprite> Sprite(const char* name) { return std::shared_ptr<TSprite>(CreateSpriteObject(name)); }

void DrawWithFx(TSprite* sprite, const CFX& fx) {
    if (!sprite) return;
    SetSpriteColorFromFx(*sprite, fx);
    DrawSpriteWithFx(*sprite, fx);
}

}  // namespace

WinHelp::WinHelp()
    : WinBase("WINDOW_HELP", "window_open", "window_close"),
      firstElement_(Sprite("wh_element_1")),
      secondElement_(Sprite("wh_element_2")),
      timer_(Sprite("wh_timer")),
      potion_(Sprite("wh_potion")),
      click_(Sprite("wh_click")) {
    gui_.Load(g_gameLua.GetGlobal("GuiCollections").Field("Help"));
    // Ids begin at 1, so parts_[0] stays null.
    for (int id = 1; id < kItemCount; ++id) {
        parts_[static_cast<std::size_t>(id)] = gui_.Get(id);
        if (!parts_[static_cast<std::size_t>(id)])
            LOG_Print(LOG_ERROR, kTag, "WinHelp", "GuiCollections.Help has no item %d", id);
    }
    if (Part(kNoHelpCheck) && !NoHelpCheck())
        LOG_Print(LOG_ERROR, kTag, "WinHelp", "GuiCollections.Help item %d is not a check box", kNoHelpCheck);
}

WinHelp::~WinHelp() = default;

void WinHelp::OnShow() {
    WinBase::OnShow();
    const TPointF at = GetPos();
    gui_.SetPos(at.x, at.y);
    GetPsGroup().AddWithFX("win_appear", "win_big_ps_appear", static_cast<int>(at.x), static_cast<int>(at.y),
                           static_cast<int>(at.x), static_cast<int>(at.y), true);
    for (int id : {kTaskFirst, kTaskSecond, kPotionGlow, kPointerB, kWorriedVisitor}) Hide(id, 0);
    // The ids of the two groups follow each other, 3 to 5 and 6 to 9, so one loop covers both.
    // Step 7 of demonstration A relies on the same order.
    for (int id = kFirstGroup; id < kSecondGroup + kSecondGroupSize; ++id) Show(id, 0);
    Show(kStartPicture, 0);
    Show(kCalmVisitor, 0);
    DestroyFlyObjectList(clickMarks_);
    // Only its own list's controls are reset by the base: a press left on these from the last
    // showing must not count now.
    for (int id : {kClose, kCredits})
        if (TGuiControl* button = Part(id)) button->Reset();
    StartFx(cursorA_, "cursor_1_1");
    if (TGuiControl* pointer = Part(kPointerA)) pointer->SetPos(cursorA_.GetX(), cursorA_.GetY());
    // The countdowns need no reset: each is set again on the way into the step that waits on it.
    stepA_ = 0;
    stepB_ = 0;
    barTime_ = kBarFull;
    const TProfile* profile = Profiles_GetActive();
    if (TGuiCheck* check = NoHelpCheck()) check->GetCheck().SetState(profile && !profile->showHelp ? kChecked : 0);
}

void WinHelp::Process() {
    // The demonstrations play at fixed places on the screen.
    WIN_ForbidMovable(GetWindow());
    gui_.Update();
    RunDemonstrationA();
    RunDemonstrationB();
    if (TGuiControl* close = Part(kClose); close && close->IsClicked()) {
        Close();
        // Skips the other two controls, so a closing window can't open the credits as well.
        return;
    }
    if (TGuiControl* credits = Part(kCredits); credits && credits->IsClicked()) ShowCredits();
    if (TGuiCheck* check = NoHelpCheck(); check && check->IsClicked()) {
        // A tick means no help, so the profile's flag is the opposite of the box.
        if (TProfile* profile = Profiles_GetActive()) profile->showHelp = check->GetCheck().GetState() != kChecked;
    }
}

void WinHelp::ShowCredits() {
    // Bad credits data costs the credits, not the help window and the screen under it.
    try {
        SetChild(std::make_shared<WinCredits>());
    } catch (const ORBE_LuaError& e) {
        LOG_Print(LOG_ERROR, kTag, "ShowCredits", "credits unreadable: %s", e.GetMessage().c_str());
    } catch (const KError& e) {
        LOG_Print(LOG_ERROR, kTag, "ShowCredits", "%s", e.what());
    }
}

// Steps 0 to 2 play the first group, 3 to 5 the second, 6 holds the finished pictures and 7 waits
// out the fade before the loop begins again.
void WinHelp::RunDemonstrationA() {
    switch (stepA_) {
        case 0:
        case 1:
        case 2:
            if (StepGroup(0, kFirstGroup, kFirstGroupSize, kTaskFirst)) StartFx(cursorA_, "cursor_1_2");
            return;
        case 3:
        case 4:
        case 5:
            if (StepGroup(3, kSecondGroup, kSecondGroupSize, kTaskSecond)) countdownA_.Set(kTaskShownMs);
            return;
        case 6:
            if (!countdownA_.Step()) return;
            for (int id : {kPointerA, kTaskFirst, kTaskSecond}) Hide(id, kFadeMs);
            // The same 500 ms as the fade just begun, so the groups come back only when the
            // pictures are gone.
            countdownA_.Set(kFadeMs);
            stepA_ = 7;
            return;
        case 7:
            if (!countdownA_.Step()) return;
            StartFx(cursorA_, "cursor_1_1");
            Show(kPointerA, kFadeMs);
            for (int id = kFirstGroup; id < kSecondGroup + kSecondGroupSize; ++id) Show(id, kFadeMs);
            stepA_ = 0;
            return;
        default: stepA_ = 0;
    }
}

// Taking `stage` from stepA_ gives a phase of 0 to 2 for either group: in the second, step 4 is 4
// - 3 = 1 and starts the flights. A finished phase adds one to stepA_, so the last leaves it at
// stage + 3, which is the next group's first step or the hold at 6.
bool WinHelp::StepGroup(int stage, int first, int count, int task) {
    switch (stepA_ - stage) {
        case 0:
            if (!MovePointer(cursorA_, kPointerA)) return false;
            AddClickMark(kPointerA);
            for (int i = 0; i < count; ++i) Hide(first + i, 0);
            break;
        case 1: StartFlights(first, count, task); break;
        default:
            if (!StepFlights(count)) return false;
            Show(task, 0);
            ++stepA_;
            return true;
    }
    ++stepA_;
    return false;
}

void WinHelp::RunDemonstrationB() {
    // Integer division rounds down to whole hundreds: 2950 / 100 * 100 shows 2900. A very long
    // frame can take the time below 0, which shows as 0.
    if (auto* text = dynamic_cast<TGuiText*>(Part(kBarText)))
        text->SetNumber(std::max(barTime_, 0) / kBarTextStep * kBarTextStep);
    switch (stepB_) {
        case 0:
            barTime_ -= g_frameDelta;
            // The bar runs only in step 0: from 3010 a frame of 16 ms leaves 2994, and it stands
            // there until the potion lands in step 5. At exactly 3000 it still runs on.
            if (barTime_ >= kRescueBelowMs) return;
            countdownB_.Set(kRescueDelayMs);
            stepB_ = 1;
            return;
        case 1:
            if (!countdownB_.Step()) return;
            StartFx(cursorB_, "cursor_2_1");
            Show(kPotionGlow, kFadeMs);
            // The effect isn't updated before step 3, so the pointer waits at its start; without
            // this it would fade in where the last loop left it.
            if (TGuiControl* pointer = Part(kPointerB)) pointer->SetPos(cursorB_.GetX(), cursorB_.GetY());
            Show(kPointerB, kFadeMs);
            Hide(kCalmVisitor, kFadeMs);
            Show(kWorriedVisitor, kFadeMs);
            countdownB_.Set(kPointerWaitMs);
            stepB_ = 2;
            return;
        case 2:
            if (countdownB_.Step()) stepB_ = 3;
            return;
        case 3:
            if (MovePointer(cursorB_, kPointerB)) stepB_ = 4;
            return;
        case 4:
            AddClickMark(kPointerB);
            StartFx(potionFx_, "wh_potion_fly");
            stepB_ = 5;
            return;
        case 5:
            if (!potionFx_.Update(-1.0f)) return;
            // The potion is drawn only in step 5, so the bar fills as the potion goes.
            barTime_ = kBarFull;
            countdownB_.Set(kRefilledMs);
            stepB_ = 6;
            return;
        case 6:
            if (!countdownB_.Step()) return;
            Hide(kPotionGlow, kFadeMs);
            Hide(kPointerB, kFadeMs);
            Show(kCalmVisitor, kFadeMs);
            Hide(kWorriedVisitor, kFadeMs);
            countdownB_.Set(kCalmMs);
            stepB_ = 7;
            return;
        case 7:
            if (countdownB_.Step()) stepB_ = 0;
            return;
        default: stepB_ = 0;
    }
}

bool WinHelp::MovePointer(CFX& fx, int pointer) {
    const bool over = fx.Update(-1.0f);
    if (TGuiControl* part = Part(pointer)) part->SetPos(fx.GetX(), fx.GetY());
    return over;
}

// Both ends are read once, here, so a flight doesn't follow an item that moves later. The two
// groups share flights_, which works because their flights never overlap; `count` must not exceed
// its size of 4.
void WinHelp::StartFlights(int first, int count, int target) {
    const TPointF to = PlaceOf(target);
    for (int i = 0; i < count; ++i) {
        const TPointF from = PlaceOf(first + i);
        flights_[static_cast<std::size_t>(i)].StartByName("element_task_fly_help", from.x, from.y, to.x, to.y);
    }
}

bool WinHelp::StepFlights(int count) {
    bool allOver = true;
    // No early way out: every flight has to be updated in every frame, also after one that is
    // still under way.
    for (int i = 0; i < count; ++i)
        if (!flights_[static_cast<std::size_t>(i)].Update(-1.0f)) allOver = false;
    return allOver;
}

void WinHelp::AddClickMark(int pointer) {
    TGuiControl* part = Part(pointer);
    if (!part) return;
    clickMarks_.Add(
        CreateFlySprite(click_, CFX("click", part->GetX(), part->GetY(), kFxParamNotGiven, kFxParamNotGiven)));
}

void WinHelp::RenderOverControls() {
    gui_.Render();
    if (stepA_ == 2)
        for (int i = 0; i < kFirstGroupSize; ++i) DrawWithFx(firstElement_.get(), flights_[static_cast<std::size_t>(i)]);
    if (stepA_ == 5)
        for (int i = 0; i < kSecondGroupSize; ++i) DrawWithFx(secondElement_.get(), flights_[static_cast<std::size_t>(i)]);
    if (stepB_ == 5) DrawWithFx(potion_.get(), potionFx_);
    if (timer_) {
        const int width = static_cast<int>(timer_->GetWidth());
        // With a width of 200 and 3000 ms left, 200 * 3000 / 6000 cuts the bar to 100 pixels. The
        // floor of 1 keeps the cut from becoming empty or negative.
        const int filled = std::max(1, static_cast<int>(static_cast<long long>(width) * barTime_ / kBarFull));
        timer_->SetRect(0, 0, filled, static_cast<int>(timer_->GetHeight()));
        timer_->Draw(kVidOwnPosition, kVidOwnPosition, 0.0f, 1.0f, 0.0f);
    }
    UpdateFlyObjectList(clickMarks_);
}

void WinHelp::Show(int id, int fadeMs) {
    if (TGuiControl* part = Part(id)) part->SetVisible(true, fadeMs);
}

void WinHelp::Hide(int id, int fadeMs) {
    if (TGuiControl* part = Part(id)) part->SetVisible(false, fadeMs);
}

TPointF WinHelp::PlaceOf(int id) const {
    const TPointF at = GetPos();
    TGuiControl* part = Part(id);
    // The window's corner stands in for a missing item, so a flight still has two ends and the
    // demonstration goes on.
    if (!part) return at;
    return {at.x + part->GetLocalX(), at.y + part->GetLocalY()};
}

// Null when the item is missing and also when it is another kind of control, so callers need just
// one test.
TGuiCheck* WinHelp::NoHelpCheck() const { return dynamic_cast<TGuiCheck*>(Part(kNoHelpCheck)); }
