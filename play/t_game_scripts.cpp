// Level play's two scripts, the day's start and its end, each run on its own fiber: a pass is
// straight-line code that waits by yielding once per frame and, between two yields, owns the level.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_level_summary.h"
#include "engine/config.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "platform/os_services.h"
#include "play/t_game.h"
#include "play/t_game_parts.h"
#include "play/trophies.h"
#include "play/visitor_timer.h"
#include "shell/engine_errors.h"
#include "shell/gui_controls.h"
#include "shell/orb_act.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/script_fiber.h"

using namespace t_game_parts;

void T_Game::LevelStartFiber() {
    for (;;) {
        LevelStartPass();
        Yield();  // resumed when the state is LevelStart again: the next level
    }
}

void T_Game::LevelEndFiber() {
    for (;;) {
        LevelEndPass();
        Yield();
    }
}

namespace {

// The start text is a template with two number placeholders ("%d" or "%i"), filled in order.
// It comes from the data, so it is filled here rather than handed to printf as a format.
std::string FillNumbers(const std::string& pattern, int first, int second) {
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            char c = pattern[i + 1];
            if ((c == 'd' || c == 'i') && next < 2) {
                out += std::to_string(next++ == 0 ? first : second);
                ++i;
                continue;
            }
            if (c == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

// Keeps a script's text in the extra-text list for as long as it lives, also when the script is
// unwound in the middle of its pass.
class ExtraTextEntry {
public:
    ExtraTextEntry(std::vector<TGuiText*>& list, TGuiText* text) : list_(list), text_(text) { list_.push_back(text_); }
    ~ExtraTextEntry() { Remove(); }
    ExtraTextEntry(const ExtraTextEntry&) = delete;
    ExtraTextEntry& operator=(const ExtraTextEntry&) = delete;
    void Remove() {
        list_.erase(std::remove(list_.begin(), list_.end(), text_), list_.end());
    }

private:
    std::vector<TGuiText*>& list_;
    TGuiText* text_;
};

void AppendAll(std::vector<int>& to, std::vector<int>& from) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
}

}  // namespace

void T_Game::RunTextEffect(TFxEffect& effect, TGuiText& text) {
    effect.Restart();
    for (int frame = 0; !effect.IsOver(); ++frame) {
        if (frame >= kScriptWaitFrames) {
            LOG_Print(LOG_WARNING, kTag, "RunTextEffect", "an effect did not end; the script goes on");
            return;
        }
        effect.Update(0);
        TPointF pos = effect.GetPos();
        text.SetPos(pos.x, pos.y);
        TColor colour = effect.GetColor();
        text.SetColor(colour.a, colour.r, colour.g, colour.b);
        Yield();
    }
}

void T_Game::FadeAndWait(bool toDark, const char* sound) {
    int frame = 0;
    // A transition still playing (a screen's entry) is let finish rather than cut.
    while (!StartFade(toDark, sound)) {
        if (++frame >= kScriptWaitFrames) break;
        Yield();
    }
    while (toDark ? SCRCONV_IsFadingDark() : SCRCONV_IsFadingLight()) {
        if (++frame >= kScriptWaitFrames) {
            LOG_Print(LOG_WARNING, kTag, "FadeAndWait", "a screen fade did not end; the script goes on");
            return;
        }
        Yield();
    }
}

void T_Game::SetCellEffects(const char* effectName) {
    auto [width, height] = GameField::GetSize();
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            // An empty cell would keep the effect (it runs only under an element) and hand it to
            // whatever lands there later.
            TCell& cell = GameField::CellAt(x, y);
            if (!cell.IsEmpty()) cell.SetEffect(CreateFxEffect(effectName), true, false, false);
        }
}

void T_Game::PauseWithCells(int ms) {
    for (int pause = ms; pause >= 1; pause -= g_frameDelta) {
        GameField::UpdateCells();
        Yield();
    }
}

void T_Game::LevelStartPass() {
    TProfile& profile = *Profiles_GetActive();
    menuButton_->SetEnabled(false);
    TFxEffect appear("game_text_week_appear");
    TFxEffect disappear("game_text_week_disappear");
    TGuiText weekText("game_text_week");

    LoadLevel();
    SetCellEffects("invisibility");
    weekText.SetText(FillNumbers(GameText("start_text"), profile.level, target_));

    FadeAndWait(false, "screen_in");

    const TGuiText& targetText = *hudTexts_[kHudTargetMana];
    AddParticles("target_manna_appear", static_cast<int>(targetText.GetX()), static_cast<int>(targetText.GetY()));
    SND_Play("level", kNotGiven);

    {
        ExtraTextEntry shown(extraTexts_, &weekText);
        RunTextEffect(appear, weekText);
        // Any key or either mouse button cuts the wait short; the text still leaves in full.
        for (int wait = GameInt("time_to_wait"); wait >= 1; wait -= g_frameDelta) {
            if (skipKey_->IsTriggered() || skipMouse_->IsTriggered()) break;
            Yield();
        }
        RunTextEffect(disappear, weekText);
    }

    SetCellEffects("elements_start_appear");
    PauseWithCells(GameInt("level_start_pause"));

    // The patience runs from the player's first press on the field.
    Timer_SetPaused(true);
    state_ = GameState::Play;

    // The pass can't wait here any more (the state is play's): a tip would push aside a question
    // the player was asked meanwhile, so it stays due instead.
    CellPos move;
    if (IsDialogOpen()) {
        menuButton_->SetEnabled(true);
        return;
    }
    if (IsTipDue(0) && profile.level == 1 && profile.difficulty == 0 && HasMove(&move)) {
        auto [x, y] = GameField::CellToScreen(move.x, move.y);
        ShowTip(0, x + kTipCellCentre, y + kTipCellCentre);
    }
    if (IsTipDue(22) && profile.level == 2) ShowTip(22, kOwnPos, kOwnPos);
    menuButton_->SetEnabled(true);
}

int T_Game::RunLevelSummary(int mana, int target) {
    std::shared_ptr<WinLevelSummary> summary;
    try {
        summary = std::make_shared<WinLevelSummary>();
    } catch (const KError& e) {
        LOG_Print(LOG_ERROR, kTag, "LevelEndFiber", "level summary: window \"%s\" can't be made", e.Message());
        // Without its window the day still ends: won, the game goes on; lost, it is played again.
        return mana >= target ? NextLevel : Replay;
    }
    summary->Setup(mana, target, GetAverageSatisfaction());
    // A question asked meanwhile (a close request) is answered first: the summary must not
    // take its place unanswered.
    while (IsDialogOpen()) Yield();
    ShowWindow(summary);
    // The window keeps its choice once a button was clicked; it is read when it has closed.
    while (dialog_ == summary) Yield();
    return *static_cast<int*>(summary->GetResultData());
}

void T_Game::LevelEndPass() {
    TProfile& profile = *Profiles_GetActive();
    // Mana still flying to the counter was earned in this day: it counts now, so the summary
    // and the script judge the same total.
    for (TManaFx& flight : manaFx_) AddScore(flight.amount);
    manaFx_.clear();
    const int mana = mana_;
    const int target = target_;
    const bool success = mana >= target;
    menuButton_->SetEnabled(false);

    if (potionUsed_)
        profile.levels_without_potions = 0;
    else if (success)
        ++profile.levels_without_potions;
    if (collectedBonusUsed_)
        profile.levels_without_spells = 0;
    else if (success)
        ++profile.levels_without_spells;
    AppendAll(profile.items, profile.new_items);
    AppendAll(profile.bonus_visitors, profile.new_bonus_visitors);

    {
        auto completed = std::make_shared<TGuiText>("game_day_completed");
        CFX fx("game_text_complete_appear", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        flyObjects_.Add(std::make_unique<TFlyText>(completed, fx));
    }
    SND_Play("level_end", kNotGiven);
    SetCellEffects("elements_end_disappear");
    PauseWithCells(GameInt("level_end_pause"));

    int choice = RunLevelSummary(mana, target);
    if (choice < ShopAfterWin || choice > GameWon) choice = Replay;

    bool faded = false;
    switch (choice) {
    case ShopAfterWin:
    case ShopAfterLoss:
        Request(ModulRequest::Create, kScreenShop, 0);
        Yield();
        FadeAndWait(true, "screen_out");
        Request(ModulRequest::Change, kScreenShop, 0);
        Yield();  // resumed when the shop hands back to level play
        faded = true;
        break;
    case GameOver:
    case GameWon:
        profile.is_open_highscores = true;
        if (choice == GameOver)
            profile.is_game_over = true;
        else
            profile.is_game_win = true;
        // The run is over: nothing of it may be resumed. The main menu takes it from the flags
        // (and, after a game over, the control point) and begins the next run.
        profile.saved_game = 0;
        os::DeleteFile(SavedGamePath());
        Profiles_Save();
        FadeAndWait(true, "screen_out");
        Request(ModulRequest::Delete, kScreenGame, 0);
        Request(ModulRequest::Create, choice == GameOver ? kScreenMainMenu : kScreenComics, choice == GameOver ? 0 : 2);
        Request(ModulRequest::Change, choice == GameOver ? kScreenMainMenu : kScreenComics, 0);
        // The screen is deleted by these requests; this pass never goes on.
        for (;;) Yield();
    default: break;
    }

    const bool advanced = choice == ShopAfterWin || choice == NextLevel;
    if (advanced) ++profile.level;
    if (success) {
        ++profile.levels_completed;
        profile.saved_game = 0;
        LuaValue controlLevels = g_gameLua.GetGlobal("control_levels");
        for (int i = 1, n = controlLevels.Length(); i <= n; ++i) {
            if (controlLevels.Index(i).ToInt() != profile.level) continue;
            Profiles_SetControlPoint();
            break;
        }
    }
    profile.saved_game = 0;
    Profiles_Save();

    if (!faded) FadeAndWait(true, "screen_out");

    profile.bonus_level = g_gameLua.CallFunction("getBonusLevelNumber", profile.level - 1);
    if (advanced && !profile.trophies[kTrophyAllBonusVisitors] && profile.bonus_level >= 1) {
        Request(ModulRequest::Create, kScreenBonusGame, 0);
        Request(ModulRequest::Change, kScreenBonusGame, 0);
        clearScreen_ = true;
        Yield();  // resumed when the bonus level hands back
    }

    state_ = GameState::LevelStart;
    clearScreen_ = true;
}
