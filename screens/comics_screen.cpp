#include "screens/comics_screen.h"

#include <lua.hpp>

#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/video.h"
#include "shell/engine_errors.h"
#include "shell/exit_question.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/screen_fade.h"

namespace {

constexpr const char* kTag = "COMICS";
constexpr const char* kTurnFx = "comics_change_page";
constexpr int kFirstRepeatMs = 100;
constexpr int kEscapePosition = 0;  // the input table's position of Escape
constexpr float kOwnPos = static_cast<float>(kVidOwnPosition);

// True only for true (or a number other than 0): a missing flag leaves the comics on.
bool ComicsDisabled() {
    lua_State* L = g_gameLua.GetState();
    lua_getglobal(L, "COMICS_DISABLED");
    bool disabled = lua_isboolean(L, -1) ? lua_toboolean(L, -1) != 0 : lua_isnumber(L, -1) && lua_tonumber(L, -1) != 0;
    lua_pop(L, 1);
    return disabled;
}

int PageCount(int comic) {
    try {
        return g_gameLua.GetGlobal("comics").Index(comic).Length();
    } catch (const ORBE_LuaError&) {
        return 0;  // no comics table, or the comic isn't a list
    }
}

}  // namespace

ComicsScreen::ComicsScreen(int comic)
    : comic_(comic),
      nextButton_("comics_next"),
      prevButton_("comics_prev"),
      turnFx_(kTurnFx),
      leave_(ORB_Act::kReleased, kFirstRepeatMs) {
    leave_.AddKey(kDeviceKeyboard, kEscapePosition);
    if (ComicsDisabled()) {
        passThrough_ = true;
    } else {
        pages_ = PageCount(comic);
        if (pages_ > 0) {
            currentPage_ = MakePage(1);
        } else {
            LOG_Print(LOG_WARNING, kTag, "ComicsScreen", "comic %i has no pages; it is passed over", comic);
            passThrough_ = true;
        }
    }
    exitQuestion_ = WinQuestion_MakeExitQuestion(
        "question_exit_game", [this](DialogResult::type result, void*) { OnExitAnswer(result); }, kTag, "ComicsScreen");
    // Level play may hand over with the spell's pointer still up.
    CUR_SetNum("cursor_menu");
}

ComicsScreen::~ComicsScreen() = default;

std::unique_ptr<T_Modul> ComicsScreen::Create(int comic) { return std::make_unique<ComicsScreen>(comic); }

std::unique_ptr<TSprite> ComicsScreen::MakePage(int n) const {
    // Any sex other than 0 takes the second picture, so a stray value still shows a page.
    const TProfile* profile = Profiles_GetActive();
    int picture = profile && profile->sex != 0 ? 2 : 1;
    std::string name;
    try {
        name = g_gameLua.GetGlobal("comics").Index(comic_).Index(n).Index(picture).ToString();
    } catch (const ORBE_LuaError& e) {
        LOG_Print(LOG_ERROR, kTag, "MakePage", "comic %i, page %i: no picture %i (%s)", comic_, n, picture,
                  e.GetMessage().c_str());
        return std::make_unique<TSprite>();
    }
    auto page = CreateSpriteObject(name);
    return page ? std::move(page) : std::make_unique<TSprite>();
}

void ComicsScreen::Process() {
    if (dialog_) {
        // The answer's callback may run inside Update; the window lives until it returns.
        std::shared_ptr<WinBase> dialog = dialog_;
        dialog->Update();
        if (dialog->IsClosed() && dialog_ == dialog) dialog_.reset();
    } else {
        Update();
    }
    Draw();
    if (dialog_) dialog_->Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 0.0f);
}

void ComicsScreen::Update() {
    switch (state_) {
    case kStart:
        if (passThrough_) {
            state_ = kLeft;
            break;
        }
        SND_PlayMusic("music_endlevel", kVidNotGiven, kVidNotGiven);
        ScreenFade_Start(false, "screen_in");
        state_ = kFadingIn;
        break;
    case kFadingIn:
        if (!SCRCONV_IsFadingLight()) state_ = kReading;
        break;
    case kReading: UpdateReading(); break;
    case kTurning: UpdateTurning(); break;
    case kLeaving:
        ScreenFade_Start(true, "screen_out");
        state_ = kLeft;
        break;
    case kLeft: {
        if (SCRCONV_IsFadingDark() || handedOver_) break;
        handedOver_ = true;
        const TProfile* profile = Profiles_GetActive();
        int next = profile && profile->is_game_win ? kScreenMainMenu : kScreenGame;
        g_modulManager.PushRequest({ModulRequest::Delete, kScreenComics, 0});
        g_modulManager.PushRequest({ModulRequest::Create, next, 0});
        g_modulManager.PushRequest({ModulRequest::Change, next, 0});
        break;
    }
    }
}

void ComicsScreen::UpdateReading() {
    if (page_ >= 2) {
        prevButton_.Update();
        if (prevButton_.IsClicked()) {
            page_ -= 1;
            StartTurn();
            return;
        }
    }
    nextButton_.Update();
    if (nextButton_.IsClicked()) {
        if (page_ < pages_) {
            page_ += 1;
            StartTurn();
        } else {
            state_ = kLeaving;
        }
        return;
    }
    if (leave_.IsTriggered()) state_ = kLeaving;
}

void ComicsScreen::StartTurn() {
    nextPage_ = MakePage(page_);
    turnFx_.Start(kTurnFx);
    // Drawn this very frame: the new page must come in from clear, not show at full strength
    // for a frame before the effect's first step.
    currentPage_->SetColor(255, 255, 255, 255);
    nextPage_->SetColor(0, 255, 255, 255);
    state_ = kTurning;
}

void ComicsScreen::UpdateTurning() {
    turnFx_.Update(0);
    int alpha = turnFx_.GetColor().a;
    currentPage_->SetColor(alpha, 255, 255, 255);
    nextPage_->SetColor(255 - alpha, 255, 255, 255);
    if (!turnFx_.IsOver()) return;
    currentPage_ = std::move(nextPage_);
    // An effect that stops short of 0 would leave the page faint for good.
    currentPage_->SetColor(255, 255, 255, 255);
    state_ = kReading;
}

void ComicsScreen::Draw() {
    if (passThrough_) return;
    currentPage_->Draw(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);
    if (state_ == kTurning && nextPage_) nextPage_->Draw(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);
    if (page_ > 1) prevButton_.Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);
    nextButton_.Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);
}

void ComicsScreen::ShowDialog(std::shared_ptr<WinBase> dialog) {
    dialog_ = std::move(dialog);
    dialog_->OnShow();
}

bool ComicsScreen::OnExit() {
    if (exitQuestion_ && dialog_ == exitQuestion_) {
        ExitQuestion_Quit(*this);
        return true;
    }
    if (!exitQuestion_) {
        // Nothing to ask with: the close request is the answer. The comic holds nothing to save.
        g_quitCode = 1;
        return true;
    }
    ShowDialog(exitQuestion_);
    return false;
}

void ComicsScreen::OnExitAnswer(int result) {
    if (result != DialogResult::Yes) return;
    ExitQuestion_Quit(*this);
}
