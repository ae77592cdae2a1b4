/*
 * Moves the score left in the bonus game into the profile's running total and, when that total
 * reaches the next visitor's price, lets the player open that visitor. Process drives it frame by
 * frame through the string step_: the score transfer, then the open button and the new visitor if
 * the price is met, then the continue button, with a detour to the trophies screen when every
 * visitor has been met. The steps share one countdown, so each sets it before handing over to a
 * step that waits on it. Visitors, prices and timings come from Lua tables, and progress lives in
 * the active profile.
 */
#include "dialogs/win_bonus_summary.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "dialogs/win_message.h"
#include "engine/config.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/window.h"
#include "platform/hge_service.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/screen_fade.h"

namespace {

constexpr const char* kTag = "WIN_BONUS_SUMMARY";
constexpr int kNotGiven = -1000;
constexpr int kFirstRepeatMs = 100;
// Sparkles lap the open button from a little above its top-left corner.
constexpr int kSparkleLeft = 100;
constexpr int kSparkleAbove = 30;
// Nothing is needed past the last visitor: no score reaches it.
constexpr int kNothingToOpen = INT_MAX;

constexpr const char* kGameTable = "bonus_game_result_win";

// A name's position is its index in images_, so this list must keep the order of the enumerators
// used there. The text and button lists follow the same rule.
constexpr const char* kImageNames[WinBonusSummary::kImageCount] = {
    "win_bonus_summary_back_1", "win_bonus_summary_back_2",    "win_bonus_summary_frame",
    "win_bonus_header",         "win_bonus_summary_visitor_1", "win_bonus_summary_visitor_2",
};

// The repeated name makes two controls from one definition: the old price can fade out while the
// next one fades in at the same place.
constexpr const char* kTextNames[WinBonusSummary::kTextCount] = {
    "win_bs_score",       "win_bs_score_needed",      "win_bs_score_needed",        "win_bs_hint",
    "win_bs_description", "win_bs_desc_score_needed", "win_bs_desc_score_needed_2",
};

constexpr const char* kButtonNames[WinBonusSummary::kButtonCount] = {"win_bs_open_visitor", "win_bs_continue"};

TProfile& Profile() { return *Profiles_GetActive(); }

std::string EngineText(const char* section, const std::string& key) {
    std::string text;
    INI_GetStr(text, "texts", section, key.c_str());
    return text;
}

int WindowInt(const char* key) { return g_gameLua.GetGlobal(kGameTable).Field(key).ToInt(); }

// Without a service the time is 0, and the score transfer then falls back to its minimum of one
// point a frame.
float FrameSeconds() { return g_hge ? g_hge->Timer_GetDelta() : 0.0f; }

void Show(TGuiControl& control, int fadeMs) { control.SetVisible(true, fadeMs); }
void Hide(TGuiControl& control, int fadeMs = 0) { control.SetVisible(false, fadeMs); }

void Request(int op, int id, int param) { g_modulManager.PushRequest({op, id, param}); }

}  // namespace

// The member arrays own the controls while the window is given raw pointers, so a control must not
// be replaced once it has been added.
WinBonusSummary::WinBonusSummary()
    : WinBase("WINDOW_BONUS_SUMMARY", "window_open", "window_close"), skip_(ORB_Act::kReleased, kFirstRepeatMs) {
    SetMovable(false);
    for (int i = 0; i < kImageCount; ++i) images_[i] = std::make_unique<TGuiImage>(kImageNames[i]);
    for (int i = 0; i < kTextCount; ++i) texts_[i] = std::make_unique<TGuiText>(kTextNames[i]);
    for (int i = 0; i < kButtonCount; ++i) buttons_[i] = std::make_unique<TGuiButton>(kButtonNames[i]);
    for (auto& image : images_) AddControl(image.get());
    for (auto& text : texts_) AddControl(text.get());
    for (auto& button : buttons_) AddControl(button.get());

    // Either mouse button or any key cuts the score count short.
    skip_.AddKey(kDeviceMouse, kMouseLeft);
    skip_.AddKey(kDeviceMouse, kMouseRight);
    skip_.AddKey(kDeviceKeyboard, kAnyKey);

    appearTime_ = WindowInt("appear_time");
    buttonAppearTime_ = WindowInt("appear_time_button");
    transferSpeed_ = WindowInt("score_transfer_speed");
}

WinBonusSummary::~WinBonusSummary() = default;

// Puts the window back to its starting state: total as it stands before the transfer, visitor
// still closed, buttons hidden and disabled.
void WinBonusSummary::OnShow() {
    WinBase::OnShow();
    SND_PlayMusic("music_endlevel", kNotGiven, kNotGiven);
    step_ = "score_transfer";
    const TProfile& profile = Profile();
    texts_[kScore]->SetNumber(profile.bonus_game_score);

    // Past the end of the sequence there is no one left to open: the score still counts in and
    // the window goes straight on to its continue button.
    int k = profile.bonus_visitor_to_open;
    LuaValue sequence = g_gameLua.GetGlobal("BonusCustomers").Field("open_sequence");
    // The position counts from 1, as Lua sequences do, so a value equal to the length is still the
    // last visitor.
    hasVisitor_ = k >= 1 && k <= sequence.Length();
    if (hasVisitor_) {
        LuaValue entry = sequence.Index(k);
        // Three numberings meet here: pictures use openId_ + 1, the profile's visitor lists use
        // openId_ + kVisitorIdBase, and names and descriptions use the place k in the sequence.
        openId_ = entry.Field("id").ToInt();
        needed_ = entry.Field("score").ToInt();
        texts_[kNeeded]->SetNumber(needed_);
        images_[kVisitorBefore]->SetSprite(Numbered("win_br_br_pers_", openId_ + 1) + "s");
        images_[kVisitorAfter]->SetSprite(Numbered("win_br_br_pers_", openId_ + 1));
        std::string key = Numbered("visitor", k);
        // The control's name depends on k, which is read from the profile here, so it can't be
        // made in the constructor with the others.
        if (!visitorName_) {
            visitorName_ = std::make_shared<TGuiText>(Numbered("win_bs_visitor_name_", k));
            AddControl(visitorName_.get());
        }
        visitorName_->SetText(EngineText("BONUS_VISITORS_NAMES_2", key));
        texts_[kDescription]->SetText(EngineText("BONUS_VISITORS_DESCRIPTION", key));
    } else {
        LOG_Print(LOG_INFO, kTag, "OnShow", "every bonus visitor in the sequence is open (next %d)", k);
        needed_ = kNothingToOpen;
        texts_[kNeeded]->SetText(EngineText("GENERAL", "maximum"));
        Hide(*images_[kVisitorBefore]);
        Hide(*texts_[kHint]);
        for (Text t : {kDescNeeded, kDescNeeded2}) Hide(*texts_[t]);
    }
    // The colour for a total below the price; StepScoreTransfer changes it once the price is
    // reached.
    texts_[kScore]->SetColor(255, 255, 0, 0);

    Hide(*images_[kVisitorAfter]);
    Hide(*texts_[kDescription]);
    for (auto& button : buttons_) {
        Hide(*button);
        button->SetEnabled(false);
    }
    Hide(*texts_[kNextNeeded]);
    // Clears time left over from an earlier showing, as the transfer uses the same countdown to
    // space its sounds.
    countdown_.Set(0);
}

// Checks run in the order of the steps, so a step that ends can hand over to the next within the
// same frame. The step name is tested before countdown_.Step(), which keeps a step from using up
// another's waiting time.
void WinBonusSummary::Process() {
    WIN_ForbidMovable(GetWindow());
    if (step_ == "score_transfer") {
        StepScoreTransfer();
        return;
    }
    if (step_ == "open_appear" && countdown_.Step()) {
        TGuiButton& open = *buttons_[kOpenVisitor];
        open.SetEnabled(true);
        // A button at (400, 300) gets its sparkles from (300, 270).
        int x = static_cast<int>(open.GetX()) - kSparkleLeft;
        int y = static_cast<int>(open.GetY()) - kSparkleAbove;
        GetPsGroup().AddWithFX("ls_button_shop", "ls_button_shop", x, y, x, y, true);
        step_ = "open_input";
    }
    if (step_ == "open_input") StepOpenInput();
    if (step_ == "new_visitor" && countdown_.Step()) {
        Show(*buttons_[kContinue], buttonAppearTime_);
        countdown_.Set(appearTime_);
        step_ = "continue_appear";
    }
    if (step_ == "continue_appear") {
        StepContinueAppear();
        return;
    }
    if (step_ == "trophy_appear" || step_ == "trophy_appearing" || step_ == "trophy_return" ||
        step_ == "trophy_returning") {
        StepTrophy();
        return;
    }
    if (step_ == "continue_input" && buttons_[kContinue]->IsEnabled() && buttons_[kContinue]->IsClicked()) Close();
}

// Each point taken from the game is added to the profile in the same call, so the sum of the two
// stays the same at every frame. Without a game there is nothing to move and the step ends at
// once.
void WinBonusSummary::StepScoreTransfer() {
    TProfile& profile = Profile();
    int left = game_ ? game_->GetScore() : 0;
    if (countdown_.Step()) {
        SND_Play("bs_score_add", kNotGiven);
        countdown_.Set(g_gameLua.GetGlobal("bs_score_add_pause").ToInt());
    }
    bool below = profile.bonus_game_score < needed_;
    // At 600 points a second a 16 ms frame gives 9.6, cut to 9. A slow speed that rounds to 0
    // still moves 1 point, and the cap comes last so that nothing is moved when nothing is left.
    int n = static_cast<int>(FrameSeconds() * static_cast<float>(transferSpeed_));
    n = std::min(std::max(n, 1), left);
    // A skip moves the whole rest in this frame.
    if (skip_.IsTriggered()) n = left;
    if (n > 0 && game_) {
        game_->TakeScore(n);
        profile.bonus_game_score += n;
        left -= n;
    }
    // Compared with the state before the move, so the sound marks the one frame that crosses the
    // price. A total that was already high enough gets the button without it.
    bool reached = profile.bonus_game_score >= needed_;
    if (below && reached) SND_Play("bs_score_new", kNotGiven);
    if (reached) texts_[kScore]->SetColor(255, 255, 255, 255);
    texts_[kScore]->SetNumber(profile.bonus_game_score);
    // The count runs to its end even when the price is met halfway; only then is the next button
    // chosen.
    if (left > 0) return;
    countdown_.Set(buttonAppearTime_);
    if (reached) {
        Show(*buttons_[kOpenVisitor], buttonAppearTime_);
        step_ = "open_appear";
    } else {
        Show(*buttons_[kContinue], buttonAppearTime_);
        step_ = "continue_appear";
    }
}

// Opens one visitor per showing. The price is a threshold on the running total and is not
// deducted, so if the total also covers the next price, that visitor can be opened at the next
// showing.
void WinBonusSummary::StepOpenInput() {
    TGuiButton& open = *buttons_[kOpenVisitor];
    if (!open.IsEnabled() || !open.IsClicked()) return;
    TProfile& profile = Profile();
    GetPsGroup().Clear();
    SND_Play("bs_open", kNotGiven);
    profile.new_bonus_visitors.push_back(openId_ + kVisitorIdBase);
    ++profile.bonus_visitor_to_open;
    // Saved after both changes, so the visitor and the advanced position reach the file together.
    Profiles_Save();

    LuaValue sequence = g_gameLua.GetGlobal("BonusCustomers").Field("open_sequence");
    // Already advanced: opening entry 3 shows the price of entry 4, and opening the last entry
    // goes past the length and shows the maximum text.
    int next = profile.bonus_visitor_to_open;
    if (next > sequence.Length())
        texts_[kNextNeeded]->SetText(EngineText("GENERAL", "maximum"));
    else
        texts_[kNextNeeded]->SetNumber(sequence.Index(next).Field("score").ToInt());
    Hide(*texts_[kNeeded], appearTime_);
    Show(*texts_[kNextNeeded], appearTime_);
    GetPsGroup().Add("bonussummary_openvisitor", kNotGiven, kNotGiven, true);
    // Disabled at once, so the button takes no clicks while it fades out.
    open.SetEnabled(false);
    Hide(open, appearTime_);
    Show(*images_[kVisitorAfter], appearTime_);
    Hide(*texts_[kHint], appearTime_);
    Show(*texts_[kDescription], appearTime_);
    countdown_.Set(appearTime_);
    step_ = "new_visitor";
}

std::array<bool, WinBonusSummary::kBonusVisitors> WinBonusSummary::MetVisitors(const TProfile& profile) {
    // A visitor in both lists, or twice in one, is still one visitor.
    std::array<bool, kBonusVisitors> met{};
    // Ids outside the known range are passed over, which also keeps the index inside the array;
    // kVisitorIdBase + 2 marks slot 2.
    for (const auto* list : {&profile.bonus_visitors, &profile.new_bonus_visitors})
        for (int id : *list)
            if (id >= kVisitorIdBase && id < kVisitorIdBase + kBonusVisitors) met[id - kVisitorIdBase] = true;
    return met;
}

// Both roads lead here, with a visitor opened or not. One just opened is already in
// new_bonus_visitors, so the visitor that completes the set brings the trophy in the same showing.
void WinBonusSummary::StepContinueAppear() {
    if (!countdown_.Step()) return;
    buttons_[kContinue]->SetEnabled(true);
    // The trophy is given once: a profile that has it goes straight to the button.
    std::array<bool, kBonusVisitors> met = MetVisitors(Profile());
    bool all = std::all_of(met.begin(), met.end(), [](bool v) { return v; });
    bool trophy = all && !Profile().trophies[kAllVisitorsTrophy];
    step_ = trophy ? "trophy_appear" : "continue_input";
}

// Advances at most one step per call. The new screen is requested as the fade to dark begins and
// made current only once it is dark, so the switch itself isn't seen.
void WinBonusSummary::StepTrophy() {
    if (step_ == "trophy_appear") {
        if (!g_modulManager.IsRegistered(kScreenTrophies)) {
            // Without the screen the visit would only fade to dark and back.
            LOG_Print(LOG_WARNING, kTag, "Process", "no trophies screen to award trophy %d", kAllVisitorsTrophy);
            // Skips the visit but not the message: no fade was started here, so the last part only
            // waits out one that may be running already.
            step_ = "trophy_returning";
        } else {
            Profile().return_module = kScreenBonusGame;
            Request(ModulRequest::Create, kScreenTrophies, kAllVisitorsTrophy);
            ScreenFade_Start(true, "screen_out");
            step_ = "trophy_appearing";
        }
        return;
    }
    if (step_ == "trophy_appearing") {
        if (SCRCONV_IsFadingDark()) return;
        // The trophies screen hands back to return_module; until then the bonus level doesn't run.
        Request(ModulRequest::Change, kScreenTrophies, 0);
        // Moved on before the other screen takes over, so the next call starts the fade back to
        // light instead of asking for the change again.
        step_ = "trophy_return";
        return;
    }
    if (step_ == "trophy_return") {
        ScreenFade_Start(false, "screen_in");
        step_ = "trophy_returning";
        return;
    }
    // Reached in the returning step alone. The message waits until the screen is light again, and
    // the continue button can be used from the next frame.
    if (SCRCONV_IsFadingLight()) return;
    auto message = std::make_shared<WinMessage>();
    message->SetText("win_all_bonus_visitors_open");
    SetChild(message);
    step_ = "continue_input";
}
