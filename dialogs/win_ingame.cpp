/*
 * Runs the menu that pauses a level: its buttons close it, open a child window or leave for the
 * trophies screen. The children are made once, in the constructor, and used again at each opening.
 * A trophy visit is carried by state_ across several frames: fade to dark, change the screen, and
 * once this window is processed again, fade to light and start the level's music. Buttons are read
 * only in kMenu, so no click acts during a visit.
 */
#include "dialogs/win_ingame.h"

#include "dialogs/win_help.h"
#include "dialogs/win_question.h"
#include "engine/cursor.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "shell/engine_errors.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"

namespace {

constexpr const char* kTag = "INGAME";
constexpr int kNotGiven = -1000;
constexpr int kHalo = 0;
constexpr int kNoGuid = 0;
constexpr int kDimBehind = 1;
// The trophies screen's Create parameter for a visit without a new trophy.
constexpr int kNoNewTrophy = -1;
constexpr const char* kBonusLevelMusic = "music_1";

WinIngame::WindowFactory g_optionsFactory;

}  // namespace

// Has to be set before the menu is made: the constructor calls the factory once, and without one
// the options button has no window to open.
void WinIngame::SetOptionsFactory(WindowFactory factory) { g_optionsFactory = std::move(factory); }

WinIngame::WinIngame()
    : WinBase("WINDOW_INGAME", "window_open", "window_close"),
      resume_("win_ingame_resume"),
      trophy_("win_ingame_trophy"),
      options_("win_ingame_options"),
      help_("win_ingame_help"),
      exit_("win_ingame_exit") {
    SetDim(kDimBehind);
    for (TGuiButton* button : {&resume_, &trophy_, &options_, &help_, &exit_}) AddControl(button);

    // A child that can't be made costs only its button: the menu itself must still pause the day.
    exitQuestion_ = WinQuestion_MakeExitQuestion(
        "game_confirm_exit", [this](DialogResult::type result, void* data) { CloseWithYes(result, data); }, kTag,
        "WinIngame");
    try {
        helpWindow_ = std::make_shared<WinHelp>();
    } catch (const KError& e) {
        LOG_Print(LOG_ERROR, kTag, "WinIngame", "help: window \"%s\" can't be made", e.Message());
    } catch (const ORBE_LuaError& e) {
        LOG_Print(LOG_ERROR, kTag, "WinIngame", "help: its panel can't be read: %s", e.GetMessage().c_str());
    }
    if (g_optionsFactory) {
        try {
            optionsWindow_ = g_optionsFactory();
        } catch (const KError& e) {
            LOG_Print(LOG_ERROR, kTag, "WinIngame", "options: window \"%s\" can't be made", e.Message());
        } catch (const ORBE_LuaError& e) {
            LOG_Print(LOG_ERROR, kTag, "WinIngame", "options: %s", e.GetMessage().c_str());
        }
    }
}

WinIngame::~WinIngame() = default;

void WinIngame::OnShow() {
    WinBase::OnShow();
    TPointF at = GetPos();
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    GetPsGroup().AddWithFX("win_appear", "win_ps_appear", x, y, x, y, true);
    CUR_SetNum("cursor_menu");
    // Any other state left from an earlier showing would carry on with its fade or screen change
    // instead of reading the buttons.
    state_ = kMenu;
}

void WinIngame::Process() {
    switch (state_) {
    case kMenu:
        ProcessButtons();
        break;
    case kFadingOut:
        if (!SCRCONV_IsFadingDark()) {
            // The owner's screen stops running from the next frame until the trophies screen
            // hands back to return_module.
            g_modulManager.PushRequest({ModulRequest::Change, kScreenTrophies, 0});
            // Set in the same step as the request, so the first Process after the return goes on
            // with the fade to light and the change isn't pushed twice.
            state_ = kBackFromTrophies;
        }
        break;
    case kBackFromTrophies:
        // A fade of the trophies screen still ending would refuse this one, and the level would
        // pop back in without it.
        if (SCRCONV_IsFadingDark() || SCRCONV_IsFadingLight()) break;
        SCRCONV_SetHalo(kHalo);
        SCRCONV_StartFadingLight(kScrconvBlackTile, kNoGuid);
        state_ = kFadingIn;
        break;
    case kFadingIn:
        if (!SCRCONV_IsFadingLight()) {
            // Needs an active profile, whose return_module tells which kind of level lies under
            // the menu. An ordinary level with no track in levelMusic_ starts no music here.
            int back = Profiles_GetActive()->return_module;
            if (back == kScreenGame && !levelMusic_.empty())
                SND_PlayMusic(levelMusic_.c_str(), kNotGiven, kNotGiven);
            else if (back == kScreenBonusGame)
                SND_PlayMusic(kBonusLevelMusic, kNotGiven, kNotGiven);
            state_ = kMenu;
        }
        break;
    default:
        state_ = kMenu;
        break;
    }
}

void WinIngame::ProcessButtons() {
    // Every button is asked, so none keeps a click for a later frame.
    bool resume = resume_.IsClicked();
    bool trophy = trophy_.IsClicked();
    bool options = options_.IsClicked();
    bool help = help_.IsClicked();
    bool exit = exit_.IsClicked();

    if (resume) {
        SetResult(DialogResult::Cancel);
        Close();
    }
    if (trophy) StartTrophyVisit();
    if (options) OpenChild(optionsWindow_, "the options window is not in this build", optionsLogged_);
    if (help) OpenChild(helpWindow_, "help can't be shown: its window was not made", helpLogged_);
    if (exit) {
        if (exitQuestion_) {
            SetChild(exitQuestion_);
        } else {
            // Nothing to ask with: the click is the answer.
            SetResult(DialogResult::Yes);
            Close();
        }
    }
}

// Asks for the trophies screen to be made as the fade begins, while the change to it waits in
// kFadingOut until the dark is complete. Leaving kMenu here also stops the buttons from being
// read, so a second visit can't begin on top of this one.
void WinIngame::StartTrophyVisit() {
    trophy_.Reset();
    g_modulManager.PushRequest({ModulRequest::Create, kScreenTrophies, kNoNewTrophy});
    SCRCONV_SetHalo(kHalo);
    SCRCONV_StartFadingDark(kScrconvBlackTile, kNoGuid);
    state_ = kFadingOut;
}

// Without a window the click does nothing but warn. `logged` belongs to the one button, so options
// and help each warn once however often they are clicked.
void WinIngame::OpenChild(const std::shared_ptr<WinBase>& window, const char* why, bool& logged) {
    if (window) {
        SetChild(window);
        return;
    }
    if (!logged) LOG_Print(LOG_WARNING, kTag, "Process", "%s", why);
    logged = true;
}
