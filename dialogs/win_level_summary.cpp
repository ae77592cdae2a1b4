/*
 * Plays the end-of-level accounting by moving step_ from name to name, and books the outcome in
 * the active profile on the way, before any button is clicked. Setup must come before OnShow,
 * which copies its numbers into the texts and sets the first step. The steps share one countdown_
 * and one flight_, so a step must set what its successor waits for. Winning and losing take
 * separate chains after the goal line and come together in StepInput, which turns a click into the
 * window's choice.
 */
#include "dialogs/win_level_summary.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>

#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/window.h"
#include "platform/hge_service.h"
#include "play/t_game.h"
#include "play/visitor_common.h"
#include "shell/action_queue.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"
#include "shell/profile.h"

int WinLevelSummary::lineTime_ = 0;
int WinLevelSummary::avatarTime_ = 0;
int WinLevelSummary::buttonTime_ = 0;
int WinLevelSummary::rankTime_ = 0;
// LineTime and ButtonTime divide by this factor, so it must never be 0. Being static it outlives
// the window: a hurried summary leaves it at 1000 until the next one starts its score flight.
int WinLevelSummary::speedFactor_ = 1;

namespace {

constexpr int kNotGiven = -1000;
constexpr int kFirstRepeatMs = 100;
constexpr float kMaxSatisfaction = static_cast<float>(WinLevelSummary::kMarks);

constexpr const char* kGameTable = "win_level_summary";

// Indexed by Image, so the order must follow the enum; a name too few would still compile and
// leave a null pointer at the end. Both avatars use one control name, which puts the new face
// exactly over the old one.
constexpr const char* kImageNames[WinLevelSummary::kImageCount] = {
    "win_level_summary_back_1",   "win_level_summary_back_2",
    "win_level_summary_back_3",   "win_level_summary_frame_1",
    "win_level_summary_frame_2",  "win_level_summary_band",
    "win_level_summary_avatar",   "win_level_summary_avatar",
    "win_level_summary_emerald",  "win_level_summary_effect_new_rank",
    "win_level_summary_effect_new_rank_2", "win_level_summary_button_shop",
};

// Indexed by Text, in the enum's order. The old and new rank name share a control name, as do the
// old and new score number, so that one can fade into the other in the same place.
constexpr const char* kTextNames[WinLevelSummary::kTextCount] = {
    "win_level_summary_week",
    "win_level_summary_current_rank",
    "win_level_summary_rank_name",
    "win_level_summary_rank_name",
    "win_level_summary_rank_score",
    "win_level_summary_rank_score_nuber",
    "win_level_summary_rank_score_nuber",
    "win_level_summary_rank_next_maximum",
    "win_level_summary_satisfaction",
    "win_level_summary_goal",
    "win_level_summary_goal_number",
    "win_level_summary_collected",
    "win_level_summary_collected_number",
    "win_level_summary_profit",
    "win_level_summary_profit_number",
    "win_level_summary_gems",
    "win_level_summary_gems_number",
    "win_level_summary_lives",
    "win_level_summary_lives_number",
    "win_level_summary_flying_score",
    "win_level_summary_flying_life",
};

constexpr const char* kButtonNames[WinLevelSummary::kButtonCount] = {
    "win_level_summary_shop", "win_level_summary_next", "win_level_summary_replay",
    "win_level_summary_end",  "win_level_summary_win",
};

// Dereferenced without a test: a profile must be active from Setup until the window closes.
TProfile& Profile() { return *Profiles_GetActive(); }
bool IsFemale() { return Profile().sex != 0; }

// Our own data's one-number templates; one that boost can't read is shown as it stands.
std::string FormatOne(const std::string& pattern, int value) {
    try {
        return (boost::format(pattern) % value).str();
    } catch (const boost::io::format_error&) {
        return pattern;
    }
}

std::string RankText(int rank) { return RankTitle(rank, IsFemale()); }

int GameTimeMs(const char* key) { return g_gameLua.GetGlobal(kGameTable).Field(key).ToInt(); }

// A rank below 0 (a damaged profile) counts as the first, which has a threshold.
int RankThreshold(int rank) { return g_gameLua.GetGlobal("ranks_score").Index(std::max(rank, 0) + 1).ToInt(); }

// HGE's own time of the frame, in seconds.
float FrameSeconds() { return g_hge ? g_hge->Timer_GetDelta() : 0.0f; }

void Show(TGuiControl& control, int fadeMs) { control.SetVisible(true, fadeMs); }
void Hide(TGuiControl& control, int fadeMs = 0) { control.SetVisible(false, fadeMs); }

}  // namespace

WinLevelSummary::WinLevelSummary()
    : WinBase("WINDOW_BIG", "window_open", "window_close"),
      skip_(ORB_Act::kReleased, kFirstRepeatMs),
      coinSink_([](int gems) { T_Game::Instance().AddCoins(gems); }) {
    SetMovable(false);
    for (int i = 0; i < kImageCount; ++i) images_[i] = std::make_unique<TGuiImage>(kImageNames[i]);
    for (int i = 0; i < kTextCount; ++i) texts_[i] = std::make_unique<TGuiText>(kTextNames[i]);
    for (int i = 0; i < kButtonCount; ++i) buttons_[i] = std::make_unique<TGuiButton>(kButtonNames[i]);
    for (int k = 1; k <= kMarks; ++k)
        emptyMarks_.push_back(std::make_unique<TGuiImage>("win_level_summary_indicator_empty_" + std::to_string(k)));
    // The control names count from 1 and the vectors from 0, so halfMarks_[4] is the control
    // ending in "_5".
    for (int i = 1; i <= kHalfMarks; ++i)
        halfMarks_.push_back(std::make_unique<TGuiImage>("win_level_summary_indicator_" + std::to_string(i)));

    // The drawing order: the avatars under their frame, the panels, the texts, the buttons, the
    // new-rank glory over them, and each mark under its two halves.
    for (Image image : {kAvatar, kNewAvatar, kFrame1, kFrame2, kBack1, kBack2, kBack3, kBand, kEmerald})
        AddControl(images_[image].get());
    // The range stops before kFlyingScore and kFlyingLife. Those two are never added as controls;
    // RenderOverControls draws them itself while they fly. A new text placed after kLivesNumber in
    // the enum would not be added either.
    for (int t = kWeek; t <= kLivesNumber; ++t) AddControl(texts_[t].get());
    for (auto& button : buttons_) AddControl(button.get());
    for (Image image : {kButtonShopImage, kEffectNewRank, kEffectNewRank2}) AddControl(images_[image].get());
    // Mark k owns the halves 2k and 2k + 1, so the third mark (k = 2) has halves 4 and 5.
    // StartMarks and StepMarks rely on the same pairing.
    for (int k = 0; k < kMarks; ++k) {
        AddControl(emptyMarks_[k].get());
        AddControl(halfMarks_[2 * k].get());
        AddControl(halfMarks_[2 * k + 1].get());
    }

    skip_.AddKey(kDeviceMouse, kMouseLeft);
    skip_.AddKey(kDeviceMouse, kMouseRight);
    skip_.AddKey(kDeviceKeyboard, kAnyKey);

    // The game's Lua data must be loaded by now. Each construction overwrites these shared times,
    // also for a summary window that already exists.
    lineTime_ = GameTimeMs("line_appear_time");
    avatarTime_ = GameTimeMs("avatar_appear_time");
    buttonTime_ = GameTimeMs("button_appear_time");
    rankTime_ = GameTimeMs("rank_timeout");
}

WinLevelSummary::~WinLevelSummary() = default;

// Only stores the level's numbers and fills the flying score. The rank score text is written from
// the profile as it stands, before the mana is added, so the player sees the old sum first.
void WinLevelSummary::Setup(int mana, int target, float satisfaction) {
    mana_ = mana;
    target_ = target;
    // A level without visitors divides by zero; nothing outside the five marks can be shown.
    satisfaction_ = std::isfinite(satisfaction) ? std::clamp(satisfaction, 0.0f, kMaxSatisfaction) : 0.0f;
    texts_[kFlyingScore]->SetNumber(mana);
    // The top rank has no next threshold to show; OnShow puts the "maximum" text in the number's
    // place.
    if (Profile().rank < kTopRank) texts_[kRankScoreNumber]->SetText(RankScoreText());
}

std::string WinLevelSummary::RankScoreText() const {
    const TProfile& profile = Profile();
    return std::to_string(profile.rank_score) + "/" + std::to_string(RankThreshold(profile.rank));
}

void WinLevelSummary::OnShow() {
    WinBase::OnShow();
    // Cleared so that a window shown again doesn't report the click of its last showing.
    choice_ = -1;
    SND_PlayMusic("music_endlevel", kNotGiven, kNotGiven);
    psGroup_.Clear();

    for (Image image : {kNewAvatar, kEmerald, kButtonShopImage, kEffectNewRank, kEffectNewRank2})
        Hide(*images_[image]);
    Hide(*texts_[kNewRankName]);
    // Relies on the enum's order: every text from the satisfaction caption to the lives number
    // belongs to a line that appears later. The new rank's score number lies before that range and
    // is hidden on its own.
    for (int t = kSatisfaction; t <= kLivesNumber; ++t) Hide(*texts_[t]);
    Hide(*texts_[kNewRankScoreNumber]);
    for (auto& button : buttons_) {
        Hide(*button);
        // Hiding and enabling are separate: a button may fade in first and be enabled some steps
        // later.
        button->SetEnabled(false);
    }
    for (auto& mark : emptyMarks_) Hide(*mark);
    for (auto& half : halfMarks_) Hide(*half);

    const TProfile& profile = Profile();
    std::string week;
    INI_GetStr(week, "texts", "LEVEL_SUMMARY", "week");
    texts_[kWeek]->SetText(FormatOne(week, profile.level));
    texts_[kRankName]->SetText(RankText(profile.rank));
    texts_[kGoalNumber]->SetNumber(target_);
    texts_[kCollectedNumber]->SetNumber(mana_);
    images_[kAvatar]->SetSprite(AvatarSprite(profile.rank, IsFemale()));
    bool top = profile.rank >= kTopRank;
    texts_[kRankScoreNumber]->SetVisible(!top, 0);
    texts_[kNextMaximum]->SetVisible(top, 0);

    CUR_SetNum("cursor_menu");
    // Set last, when all the texts are ready. Until the first showing step_ is empty and matches
    // no step in Process.
    step_ = "score_start_flying";
}

// Returns the slot in psGroup_, which StepScoreStartFlying uses to find the effect that moves the
// particles.
int WinLevelSummary::AddParticles(const char* name, const char* effect) {
    if (effect) return psGroup_.AddWithFX(name, effect, kNotGiven, kNotGiven, kNotGiven, kNotGiven, true);
    return psGroup_.Add(name, kNotGiven, kNotGiven, true);
}

void WinLevelSummary::Choose(LevelSummaryChoice choice) {
    // Stored before Close, so the result is in place when the closing is handled.
    choice_ = choice;
    Close();
}

// The steps are tested in the order in which they follow each other, so one frame can pass through
// several. A step that sets the countdown and moves on has it stepped for the first time in the
// same frame. Moving a block above its predecessor would delay it by a frame.
void WinLevelSummary::Process() {
    WIN_ForbidMovable(GetWindow());
    psGroup_.Update();
    // Asked every frame so that a release during the score's flight is not kept for later.
    bool skip = skip_.IsTriggered();
    // A release during these steps is dropped. The rank's own times aren't divided by the factor,
    // but a factor set here would stay and hurry all the lines that follow.
    bool scoreSteps = step_ == "score_start_flying" || step_ == "score_flying" || step_ == "new_rank_gained" ||
                      step_ == "new_rank_timeout";
    if (skip && !scoreSteps) speedFactor_ = kSkipSpeed;

    StepScoreStartFlying();
    StepScoreFlying();
    StepNewRankGained();
    // Reached with or without a new rank. With one, flight_ holds the "new_rank" effect and
    // colours the new avatar; without one, the colour goes to an image that is still hidden, and
    // only the countdown matters.
    if (step_ == "new_rank_timeout") {
        flight_.Update(-1.0f);
        SetControlColorFromFx(*images_[kNewAvatar], flight_);
        if (countdown_.Step()) step_ = "satisfaction_appear";
    }
    if (step_ == "satisfaction_appear") {
        AddParticles("ls_line_1_appear");
        TGuiText& caption = *texts_[kSatisfaction];
        Show(caption, LineTime());
        SetControlColorFromFx(caption, flight_);
        for (auto& mark : emptyMarks_) Show(*mark, LineTime());
        // Integer division: once hurried by the factor 1000, a line time of 500 ms becomes 0,
        // while one of 1500 ms becomes 1.
        countdown_.Set(LineTime());
        step_ = "satisfaction_appear_1";
    }
    if (step_ == "satisfaction_appear_1" && countdown_.Step()) step_ = "satisfaction_appear_2";
    if (step_ == "satisfaction_appear_2") {
        StartMarks();
        step_ = "satisfaction_appear_3";
    }
    if (step_ == "satisfaction_appear_3") StepMarks();
    if (step_ == "goal_appear") {
        AddParticles("ls_line_2_appear");
        SND_Play("ls_result", kNotGiven);
        Show(*texts_[kGoal], LineTime());
        Show(*texts_[kGoalNumber], LineTime());
        countdown_.Set(LineTime());
        step_ = "goal_appear_1";
    }
    // A mana equal to the target counts as won, with a profit of 0.
    if (step_ == "goal_appear_1" && countdown_.Step()) step_ = IsWon() ? "collected_appear_win" : "collected_appear_lose";

    // The level won: collected, profit, gems, then the shop and the next day (or the game won).
    if (step_ == "collected_appear_win") {
        AddParticles("ls_line_3_appear");
        SND_Play("ls_result", kNotGiven);
        Show(*texts_[kCollected], LineTime());
        Show(*texts_[kCollectedNumber], LineTime());
        countdown_.Set(LineTime());
        step_ = "collected_appear_win_1";
    }
    if (step_ == "collected_appear_win_1" && countdown_.Step()) {
        AddParticles("ls_line_4_appear");
        SND_Play("ls_result", kNotGiven);
        Show(*texts_[kProfit], LineTime());
        Show(*texts_[kProfitNumber], LineTime());
        // Never negative in this chain. The losing chain uses the same difference, so 300 mana
        // against a target of 500 shows -200 there.
        texts_[kProfitNumber]->SetNumber(mana_ - target_);
        countdown_.Set(LineTime());
        step_ = "profit_appear_win";
    }
    if (step_ == "profit_appear_win" && countdown_.Step()) step_ = "gems_avarded";
    StepGemsAwarded();
    if (step_ == "gems_avarded_2" && countdown_.Step()) {
        // Enabled only now, a countdown after it began to appear. Its click still has no effect
        // until "input_win", when the next-level button is ready as well.
        buttons_[kShop]->SetEnabled(true);
        AddParticles("ls_button_shop", "ls_button_shop");
        step_ = "button_next";
    }
    if (step_ == "button_next") {
        AddParticles("ls_button_2_appear");
        Show(*buttons_[kNext], ButtonTime());
        countdown_.Set(LineTime());
        step_ = "button_next_1";
    }
    if (step_ == "button_next_1" && countdown_.Step()) {
        buttons_[kNext]->SetEnabled(true);
        step_ = "input_win";
    }

    // The level lost: the lines in the losing colour, then a life taken.
    if (step_ == "collected_appear_lose") {
        // Lua lists count from 1; the four entries are alpha, red, green and blue, in SetColor's
        // order.
        LuaValue lose = g_gameLua.GetGlobal(kGameTable).Field("lose_text_color");
        int a = lose.Index(1).ToInt(), r = lose.Index(2).ToInt(), g = lose.Index(3).ToInt(), b = lose.Index(4).ToInt();
        for (Text t : {kCollected, kCollectedNumber, kProfit, kProfitNumber}) texts_[t]->SetColor(a, r, g, b);
        AddParticles("ls_line_3_appear_failed");
        SND_Play("ls_result", kNotGiven);
        // These two keep their pace when the rest is hurried: the shortfall is read in full.
        Show(*texts_[kCollected], lineTime_);
        Show(*texts_[kCollectedNumber], lineTime_);
        countdown_.Set(lineTime_);
        step_ = "collected_appear_lose_1";
    }
    if (step_ == "collected_appear_lose_1" && countdown_.Step()) {
        AddParticles("ls_line_4_appear_failed");
        Show(*texts_[kProfit], lineTime_);
        SND_Play("ls_result", kNotGiven);
        Show(*texts_[kProfitNumber], LineTime());
        texts_[kProfitNumber]->SetNumber(mana_ - target_);
        countdown_.Set(LineTime());
        step_ = "profit_appear_lose";
    }
    if (step_ == "profit_appear_lose" && countdown_.Step()) step_ = "life_lose";
    StepLifeLost();
    if (step_ == "button_shop_lose" && countdown_.Step()) {
        buttons_[kShop]->SetEnabled(true);
        AddParticles("ls_button_shop", "ls_button_shop");
        AddParticles("ls_button_2_appear");
        Show(*buttons_[kReplay], ButtonTime());
        // Enabled while still fading in, unlike the next-level button. StepInput reads it only in
        // "input_lose", after one more countdown.
        buttons_[kReplay]->SetEnabled(true);
        countdown_.Set(LineTime());
        step_ = "button_replay";
    }
    // Tested after StepLifeLost, which sets both this step and its countdown; the losing chain
    // with lives left goes through "button_shop_lose" instead.
    if (step_ == "button_end" && countdown_.Step()) {
        buttons_[kEnd]->SetEnabled(true);
        step_ = "input_end";
    }
    if (step_ == "button_replay" && countdown_.Step()) step_ = "input_lose";

    StepInput();
}

void WinLevelSummary::StepScoreStartFlying() {
    if (step_ != "score_start_flying") return;
    // Undoes the hurry left by an earlier summary, before any line time is divided.
    speedFactor_ = 1;
    int slot = AddParticles("ls_score_fly", "ls_score_fly");
    // The text rides with the particles; without them it still flies the same way.
    if (const CFX* moving = psGroup_.GetFX(slot))
        flight_ = *moving;
    else
        StartFx(flight_, "ls_score_fly");
    step_ = "score_flying";
}

void WinLevelSummary::StepScoreFlying() {
    if (step_ != "score_flying" || !flight_.Update(-1.0f)) return;
    TProfile& profile = Profile();
    SND_Play("ls_rank_add", kNotGiven);
    // Runs once per showing, since both branches below leave this step. The mana is added at the
    // top rank too, where the sum is no longer shown.
    profile.rank_score += mana_;
    if (profile.rank < kTopRank) texts_[kRankScoreNumber]->SetText(RankScoreText());
    AddParticles("ls_score_fly_done");
    // With 450 points, 100 mana and a threshold of 500, the sum 550 raises the rank. The text
    // above was written before that and reads "550/500" until the new number replaces it. The rank
    // rises by one at most per level, even if the sum also passes the following threshold.
    if (profile.rank < kTopRank && profile.rank_score >= RankThreshold(profile.rank)) {
        ++profile.rank;
        // Serves only as a wait: nothing is drawn from this effect, and StepNewRankGained goes on
        // when it ends.
        StartFx(flight_, "new_rank_pause");
        step_ = "new_rank_gained";
    } else {
        countdown_.Set(GameTimeMs("rank_timeout_2"));
        step_ = "new_rank_timeout";
    }
}

// The rank was already raised by StepScoreFlying, so everything here is read with the new rank,
// including the threshold in the new score text. Old and new texts fade across each other over the
// same avatarTime_.
void WinLevelSummary::StepNewRankGained() {
    if (step_ != "new_rank_gained" || !flight_.Update(-1.0f)) return;
    int rank = Profile().rank;
    // Replaces the finished pause in flight_; "new_rank_timeout" advances this effect from the
    // same frame on.
    StartFx(flight_, "new_rank");
    SND_Play("ls_rank_new", kNotGiven);
    Show(*images_[kEffectNewRank], 0);
    Show(*images_[kEffectNewRank2], 0);
    AddParticles("ls_new_rank");
    images_[kNewAvatar]->SetSprite(AvatarSprite(rank, IsFemale()));
    texts_[kNewRankName]->SetText(RankText(rank));
    Hide(*texts_[kRankName], avatarTime_);
    Show(*texts_[kNewRankName], avatarTime_);
    Show(*images_[kNewAvatar], 0);
    // Going from rank 9 to 10 shows the "maximum" text, as there is no further threshold to count
    // towards.
    if (rank >= kTopRank) {
        Show(*texts_[kNextMaximum], avatarTime_);
    } else {
        texts_[kNewRankScoreNumber]->SetText(RankScoreText());
        Show(*texts_[kNewRankScoreNumber], avatarTime_);
    }
    Hide(*texts_[kRankScoreNumber], avatarTime_);
    countdown_.Set(rankTime_);
    step_ = "new_rank_timeout";
}

// Turns the satisfaction into marks, particles and halves, each with its own rounding. For 2.5,
// three mark effects start (k = 0, 1, 2), three particle systems (n - 1 up to 2.0) and five halves
// (i up to 4), so the third mark is half filled. For 2.3 there are still three effects, but two
// particle systems and four halves. Below 0.5 an effect runs but no half is shown.
void WinLevelSummary::StartMarks() {
    markFx_.assign(kMarks, CFX());
    markSounded_.assign(kMarks, 0);
    int delay = GameTimeMs("delta_indicator_appear");
    float s = satisfaction_;
    marksStarted_ = 0;
    for (int k = 0; s > 0 && k < kMarks && static_cast<float>(k) < s; ++k) {
        StartFx(markFx_[k], "win_ls_indicator_appear");
        // Staggers the marks: with a delay of 200 the pauses are 0, 200, 400 and so on.
        markFx_[k].SetPause(k * delay, 0.0f);
        marksStarted_ = k + 1;
    }
    for (int n = 1; static_cast<float>(n - 1) <= s - 0.5f; ++n)
        AddParticles(("ls_satisfaction_" + std::to_string(n)).c_str());
    for (int i = 0; i < kHalfMarks && static_cast<float>(i) <= 2 * s - 1; ++i) {
        Show(*halfMarks_[i], 0);
        SetControlColorFromFx(*halfMarks_[i], markFx_[i / 2]);
    }
}

// Advances all started marks together until the last one has ended. The frame time is multiplied
// by the factor, so a hurried frame of 0.016 s counts as 16 s.
void WinLevelSummary::StepMarks() {
    bool allOver = true;
    float dt = FrameSeconds() * static_cast<float>(speedFactor_);
    for (int k = 0; k < marksStarted_; ++k) {
        CFX& fx = markFx_[k];
        if (!fx.Update(dt)) allOver = false;
        // Both halves are coloured, though the second may be hidden; colouring doesn't show it.
        SetControlColorFromFx(*halfMarks_[2 * k], fx);
        SetControlColorFromFx(*halfMarks_[2 * k + 1], fx);
        // The flag keeps the sound to one per mark, played in the first frame in which the mark's
        // pause is over.
        if (markSounded_[k] == 0 && !fx.IsPaused()) {
            SND_Play("ls_result", kNotGiven);
            markSounded_[k] = 1;
        }
    }
    // With a satisfaction of 0 no mark was started, and the goal line follows in the same frame.
    if (allOver || satisfaction_ <= 0) step_ = "goal_appear";
}

void WinLevelSummary::StepGemsAwarded() {
    if (step_ == "gems_avarded") {
        AddParticles("ls_line_5_appear");
        int gems = g_gameLua.CallFunction2("getCoinAward", mana_, target_);
        SND_Play("ls_result", kNotGiven);
        texts_[kGemsNumber]->SetNumber(gems);
        Show(*texts_[kGems], LineTime());
        Show(*texts_[kGemsNumber], LineTime());
        Show(*images_[kEmerald], LineTime());
        countdown_.Set(LineTime());
        step_ = "gems_avarded_1";
    }
    if (step_ == "gems_avarded_1" && countdown_.Step()) {
        // The award is worked out a second time, from the same numbers, so the script's function
        // must answer alike both times for the line to match what is given. The gems are handed
        // over only after the line's countdown; with an empty sink they go nowhere.
        if (coinSink_) coinSink_(g_gameLua.CallFunction2("getCoinAward", mana_, target_));
        // From the last level on there is neither shop nor next level: the win button is the only
        // way out and is live at once, without a countdown.
        if (Profile().level >= kLastLevel) {
            AddParticles("ls_button_3_appear");
            Show(*buttons_[kWin], ButtonTime());
            buttons_[kWin]->SetEnabled(true);
            step_ = "input_game_win";
        } else {
            AddParticles("ls_button_1_appear");
            Show(*buttons_[kShop], ButtonTime());
            countdown_.Set(LineTime());
            step_ = "gems_avarded_2";
        }
    }
}

void WinLevelSummary::StepLifeLost() {
    TProfile& profile = Profile();
    if (step_ == "life_lose") {
        AddParticles("ls_line_5_appear_failed");
        // Shows the count before the loss first, so that the player sees it drop when the life
        // flies off.
        texts_[kLivesNumber]->SetNumber(profile.lifes);
        SND_Play("ls_result", kNotGiven);
        Show(*texts_[kLives], LineTime());
        Show(*texts_[kLivesNumber], LineTime());
        countdown_.Set(LineTime());
        step_ = "life_lose_1";
    }
    if (step_ == "life_lose_1" && countdown_.Step()) {
        SND_Play("ls_lose_life", kNotGiven);
        StartFx(flight_, "ls_life_fly");
        // The profile loses the life at the start of the flight, not at its end. The test below
        // therefore sees the reduced count: 1 life becomes 0 and ends the game, 2 become 1 and
        // lead to shop and replay.
        --profile.lifes;
        texts_[kLivesNumber]->SetNumber(profile.lifes);
        step_ = "life_lose_2";
    }
    if (step_ == "life_lose_2" && flight_.Update(FrameSeconds() * static_cast<float>(speedFactor_))) {
        if (profile.lifes < 1) {
            AddParticles("ls_button_3_appear");
            Show(*buttons_[kEnd], ButtonTime());
            step_ = "button_end";
        } else {
            AddParticles("ls_button_1_appear");
            Show(*buttons_[kShop], ButtonTime());
            step_ = "button_shop_lose";
        }
        // Set for both branches, as "button_end" and "button_shop_lose" each wait for it.
        countdown_.Set(LineTime());
    }
}

// Clicks count only in the four input steps, whatever is enabled before. The step decides what the
// shop button means, so the caller can tell a visit after a win from one after a loss. If two
// buttons were clicked in one frame, the shop would win.
void WinLevelSummary::StepInput() {
    if (step_ == "input_win") {
        if (buttons_[kShop]->IsClicked())
            Choose(ShopAfterWin);
        else if (buttons_[kNext]->IsClicked())
            Choose(NextLevel);
    } else if (step_ == "input_lose") {
        if (buttons_[kShop]->IsClicked())
            Choose(ShopAfterLoss);
        else if (buttons_[kReplay]->IsClicked())
            Choose(Replay);
    } else if (step_ == "input_end") {
        if (buttons_[kEnd]->IsClicked()) Choose(GameOver);
    } else if (step_ == "input_game_win") {
        if (buttons_[kWin]->IsClicked()) Choose(GameWon);
    }
}

void WinLevelSummary::RenderOverControls() {
    psGroup_.Draw();
    // The flying texts exist on screen only during these two steps, and flight_ then holds their
    // effect. In "new_rank_timeout" it moves on to the avatar, which is an ordinary control.
    TGuiText* flying = step_ == "score_flying" ? texts_[kFlyingScore].get()
                       : step_ == "life_lose_2" ? texts_[kFlyingLife].get()
                                                : nullptr;
    if (!flying) return;
    SetControlColorFromFx(*flying, flight_);
    DrawSpriteWithFx(*flying, flight_);
}
