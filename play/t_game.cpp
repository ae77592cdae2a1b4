#include "play/t_game.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "dialogs/win_level_summary.h"
#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "platform/hge_service.h"
#include "platform/os_services.h"
#include "play/collect_effects.h"
#include "play/collected_bonus_manager.h"
#include "play/customer.h"
#include "play/elements.h"
#include "play/jewel.h"
#include "play/respawner.h"
#include "play/tasks.h"
#include "play/visitor_timer.h"
#include "shell/engine_errors.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/orb_act.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/script_fiber.h"
#include "shell/sprite_object.h"

T_Game* T_Game::m_ptr = nullptr;
bool T_Game::exitAsked_ = false;

namespace {

constexpr int kNotGiven = -1000;
constexpr float kOwnPos = -10000.0f;
constexpr int kNoGuid = 0;
constexpr int kHalo = 0;
constexpr const char* kTag = "T_GAME";
// A level starts with an empty timer of this maximum; each visitor sets its own.
constexpr int kLevelTimerMax = 10;
// The gem icon's glint is run through at once, so the icon rests until gems arrive.
constexpr int kGemAnimationSkipMs = 1000000;
constexpr float kFlashWaveEnd = 1000.0f;
constexpr int kFirstRepeatMs = 100;
constexpr int kNoRepeat = -1;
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
constexpr int kVkEscapePosition = 0;  // the input table's position of Escape

// The tips that point at a field object: 14 box, 15 stone, then the bonuses, in anchor order.
constexpr int kFirstAnchorTip = 14;
constexpr float kTipCellCentre = 20.0f;
// The trophy for winning every bonus visitor: once held, no bonus level is offered any more.
constexpr int kTrophyAllBonusVisitors = 12;

// In HudText order.
const char* const kHudTextNames[kHudTextCount] = {
    "game_text_level",
    "game_text_customer",
    "game_text_text_current_mana",
    "game_text_text_target_mana",
    "game_text_text_total_mana",
    "game_text_current_mana",
    "game_text_target_mana",
    "game_text_total_mana",
    "game_text_potion_1",
    "game_text_potion_2",
    "game_text_potion_3",
    "game_text_coins",
};

void Request(int op, int id, int param) { g_modulManager.PushRequest({op, id, param}); }

bool KeyHeld(int vk) { return g_hge && g_hge->Input_GetKeyState(vk); }

std::string GameText(const char* key) {
    std::string text;
    INI_GetStr(text, "texts", "GAME", key);
    return text;
}

LuaValue GameTable() { return g_gameLua.GetGlobal("game"); }

int GameInt(const char* key) { return GameTable().Field(key).ToInt(); }

int& PotionCount(TProfile& profile, int potion) {
    switch (potion) {
    case 1: return profile.potions_1;
    case 2: return profile.potions_2;
    default: return profile.potions_3;
    }
}
int PotionsHeld(const TProfile& profile, int potion) {
    return potion == 1 ? profile.potions_1 : potion == 2 ? profile.potions_2 : profile.potions_3;
}

// "name" followed by the number in decimal.
std::string Numbered(const char* name, int n) { return name + std::to_string(n); }

TColor ColourFromList(const LuaValue& list) {
    return TColor(list.Index(1).ToInt(), list.Index(2).ToInt(), list.Index(3).ToInt(), list.Index(4).ToInt());
}

}  // namespace

std::string BuildVisitorText(const std::string& visitor, int number, const std::string& separator, int total) {
    return visitor + std::to_string(number) + separator + std::to_string(total);
}

ORB_Error::ORB_Error(std::string className, std::string function, std::string message)
    : className_(std::move(className)), function_(std::move(function)), message_(std::move(message)) {
    text_ = className_ + "." + function_ + ": " + message_;
}

std::unique_ptr<T_Modul> T_Game::Create(int /*param*/) {
    // Should the level not load, the half-made screen is destroyed here and takes the instance
    // pointer with it.
    std::unique_ptr<T_Game> game(new T_Game());
    game->Build();
    return game;
}

T_Game& T_Game::Instance() {
    if (!m_ptr) throw ORB_Error("T_Game", "Instance", "m_ptr == NULL");
    return *m_ptr;
}

T_Game::T_Game() {
    for (int i = 0; i < kPotionKinds; ++i)
        potionButtons_[i] = std::make_unique<TGuiButton>(Numbered("button_bonus_", i + 4));
    menuButton_ = std::make_unique<TGuiButton>("game_button_menu");
    bonusButton_ = std::make_unique<TGuiButton>("button_bonus_1");
    for (int i = 0; i < kHudTextCount; ++i) hudTexts_[i] = std::make_unique<TGuiText>(kHudTextNames[i]);

    click_ = std::make_unique<ORB_Act>(ORB_Act::kPressed, kNoRepeat);
    cancelClick_ = std::make_unique<ORB_Act>(ORB_Act::kPressed, kNoRepeat);
    skipKey_ = std::make_unique<ORB_Act>(ORB_Act::kPressed, kFirstRepeatMs);
    skipMouse_ = std::make_unique<ORB_Act>(ORB_Act::kPressed, kFirstRepeatMs);
    menuKey_ = std::make_unique<ORB_Act>(ORB_Act::kReleased, kFirstRepeatMs);
    click_->AddKey(kDeviceMouse, kMouseLeft);
    cancelClick_->AddKey(kDeviceMouse, kMouseRight);
    skipKey_->AddKey(kDeviceKeyboard, kAnyKey);
    skipMouse_->AddKey(kDeviceMouse, kMouseLeft);
    skipMouse_->AddKey(kDeviceMouse, kMouseRight);
    menuKey_->AddKey(kDeviceKeyboard, kVkEscapePosition);

    for (CellPos& anchor : tipAnchors_) anchor = {kTipAnchorNone, kTipAnchorNone};

    m_ptr = this;
    exitAsked_ = false;
    LevelHost_Set(this);
    VisitorHost_Set(this);
    // The entries reach the screen through Instance: the fibers outlive no T_Game, and a script
    // that outlived one would fail loudly instead of touching a dead screen.
    startFiber_ = std::make_unique<ScriptFiber>([] { Instance().LevelStartFiber(); }, kFiberStackBytes);
    endFiber_ = std::make_unique<ScriptFiber>([] { Instance().LevelEndFiber(); }, kFiberStackBytes);
    try {
        exitQuestion_ = std::make_shared<WinQuestion>();
        exitQuestion_->SetText("question_exit_game");
        exitQuestion_->SetCallback([this](DialogResult::type result, void* data) { OnExitAnswer(result, data); });
    } catch (const KError& e) {
        LOG_Print(LOG_ERROR, kTag, "T_Game", "exit question: window \"%s\" can't be made", e.Message());
        exitQuestion_.reset();
    }
}

void T_Game::Build() {
    interface_.Load(GameTable().Field("interface"));
    interfaceLeaves_.Load(GameTable().Field("interface_leafs"));

    gemSprite_ = std::make_unique<TAnimSprite>("game_interface_coin");
    gemSprite_->Stop();
    gemSprite_->Update(kGemAnimationSkipMs);

    for (int i = 0; i < kPotionKinds; ++i)
        potionEmpty_[i] = std::make_unique<TSprite>("button_potion_" + std::to_string(i + 1) + "_disabled");

    flashWaveCounter_.Start("flash_wave");
    flashWaveSpeed_ = GameTable().Field("flash_wave_speed").ToFloat();
    flashWaveRunning_ = false;
    emeraldSparkCounter_.Start("emerald_spark");

    CollectedBonusManager::LoadResources();
    Tasks_InitDisplay();
    Timer_Init();
    Customer_Init();
    Jewel_Init();

    StartLevel();

    // The in-game menu is made here once its window exists.
    timeWarnings_[0].Start("time_warning_1");
    timeWarnings_[1].Start("time_warning_2");
}

T_Game::~T_Game() {
    if (m_ptr == this) m_ptr = nullptr;
    if (LevelHost_Get() == this) LevelHost_Set(nullptr);
    CollectedBonusManager::Release();
    Tasks_ReleaseDisplay();
    GameField::Clear();
    Timer_Release();
    Customer_Release();
    Jewel_Release();
    if (&VisitorHost() == this) VisitorHost_Set(nullptr);

    // A script suspended in the middle of a pass is unwound here: what it holds is destroyed.
    // Its locals must not reach for Instance() while they go, there is none any more.
    startFiber_.reset();
    endFiber_.reset();
}

void T_Game::StartLevel() {
    LoadLevel();
    state_ = GameState::LevelStart;
    TProfile* profile = Profiles_GetActive();
    if (profile->saved_game != 0) {
        // A file that doesn't read whole leaves the level as it was just loaded.
        if (os::FileExists(SavedGamePath()) && ReadSavedGame()) state_ = GameState::ResumeFadeIn;
        profile->saved_game = 0;
    }
}

std::string T_Game::SavedGamePath() {
    return g_userDataDir + "/" + ProfileFileStem(Profiles_GetActive()->name) + ".sav";
}

void T_Game::Yield() { ScriptFiber::Yield(); }

// --- Level loading ---

void T_Game::SettleManaInFlight() {
    // Earned in the level that ends: it counts to the player's total, never to the next level.
    for (const TManaFx& flight : manaFx_) Profiles_GetActive()->total_mana += flight.amount;
    manaFx_.clear();
}

void T_Game::LoadLevel() {
    TProfile& profile = *Profiles_GetActive();
    for (CellPos& anchor : tipAnchors_) anchor = {kTipAnchorNone, kTipAnchorNone};
    potionUsed_ = false;
    collectedBonusUsed_ = false;
    satisfaction_ = 0;
    clickStreak_ = 0;
    noMoveTimer_ = 0;
    exitAsked_ = false;
    SettleManaInFlight();

    // The difficulty goes in as a number, never as generated Lua text; a raw set can't run a
    // metamethod, so nothing here can raise a Lua error.
    lua_State* L = g_gameLua.GetState();
    lua_pushstring(L, "GAME_DIFFICULTY");
    lua_pushinteger(L, profile.difficulty);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // A profile that has not begun the game yet (level 0) plays the first day.
    int day = std::max(profile.level, 1);
    g_gameLua.CallFunction("load_level", day);

    {
        LuaValue level = g_gameLua.GetGlobal("level").Index(day);
        levelMusic_ = level.Field("music").ToString();
        SND_PlayMusic(levelMusic_.c_str(), kNotGiven, kNotGiven);
        TElementRespawner::Load(level, 1);
        TBonusRespawner::Load(level, 1);
        CollectedBonusManager::Init(level);
        Tasks_LoadLevel(level);
        GameField::Init(level);
        GameField::Fall();
        target_ = level.Field("target_mana").ToInt();
    }

    psGroup_.Clear();
    mana_ = 0;
    comboCounter_ = 0;
    hudTexts_[kHudLevel]->SetText(GameText("week") + std::to_string(day));
    hudTexts_[kHudTargetMana]->SetNumber(target_);

    Timer_SetMax(kLevelTimerMax);
    Timer_SetLeft(0);
    Timer_SetShown(0);

    visitorNumber_ = 1;
    noMovePhase_ = kNoMovePhaseNone;
    pendingFlights_ = 0;
    highlightRefresh_ = true;
    DestroyFlyObjectList(flyObjects_);
    psGroup_.Clear();
    actionQueue_.Clear();
}

// --- Scripts ---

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

// Both scripts run on their fibers and wait by yielding; between two yields they own the level.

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
            profile.control_point = true;
            profile.cp_coins = profile.coins;
            profile.cp_level = profile.level;
            profile.cp_potions_1 = profile.potions_1;
            profile.cp_potions_2 = profile.potions_2;
            profile.cp_potions_3 = profile.potions_3;
            profile.cp_items = profile.items;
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

// --- The frame ---

void T_Game::Run() {
    RefreshHud();
    TProfile* profile = Profiles_GetActive();
    switch (state_) {
    case GameState::ResumeFadeIn:
        // A resumed game comes in with "screen_out", not "screen_in".
        if (StartFade(false, "screen_out")) state_ = GameState::ResumeWait;
        break;
    case GameState::ResumeWait:
        if (!SCRCONV_IsFadingLight()) {
            state_ = GameState::Play;
            profile->return_module = kScreenGame;
            ShowIngameMenu();  // a resumed game starts paused
        }
        break;
    case GameState::TrophyFadeOut:
        if (StartFade(true, "screen_out")) state_ = GameState::TrophyWait;
        break;
    case GameState::TrophyWait:
        if (!SCRCONV_IsFadingDark()) {
            profile->return_module = kScreenGame;
            // The trophies screen changes back to return_module; until then this one doesn't run.
            Request(ModulRequest::Change, kScreenTrophies, 0);
            state_ = GameState::TrophyFadeIn;
        }
        break;
    case GameState::TrophyFadeIn:
        if (StartFade(false, "screen_in")) state_ = GameState::TrophyReturn;
        break;
    case GameState::TrophyReturn:
        Render();
        if (!SCRCONV_IsFadingLight()) {
            if (!levelMusic_.empty()) SND_PlayMusic(levelMusic_.c_str(), kNotGiven, kNotGiven);
            state_ = savedState_;
        }
        return;
    default:
        RunLevel();
        break;
    }
    Render();
}

void T_Game::RunLevel() {
    if (CheckTrophies()) return;  // the visit's fade starts next frame
    if (IsDialogOpen()) UpdateDialog();
    switch (state_) {
    case GameState::LevelStart: startFiber_->Resume(); break;
    case GameState::LevelEnd: endFiber_->Resume(); break;
    case GameState::Play:
        if (!IsDialogOpen()) UpdatePlay();
        break;
    default: break;
    }
    if (state_ == GameState::LeaveToMenu) ContinueLeave();
}

void T_Game::ContinueLeave() {
    if (!leaveFadeStarted_) {
        // Left while another transition plays (the entry's fade to light): the fade to dark
        // waits for it, and the screens change only after that fade.
        leaveFadeStarted_ = StartFade(true, "screen_out");
        return;
    }
    if (SCRCONV_IsFadingDark() || leaveRequested_) return;
    leaveRequested_ = true;
    Request(ModulRequest::Delete, kScreenGame, 0);
    Request(ModulRequest::Create, kScreenMainMenu, 0);
    Request(ModulRequest::Change, kScreenMainMenu, 0);
}

bool T_Game::StartFade(bool toDark, const char* sound) {
    if (SCRCONV_IsFadingDark() || SCRCONV_IsFadingLight()) return false;
    SCRCONV_SetHalo(kHalo);
    if (toDark)
        SCRCONV_StartFadingDark(kScrconvBlackTile, kNoGuid);
    else
        SCRCONV_StartFadingLight(kScrconvBlackTile, kNoGuid);
    SND_Play(sound, kNotGiven);
    return true;
}

bool T_Game::OnExit() {
    if (IsDialogOpen()) {
        if (IsExitQuestionOpen() || exitAsked_) {
            SaveGame();
            return true;
        }
        if (!AttachExitQuestion()) {
            SaveGame();
            return true;
        }
        exitAsked_ = true;
        return false;
    }
    if (!ShowExitQuestion()) {
        // Nothing to ask with: the close request is the answer.
        SaveGame();
        return true;
    }
    exitAsked_ = true;
    return false;
}

void T_Game::OnExitAnswer(int result, void* /*data*/) {
    exitAsked_ = false;
    if (result != DialogResult::Yes) return;
    SaveGame();
    g_quitCode = 1;
    g_quitRequest = true;
}

void T_Game::OnIngameResult(int result, void* /*data*/) {
    if (result != DialogResult::Yes) {
        RestoreTargetCursor();
        return;
    }
    SaveGame();
    state_ = GameState::LeaveToMenu;
    leaveRequested_ = false;
    leaveFadeStarted_ = StartFade(true, "screen_out");
}

void T_Game::RestoreTargetCursor() {
    if (CollectedBonusManager::IsArmed()) CUR_SetNum("cursor_bonus");
}

void T_Game::OnFocusLost() {
    if (IsDialogOpen()) return;
    Profiles_GetActive()->return_module = kScreenGame;
    ShowIngameMenu();
}

void T_Game::StartTrophyVisit() {
    savedState_ = state_;
    state_ = GameState::TrophyFadeOut;
}

// --- HUD ---

void T_Game::RefreshHud() {
    const TProfile& profile = *Profiles_GetActive();
    hudTexts_[kHudCustomer]->SetText(
        BuildVisitorText(GameText("visitor"), visitorNumber_, GameText("visitor_sep"), visitorTotal_));
    hudTexts_[kHudTotalMana]->SetNumber(profile.total_mana);
    hudTexts_[kHudCurrentMana]->SetNumber(mana_);
    hudTexts_[kHudPotion1]->SetNumber(profile.potions_1);
    hudTexts_[kHudPotion2]->SetNumber(profile.potions_2);
    hudTexts_[kHudPotion3]->SetNumber(profile.potions_3);
    hudTexts_[kHudCoins]->SetNumber(profile.coins);
}

void T_Game::Render() {
    // Nothing may show through where the pictures leave a gap.
    if (g_hge) g_hge->Gfx_Clear(0);
    if (clearScreen_) {
        clearScreen_ = false;
        return;
    }
    RenderLevel();
    RenderDialog();
}

void T_Game::RenderLevel() {
    GameField::Render();
    RenderInterface();
    Timer_Render();
    CollectedBonusManager::Render();
    Tasks_Render();
    Customer_Render();
    if (gemSprite_) gemSprite_->Draw(kOwnPos, kOwnPos, 0, 1, 1);

    if (emeraldSparkCounter_.Update(0)) {
        emeraldSparkCounter_.Restart();
        LaunchEmeraldSpark();
    }

    Jewel_Update();
    UpdateFlyObjectList(flyObjects_);
    actionQueue_.Update();
    UpdateManaFx();
    psGroup_.Update();
    psGroup_.Draw();
    Jewel_UpdateCreated();

    for (TGuiText* text : extraTexts_) text->Render(kOwnPos, kOwnPos, 0, 1, 1);
}

void T_Game::RenderDialog() {
    if (dialog_) dialog_->Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 0.0f);
}

void T_Game::ShowWindow(std::shared_ptr<WinBase> window) {
    if (!window) return;
    CUR_SetNum("cursor_menu");
    dialog_ = std::move(window);
    dialog_->OnShow();
}

bool T_Game::IsExitQuestionOpen() const { return dialog_ && dialog_ == exitQuestion_; }

void T_Game::UpdateDialog() {
    // A result callback may show another window in its place: the running one stays alive until
    // its Update returns, and only it is let go.
    std::shared_ptr<WinBase> dialog = dialog_;
    if (!dialog) return;
    dialog->Update();
    if (dialog->IsClosed() && dialog_ == dialog) dialog_.reset();
}

bool T_Game::ShowExitQuestion() {
    if (!exitQuestion_) return false;
    ShowWindow(exitQuestion_);
    return true;
}

bool T_Game::AttachExitQuestion() {
    if (!exitQuestion_ || !dialog_) return false;
    dialog_->SetChild(exitQuestion_);
    return true;
}

void T_Game::LaunchEmeraldSpark() {
    LuaValue area = GameTable().Field("emerald_area");
    float x1 = area.Index(1).ToFloat();
    float y1 = area.Index(2).ToFloat();
    float x2 = area.Index(3).ToFloat();
    float y2 = area.Index(4).ToFloat();
    float x = g_hge->Random_Float(x1, x2);
    float y = g_hge->Random_Float(y1, y2);
    std::unique_ptr<TFxEffect> effect = CreateFxEffect("emerald_spark_line");
    effect->StartAt(x, y, kNotGiven, kNotGiven);
    std::unique_ptr<TSprite> spark = CreateSpriteObject(Numbered("emerald_spark_", g_hge->Random_Int(0, 2)));
    actionQueue_.Add(MakeFxSpriteAction(std::move(effect), std::move(spark)));
}

void T_Game::RenderInterface() {
    const TProfile& profile = *Profiles_GetActive();
    interface_.Render(0, 0);
    menuButton_->Render(kOwnPos, kOwnPos, 0, 1, 1);
    for (int i = 0; i < kPotionKinds; ++i) {
        if (PotionsHeld(profile, i + 1) > 0)
            potionButtons_[i]->Render(kOwnPos, kOwnPos, 0, 1, 1);
        else if (potionEmpty_[i])
            potionEmpty_[i]->Draw(kOwnPos, kOwnPos, 0, 1, 1);
    }
    hudTexts_[kHudLevel]->Render(kOwnPos, kOwnPos, 0, 1, 1);
    hudTexts_[kHudCustomer]->Render(kOwnPos, kOwnPos, 0, 1, 1);

    TColor manaColour = ColourFromList(GameTable().Field(mana_ < target_ ? "target_color_1" : "target_color_2"));
    for (HudText which : {kHudCurrentMana, kHudTextCurrentMana})
        hudTexts_[which]->SetColor(manaColour.a, manaColour.r, manaColour.g, manaColour.b);
    for (int i = kHudTextCurrentMana; i <= kHudCoins; ++i) hudTexts_[i]->Render(kOwnPos, kOwnPos, 0, 1, 1);
    interfaceLeaves_.Render(0, 0);
}

// --- Play ---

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

bool T_Game::IsColumnSettledBelow(int x, int y) const {
    int rows = GameField::GetSize().second;
    for (int row = y + 1; row < rows; ++row) {
        const TCell& cell = GameField::CellAt(x, row);
        if (cell.HasEffect() && cell.IsBusy()) return false;
    }
    return true;
}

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
    for (int kind = 0; kind < kTipAnchorCount; ++kind) {
        const CellPos& anchor = tipAnchors_[kind];
        if (anchor.x == kTipAnchorNone && anchor.y == kTipAnchorNone) continue;
        if (GameField::CellAt(anchor.x, anchor.y).HasEffect() || !IsColumnSettledBelow(anchor.x, anchor.y)) continue;
        auto [sx, sy] = GameField::CellToScreen(anchor.x, anchor.y);
        if (show(kFirstAnchorTip + kind, sx + kTipCellCentre, sy + kTipCellCentre)) return true;
    }
    return false;
}

void T_Game::UpdatePlay() {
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
    UpdateHighlightRefresh();
    GameField::FindGroup(mouseCell_.x, mouseCell_.y, hoverGroup_);
    prevMouseCell_ = mouseCell_;
    UpdateFall();

    auto [width, height] = GameField::GetSize();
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
        if (left) profile.coins = std::max(profile.coins - kDebugGems, 0);
        if (right) profile.coins = std::min(profile.coins + kDebugGems, kMaxCoins);
    }
    if (KeyHeld('S')) {
        if (left) mana_ = std::max(mana_ - kDebugMana, 0);
        if (right) mana_ += kDebugMana;
    }
    for (int potion = 1; potion <= kPotionKinds; ++potion) {
        if (!KeyHeld('0' + potion)) continue;
        if (left) PotionCount(profile, potion) -= 1;
        if (right) PotionCount(profile, potion) += 1;
    }
    return false;
}

void T_Game::HandleClick() {
    CellList group;
    GameField::FindGroup(mouseCell_.x, mouseCell_.y, group);
    bool collects = static_cast<int>(group.size()) >= kMinGroup;
    if (GameField::InRange(mouseCell_.x, mouseCell_.y)) clickStreak_ = collects ? clickStreak_ + 1 : 0;
    if (!collects) return;

    TProfile& profile = *Profiles_GetActive();
    ++comboCounter_;
    bonusesInTurn_ = 0;
    noMoveTimer_ = 0;
    if (comboCounter_ >= kMaxComboSound)
        SND_Play("combo_8x", kNotGiven);
    else if (comboCounter_ >= 2)
        SND_Play(("combo_" + std::to_string(comboCounter_) + "x").c_str(), kNotGiven);
    profile.maximum_combo = std::max(profile.maximum_combo, comboCounter_);
    fallPending_ = true;
    fallDelay_ = static_cast<float>(g_gameLua.GetGlobal("gamefield").Field("delay_before_fall").ToInt());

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
    actionQueue_.AddSequence({MakeFxSpriteAction(CreateFxEffectFromCfx(flight), CreateSpriteObject(Numbered("potion_", potion))),
                              MakeCallAction([this, potion] { OnPotionArrived(potion); })});
}

void T_Game::OnPotionArrived(int potion) {
    if (!Tasks_IsActive()) return;
    SND_Play("potion_add", kNotGiven);
    --pendingFlights_;
    int bonus = g_gameLua.CallFunction2("getPotionTimeBonus", potion, Timer_GetMax());
    Timer_AddTime(bonus);
    std::string name = "potion_" + std::to_string(potion) + "_add";
    psGroup_.Add(name.c_str(), kNotGiven, kNotGiven, true);
}

void T_Game::UpdateTimeWarnings() {
    if (!Tasks_IsActive() || Timer_GetMax() <= 0) return;
    int percent = Timer_GetLeft() * 100 / Timer_GetMax();
    auto warn = [](TFxCounter& counter, const char* sound) {
        if (!counter.Update(0)) return;
        SND_Play(sound, kNotGiven);
        counter.Restart();
    };
    if (percent < g_gameLua.GetGlobal("time_warning_2").ToInt())
        warn(timeWarnings_[1], "time_warning_2");
    else if (percent < g_gameLua.GetGlobal("time_warning_1").ToInt())
        warn(timeWarnings_[0], "time_warning_1");
}

void T_Game::UpdateNoMove() {
    if (noMovePhase_ == kNoMovePhaseNone && noMoveTimer_ > GameInt("turn_check_pause")) {
        if (!HasMove(nullptr) && !CollectedBonusManager::IsWorking()) {
            CFX fx("game_no_turn", kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
            flyObjects_.Add(CreateFlyText(std::make_shared<TGuiText>("game_no_turn"), fx));
            noMovePhase_ = kNoMovePhaseClear;
            noMoveCountdown_ = GameInt("no_turn_pause_1");
        }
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
            noMoveTimer_ = 0;
        }
    }
}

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
    float k = static_cast<int>(hoverGroup_.size()) >= kMinGroup
                  ? g_gameLua.GetGlobal("gamefield").Field("slow_k_when_collect_possible").ToFloat()
                  : 1.0f;
    fallDelay_ -= static_cast<float>(g_frameDelta) * k;
    if (fallDelay_ > 0) return;
    GameField::Fall();
    fallPending_ = false;
    comboCounter_ = 0;
}

void T_Game::ApplyHoverWobble() {
    if (CollectedBonusManager::IsArmed() || !GameField::InRange(mouseCell_.x, mouseCell_.y)) return;
    if (static_cast<int>(hoverGroup_.size()) < kMinGroup) return;
    for (const CellPos& cell : hoverGroup_) {
        CellTransform t = CollectedBonusManager::HoverTransform(cell.x, cell.y);
        GameField::CellAt(cell.x, cell.y).AddTransform(t.dx, t.dy, t.hscale, t.vscale, t.angle);
    }
}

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
                if (d > flashRadius_ && d < flashRadius_ + step) cell.OnEvent(FieldEvent::Flash, 0);
            }
        flashRadius_ += step;
        if (flashRadius_ > kFlashWaveEnd) {
            flashWaveRunning_ = false;
            flashWaveCounter_.Restart();
        }
        return;
    }
    if (!flashWaveCounter_.Update(0)) return;
    CellList candidates;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (GameField::CellAt(x, y).Colour() != kNoColour) candidates.push_back({x, y});
    if (candidates.empty()) {
        flashWaveCounter_.Restart();
        return;
    }
    flashOrigin_ = candidates[RND_Int(static_cast<int>(candidates.size()))];
    GameField::CellAt(flashOrigin_.x, flashOrigin_.y).OnEvent(FieldEvent::Flash, 0);
    flashRadius_ = 0;
    flashWaveRunning_ = true;
}

// --- Scoring ---

void T_Game::AddToCollected(float x, float y, int kind) { collected_.push_back({x, y, kind}); }

void T_Game::AddFxSpriteAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TSprite> sprite) {
    actionQueue_.Add(MakeFxSpriteAction(std::move(effect), std::move(sprite)));
}

void T_Game::AddParticles(const std::string& name, int x, int y) { psGroup_.Add(name.c_str(), x, y, true); }

// --- The visitors' host ---

float T_Game::GetAverageSatisfaction() const {
    if (visitorTotal_ <= 0) return 0.0f;
    float average = static_cast<float>(satisfaction_) / static_cast<float>(visitorTotal_);
    return std::clamp(average, 0.0f, 5.0f);
}

void T_Game::AddFxAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable) {
    actionQueue_.Add(MakeFxSpriteAction(std::move(effect), std::move(drawable)));
}

void T_Game::AddFxTextAction(std::unique_ptr<TFxEffect> effect, const std::string& textName) {
    actionQueue_.Add(MakeFxControlAction(std::move(effect), std::make_unique<TGuiText>(textName)));
}

namespace {

// A live engine system its owner draws where it wants it; the engine's frame steps it.
class EngineParticles : public TVisitorParticles {
public:
    explicit EngineParticles(int handle) : handle_(handle) {}
    ~EngineParticles() override { VID_DeletePS(handle_); }
    EngineParticles(const EngineParticles&) = delete;
    EngineParticles& operator=(const EngineParticles&) = delete;
    void DrawAt(float x, float y) override { VID_DrawPS(handle_, x, y); }

private:
    int handle_;
};

// A text control of the engine data's "gui" table as the visitors use it.
class GuiVisitorText : public TVisitorText {
public:
    explicit GuiVisitorText(const std::string& name) : text_(name) {}
    void Draw(float x, float y, float angle, float hscale, float vscale) override {
        text_.Render(x, y, angle, hscale, vscale);
    }
    void SetText(const std::string& text) override { text_.SetText(text); }
    std::string GetText() const override { return text_.GetText(); }
    void SetColor(const TColor& color) override { text_.SetColor(color.a, color.r, color.g, color.b); }

private:
    TGuiText text_;
};

}  // namespace

std::unique_ptr<TVisitorParticles> T_Game::CreateParticles(const std::string& name, int x, int y) {
    int handle = VID_CreatePS(name.c_str(), static_cast<float>(x), static_cast<float>(y));
    if (handle < 0) return nullptr;
    VID_StartPS(handle, static_cast<float>(x), static_cast<float>(y));
    return std::make_unique<EngineParticles>(handle);
}

std::unique_ptr<TVisitorText> T_Game::CreateText(const std::string& name) {
    return std::make_unique<GuiVisitorText>(name);
}

void T_Game::ReloadRespawners(int visitor) {
    LuaValue level = g_gameLua.GetGlobal("level").Index(std::max(Profiles_GetActive()->level, 1));
    TElementRespawner::Load(level, visitor);
    TBonusRespawner::Load(level, visitor);
}

void T_Game::RaiseMultiplier(int factor) { manaMultiplier_ = std::max(manaMultiplier_, factor); }

void T_Game::CollectGroup() {
    if (collected_.empty()) return;
    const int n = static_cast<int>(collected_.size());
    const int m = manaMultiplier_;
    const int c = comboCounter_;
    const int level = Profiles_GetActive()->level;
    const TCollectedRecord first = collected_.front();

    CollectedBonusManager::AddPoints(n);

    bool flewToTask = false;
    for (const TCollectedRecord& record : collected_) {
        int x = static_cast<int>(record.x);
        int y = static_cast<int>(record.y);
        if (Tasks_IsActive() && Tasks_IsNeeded(record.kind)) {
            flewToTask = true;
            TPointF target = Tasks_GetElementTarget(record.kind);
            int tx = static_cast<int>(target.x);
            int ty = static_cast<int>(target.y);
            psGroup_.AddWithFX(ElementTrainName(record.kind).c_str(), "element_task_fly", x, y, tx, ty, true);
            CFX flight("element_task_fly", static_cast<float>(x), static_cast<float>(y), static_cast<float>(tx),
                       static_cast<float>(ty));
            int kind = record.kind;
            actionQueue_.AddSequence({MakeFxSpriteAction(CreateFxEffectFromCfx(flight), MakeElementSprite(kind)),
                                      MakeCallAction([kind, m] { Tasks_ElementCollected(kind, m); })});
        } else {
            psGroup_.Add(ElementDeleteName(record.kind).c_str(), x, y, true);
            std::unique_ptr<TFxEffect> burst = CreateFxEffect("element_delete");
            burst->StartAt(record.x, record.y, kNotGiven, kNotGiven);
            actionQueue_.Add(MakeFxSpriteAction(std::move(burst), MakeElementSprite(record.kind)));
        }
    }

    int variant = RND_Range(1, 5);
    std::string sound = (flewToTask ? "elements_fly_" : "elements_del_") + std::to_string(variant);
    SND_Play(sound.c_str(), kNotGiven);

    TColor colour = Element_GetARGB(first.kind);
    if (!(Tasks_IsActive() && Tasks_IsNeeded(first.kind))) {
        float sumX = 0, sumY = 0;
        for (const TCollectedRecord& record : collected_) {
            sumX += record.x;
            sumY += record.y;
        }
        std::string effect =
            Numbered("free_elements_collected_effect_", g_gameLua.CallFunction("getManaFxNumber", n * m));
        flyObjects_.Add(std::make_unique<FreeElementsEffect>(effect, sumX / static_cast<float>(n),
                                                             sumY / static_cast<float>(n), colour));
    }

    // One call after the other: the formulas may keep state between them.
    int time = g_gameLua.CallFunction2("getTimeFromCollection", n, level);
    time += g_gameLua.CallFunction2("getTimeFromCombo", c, level);
    if (!Timer_IsPaused()) Timer_AddTime(time);

    int mana = g_gameLua.CallFunction2("getManaFromCollection", n * m, level);
    mana += g_gameLua.CallFunction2("getManaFromCombo", c, level);
    if (mana > 0) {
        TManaFx flight;
        flight.amount = mana;
        flight.count = n * m;
        flight.text = std::make_shared<TGuiText>("text_mana_gained");
        flight.text->SetText("+" + std::to_string(mana));
        flight.colour = colour;
        flight.phase = 1;
        // The multiplier counts twice in the first stage's variant: a multiplied click shows off.
        std::string name = Numbered("mana_fx_1_", g_gameLua.CallFunction("getManaFxNumber", n * m * m));
        flight.effect.StartByName(name, first.x, first.y, kFxParamNotGiven, kFxParamNotGiven);
        manaFx_.push_back(std::move(flight));
        if (c > 1)
            flyObjects_.Add(std::make_unique<ComboTextEffect>(Numbered("combo_", c), first.x, first.y,
                                                              GameText("combo") + std::to_string(c), colour));
    }

    manaMultiplier_ = 1;
    collected_.clear();
}

void T_Game::UpdateManaFx() {
    constexpr float kFrameTime = -1.0f;
    for (std::size_t i = 0; i < manaFx_.size(); ++i) {
        TManaFx& flight = manaFx_[i];
        flight.effect.Update(kFrameTime);
        flight.colour.a = flight.effect.GetColorA();
        flight.text->SetColor(flight.colour.a, flight.colour.r, flight.colour.g, flight.colour.b);
        DrawSpriteWithFx(*flight.text, flight.effect);
        if (!flight.effect.IsOver()) continue;
        if (flight.phase == 1) {
            std::string name = Numbered("mana_fx_2_", g_gameLua.CallFunction("getManaFxNumber", flight.count));
            flight.effect.StartByName(name, flight.effect.GetX(), flight.effect.GetY(), kFxParamNotGiven,
                                      kFxParamNotGiven);
            flight.phase = 2;
        } else {
            AddScore(flight.amount);
        }
    }
    std::erase_if(manaFx_, [](const TManaFx& flight) { return flight.phase == 2 && flight.effect.IsOver(); });
}

void T_Game::AddScore(int amount) {
    bool below = mana_ < target_;
    mana_ += amount;
    Profiles_GetActive()->total_mana += amount;
    if (!below || mana_ < target_) return;
    psGroup_.Add("target_reached", kNotGiven, kNotGiven, true);
    SND_Play("goal_reached", kNotGiven);
    actionQueue_.Add(MakeFxControlAction(CreateFxEffect("goal_reached"), std::make_unique<TGuiText>("goal_reached")));
}

void T_Game::AddCoins(int n) {
    TProfile& profile = *Profiles_GetActive();
    profile.coins = std::min(profile.coins + n, kMaxCoins);
    profile.emeralds_gained += n;
    if (gemSprite_ && gemSprite_->IsOver()) gemSprite_->Restart();
    auto text = std::make_unique<TGuiText>("coins_added");
    text->SetText("+" + std::to_string(n));
    actionQueue_.Add(MakeFxControlAction(CreateFxEffect("coins_added"), std::move(text)));
    psGroup_.Add("coin_added", kNotGiven, kNotGiven, true);
    SND_Play("bonus_emerald_add", kNotGiven);
}

void T_Game::CoinFly(float x, float y, int n) {
    LuaValue to = GameTable().Field("coin_interface_coords");
    int x1 = static_cast<int>(x);
    int y1 = static_cast<int>(y);
    int x2 = to.Index(1).ToInt();
    int y2 = to.Index(2).ToInt();
    psGroup_.AddWithFX("bonus_coin_train", "coin_fly", x1, y1, x2, y2, true);
    CFX flight("coin_fly", static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
               static_cast<float>(y2));
    actionQueue_.AddSequence({MakeFxSpriteAction(CreateFxEffectFromCfx(flight), CreateSpriteObject("bonus_coin")),
                              MakeCallAction([this, n] { AddCoins(n); })});
}

void T_Game::AddGiftedPotions(int kind, int n) {
    TProfile& profile = *Profiles_GetActive();
    switch (kind) {
    case 3: profile.potions_1 += n; break;
    case 4: profile.potions_2 += n; break;
    case 5: profile.potions_3 += n; break;
    default: break;
    }
}
