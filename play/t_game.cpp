#include "play/t_game.h"

#include <algorithm>

#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "platform/hge_service.h"
#include "platform/os_services.h"
#include "play/customer.h"
#include "play/jewel.h"
#include "play/tasks.h"
#include "play/visitor_timer.h"
#include "shell/engine_errors.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/script_fiber.h"

T_Game* T_Game::m_ptr = nullptr;
bool T_Game::exitAsked_ = false;

namespace {

constexpr int kNotGiven = -1000;
constexpr int kNoGuid = 0;
constexpr int kHalo = 0;
constexpr float kOwnPosition = -10000.0f;
constexpr const char* kTag = "T_GAME";
// A level starts with an empty timer of this maximum; each visitor sets its own.
constexpr int kLevelTimerMax = 10;

void Request(int op, int id, int param) { g_modulManager.PushRequest({op, id, param}); }

}  // namespace

ORB_Error::ORB_Error(std::string className, std::string function, std::string message)
    : className_(std::move(className)), function_(std::move(function)), message_(std::move(message)) {
    text_ = className_ + "." + function_ + ": " + message_;
}

std::unique_ptr<T_Modul> T_Game::Create(int /*param*/) {
    std::unique_ptr<T_Game> game(new T_Game());
    game->StartLevel();
    return game;
}

T_Game& T_Game::Instance() {
    if (!m_ptr) throw ORB_Error("T_Game", "Instance", "m_ptr == NULL");
    return *m_ptr;
}

T_Game::T_Game() {
    m_ptr = this;
    exitAsked_ = false;
    VisitorHost_Set(this);
    // The level modules, in this order: the collected bonuses (joining with their module), the
    // tasks' display, the patience timer, the customer, the device offers.
    Tasks_InitDisplay();
    Timer_Init();
    Customer_Init();
    Jewel_Init();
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

T_Game::~T_Game() {
    if (m_ptr == this) m_ptr = nullptr;
    // The level's modules are released here as they join level play, in this order: the
    // collected bonuses, the tasks' display, the field, the patience timer, the customer, the
    // device offers.
    Tasks_ReleaseDisplay();
    Timer_Release();
    Customer_Release();
    Jewel_Release();
    VisitorHost_Set(nullptr);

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

void T_Game::LoadLevel() {
    satisfaction_ = 0;
    // A profile that has not begun the game yet (level 0) plays the first day.
    int day = std::max(Profiles_GetActive()->level, 1);
    Tasks_LoadLevel(g_gameLua.GetGlobal("level").Index(day));
    Timer_SetMax(kLevelTimerMax);
    Timer_SetLeft(0);
    Timer_SetShown(0);
    particles_.Clear();
    actions_.Clear();
    visitorNumber_ = 1;
    pendingFlights_ = 0;
}

void T_Game::UpdatePlay() {
    Timer_Update();
    Tasks_Update();
    Customer_Update();
    Jewel_UpdatePrice();
    if (Tasks_AllVisitorsDone()) state_ = GameState::LevelEnd;
}

float T_Game::GetAverageSatisfaction() const {
    if (visitorTotal_ <= 0) return 0.0f;
    return static_cast<float>(satisfaction_) / static_cast<float>(visitorTotal_);
}

// Until scoring joins, a payment goes straight to the player's total.
void T_Game::AddLevelScore(int amount) { Profiles_GetActive()->total_mana += amount; }

void T_Game::AddParticles(const std::string& name, int x, int y) { particles_.Add(name.c_str(), x, y, true); }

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

}  // namespace

std::unique_ptr<TVisitorParticles> T_Game::CreateParticles(const std::string& name, int x, int y) {
    int handle = VID_CreatePS(name.c_str(), static_cast<float>(x), static_cast<float>(y));
    if (handle < 0) return nullptr;
    VID_StartPS(handle, static_cast<float>(x), static_cast<float>(y));
    return std::make_unique<EngineParticles>(handle);
}

void T_Game::AddFxAction(std::unique_ptr<TFxEffect> effect, std::unique_ptr<TDrawable> drawable) {
    actions_.Add(MakeFxSpriteAction(std::move(effect), std::move(drawable)));
}

void T_Game::AddFxTextAction(std::unique_ptr<TFxEffect> effect, const std::string& textName) {
    actions_.Add(MakeFxControlAction(std::move(effect), std::make_unique<TGuiText>(textName)));
}

namespace {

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

std::unique_ptr<TVisitorText> T_Game::CreateText(const std::string& name) {
    return std::make_unique<GuiVisitorText>(name);
}

// The respawners come with their own module; until then a new visitor changes nothing on the
// field.
void T_Game::ReloadRespawners(int) {}

void T_Game::LevelStartPass() {
    LoadLevel();
    state_ = GameState::Play;
}

void T_Game::LevelEndPass() {
    state_ = GameState::LevelStart;
    clearScreen_ = true;
}

void T_Game::Render() {
    if (!g_hge) return;
    g_hge->Gfx_Clear(0);
    if (clearScreen_) {
        clearScreen_ = false;
        return;
    }
    Timer_Render();
    Tasks_Render();
    Customer_Render();
    Jewel_Update();
    actions_.Update();
    particles_.Update();
    particles_.Draw();
    Jewel_UpdateCreated();
    RenderDialog();
}

void T_Game::RenderDialog() {
    if (dialog_) dialog_->Render(kOwnPosition, kOwnPosition, 0.0f, 1.0f, 0.0f);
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

void T_Game::OnFocusLost() {
    if (IsDialogOpen()) return;
    Profiles_GetActive()->return_module = kScreenGame;
    ShowIngameMenu();
}

void T_Game::StartTrophyVisit() {
    savedState_ = state_;
    state_ = GameState::TrophyFadeOut;
}
