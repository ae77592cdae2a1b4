/*
 * Shows the active player's rank, statistics and trophies, and first presents a newly won trophy
 * when it was created with one. The state is a string: after the fade in, the presentation runs
 * through its own chain of states or is skipped, the normal state serves clicks and leaving, and
 * closing saves what is new and requests the screen named in the profile. An open window holds
 * this chain up, because the logic returns early while there is one. The effects are stepped by
 * the logic and only read by the drawing.
 */
#include "screens/t_trophies_screen.h"

#include <iterator>
#include <utility>

#include "dialogs/win_question.h"
#include "dialogs/win_trophy_have.h"
#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "platform/hge_service.h"
#include "shell/action_queue.h"
#include "shell/engine_errors.h"
#include "shell/exit_question.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"
#include "shell/profile_list.h"
#include "shell/screen_fade.h"
#include "shell/sprite_object.h"

namespace {

constexpr const char* kTag = "TROPHIES_SCREEN";
constexpr const char* kGameTable = "trophies_screen";
constexpr const char* kPanel = "Trophies";
constexpr int kNotGiven = -1000;
constexpr float kOwnPos = -10000.0f;
constexpr int kFirstRepeatMs = 100;
constexpr int kEscapeKey = 0;
// The owned trophies' sparkle timers run at twice the frame's pace.
constexpr int kSparkleSteps = 2;
// The sparkle pictures are numbered from 0, so the last one is 2.
constexpr int kSparkSprites = 3;
// With no visitor served yet the rating is the best one.
constexpr float kNoVisitorsRating = 5.0f;

TProfile& Profile() { return *Profiles_GetActive(); }

// A control missing from the loaded panel is passed over, so the screen still works without it.
void Show(TGuiControl* control, bool shown, int fadeMs = 0) {
    if (control) control->SetVisible(shown, fadeMs);
}

std::string EngineText(const char* subject, const std::string& key) {
    std::string text;
    INI_GetStr(text, "texts", subject, key.c_str());
    return text;
}

}  // namespace

// The parameter is the 0-based number of the trophy to present, or kNoTrophy for a plain visit.
// The shop, for example, passes 13.
std::unique_ptr<T_Modul> TTropiesScreen::Create(int param) { return std::make_unique<TTropiesScreen>(param); }

TTropiesScreen::TTropiesScreen(int newTrophy)
    : newTrophy_(newTrophy),
      trophyTitle_("trophy_new_trophy"),
      trophyDescription_("trophy_new_trophy_desription"),
      pick_(ORB_Act::kPressed, kFirstRepeatMs),
      continue_(ORB_Act::kPressed, kFirstRepeatMs),
      leave_(ORB_Act::kReleased, kFirstRepeatMs) {
    // The number later indexes the profile's flags and the panel's controls, so a value out of
    // range is logged and turned into a plain visit.
    if (newTrophy_ < kNoTrophy || newTrophy_ >= kTrophies) {
        LOG_Print(LOG_ERROR, kTag, "TTropiesScreen", "no trophy %d to present", newTrophy_);
        newTrophy_ = kNoTrophy;
    }
    {
        LuaValue table = g_gameLua.GetGlobal(kGameTable);
        textsAppearMs_ = table.Field("new_tropy_texts_appear_time").ToInt();
        hintAppearMs_ = table.Field("hint_appear_time").ToInt();
        LuaValue areas = table.Field("spark_area");
        for (int k = 0; k < kTrophies; ++k) {
            // Trophies count from 0 and the Lua list from 1: trophy 13 takes entry 14.
            LuaValue area = areas.Index(k + 1);
            sparkAreas_[k] = {area.Index(1).ToFloat(), area.Index(2).ToFloat(), area.Index(3).ToFloat(),
                              area.Index(4).ToFloat()};
        }
    }
    // Has to be loaded before FillControls, which looks every control up in it.
    controls_.Load(g_gameLua.GetGlobal("GuiCollections").Field(kPanel));

    background_ = CreateSpriteObject("trophies_back");
    light1_ = CreateSpriteObject("trophy_new_trophy_light");
    light2_ = CreateSpriteObject("trophy_new_trophy_light_2");
    // Draw renders both texts in every state, so they must start hidden and without a fade.
    trophyTitle_.SetVisible(false, 0);
    trophyDescription_.SetVisible(false, 0);

    // The left button belongs to two actions, and the state tells them apart: continue_ counts
    // only while the presentation waits for input, pick_ only in the normal state.
    pick_.AddKey(kDeviceMouse, kMouseLeft);
    continue_.AddKey(kDeviceMouse, kMouseLeft);
    continue_.AddKey(kDeviceMouse, kMouseRight);
    continue_.AddKey(kDeviceKeyboard, kAnyKey);
    leave_.AddKey(kDeviceKeyboard, kEscapeKey);

    for (TFxCounter& timer : sparkleTimers_) timer.Start("emerald_spark");

    // Without its question the screen still shows; a close request then simply ends the program.
    exitQuestion_ = WinQuestion_MakeExitQuestion(
        "question_exit_game", [this](DialogResult::type result, void* data) { OnExitAnswer(result, data); }, kTag,
        "TTropiesScreen");

    // Runs after newTrophy_ has been checked, because it hides that trophy's picture.
    FillControls();
    CUR_SetNum("cursor_menu");
}

TTropiesScreen::~TTropiesScreen() = default;

// Fills the panel once, from the active profile. Each control is looked up by number and cast; one
// that is missing or of another kind is left as it is, without an error.
void TTropiesScreen::FillControls() {
    const TProfile& profile = Profile();
    const bool female = profile.sex != 0;
    const bool top = profile.rank >= kTopRank;

    if (auto title = std::dynamic_pointer_cast<TGuiText>(controls_.Get(kRankTitle)))
        title->SetText(RankTitle(profile.rank, female));
    if (auto score = std::dynamic_pointer_cast<TGuiText>(controls_.Get(kRankScore))) score->SetNumber(profile.rank_score);

    // The next rank's score is the list's entry rank + 1: the top rank has none, and a list that
    // ends early shows no number rather than a wrong one.
    bool hasNext = false;
    if (!top) {
        LuaValue scores = g_gameLua.GetGlobal("ranks_score");
        // Rank 3 reads entry 4, and any negative rank reads entry 1.
        const int entry = profile.rank < 0 ? 1 : profile.rank + 1;
        if (entry <= scores.Length()) {
            if (auto next = std::dynamic_pointer_cast<TGuiText>(controls_.Get(kNextRankScore)))
                next->SetNumber(scores.Index(entry).ToInt());
            hasNext = true;
        } else {
            LOG_Print(LOG_WARNING, kTag, "TTropiesScreen", "ranks_score has no entry %d for rank %d", entry,
                      profile.rank);
        }
    }
    // The caption and the number follow the same flag, so neither stands alone. When the list is
    // too short, both stay hidden and so does the top rank caption.
    Show(controls_.Get(kNextRankCaption).get(), hasNext);
    Show(controls_.Get(kNextRankScore).get(), hasNext);
    Show(controls_.Get(kTopRankCaption).get(), top);

    // The order must match the panel's consecutive control numbers from kFirstStatistic on, since
    // only the position links a value to its control.
    const int statistics[] = {profile.elements_collected, profile.devices_sold,  profile.levels_completed,
                              profile.potions_used,       profile.maximum_combo, profile.emeralds_gained};
    for (int i = 0; i < static_cast<int>(std::size(statistics)); ++i) {
        if (auto number = std::dynamic_pointer_cast<TGuiText>(controls_.Get(kFirstStatistic + i)))
            number->SetNumber(statistics[i]);
    }

    if (auto avatar = std::dynamic_pointer_cast<TGuiImage>(controls_.Get(kAvatar)))
        avatar->SetSprite(AvatarSprite(profile.rank, female));
    if (auto name = std::dynamic_pointer_cast<TGuiText>(controls_.Get(kPlayerName)))
        name->SetText(Profiles_GetActiveName());

    // Mark i shows for i <= 2s: half a mark's worth of satisfaction per mark, the first always lit.
    const float rating = profile.total_visitors_served > 0
                             ? static_cast<float>(profile.total_visitor_satisfaction) /
                                   static_cast<float>(profile.total_visitors_served)
                             : kNoVisitorsRating;
    // A satisfaction of 7 over 4 visitors is 1.75, doubled 3.5, so marks 0 to 3 are lit. With no
    // visitors the rating of 5 lights every mark up to number 10.
    for (int i = 0; i < kMarks; ++i) Show(controls_.Get(kFirstMark + i).get(), static_cast<float>(i) <= 2.0f * rating);

    for (int k = 0; k < kTrophies; ++k) {
        // The new trophy stays hidden even if the profile already has its flag, because its
        // picture has to appear only where the presentation lands.
        Show(controls_.Get(kFirstTrophy + k).get(), profile.trophies[k] && k != newTrophy_);
        Show(controls_.Get(kFirstHint + k).get(), false);
    }
}

// The controls are updated first, so the logic sees this frame's clicks and hovering. The
// particles are drawn last and lie over everything, an open window included.
void TTropiesScreen::Process() {
    controls_.Update();
    UpdateLogic();
    Draw();
    psGroup_.Update();
    psGroup_.Draw();
}

// Relies on the names: every state of the presentation must begin with this prefix, and no other
// state may.
bool TTropiesScreen::IsPresenting() const { return state_.rfind("new_trophy_", 0) == 0; }

void TTropiesScreen::UpdateLogic() {
    // Asked every frame whatever the state, so a key held or let go during the presentation or
    // over a window is not taken for a pick or a leave later.
    const bool picked = pick_.IsTriggered();
    const bool continued = continue_.IsTriggered();
    const bool left = leave_.IsTriggered();
    // The back button only leaves while it is enabled: not under a window, not during a presentation.
    std::shared_ptr<TGuiControl> back = controls_.Get(kBackButton);
    const bool backClicked = back && back->IsClicked() && back->IsEnabled();

    // The exit question may come up in any state; the screen waits under it.
    if (UpdateDialog()) return;

    // Pictures, texts and effects number the trophies from 1, so trophy 13 uses 14 in their names.
    // With kNoTrophy the value isn't used, as no presentation state is reached.
    const int m = newTrophy_ + 1;
    // One branch runs per frame, so a new state takes effect in the next frame, though Draw
    // already sees its name in this one.
    if (state_ == "appear") {
        // A fade still running (the caller's) would refuse this one and leave the screen dark.
        if (SCRCONV_IsFadingDark() || SCRCONV_IsFadingLight()) return;
        SND_PlayMusic("music_endlevel", kNotGiven, kNotGiven);
        ScreenFade_Start(false, "screen_in");
        state_ = "appearing";
    } else if (state_ == "appearing") {
        if (SCRCONV_IsFadingLight()) return;
        if (newTrophy_ == kNoTrophy) {
            state_ = "normal";
        } else {
            // Stays disabled until the trophy has landed; UpdateDialog respects this when a window
            // closes in between.
            SetBackEnabled(false);
            state_ = "new_trophy_appear";
        }
    } else if (state_ == "new_trophy_appear") {
        SND_Play("trophies_new", kNotGiven);
        trophyPicture_ = CreateSpriteObject(Numbered("trophy_", m));
        lightFx1_.StartByName("new_trophy_light_appear", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        lightFx2_.StartByName("new_trophy_light_appear_2", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        trophyFx_.StartByName("new_trophy_appear", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        trophyDescription_.SetText(EngineText("NEW_TROPHIES", Numbered("trophy", m)));
        trophyTitle_.SetVisible(true, textsAppearMs_);
        trophyDescription_.SetVisible(true, textsAppearMs_);
        state_ = "new_trophy_appearing";
    } else if (state_ == "new_trophy_appearing") {
        lightFx1_.Update(-1.0f);
        lightFx2_.Update(-1.0f);
        // The trophy's effect alone ends this step. The lights may run longer, so the waiting
        // state goes on stepping them.
        if (trophyFx_.Update(-1.0f)) state_ = "new_trophy_input";
    } else if (state_ == "new_trophy_input") {
        lightFx1_.Update(-1.0f);
        lightFx2_.Update(-1.0f);
        // Input is accepted only here: a press while the trophy is still appearing has been read
        // and dropped, and can't skip the effect.
        if (continued) state_ = "new_trophy_disappear";
    } else if (state_ == "new_trophy_disappear") {
        lightFx1_.StartByName("new_trophy_light_disappear", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        lightFx2_.StartByName("new_trophy_light_disappear_2", kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        // The effect's name carries the trophy's number, as each trophy has its own place to fly
        // to.
        trophyFx_.StartByName(Numbered("new_trophy_disappear_", m), kNotGiven, kNotGiven, kNotGiven, kNotGiven);
        trophyTitle_.SetVisible(false, textsAppearMs_);
        trophyDescription_.SetVisible(false, textsAppearMs_);
        state_ = "new_trophy_disappearing";
    } else if (state_ == "new_trophy_disappearing") {
        lightFx1_.Update(-1.0f);
        lightFx2_.Update(-1.0f);
        if (!trophyFx_.Update(-1.0f)) return;
        // The burst goes off where the trophy has landed.
        std::shared_ptr<TGuiControl> place = controls_.Get(kFirstTrophy + newTrophy_);
        // Without a control for the trophy the burst gets kNotGiven for both coordinates.
        int x = place ? static_cast<int>(place->GetX()) : kNotGiven;
        int y = place ? static_cast<int>(place->GetY()) : kNotGiven;
        psGroup_.Add("trophy_awarded", x, y, true);
        // The panel's picture appears in the same frame in which the flying one is dropped, so the
        // trophy doesn't blink.
        Show(place.get(), true);
        // Level play has set and saved it already; the shop and the bonus level leave it to us.
        if (!Profile().trophies[newTrophy_]) flagSet_ = true;
        Profile().trophies[newTrophy_] = true;
        // From here the trophy counts as an ordinary one: it sparkles, and a screen shown again
        // goes straight to the normal state.
        newTrophy_ = kNoTrophy;
        trophyPicture_.reset();
        SetBackEnabled(true);
        state_ = "normal";
    } else if (state_ == "normal") {
        UpdateNormal(picked, left || backClicked);
    } else if (state_ == "closing") {
        if (SCRCONV_IsFadingDark()) return;
        // Saved before the requests, since the first of them deletes this screen.
        SaveAwardedFlag();
        int back = Profile().return_module;
        // The shop, for example, writes itself into return_module before coming here. A value that
        // names this screen or one that isn't registered would leave nowhere to go, so the main
        // menu takes its place.
        if (back == kScreenTrophies || !g_modulManager.IsRegistered(back)) {
            LOG_Print(LOG_ERROR, kTag, "UpdateLogic", "return_module %d is no screen to go back to; the main menu", back);
            back = kScreenMainMenu;
        }
        g_modulManager.PushRequest({ModulRequest::Delete, kScreenTrophies, 0});
        g_modulManager.PushRequest({ModulRequest::Change, back, 0});
        state_ = "appear";
    }
}

// Picks are handled before leaving, so a click that opens a trophy's window and a leave in the
// same frame end with the window. Hints follow the mouse without asking for the flag; the window
// needs it.
void TTropiesScreen::UpdateNormal(bool picked, bool leave) {
    StepSparkles();
    const TProfile& profile = Profile();
    for (int k = 0; k < kTrophies; ++k) {
        std::shared_ptr<TGuiControl> picture = controls_.Get(kFirstTrophy + k);
        if (!picture) continue;
        TGuiControl* hint = controls_.Get(kFirstHint + k).get();
        if (picture->IsCoverBegin()) Show(hint, true, hintAppearMs_);
        if (picture->IsCoverEnd()) Show(hint, false, hintAppearMs_);
        if (picked && picture->IsCovered() && profile.trophies[k]) {
            picked = false;  // one window for one click
            SND_Play("menu_in", kNotGiven);
            // Under a window this loop doesn't run, so the end of the hovering would be missed and
            // the hint would stay lit.
            Show(hint, false, hintAppearMs_);
            try {
                // If the window can't be constructed, ShowDialog is never entered: no dialog is
                // set, the back button stays enabled and the screen goes on.
                ShowDialog(std::make_shared<WinTrophyHave>(k));
            } catch (const KError& e) {
                LOG_Print(LOG_ERROR, kTag, "UpdateNormal", "trophy window \"%s\" can't be made", e.Message());
            } catch (const ORBE_LuaError& e) {
                LOG_Print(LOG_ERROR, kTag, "UpdateNormal", "trophy window: %s", e.GetMessage().c_str());
            }
        }
    }
    if (dialog_) return;

    if (leave) {
        ScreenFade_Start(true, "screen_out");
        state_ = "closing";
    }
}

// Called from the normal state only, so no new sparkles start during a presentation or under a
// window.
void TTropiesScreen::StepSparkles() {
    const TProfile& profile = Profile();
    for (int k = 0; k < kTrophies; ++k) {
        if (!profile.trophies[k] || k == newTrophy_) continue;
        TFxCounter& timer = sparkleTimers_[k];
        bool over = false;
        // Update stands on the left so that it runs in both steps; the other way round, a timer
        // that ends in the first step would skip the second.
        for (int step = 0; step < kSparkleSteps; ++step) over = timer.Update(0) || over;
        if (!over) continue;
        timer.Restart();
        LaunchSparkle(k);
    }
}

void TTropiesScreen::LaunchSparkle(int trophy) {
    const Area& area = sparkAreas_[trophy];
    // The area holds two corners, and the sparkle starts at a random point between them.
    float x = g_hge->Random_Float(area.x1, area.x2);
    float y = g_hge->Random_Float(area.y1, area.y2);
    CFX line("emerald_spark_line", x, y, kNotGiven, kNotGiven);
    // Random_Int includes both ends, hence the minus one: the numbers drawn are 0, 1 and 2.
    std::shared_ptr<TSprite> spark = CreateSpriteObject(Numbered("trophy_spark_", g_hge->Random_Int(0, kSparkSprites - 1)));
    sparkles_.Add(CreateFlySprite(std::move(spark), line));
}

void TTropiesScreen::Draw() {
    if (background_) background_->Draw(kOwnPos, kOwnPos, 0.0f, 1.0f, 1.0f);
    controls_.Render();
    // Runs in every state, so sparkles already launched finish their flight under a window or
    // while the screen closes.
    UpdateFlyObjectList(sparkles_);
    // "new_trophy_appear" is left out on purpose: when Draw meets that name, the picture and
    // effects aren't made yet. In "new_trophy_disappear" the finished appearing effects are still
    // drawn, which closes the gap before the next ones start.
    if (state_ == "new_trophy_appearing" || state_ == "new_trophy_input" || state_ == "new_trophy_disappear" ||
        state_ == "new_trophy_disappearing")
        DrawPresentation();
    // The texts fade out after the presentation, so they are drawn in every state.
    trophyTitle_.Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 0.0f);
    trophyDescription_.Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 0.0f);
    if (dialog_) dialog_->Render(kOwnPos, kOwnPos, 0.0f, 1.0f, 0.0f);
}

void TTropiesScreen::DrawPresentation() {
    // Listed from back to front: the two lights, then the trophy over them.
    const std::pair<TSprite*, const CFX*> pieces[] = {
        {light1_.get(), &lightFx1_}, {light2_.get(), &lightFx2_}, {trophyPicture_.get(), &trophyFx_}};
    for (const auto& [sprite, fx] : pieces) {
        if (!sprite) continue;
        SetSpriteColorFromFx(*sprite, *fx);
        DrawSpriteWithFx(*sprite, *fx);
        // Takes the effect's colour off again, so that it doesn't stay on the sprite after this
        // drawing.
        sprite->SetColor(255, 255, 255, 255);
    }
}

void TTropiesScreen::SetBackEnabled(bool enabled) {
    if (std::shared_ptr<TGuiControl> back = controls_.Get(kBackButton)) back->SetEnabled(enabled);
}

// Disables the back button for as long as the window is open; UpdateDialog is the counterpart that
// enables it again. The window must not be null.
void TTropiesScreen::ShowDialog(std::shared_ptr<WinBase> window) {
    SetBackEnabled(false);
    dialog_ = std::move(window);
    dialog_->OnShow();
}

bool TTropiesScreen::UpdateDialog() {
    // The answer's callback may end the program but never shows another window in its place.
    std::shared_ptr<WinBase> dialog = dialog_;
    // The local copy keeps the window alive through its own Update. True is returned even in the
    // frame in which it closes, so the click or key that closed it can't also pick a trophy or
    // leave.
    if (!dialog) return false;
    dialog->Update();
    if (dialog->IsClosed() && dialog_ == dialog) {
        dialog_.reset();
        // During a presentation the button has to stay disabled; the end of the presentation
        // enables it.
        if (!IsPresenting()) SetBackEnabled(true);
    }
    return true;
}

bool TTropiesScreen::OnExit() {
    // Over a trophy's window the question comes as its child, and the window waits under it.
    return ExitQuestion_OnCloseRequest(*this, dialog_, exitQuestion_, [this] { ShowDialog(exitQuestion_); });
}

void TTropiesScreen::OnExitAnswer(int result, void* /*data*/) {
    if (result != DialogResult::Yes) return;
    ExitQuestion_Quit(*this);
}

// Quitting skips the closing state, so a flag set by the presentation is saved here instead.
void TTropiesScreen::SaveForQuit() { SaveAwardedFlag(); }

// Both ways out come through here, and clearing the mark first means one award is written once.
// When nothing was newly set, the profile list isn't written.
void TTropiesScreen::SaveAwardedFlag() {
    if (!flagSet_) return;
    flagSet_ = false;
    Profiles_Save();
}
