// Level play's frame of play: the due tips, the buttons and the pointer, the click and its
// collection, the potions, the patience warnings, the no-move reshuffle, the fall and the hover
// and flash-wave looks of the field, and the debugging chords.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/fx.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "platform/hge_service.h"
#include "play/collected_bonus_manager.h"
#include "play/customer.h"
#include "play/jewel.h"
#include "play/t_game.h"
#include "play/t_game_parts.h"
#include "play/tasks.h"
#include "play/visitor_timer.h"
#include "shell/gui_controls.h"
#include "shell/orb_act.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/sprite_object.h"

using namespace t_game_parts;

namespace {

// Runs one frame of level play. UpdatePlay first offers a due tip, and a shown tip ends the frame;
// otherwise it reads the buttons and pointer, handles input, advances the delayed work on the
// field and then updates the cells, timer, tasks and visitors. A click collects a group through
// field events and starts fallDelay_, and further collecting clicks before the fall raise the
// combo. mouseCell_ and hoverGroup_ carry the pointer's place between the steps, so their order
// matters. Waits are counted down with g_frameDelta, while the flash wave and time warnings pace
// themselves with counters.
constexpr float kFlashWaveEnd = 1000.0f;
// From this combo upward the same sound is played.
constexpr int kMaxComboSound = 8;
constexpr int kTaskKinds = 30;
constexpr int kDebugTaskAmount = 1000000;
constexpr int kDebugTimeMs = 10000;
constexpr int kDebugGems = 10;
constexpr int kDebugMana = 500;

// Virtual-key codes of the debugging chords.
constexpr int kVkShift = 16;
constexpr int kVkLeft = 37;
constexpr int kVkRight = 39;

// The tips that point at a field object: 14 box, 15 stone, then the bonuses, in anchor order.
constexpr int kFirstAnchorTip = 14;

bool KeyHeld(int vk) { return g_hge && g_hge->Input_GetKeyState(vk); }

}  // namespace

// Gives kTipAnchorNone in both coordinates for a point left of or above the field. The right and
// bottom edges are not tested here, so users of the result check InRange or the group size before
// touching a cell.
CellPos T_Game::CursorCell() const {
    float cx = static_cast<float>(CUR_GetX());
    float cy = static_cast<float>(CUR_GetY());
    // The field's conversion truncates toward zero, which would put a point just left of or
    // above the field into its first column or row.
    auto [ox, oy] = GameField::CellToScreen(0, 0);
    if (cx < ox || cy < oy) return {kTipAnchorNone, kTipAnchorNone};
    auto [x, y] = GameField::ScreenToCell(cx, cy);
    return {x, y};
}

// Looks for any group of at least kMinGroup cells. Cells of a group already found too small are
// marked as covered, so a pair or single cell is not searched again from its other members. The
// optional first receives a cell of the found group and is left untouched when there is none.
bool T_Game::HasMove(CellPos* first) const {
    bool covered[kScanColumns][kScanRows] = {};
    CellList group;
    for (int x = 0; x < kScanColumns; ++x)
        for (int y = 0; y < kScanRows; ++y) {
            if (covered[x][y]) continue;
            GameField::FindGroup(x, y, group);
            for (const CellPos& cell : group)
                if (cell.x >= 0 && cell.x < kScanColumns && cell.y >= 0 && cell.y < kScanRows)
                    covered[cell.x][cell.y] = true;
            if (static_cast<int>(group.size()) >= kMinGroup) {
                if (first) *first = group.front();
                return true;
            }
        }
    return false;
}

// Tells whether nothing under the cell is still busy with an effect. The cell itself is not
// examined, and for the bottom row the loop has nothing to visit, so the answer is true.
bool T_Game::IsColumnSettledBelow(int x, int y) const {
    int rows = GameField::GetSize().second;
    for (int row = y + 1; row < rows; ++row) {
        const TCell& cell = GameField::CellAt(x, row);
        if (cell.HasEffect() && cell.IsBusy()) return false;
    }
    return true;
}

// Shows at most one tip and returns true if it did. The tests run in order of priority, and a tip
// that is not due lets the later ones have their turn.
bool T_Game::ShowDueTip() {
    const TProfile& profile = *Profiles_GetActive();
    auto show = [this](int tip, float x, float y) {
        if (!IsTipDue(tip)) return false;
        ShowTip(tip, x, y);
        return true;
    };
    bool firstDay = profile.level == 1;
    int visitor = Tasks_GetVisitorIndex();
    if (firstDay && visitor == 1 && Tasks_IsActive() && show(1, kOwnPos, kOwnPos)) return true;
    if (firstDay && visitor == 1 && Tasks_GetProgress() >= 0.5f && show(2, kOwnPos, kOwnPos)) return true;
    if (firstDay && visitor == 2 && Tasks_GetProgress() >= 0.2f && show(3, kOwnPos, kOwnPos)) return true;
    if (firstDay && visitor == 2 && Tasks_GetProgress() >= 0.7f && show(4, kOwnPos, kOwnPos)) return true;
    if (Tasks_IsActive() && Timer_GetFraction() < 0.5f && show(13, kOwnPos, kOwnPos)) return true;
    if (CollectedBonusManager::GetHeldLevel() == 1 && show(23, kOwnPos, kOwnPos)) return true;
    // A negative number means that the bonus manager has no tip to offer.
    if (int tip = CollectedBonusManager::GetDueTip(); tip >= 0 && show(tip, kOwnPos, kOwnPos)) return true;
    for (int kind = 0; kind < kTipAnchorCount; ++kind) {
        const CellPos& anchor = tipAnchors_[kind];
        if (anchor.x == kTipAnchorNone && anchor.y == kTipAnchorNone) continue;
        // The tip points at a fixed screen position, so it waits until the object has no effect
        // and the cells below it have settled.
        if (GameField::CellAt(anchor.x, anchor.y).HasEffect() || !IsColumnSettledBelow(anchor.x, anchor.y)) continue;
        auto [sx, sy] = GameField::CellToScreen(anchor.x, anchor.y);
        // Anchor 0 gives tip 14 and anchor 1 gives tip 15. A cell whose corner is at 100, 200 is
        // pointed at in 120, 220.
        if (show(kFirstAnchorTip + kind, sx + kTipCellCentre, sy + kTipCellCentre)) return true;
    }
    return false;
}

void T_Game::UpdatePlay() {
    // A shown tip skips all the rest, so the timer, the tasks and the input do not advance in that
    // frame.
    if (ShowDueTip()) return;

    TProfile& profile = *Profiles_GetActive();
    menuButton_->Update();
    if (menuButton_->IsClicked()) {
        profile.return_module = kScreenGame;
        ShowIngameMenu();
    }
    bonusButton_->Update();
    for (int i = 0; i < kPotionKinds; ++i)
        if (PotionCount(profile, i + 1) > 0) potionButtons_[i]->Update();

    mouseCell_ = CursorCell();
    HandleInput();
    noMoveTimer_ += g_frameDelta;
    UpdateTimeWarnings();
    UpdateNoMove();
    // Must come before prevMouseCell_ is replaced below, because it works on the cell the pointer
    // had in the previous frame.
    UpdateHighlightRefresh();
    // Found after the input, so it reflects a click made in this frame, and before UpdateFall and
    // ApplyHoverWobble, which both read it.
    GameField::FindGroup(mouseCell_.x, mouseCell_.y, hoverGroup_);
    prevMouseCell_ = mouseCell_;
    UpdateFall();

    auto [width, height] = GameField::GetSize();
    // Transforms are added up during the frame. Without this reset the hover wobble would pile up
    // from one frame to the next.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) GameField::CellAt(x, y).SetTransform(0, 0, 1.0f, 1.0f, 0);

    CollectedBonusManager::Update();
    GameField::UpdateCells();
    Timer_Update();
    Tasks_Update();
    Customer_Update();
    Jewel_UpdatePrice();

    ApplyHoverWobble();
    UpdateFlashWave();
    if (Tasks_AllVisitorsDone()) state_ = GameState::LevelEnd;
}

// Handles the debugging chords, the menu key, the bonus button, the click and the potions, in that
// order. A chord that returns true swallows the rest of the frame's input.
void T_Game::HandleInput() {
    // Every action is asked once a frame, whatever is done with it, so none keeps a stale press.
    bool menuKey = menuKey_->IsTriggered();
    bool clicked = click_->IsTriggered();
    bool cancelled = cancelClick_->IsTriggered();

    if (HandleDebugKeys()) return;
    if (menuKey && !IsDialogOpen()) {
        Profiles_GetActive()->return_module = kScreenGame;
        ShowIngameMenu();
    }
    // The button is a toggle: a second click puts an armed bonus away without using it.
    if (bonusButton_->IsClicked()) {
        if (CollectedBonusManager::IsArmed())
            CollectedBonusManager::Disarm();
        else
            CollectedBonusManager::Arm();
    }
    if (cancelled && CollectedBonusManager::IsArmed()) {
        highlightRefresh_ = true;
        CollectedBonusManager::Disarm();
    }
    if (clicked && !CollectedBonusManager::IsWorking()) {
        mouseCell_ = CursorCell();
        // The click that arms the bonus is still set here. The IsCovered test keeps it from also
        // applying the bonus to the cell beneath the button.
        if (CollectedBonusManager::IsArmed() && !bonusButton_->IsCovered()) {
            CollectedBonusManager::Apply(mouseCell_.x, mouseCell_.y);
            highlightRefresh_ = true;
            noMoveTimer_ = 0;
            highlightDelay_ = GameInt("hint_check_pause");
            return;  // the potions wait for the next frame
        }
        HandleClick();
    }
    HandlePotions();
}

// Needs Shift together with a letter or digit and an arrow. True means the frame's input is used
// up; the T, G, S and digit chords return false, so normal input still follows. Keys are read as
// held, so a chord repeats in each frame until it is released.
bool T_Game::HandleDebugKeys() {
    if (!KeyHeld(kVkShift)) return false;
    TProfile& profile = *Profiles_GetActive();
    bool left = KeyHeld(kVkLeft);
    bool right = KeyHeld(kVkRight);
    if (KeyHeld('Z') && right) {
        mana_ = target_;
        state_ = GameState::LevelEnd;
        return true;
    }
    if (KeyHeld('Z') && left) {
        mana_ = 0;
        state_ = GameState::LevelEnd;
        return true;
    }
    if (KeyHeld('X') && right) {
        // Every task kind gets far more than it could ask for, whichever kinds the visitor wants.
        for (int kind = 0; kind < kTaskKinds; ++kind) Tasks_ElementCollected(kind, kDebugTaskAmount);
        return true;
    }
    if (KeyHeld('X') && left) {
        Timer_SetLeft(0);
        return true;
    }
    if (KeyHeld('T')) {
        if (left) Timer_AddTime(-kDebugTimeMs);
        if (right) Timer_AddTime(kDebugTimeMs);
    }
    if (KeyHeld('G')) {
        // Clamped at both ends: 7 coins less 10 become 0, and additions stop at kMaxCoins.
        if (left) profile.coins = std::max(profile.coins - kDebugGems, 0);
        if (right) profile.coins = std::min(profile.coins + kDebugGems, kMaxCoins);
    }
    if (KeyHeld('S')) {
        if (left) mana_ = std::max(mana_ - kDebugMana, 0);
        if (right) mana_ += kDebugMana;
    }
    for (int potion = 1; potion <= kPotionKinds; ++potion) {
        // The virtual-key codes of the digits equal their characters, so potion 2 is tested with
        // '2'.
        if (!KeyHeld('0' + potion)) continue;
        if (left) PotionCount(profile, potion) -= 1;
        if (right) PotionCount(profile, potion) += 1;
    }
    return false;
}

// Collects the group under mouseCell_ if it is large enough. The hit cells and their neighbours
// are told through posted events, and collected_ is looked at only after the flush has delivered
// them.
void T_Game::HandleClick() {
    CellList group;
    GameField::FindGroup(mouseCell_.x, mouseCell_.y, group);
    bool collects = static_cast<int>(group.size()) >= kMinGroup;
    // A click in the field that collects nothing breaks the streak, while a click outside the
    // field leaves it as it was.
    if (GameField::InRange(mouseCell_.x, mouseCell_.y)) clickStreak_ = collects ? clickStreak_ + 1 : 0;
    if (!collects) return;

    TProfile& profile = *Profiles_GetActive();
    ++comboCounter_;
    bonusesInTurn_ = 0;
    noMoveTimer_ = 0;
    // The first collection is silent, the second plays combo_2x, the seventh combo_7x, and the
    // eighth and later ones combo_8x.
    if (comboCounter_ >= kMaxComboSound)
        SND_Play("combo_8x", kNotGiven);
    else if (comboCounter_ >= 2)
        SND_Play(("combo_" + std::to_string(comboCounter_) + "x").c_str(), kNotGiven);
    profile.maximum_combo = std::max(profile.maximum_combo, comboCounter_);
    fallPending_ = true;
    // Each collecting click starts the full delay again, so quick clicks hold the fall back and
    // keep the combo alive.
    fallDelay_ = static_cast<float>(g_gameLua.GetGlobal("gamefield").Field("delay_before_fall").ToInt());

    // Read before the events are flushed, since handling them may change the cell that was
    // clicked.
    int colour = GameField::CellAt(mouseCell_.x, mouseCell_.y).Colour();
    for (const CellPos& cell : group) GameField::PostEvent(FieldEvent::Collected, colour, cell.x, cell.y);
    CellList neighbours;
    GameField::FindNeighbours(group, neighbours);
    for (const CellPos& cell : neighbours) GameField::PostEvent(FieldEvent::NeighbourHit, colour, cell.x, cell.y);
    GameField::FlushEvents();

    profile.elements_collected += static_cast<int>(group.size()) * manaMultiplier_;
    if (!collected_.empty()) {
        CollectGroup();
        highlightRefresh_ = true;
        highlightDelay_ = GameInt("hint_check_pause");
    }
}

// A potion is taken from the profile at the click, but its time is added only when the flight
// ends. Several can be used in one frame, and they share a single sound.
void T_Game::HandlePotions() {
    if (!Tasks_IsActive()) return;
    TProfile& profile = *Profiles_GetActive();
    bool used = false;
    for (int potion = 1; potion <= kPotionKinds; ++potion) {
        if (!potionButtons_[potion - 1]->IsClicked() || PotionCount(profile, potion) < 1) continue;
        PotionCount(profile, potion) -= 1;
        LaunchPotion(potion);
        used = true;
    }
    if (!used) return;
    SND_Play("potion", kNotGiven);
    potionUsed_ = true;
}

// Starts a particle trail and a sprite on the same potion_fly path between the same two points, so
// that they travel together. The sequence runs OnPotionArrived once the sprite's action is over.
void T_Game::LaunchPotion(int potion) {
    // Each potion of the frame flies on its own and brings its own time when it arrives.
    LuaValue game = GameTable();
    LuaValue from = game.Field(("potion_" + std::to_string(potion) + "_dxy").c_str());
    LuaValue to = game.Field("pers_interface_coords");
    int x1 = from.Index(1).ToInt();
    int y1 = from.Index(2).ToInt();
    int x2 = to.Index(1).ToInt();
    int y2 = to.Index(2).ToInt();
    std::string train = "potion_" + std::to_string(potion) + "_train";
    psGroup_.AddWithFX(train.c_str(), "potion_fly", x1, y1, x2, y2, true);
    CFX flight("potion_fly", static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
               static_cast<float>(y2));
    ++pendingFlights_;
    Profiles_GetActive()->potions_used += 1;
    // The potion number is captured by value because the call is made long after this function has
    // returned.
    actionQueue_.AddSequence({MakeFxSpriteAction(CreateFxEffectFromCfx(flight), CreateSpriteObject(Numbered("potion_", potion))),
                              MakeCallAction([this, potion] { OnPotionArrived(potion); })});
}

void T_Game::OnPotionArrived(int potion) {
    if (!Tasks_IsActive()) return;
    SND_Play("potion_add", kNotGiven);
    --pendingFlights_;
    // The script works out the bonus from the potion's number and the full time as it stands on
    // arrival, not at the click.
    int bonus = g_gameLua.CallFunction2("getPotionTimeBonus", potion, Timer_GetMax());
    Timer_AddTime(bonus);
    std::string name = "potion_" + std::to_string(potion) + "_add";
    psGroup_.Add(name.c_str(), kNotGiven, kNotGiven, true);
}

// Plays a repeated warning while time is short, each level at the pace of its own counter. The
// guard on the full time also prevents a division by zero.
void T_Game::UpdateTimeWarnings() {
    if (!Tasks_IsActive() || Timer_GetMax() <= 0) return;
    // Whole percent, rounded down: 14999 of 60000 gives 24 and 15000 gives 25, so a threshold of
    // 25 is passed only by the first.
    int percent = Timer_GetLeft() * 100 / Timer_GetMax();
    auto warn = [](TFxCounter& counter, const char* sound) {
        if (!counter.Update(0)) return;
        SND_Play(sound, kNotGiven);
        counter.Restart();
    };
    // Tested first so that very little time plays the second warning alone instead of both.
    if (percent < g_gameLua.GetGlobal("time_warning_2").ToInt())
        warn(timeWarnings_[1], "time_warning_2");
    else if (percent < g_gameLua.GetGlobal("time_warning_1").ToInt())
        warn(timeWarnings_[0], "time_warning_1");
}

// Replaces a field without moves in steps: announce it, wait, destroy the cells, wait again, then
// let new ones fall. noMovePhase_ keeps the place between frames, and a new search starts only
// when no reshuffle is running.
void T_Game::UpdateNoMove() {
    if (noMovePhase_ == kNoMovePhaseNone && noMoveTimer_ > GameInt("turn_check_pause")) {
        if (!HasMove(nullptr) && !CollectedBonusManager::IsWorking()) {
            CFX fx("game_no_turn", kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
            flyObjects_.Add(CreateFlyText(std::make_shared<TGuiText>("game_no_turn"), fx));
            noMovePhase_ = kNoMovePhaseClear;
            noMoveCountdown_ = GameInt("no_turn_pause_1");
        }
        // Reset whatever the search found, so the whole field is scanned once per pause and not in
        // every frame.
        noMoveTimer_ = 0;
    }
    if (noMovePhase_ == kNoMovePhaseClear) {
        noMoveCountdown_ -= g_frameDelta;
        if (noMoveCountdown_ <= 0) {
            for (int x = 0; x < kScanColumns; ++x)
                for (int y = 0; y < kScanRows; ++y) GameField::CellAt(x, y).OnEvent(FieldEvent::Destroyed, 0);
            noMovePhase_ = kNoMovePhaseRefill;
            noMoveCountdown_ = GameInt("no_turn_pause_2");
        }
    } else if (noMovePhase_ == kNoMovePhaseRefill) {
        noMoveCountdown_ -= g_frameDelta;
        if (noMoveCountdown_ <= 0) {
            GameField::Fall();
            noMovePhase_ = kNoMovePhaseNone;
            // The time spent on the reshuffle must not count, so the new field gets a full pause
            // before it is searched.
            noMoveTimer_ = 0;
        }
    }
}

// After a collection or a bonus, waits for highlightDelay_ to drop below zero and then removes the
// effects from the group under the pointer. The request is spent even if the pointer is outside
// the field or on too small a group.
void T_Game::UpdateHighlightRefresh() {
    if (!highlightRefresh_) return;
    highlightDelay_ -= g_frameDelta;
    if (highlightDelay_ >= 0) return;
    highlightRefresh_ = false;
    if (!GameField::InRange(prevMouseCell_.x, prevMouseCell_.y)) return;
    CellList group;
    GameField::FindGroup(prevMouseCell_.x, prevMouseCell_.y, group);
    if (static_cast<int>(group.size()) < kMinGroup) return;
    for (const CellPos& cell : group) GameField::CellAt(cell.x, cell.y).SetEffect(nullptr, false, false, false);
}

void T_Game::UpdateFall() {
    if (!fallPending_) return;
    // The factor scales the countdown while the pointer rests on a collectable group. With a delay
    // of 300 and frames of 20, a factor of 0.5 makes the fall take 30 frames instead of 15.
    float k = static_cast<int>(hoverGroup_.size()) >= kMinGroup
                  ? g_gameLua.GetGlobal("gamefield").Field("slow_k_when_collect_possible").ToFloat()
                  : 1.0f;
    fallDelay_ -= static_cast<float>(g_frameDelta) * k;
    if (fallDelay_ > 0) return;
    GameField::Fall();
    fallPending_ = false;
    // The combo counts only collections made before the same fall, so the next one starts from 1.
    comboCounter_ = 0;
}

// Adds the wobble on top of the transforms reset earlier in the frame. An armed bonus switches it
// off.
void T_Game::ApplyHoverWobble() {
    if (CollectedBonusManager::IsArmed() || !GameField::InRange(mouseCell_.x, mouseCell_.y)) return;
    if (static_cast<int>(hoverGroup_.size()) < kMinGroup) return;
    for (const CellPos& cell : hoverGroup_) {
        CellTransform t = CollectedBonusManager::HoverTransform(cell.x, cell.y);
        GameField::CellAt(cell.x, cell.y).AddTransform(t.dx, t.dy, t.hscale, t.vscale, t.angle);
    }
}

// Either spreads the running wave or, when the counter is due, starts one at a random coloured
// cell. Distances are measured on screen, so the wave is a circle in pixels, not in cells.
void T_Game::UpdateFlashWave() {
    auto [width, height] = GameField::GetSize();
    if (flashWaveRunning_) {
        float step = static_cast<float>(g_frameDelta) * flashWaveSpeed_;
        auto [ox, oy] = GameField::CellToScreen(flashOrigin_.x, flashOrigin_.y);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                TCell& cell = GameField::CellAt(x, y);
                if (cell.Colour() == kNoColour) continue;
                auto [sx, sy] = GameField::CellToScreen(x, y);
                float d = std::hypot(sx - ox, sy - oy);
                // Flashes just the ring crossed in this frame: with radius 40 and step 10, a cell
                // at distance 45 flashes now and one at 55 in a later frame.
                if (d > flashRadius_ && d < flashRadius_ + step) cell.OnEvent(FieldEvent::Flash, 0);
            }
        flashRadius_ += step;
        if (flashRadius_ > kFlashWaveEnd) {
            flashWaveRunning_ = false;
            // Restarted at the end of the wave, so the pause is counted from there and not from
            // the wave's start.
            flashWaveCounter_.Restart();
        }
        return;
    }
    if (!flashWaveCounter_.Update(0)) return;
    CellList candidates;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (GameField::CellAt(x, y).Colour() != kNoColour) candidates.push_back({x, y});
    // With no coloured cell there is nothing to pick from, so the attempt is put off by another
    // full pause.
    if (candidates.empty()) {
        flashWaveCounter_.Restart();
        return;
    }
    flashOrigin_ = candidates[RND_Int(static_cast<int>(candidates.size()))];
    // The origin is flashed here because its distance is 0, which the ring test, strictly above
    // the radius, never accepts.
    GameField::CellAt(flashOrigin_.x, flashOrigin_.y).OnEvent(FieldEvent::Flash, 0);
    flashRadius_ = 0;
    flashWaveRunning_ = true;
}
