// Level play's controller: the screen's making and teardown, the level loading, the per-frame
// state machine, the leave and trophy fades, the dialogs and the close request. The scripts, play,
// scoring and the HUD are in t_game_scripts.cpp, t_game_play.cpp, t_game_scoring.cpp and
// t_game_hud.cpp.
#include "play/t_game.h"

#include <lua.hpp>

#include <algorithm>

#include "dialogs/win_ingame.h"
#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "platform/os_services.h"
#include "play/collected_bonus_manager.h"
#include "play/customer.h"
#include "play/jewel.h"
#include "play/respawner.h"
#include "play/t_game_parts.h"
#include "play/tasks.h"
#include "play/trophies.h"
#include "play/visitor_timer.h"
#include "shell/engine_errors.h"
#include "shell/exit_question.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/orb_act.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/screen_fade.h"
#include "shell/script_fiber.h"
#include "shell/sprite_object.h"

using namespace t_game_parts;

T_Game* T_Game::m_ptr = nullptr;
bool T_Game::exitAsked_ = false;

namespace {

// A level starts with an empty timer of this maximum; each visitor sets its own.
constexpr int kLevelTimerMax = 10;
// The gem icon's glint is run through at once, so the icon rests until gems arrive.
constexpr int kGemAnimationSkipMs = 1000000;
constexpr int kFirstRepeatMs = 100;
constexpr int kNoRepeat = -1;
constexpr int kVkEscapePosition = 0;  // the input table's position of Escape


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
    BonusCustomerHost_Set(this);
    Customer_SetBonusCustomerMaker([](int kind) -> std::unique_ptr<TCustomerPower> { return CreateBonusCustomer(kind); });
    // The entries reach the screen through Instance: the fibers outlive no T_Game, and a script
    // that outlived one would fail loudly instead of touching a dead screen.
    startFiber_ = std::make_unique<ScriptFiber>([] { Instance().LevelStartFiber(); }, kFiberStackBytes);
    endFiber_ = std::make_unique<ScriptFiber>([] { Instance().LevelEndFiber(); }, kFiberStackBytes);
    exitQuestion_ = WinQuestion_MakeExitQuestion(
        "question_exit_game", [this](DialogResult::type result, void* data) { OnExitAnswer(result, data); }, kTag,
        "T_Game");
    try {
        ingameMenu_ = std::make_shared<WinIngame>();
        ingameMenu_->SetCallback([this](DialogResult::type result, void* data) { OnIngameResult(result, data); });
    } catch (const KError& e) {
        LOG_Print(LOG_ERROR, kTag, "T_Game", "in-game menu: window \"%s\" can't be made", e.Message());
        ingameMenu_.reset();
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
    Trophies_Init();

    StartLevel();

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
    if (&BonusCustomerHost() == this) {
        BonusCustomerHost_Set(nullptr);
        Customer_SetBonusCustomerMaker(nullptr);
    }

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
    return SavedGameFile(Profiles_GetActive()->name);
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
        // A field the game can't hold has been logged by Init; without one the day would only
        // ever say "no moves", so level play ends as for any other broken level data.
        if (!GameField::Init(level))
            throw ORBE_LuaError("day " + std::to_string(day) + " can't be played: its field was refused");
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
    ScreenFade_Start(toDark, sound);
    return true;
}

bool T_Game::OnExit() {
    // The question itself is looked at, not only the flag: a level load in between (the day's
    // start script) clears the flag while the question stays open.
    if (IsExitQuestionOpen() || exitAsked_) {
        SaveGame();
        return true;
    }
    if (IsDialogOpen() ? AttachExitQuestion() : ShowExitQuestion()) {
        exitAsked_ = true;
        return false;
    }
    // Nothing to ask with: the close request is the answer.
    SaveGame();
    return true;
}

void T_Game::OnExitAnswer(int result, void* /*data*/) {
    exitAsked_ = false;
    if (result != DialogResult::Yes) return;
    ExitQuestion_Quit(*this);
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

void T_Game::PresentTrophy(int n) {
    Request(ModulRequest::Create, kScreenTrophies, n);
    StartTrophyVisit();
}

// --- Dialogs ---

void T_Game::ShowWindow(std::shared_ptr<WinBase> window) {
    if (!window) return;
    CUR_SetNum("cursor_menu");
    dialog_ = std::move(window);
    dialog_->OnShow();
}

bool T_Game::IsExitQuestionOpen() const {
    return ExitQuestion_IsOpen(dialog_, exitQuestion_);
}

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

bool T_Game::ShowIngameMenu() {
    if (!ingameMenu_) return false;
    // Read now: a level loaded since the last showing plays its own music.
    ingameMenu_->SetLevelMusic(levelMusic_);
    ShowWindow(ingameMenu_);
    return true;
}

bool T_Game::AttachExitQuestion() {
    if (!exitQuestion_ || !dialog_) return false;
    dialog_->SetChild(exitQuestion_);
    return true;
}
