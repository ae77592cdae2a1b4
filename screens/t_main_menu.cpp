#include "screens/t_main_menu.h"

#include <boost/format.hpp>

#include "dialogs/win_continue.h"
#include "dialogs/win_help.h"
#include "dialogs/win_highscores.h"
#include "dialogs/win_options.h"
#include "dialogs/win_profiles.h"
#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/input.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "screens/menu_sky.h"
#include "shell/exit_question.h"
#include "shell/game_entry.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/screen_fade.h"

namespace {

constexpr const char* kButtonNames[T_MainMenu::kButtonCount] = {
    "mm_play", "mm_trophies", "mm_options", "mm_high_scores", "mm_exit", "mm_help", "mm_change_player"};

constexpr int kNotGiven = -1000;
constexpr float kOwnPos = -10000.0f;
constexpr int kExitRepeatMs = 100;
constexpr int kEscapePosition = 0;  // the keyboard table's position of Escape
constexpr const char* kMenuMusic = "music_1";
// The trophies screen is told -1 (it came from the menu); every other screen 1 (the opening comic's number).
constexpr int kTrophiesParam = -1;
constexpr int kOtherParam = 1;
// The continue window's answers.
constexpr int kNewGameAnswer = DialogResult::Yes;
constexpr int kContinueAnswer = DialogResult::No;
// Level play built at once behind the shop, which goes on to it.
constexpr int kGameBehindShopParam = 0;

void Request(int op, int id, int param) { g_modulManager.PushRequest({op, id, param}); }

// A run that was never played: the opening comic comes first.
bool IsFirstDay(const TProfile& profile) { return profile.level == 1 && profile.difficulty == 0; }

}  // namespace

T_MainMenu::T_MainMenu()
    : sky_(TMenuSky::FromGameData()),
      welcomeText_("mm_welcome"),
      playerText_("mm_player"),
      profiles_(std::make_shared<WinProfiles>()),
      options_(std::make_shared<WinOptions>()),
      exitQuestion_(std::make_shared<WinQuestion>()),
      highScores_(std::make_shared<WinHighscores>()),
      continue_(std::make_shared<WinContinue>()),
      help_(std::make_shared<WinHelp>()),
      exitKey_(ORB_Act::kReleased, kExitRepeatMs) {
    for (int i = 0; i < kButtonCount; ++i) buttons_[i] = std::make_unique<TGuiButton>(kButtonNames[i]);
    exitQuestion_->SetText("question_exit_game");
    exitQuestion_->SetCallback([this](DialogResult::type result, void* data) { OnExitAnswer(result, data); });
    continue_->SetCallback([this](DialogResult::type result, void* data) { OnPlayChoice(result, data); });
    exitKey_.AddKey(kDeviceKeyboard, kEscapePosition);
}

T_MainMenu::~T_MainMenu() = default;

std::unique_ptr<T_Modul> T_MainMenu::Create(int /*param*/) { return std::make_unique<T_MainMenu>(); }

void T_MainMenu::Process() {
    const std::string& name = Profiles_GetActiveName();
    playerText_.SetText(name.empty() ? std::string() : (boost::format("%1%!") % name).str());
    UpdateLogic();
    Draw();
}

bool T_MainMenu::OnExit() {
    if (IsExitQuestionOpen()) {
        SaveAndQuit();
        return true;
    }
    if (!dialog_) {
        ShowDialog(exitQuestion_);
    } else if (dialog_->IsClosing() || dialog_->IsClosed()) {
        // A child of a closing window would vanish with it; asked once it has told its result.
        exitPending_ = true;
    } else {
        // Over the open window, not in its place: the play help still has to tell its result.
        dialog_->SetChild(exitQuestion_);
    }
    return false;
}

void T_MainMenu::SaveForQuit() { Profiles_Save(); }

void T_MainMenu::OnExitAnswer(DialogResult::type result, void* /*data*/) {
    if (result == DialogResult::Yes) SaveAndQuit();
}

void T_MainMenu::OnHelpClosed(DialogResult::type /*result*/, void* /*data*/) { state_ = kLeaveStart; }

void T_MainMenu::OnPlayChoice(DialogResult::type result, void* /*data*/) {
    TProfile& profile = *Profiles_GetActive();
    bool restored = false;
    if (result == kNewGameAnswer) {
        Profiles_NewGame();
    } else if (result == kContinueAnswer) {
        if (profile.is_game_over) {
            // Without a control point there is nothing to go back to: the cp_ values are stale.
            if (profile.control_point) {
                Profiles_RestoreControlPoint();
                restored = true;
            } else {
                Profiles_NewGame();
            }
        }
        if (profile.is_game_win) Profiles_NextDifficulty();
    } else {
        return;  // cancelled: nothing changes, nothing is queued
    }
    deleteOnLeave_ = true;
    if (IsFirstDay(profile) && profile.saved_game == 0) {
        target_ = kScreenComics;
    } else if (restored) {
        Request(ModulRequest::Create, kScreenGame, kGameBehindShopParam);
        target_ = kScreenShop;
    } else {
        target_ = kScreenGame;
    }
    Leave();
}

void T_MainMenu::UpdateLogic() {
    sky_->Update();
    switch (state_) {
    case kFadeInStart:
        ScreenFade_Start(false, "screen_in");
        state_ = kFadingIn;
        return;
    case kFadingIn:
        if (SCRCONV_IsFadingLight()) return;
        // Loaded first: asking after a music that was never loaded is an error to the engine.
        SND_Load(kMenuMusic);
        if (!SND_IsPlay(kMenuMusic)) SND_PlayMusic(kMenuMusic, kNotGiven, kNotGiven);
        state_ = kRunning;
        if (Profiles_GetActive()->is_open_highscores) ShowDialog(highScores_);
        return;
    default:
        break;
    }
    if (dialog_) {
        UpdateDialog();
        return;
    }
    if (exitPending_) {
        exitPending_ = false;
        ShowDialog(exitQuestion_);
        return;
    }
    switch (state_) {
    case kRunning:
        UpdateButtons();
        break;
    case kLeaveStart:
        ScreenFade_Start(true, "screen_out");
        state_ = kLeaving;
        break;
    case kLeaving:
        if (SCRCONV_IsFadingDark()) return;
        state_ = kFadeInStart;
        if (deleteOnLeave_) Request(ModulRequest::Delete, kScreenMainMenu, 0);
        Request(ModulRequest::Create, target_, target_ == kScreenTrophies ? kTrophiesParam : kOtherParam);
        Request(ModulRequest::Change, target_, 0);
        break;
    default:
        break;
    }
}

void T_MainMenu::UpdateButtons() {
    TProfile& profile = *Profiles_GetActive();
    if (Profiles_GetActiveName().empty()) {
        // Comes back each time it closes while there is still no player.
        ShowDialog(profiles_);
        return;
    }
    for (auto& button : buttons_) button->Update();

    if (buttons_[kPlay]->IsClicked()) {
        // A game over without a control point has nothing to continue: it is a new game.
        bool overWithoutPoint = profile.is_game_over && !profile.control_point;
        if (!overWithoutPoint && (profile.is_game_over || profile.is_game_win || profile.saved_game != 0 ||
                                  profile.level != 1)) {
            ShowDialog(continue_);
            return;
        }
        if (profile.is_game_over) Profiles_NewGame();
        deleteOnLeave_ = true;
        target_ = IsFirstDay(profile) ? kScreenComics : kScreenGame;
        Leave();
        return;
    }
    if (buttons_[kTrophies]->IsClicked()) {
        deleteOnLeave_ = false;  // the trophies screen comes back to this menu
        target_ = kScreenTrophies;
        profile.return_module = kScreenMainMenu;
        state_ = kLeaveStart;
        return;
    }
    if (buttons_[kOptions]->IsClicked()) {
        ShowDialog(options_);
        return;
    }
    if (buttons_[kHighScores]->IsClicked()) {
        ShowDialog(highScores_);
        return;
    }
    bool exitKey = exitKey_.IsTriggered();
    if (buttons_[kExit]->IsClicked() || exitKey) {
        ShowDialog(exitQuestion_);
        return;
    }
    if (buttons_[kHelp]->IsClicked()) {
        // Read from the button, the help leads nowhere.
        help_->SetCallback({});
        ShowDialog(help_);
        return;
    }
    if (buttons_[kChangePlayer]->IsClicked()) ShowDialog(profiles_);
}

void T_MainMenu::UpdateDialog() {
    // A result callback may show another window in its place: the running one stays alive until
    // its Update returns, and only it is let go.
    std::shared_ptr<WinBase> dialog = dialog_;
    dialog->Update();
    if (dialog->IsClosed() && dialog_ == dialog) dialog_.reset();
}

void T_MainMenu::Draw() {
    sky_->Render([this] {
        for (auto& button : buttons_) button->Draw(kOwnPos, kOwnPos, 0, 1, 1);
        welcomeText_.Draw(kOwnPos, kOwnPos, 0, 1, 1);
        playerText_.Draw(kOwnPos, kOwnPos, 0, 1, 1);
    });
    if (dialog_) dialog_->Render(kOwnPos, kOwnPos, 0, 1, 1);
}

void T_MainMenu::ShowDialog(const std::shared_ptr<WinBase>& window) {
    dialog_ = window;
    dialog_->OnShow();
}

bool T_MainMenu::IsExitQuestionOpen() const {
    return ExitQuestion_IsOpen(dialog_, exitQuestion_);
}

void T_MainMenu::Leave() {
    if (Profiles_GetActive()->showHelp) {
        help_->SetCallback([this](DialogResult::type result, void* data) { OnHelpClosed(result, data); });
        ShowDialog(help_);
    } else {
        state_ = kLeaveStart;
    }
}

void T_MainMenu::SaveAndQuit() {
    Game_SaveSettings();
    ExitQuestion_Quit(*this);
}

