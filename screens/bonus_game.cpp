/*
 * Plays a round of finding pairs among face-down cards, from fade-in to the return to the game
 * screen. Each frame either updates the open window or advances the current phase, whose named
 * steps mostly start an effect and wait for it, and then draws. Two opened cards form a try,
 * resolved after a delay; a match raises the true score at once, and flying texts raise the shown
 * score on landing. The shared patience timer ends the round in both modes: it runs down in a
 * timed game and otherwise receives the count of openings left.
 */
#include "screens/bonus_game.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "dialogs/win_ingame.h"
#include "dialogs/win_question.h"
#include "dialogs/win_tips.h"
#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "platform/hge_service.h"
#include "play/visitor_common.h"
#include "play/visitor_timer.h"
#include "shell/action_queue.h"
#include "shell/color.h"
#include "shell/engine_errors.h"
#include "shell/exit_question.h"
#include "shell/game_lookup.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/screen_fade.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"

// Lets a flying score text find the running screen without holding a pointer to it.
TBonusGame* TBonusGame::current_ = nullptr;
bool TBonusGame::exitAsked_ = false;

namespace {

constexpr const char* kTag = "BONUS_GAME";
constexpr int kNotGiven = -1000;
constexpr float kOwnPos = -10000.0f;
constexpr int kNoRepeat = -1;
constexpr int kFirstRepeatMs = 100;
constexpr int kEscapePosition = 0;  // the input table's position of Escape
constexpr int kTimedMode = 1;
constexpr int kTipRules = 30;
constexpr int kTipCrystal = 31;

// Indexed by the Text values, so the order here must follow that enum.
constexpr const char* kTextNames[TBonusGame::kTextCount] = {
    "bg_text_score", "bg_text_turns", "bg_text_start", "bg_text_end", "bg_bonus_level",
};

void Request(int op, int id, int param) { g_modulManager.PushRequest({op, id, param}); }

std::string EngineText(const char* section, const char* key) {
    std::string text;
    INI_GetStr(text, "texts", section, key);
    return text;
}

int GlobalInt(const char* name) { return g_gameLua.GetGlobal(name).ToInt(); }

// A pair's value on its way to the score counter: it rises from the card, then flies to the
// counter, where it is added to the shown score.
class TBonusScoreFly : public TFlyObject {
public:
    // The kind picks the pair of effects, numbered by kind, and (x, y) is where the first of them
    // starts.
    TBonusScoreFly(float x, float y, int kind, int value)
        : text_(std::make_shared<TGuiText>("bl_score_fly")), kind_(kind), value_(value) {
        text_->SetText("+" + std::to_string(value));
        fx_.StartByName(Numbered("bg_score_fly_1_", kind), x, y, kNotGiven, kNotGiven);
    }
    void UpdateAndDraw() override {
        if (done_) return;
        bool over = fx_.Update(-1.0f);
        // The second effect starts where the first one ended, so the text doesn't jump between the
        // two.
        if (over && !second_) {
            second_ = true;
            fx_.StartByName(Numbered("bg_score_fly_2_", kind_), fx_.GetX(), fx_.GetY(), kNotGiven, kNotGiven);
        } else if (over) {
            done_ = true;
            // ResolveTry has already put the value into the true score; only the shown one catches
            // up here. done_ is set first, so a text adds its value once.
            if (TBonusGame* game = TBonusGame::Current()) game->AddShownScore(value_);
        }
        SetControlColorFromFx(*text_, fx_);
        DrawSpriteWithFx(*text_, fx_);
    }
    bool IsFinished() override { return done_; }

private:
    std::shared_ptr<TGuiText> text_;
    CFX fx_;
    int kind_;
    int value_;
    bool second_ = false;
    bool done_ = false;
};

}  // namespace

// Only a parameter of 1 resumes the saved round; any other value starts a new one.
std::unique_ptr<T_Modul> TBonusGame::Create(int param) { return std::make_unique<TBonusGame>(param == 1); }

TBonusGame::TBonusGame(bool resume)
    : resume_(resume),
      open_(ORB_Act::kPressed, kNoRepeat),
      skip_(ORB_Act::kPressed, kFirstRepeatMs),
      leave_(ORB_Act::kReleased, kFirstRepeatMs) {
    current_ = this;
    exitAsked_ = false;
    back_ = CreateSpriteObject("bg_element_closed");
    bar_ = CreateSpriteObject("bg_timer");
    barCover_ = CreateSpriteObject("bg_timer_cover");
    for (int k = 0; k < kKinds; ++k) faces_[k] = CreateSpriteObject(Numbered("bg_element_", k));
    for (int v = 0; v < kVisitors; ++v) portraits_[v] = CreateSpriteObject(Numbered("bl_customer_", v + 1));
    crystal_ = CreateSpriteObject("bg_crystal");
    // The closed card's sprite sets the cell size used both for placing cards and for finding the
    // clicked one.
    cellW_ = back_->GetWidth();
    cellH_ = back_->GetHeight();
    menuButton_ = std::make_unique<TGuiButton>("bg_button_menu");
    for (int t = 0; t < kTextCount; ++t) texts_[t] = std::make_unique<TGuiText>(kTextNames[t]);
    texts_[kTextStart]->SetVisible(false, 0);
    texts_[kTextEnd]->SetVisible(false, 0);

    open_.AddKey(kDeviceMouse, kMouseLeft);
    skip_.AddKey(kDeviceMouse, kMouseLeft);
    skip_.AddKey(kDeviceMouse, kMouseRight);
    skip_.AddKey(kDeviceKeyboard, kAnyKey);
    leave_.AddKey(kDeviceKeyboard, kEscapePosition);

    LuaValue pictures = g_gameLua.GetGlobal("bonus_game");
    pictureBack_.Load(pictures.Field("back"));
    pictureInterface_.Load(pictures.Field("interface"));
    pictureLeaves_.Load(pictures.Field("interface_leafs"));

    // The round can be played without this menu: ShowIngameMenu then answers false and the callers
    // carry on.
    try {
        ingameMenu_ = std::make_shared<WinIngame>();
        ingameMenu_->SetLevelMusic("music_1");
        ingameMenu_->SetCallback([this](DialogResult::type result, void* data) { OnIngameResult(result, data); });
    } catch (const KError& e) {
        LOG_Print(LOG_ERROR, kTag, "TBonusGame", "in-game menu: window \"%s\" can't be made", e.Message());
        ingameMenu_.reset();
    }
    exitQuestion_ = WinQuestion_MakeExitQuestion(
        "question_exit_game", [this](DialogResult::type result, void* data) { OnExitAnswer(result, data); }, kTag,
        "TBonusGame");
    CUR_SetNum("cursor_menu");

    // Init runs even when resuming. It deals the field, which the save doesn't hold, and leaves a
    // complete new round to fall back on when the file is absent or refused.
    Init(Profiles_GetActive()->bonus_level);
    if (resume_) {
        std::string path = SavedGameFile(Profiles_GetActive()->name);
        TFileReader in(path);
        if (!in.IsOpen())
            LOG_Print(LOG_ERROR, kTag, "TBonusGame", "no saved bonus level in \"%s\": a new one starts", path.c_str());
        else if (!Load(in))
            LOG_Print(LOG_ERROR, kTag, "TBonusGame", "saved bonus level in \"%s\" can't be used: a new one starts",
                      path.c_str());
    }
}

TBonusGame::~TBonusGame() {
    // A window may still hold this screen in a callback; none runs once the screen is gone.
    if (ingameMenu_) ingameMenu_->SetCallback(nullptr);
    if (exitQuestion_) exitQuestion_->SetCallback(nullptr);
    DestroyFlyObjectList(flying_);
    // A newer screen may have registered itself before this one is destroyed, and its registration
    // must stay.
    if (current_ == this) current_ = nullptr;
}

// Sets up entry n of `bonus_levels`. Values that would break the arithmetic or the grid are logged
// and bounded instead of ending the screen.
void TBonusGame::Init(int n) {
    LuaValue level = g_gameLua.GetGlobal("bonus_levels").Index(n);
    fieldAlpha_ = 0;
    levelMode_ = level.Field("levelmode").ToInt();
    // One number serves both modes: the openings allowed, or in a timed game the time on the
    // timer.
    start_ = level.Field("time_clicks").ToInt();
    // At least 1, because CutBar divides by start_.
    if (start_ < 1) {
        LOG_Print(LOG_ERROR, kTag, "Init", "bonus level %d: time_clicks %d, played as 1", n, start_);
        start_ = 1;
    }
    left_ = start_;
    // The maximum goes first since Timer_SetLeft is capped by it. The shown time starts at 0 so
    // that the intro can fill it up.
    Timer_SetMax(left_);
    Timer_SetLeft(left_);
    Timer_SetShown(0);

    LuaValue xy = level.Field("gamefield_xy");
    gx_ = xy.Index(1).ToFloat();
    gy_ = xy.Index(2).ToFloat();
    LuaValue wh = level.Field("gamefield_wh");
    columns_ = wh.Index(1).ToInt();
    rows_ = wh.Index(2).ToInt();
    // Cells are addressed as column * kMaxRows + row, so a larger field would run past the grid or
    // into the next column.
    int columns = std::clamp(columns_, 1, kMaxColumns);
    int rows = std::clamp(rows_, 1, kMaxRows);
    if (columns != columns_ || rows != rows_) {
        LOG_Print(LOG_ERROR, kTag, "Init", "bonus level %d: a %d x %d field, played as %d x %d", n, columns_, rows_,
                  columns, rows);
        columns_ = columns;
        rows_ = rows;
    }

    LuaValue elements = level.Field("elements");
    weightTotal_ = 0;
    for (int k = 0; k < kKinds; ++k) {
        // A negative weight would take from the kinds before it.
        weightTotal_ += std::max(elements.Index(k + 1).ToInt(), 0);
        // Running totals, not single weights: 5, -2 and 3 become 5, 5 and 8. DrawKind finds the
        // first total above its draw, so a draw of 5 gives kind 2, and kind 1 is never drawn.
        weights_[k] = weightTotal_;
    }

    std::vector<int> kinds(static_cast<std::size_t>(columns_ * rows_));
    // Every card is drawn on its own, so the number of cards of a kind isn't forced to be even.
    for (int& kind : kinds) kind = DrawKind();
    for (std::size_t i = 1; i < kinds.size(); ++i)
        std::swap(kinds[i], kinds[static_cast<std::size_t>(RND_Int(static_cast<int>(i) + 1))]);
    // Clears the whole grid, including cells outside this level's field.
    for (Cell& cell : cells_) cell = Cell{};
    std::size_t next = 0;
    for (int column = 0; column < columns_; ++column)
        for (int row = 0; row < rows_; ++row) cells_[column * kMaxRows + row].kind = kinds[next++];

    texts_[kTextTurns]->SetText(EngineText("BONUS_GAME", levelMode_ == kTimedMode ? "time" : "turns"));
    first_ = second_ = CellPos{};
    tryPending_ = false;
}

int TBonusGame::DrawKind() const {
    // With no positive weight every total is 0, the loop finds nothing and kind 0 is returned.
    int v = weightTotal_ > 0 ? RND_Int(weightTotal_) : 0;
    for (int k = 0; k < kKinds; ++k)
        if (v < weights_[k]) return k;
    return 0;
}

TPointF TBonusGame::CellCentre(int column, int row) const {
    // With gx_ 100 and cells 64 wide, column 2 is centred at 100 + 128 + 32 = 260.
    return {gx_ + static_cast<float>(column) * cellW_ + cellW_ / 2,
            gy_ + static_cast<float>(row) * cellH_ + cellH_ / 2};
}

std::string TBonusGame::ScoreText(int score) {
    char text[16];
    // Pads to six digits: 1250 becomes "001250". Longer scores aren't cut, since 16 characters
    // hold any int, and a negative one reads as zero.
    std::snprintf(text, sizeof text, "%06d", std::max(score, 0));
    return text;
}

void TBonusGame::CutBar() {
    // The openings left, or in a timed game the time left: what ends the game is what it shows.
    float fraction = levelMode_ == kTimedMode ? static_cast<float>(Timer_GetShown()) / static_cast<float>(Timer_GetMax())
                                              : static_cast<float>(left_) / static_cast<float>(start_);
    // With 15 of 20 openings left, a bar 200 wide is cut to 150. At least one pixel column stays,
    // so the rectangle is never empty.
    int width = std::max(static_cast<int>(bar_->GetWidth() * std::clamp(fraction, 0.0f, 1.0f)), 1);
    bar_->SetRect(0, 0, width, static_cast<int>(bar_->GetHeight()));
}

void TBonusGame::TakeScore(int n) {
    // Each score stops at 0 on its own, as the shown one may still lag behind while texts are
    // flying.
    score_ = std::max(score_ - n, 0);
    shownScore_ = std::max(shownScore_ - n, 0);
}

// --- The frame ---

void TBonusGame::Process() {
    // An open window halts the whole phase: cards, match delay and timer. Draw still runs, and the
    // flying texts with it, so scores can land behind a window.
    if (dialog_) {
        UpdateDialog();
    } else {
        switch (phase_) {
        case kIntro: UpdateIntro(); break;
        case kPlay: UpdatePlay(); break;
        case kEnd: UpdateEnd(); break;
        default: UpdateQuit(); break;
        }
    }
    texts_[kTextScore]->SetText(ScoreText(shownScore_));
    psGroup_.Update();
    Draw();
    // Asked again here because the phase may have opened a window during this frame.
    if (dialog_) dialog_->Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);
}

void TBonusGame::UpdateDialog() {
    // A result callback may show another window in its place; only the one that ran is let go.
    std::shared_ptr<WinBase> dialog = dialog_;
    // The local pointer keeps the window alive while its own callback replaces dialog_.
    dialog->Update();
    if (dialog->IsClosed() && dialog_ == dialog) dialog_.reset();
}

// One step runs per frame and names the next. The names are compared as plain strings, so a name
// without a branch of the same spelling would leave the intro standing still;
// "text_bonus_dissapear" must match in both places.
void TBonusGame::UpdateIntro() {
    TGuiText& title = *texts_[kTextStart];
    if (step_ == "appear") {
        menuButton_->SetEnabled(false);
        SND_PlayMusic("music_1", kNotGiven, kNotGiven);
        ScreenFade_Start(false, "screen_in");
        step_ = "appearing";
    } else if (step_ == "appearing") {
        if (!SCRCONV_IsFadingLight()) step_ = "text_bonus_appear";
    } else if (step_ == "text_bonus_appear") {
        SND_Play("bonuslevel_start", kNotGiven);
        StartFx(titleFx_, "bl_text_bonus_appear");
        title.SetVisible(true, 0);
        SetControlColorFromFx(title, titleFx_);
        // Keeps the time left still while "timer_fill" calls Timer_Update, so that only the shown
        // time rises.
        Timer_SetPaused(true);
        step_ = "text_bonus_appear_1";
    } else if (step_ == "text_bonus_appear_1") {
        bool over = titleFx_.Update(-1.0f);
        SetControlColorFromFx(title, titleFx_);
        if (over) {
            StartFx(titleFx_, "bl_text_bonus_stay");
            step_ = "text_bonus_stay";
        }
    } else if (step_ == "text_bonus_stay") {
        bool over = titleFx_.Update(-1.0f);
        if (skip_.IsTriggered() || over) {
            StartFx(titleFx_, "bl_text_bonus_disappear");
            step_ = "text_bonus_dissapear";
        }
    } else if (step_ == "text_bonus_dissapear") {
        bool over = titleFx_.Update(-1.0f);
        SetControlColorFromFx(title, titleFx_);
        if (over) {
            title.SetVisible(false, 0);
            // The title is finished, so its effect object is used again, now for the alpha of the
            // field.
            StartFx(titleFx_, "bl_field_appear");
            step_ = "timer_fill";
        }
    } else if (step_ == "timer_fill") {
        Timer_Update();
        bool over = titleFx_.Update(-1.0f);
        fieldAlpha_ = std::clamp(titleFx_.GetColorA(), 0, 255);
        // Play starts when both the gauge is full and the field has faded in, whichever takes
        // longer.
        if (Timer_GetShown() == Timer_GetLeft() && over) {
            // A game of turns stays paused for good: its time left is set from the openings in
            // UpdatePlay and must not run down by itself.
            if (levelMode_ == kTimedMode) Timer_SetPaused(false);
            menuButton_->SetEnabled(true);
            step_ = "play";
            phase_ = kPlay;
        }
    }
}

void TBonusGame::UpdatePlay() {
    if (!dialog_ && Tips_ShouldShow(kTipRules)) ShowWindow(Tips_Show(kTipRules, kTipOwnPoint, kTipOwnPoint));
    UpdateCells();

    CutBar();

    menuButton_->Update();
    bool menuClicked = menuButton_->IsClicked() && menuButton_->IsEnabled();
    if (leave_.IsTriggered() || menuClicked) {
        Profiles_GetActive()->return_module = kScreenBonusGame;
        // With the menu open the rest of the frame is skipped, so the click can't open a card too.
        // Without a menu, play goes on.
        if (ShowIngameMenu()) return;
    }

    UpdateOpening();
    if (tryPending_) {
        // The delay also counts in the frame of the second click: 500 at 16 ms a frame is below 0
        // on the 32nd frame. Nothing else waits for the opening effects, so match_timeout alone
        // gives the player time to see both cards.
        matchDelay_ -= g_frameDelta;
        if (matchDelay_ < 0) ResolveTry();
    }

    // Putting the openings into the timer lets the single test below end both kinds of game, while
    // the shown value glides after it.
    if (levelMode_ != kTimedMode) Timer_SetLeft(left_);
    Timer_Update();
    // The flag makes sure the delay is set once. It also blocks new openings, while a try already
    // pending can still be resolved during the delay.
    if (Timer_GetLeft() <= 0 && !ended_) {
        ended_ = true;
        endDelay_ = kEndDelayMs;
    }
    if (ended_) {
        endDelay_ -= g_frameDelta;
        if (endDelay_ <= 0) {
            phase_ = kEnd;
            step_ = "field_disappear";
        }
    }
}

// Moves each card through its states when its effect is over. Opening and closing are two effects
// each, with the picture changing between them; a vanished card comes back closed with a new kind.
void TBonusGame::UpdateCells() {
    for (int column = 0; column < columns_; ++column) {
        for (int row = 0; row < rows_; ++row) {
            Cell& cell = cells_[column * kMaxRows + row];
            switch (cell.state) {
            case kVanishing:
                if (cell.effect.Update(-1.0f)) {
                    // Changed here because DrawCell shows the back from kAppearing on, so the new
                    // kind isn't seen.
                    cell.kind = DrawKind();
                    StartFx(cell.effect, "bl_element_appear");
                    cell.state = kAppearing;
                }
                break;
            case kAppearing:
                if (cell.effect.Update(-1.0f)) cell.state = kClosed;
                break;
            case kOpening1:
                if (cell.effect.Update(-1.0f)) {
                    StartFx(cell.effect, "bl_element_open_2");
                    cell.state = kOpening2;
                }
                break;
            case kOpening2:
                if (cell.effect.Update(-1.0f)) {
                    // Asks for no open window first, since ShowWindow would replace it; two
                    // crystals opened in the same frame show one tip.
                    if (cell.kind == kCrystal && !dialog_ && Tips_ShouldShow(kTipCrystal)) {
                        TPointF centre = CellCentre(column, row);
                        ShowWindow(Tips_Show(kTipCrystal, centre.x, centre.y));
                    }
                    cell.state = kOpen;
                }
                break;
            case kClosing1:
                if (cell.effect.Update(-1.0f)) {
                    StartFx(cell.effect, "bl_element_open_2");
                    cell.state = kClosing2;
                }
                break;
            case kClosing2:
                if (cell.effect.Update(-1.0f)) cell.state = kClosed;
                break;
            default: break;
            }
        }
    }
}

void TBonusGame::UpdateOpening() {
    if (!open_.IsTriggered() || ended_ || tryPending_) return;
    // Truncating divisions: a click up to a cell short of the origin still counts as cell 0.
    int column = static_cast<int>(static_cast<float>(CUR_GetX()) - gx_) / static_cast<int>(cellW_);
    int row = static_cast<int>(static_cast<float>(CUR_GetY()) - gy_) / static_cast<int>(cellH_);
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return;
    // The first card of a try is no longer closed, so it can't be picked as the second as well.
    if (cells_[column * kMaxRows + row].state != kClosed) return;
    if (first_.IsNone()) {
        first_ = {column, row};
    } else {
        second_ = {column, row};
        tryPending_ = true;
        // The delay starts with the second card, and tryPending_ keeps a third from being opened
        // until ResolveTry clears it.
        matchDelay_ = GlobalInt("match_timeout");
    }
    OpenCell(column, row);
}

void TBonusGame::OpenCell(int column, int row) {
    // Each card costs one opening, so a try costs two: 20 openings make 10 tries. A timed game
    // counts them too but doesn't end by them.
    --left_;
    SND_Play("bl_open", kNotGiven);
    Cell& cell = cells_[column * kMaxRows + row];
    StartFx(cell.effect, "bl_element_open_1");
    cell.state = kOpening1;
}

void TBonusGame::ResolveTry() {
    Cell& a = At(first_);
    Cell& b = At(second_);
    if (a.kind == b.kind) {
        int kind = a.kind;
        bool crystal = kind == kCrystal;
        int value = GlobalInt(crystal ? "bl_score_crystall" : "bl_score");
        // One value for each card of the pair: with a value of 50 the score gains 100 now, and the
        // two flying texts add 50 each to the shown score as they land.
        score_ += 2 * value;
        for (const CellPos& pos : {first_, second_}) {
            TPointF centre = CellCentre(pos.column, pos.row);
            flying_.Add(std::make_unique<TBonusScoreFly>(centre.x, centre.y, kind, value));
        }
        if (crystal) {
            TPointF centre = CellCentre(second_.column, second_.row);
            CFX fly;
            fly.StartByName("bl_crystall_fly", centre.x, centre.y, kNotGiven, kNotGiven);
            flying_.Add(CreateFlyText(std::make_shared<TGuiText>("bl_crystall_fly"), fly));
        }
        for (Cell* cell : {&a, &b}) {
            // Starting an effect and setting its state belong together, because UpdateCells
            // advances a state when the cell's effect is over.
            StartFx(cell->effect, crystal ? "bl_crystall_disappear" : "bl_element_disappear");
            cell->state = kVanishing;
        }
        SND_Play(crystal ? "bl_delete_crystal" : "bl_delete", kNotGiven);
    } else {
        SND_Play("bl_close", kNotGiven);
        for (Cell* cell : {&a, &b}) {
            // Closing plays the opening effects again; the kClosing1 state makes DrawCell show the
            // face first and the back after it.
            StartFx(cell->effect, "bl_element_open_1");
            cell->state = kClosing1;
        }
    }
    // Last, because the flights above are placed from these positions. Clearing them lets the next
    // click count as a first card.
    first_ = second_ = CellPos{};
    tryPending_ = false;
}

void TBonusGame::UpdateEnd() {
    TGuiText& words = *texts_[kTextEnd];
    if (step_ == "field_disappear") {
        menuButton_->SetEnabled(false);
        words.SetVisible(true, 0);
        StartFx(endTextFx_, "bl_text_complete");
        StartFx(titleFx_, "bl_field_disappear");
        SetControlColorFromFx(words, endTextFx_);
        step_ = "field_disappearing";
    } else if (step_ == "field_disappearing") {
        // Both effects are updated before the test; inside the `&&` the second would stand still
        // until the first was over.
        bool textOver = endTextFx_.Update(-1.0f);
        bool fieldOver = titleFx_.Update(-1.0f);
        fieldAlpha_ = std::clamp(titleFx_.GetColorA(), 0, 255);
        SetControlColorFromFx(words, endTextFx_);
        if (textOver && fieldOver) {
            words.SetVisible(false, 0);
            step_ = "open_window";
        }
    } else if (step_ == "open_window") {
        // Set before the window opens: the phase halts while it is shown, and "leave" runs once it
        // has closed. A summary that can't be made ends up on the same path.
        step_ = "leave";
        try {
            auto summary = std::make_shared<WinBonusSummary>();
            summary->SetGame(this);
            ShowWindow(summary);
        } catch (const KError& e) {
            // The score is the player's either way.
            LOG_Print(LOG_ERROR, kTag, "UpdateEnd", "summary: window \"%s\" can't be made", e.Message());
            Profiles_GetActive()->bonus_game_score += score_;
            // Cleared once the profile has the points, so they can't be counted twice.
            score_ = shownScore_ = 0;
        }
    } else if (step_ == "leave") {
        // The round is over and its score counted: a restart must not resume it a second time.
        Profiles_GetActive()->saved_game = 0;
        Profiles_Save();
        ScreenFade_Start(true, "screen_out");
        step_ = "leaving";
    } else if (step_ == "leaving") {
        if (SCRCONV_IsFadingDark()) return;
        Request(ModulRequest::Delete, kScreenBonusGame, 0);
        Request(ModulRequest::Change, kScreenGame, 0);
        // No branch handles this step, so the requests are pushed only once even if further frames
        // run.
        step_ = "left";
    }
}

void TBonusGame::UpdateQuit() {
    if (step_ == "quit") {
        ScreenFade_Start(true, "screen_out");
        step_ = "quiting";
    } else if (step_ == "quiting") {
        if (SCRCONV_IsFadingDark()) return;
        Request(ModulRequest::Delete, kScreenBonusGame, 0);
        // The game screen under this one goes too, unlike at the end of a round, which returns to
        // it.
        Request(ModulRequest::Delete, kScreenGame, 0);
        Request(ModulRequest::Create, kScreenMainMenu, 0);
        Request(ModulRequest::Change, kScreenMainMenu, 0);
        step_ = "gone";
    }
}

// --- Drawing ---

void TBonusGame::Draw() {
    if (g_hge) g_hge->Gfx_Clear(0);
    pictureBack_.Render(0, 0);
    {
        // The block limits this colour to the field, its caption and the bar, which fade together;
        // what follows is drawn without it.
        ScopedColor field(fieldAlpha_, 255, 255, 255);
        for (int column = 0; column < columns_; ++column)
            for (int row = 0; row < rows_; ++row) DrawCell(column, row);
        texts_[kTextTurns]->Render(kOwnPos, kOwnPos, 0, 1, 1);
        bar_->Draw(kOwnPos, kOwnPos, 0, 1, 1);
        barCover_->Draw(kOwnPos, kOwnPos, 0, 1, 1);
    }
    pictureInterface_.Render(0, 0);
    for (Text t : {kTextStart, kTextEnd, kTextScore, kTextScore}) texts_[t]->Render(kOwnPos, kOwnPos, 0, 1, 1);
    pictureLeaves_.Render(0, 0);
    menuButton_->Render(kOwnPos, kOwnPos, 0, 1, 1);
    crystal_->Draw(kOwnPos, kOwnPos, 0, 1, 1);
    texts_[kTextBonusLevel]->Render(kOwnPos, kOwnPos, 0, 1, 1);

    std::array<bool, kVisitors> met = WinBonusSummary::MetVisitors(*Profiles_GetActive());
    for (int v = 0; v < kVisitors; ++v)
        if (met[v]) portraits_[v]->Draw(kOwnPos, kOwnPos, 0, 1, 1);

    // The flights move here and not in the phase update, so an open window doesn't stop them.
    UpdateFlyObjectList(flying_);
    psGroup_.Draw();
}

void TBonusGame::DrawCell(int column, int row) {
    Cell& cell = cells_[column * kMaxRows + row];
    // kOpening1 and kClosing2 are missing on purpose of the turn: the back is shown in the first
    // half of opening and the second half of closing.
    bool face = cell.state == kOpen || cell.state == kOpening2 || cell.state == kClosing1 || cell.state == kVanishing;
    TSprite& sprite = face ? *faces_[cell.kind] : *back_;
    TPointF centre = CellCentre(column, row);
    SetSpriteColorFromFx(sprite, cell.effect);
    // A resting card ignores the angle and scale its finished effect still holds.
    if (cell.state == kClosed || cell.state == kOpen)
        sprite.Draw(centre.x, centre.y, 0, 1, 1);
    else
        sprite.Draw(centre.x, centre.y, cell.effect.GetAngle(), cell.effect.GetHScale(), cell.effect.GetVScale());
    // Cards of one kind share a sprite, and all closed cards share the back, so one card's effect
    // colour must not stay on it.
    sprite.SetColor(255, 255, 255, 255);
}

// --- Dialogs, leaving and the saved game ---

void TBonusGame::ShowWindow(std::shared_ptr<WinBase> window) {
    // No window leaves the current one in place, so a caller may pass on a result without testing
    // it.
    if (!window) return;
    CUR_SetNum("cursor_menu");
    dialog_ = std::move(window);
    dialog_->OnShow();
}

bool TBonusGame::ShowIngameMenu() {
    if (!ingameMenu_) return false;
    ShowWindow(ingameMenu_);
    return true;
}

bool TBonusGame::IsExitQuestionOpen() const {
    return ExitQuestion_IsOpen(dialog_, exitQuestion_);
}

void TBonusGame::OnFocusLost() {
    // With a window open the round is already halted, and showing the menu would replace that
    // window.
    if (dialog_) return;
    Profiles_GetActive()->return_module = kScreenBonusGame;
    ShowIngameMenu();
}

bool TBonusGame::OnExit() {
    // A second close request while the question is open counts as a yes: the round is saved and
    // the program may end.
    if (IsExitQuestionOpen() || exitAsked_) {
        SaveGame();
        return true;
    }
    if (!exitQuestion_) {
        // Nothing to ask with: the close request is the answer.
        SaveGame();
        return true;
    }
    // As a child the question leaves the open window in place, so a summary or menu isn't lost
    // when the answer is no.
    if (dialog_)
        dialog_->SetChild(exitQuestion_);
    else
        ShowWindow(exitQuestion_);
    exitAsked_ = true;
    return false;
}

void TBonusGame::OnExitAnswer(int result, void* /*data*/) {
    // Cleared for any answer, so after a no the next close request asks again.
    exitAsked_ = false;
    if (result != DialogResult::Yes) return;
    ExitQuestion_Quit(*this);
}

void TBonusGame::OnIngameResult(int result, void* /*data*/) {
    if (result != DialogResult::Yes) return;
    // Saved before the quit phase starts; the fade and the change to the main menu follow once the
    // window has closed.
    SaveGame();
    phase_ = kQuit;
    step_ = "quit";
}

void TBonusGame::SaveGame() {
    TProfile& profile = *Profiles_GetActive();
    std::string path = SavedGameFile(profile.name);
    TFileWriter out(path, TFileWriter::kAtomic);
    if (out.IsOpen()) Save(out);
    // The flag below is set only after the file is committed. A failed write leaves the profile as
    // it was.
    if (!out.Commit()) {
        LOG_Print(LOG_ERROR, kTag, "SaveGame", "the bonus level can't be saved to \"%s\"", path.c_str());
        return;
    }
    profile.saved_game = 1;
    Profiles_Save();
}

// Only the scores and the openings are stored, so a resumed round gets newly dealt cards.
void TBonusGame::Save(TBinaryWriter& out) const { BonusSave_Write(out, {score_, shownScore_, left_, start_}); }

bool TBonusGame::Load(TBinaryReader& in) {
    BonusSave save;
    // Read into a local record, so a refused save leaves the round that Init prepared unchanged.
    if (!BonusSave_Read(in, save)) return false;
    score_ = save.score;
    shownScore_ = save.shown;
    left_ = save.left;
    start_ = save.start;
    CutBar();
    if (levelMode_ != kTimedMode) {
        // The saved start replaces the level's, again maximum first. The shown value is left at 0
        // for the intro to fill.
        Timer_SetMax(start_);
        Timer_SetLeft(left_);
    }
    return true;
}
