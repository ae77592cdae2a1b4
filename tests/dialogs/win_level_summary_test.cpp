// The level summary's step paths on a small fixture: a 200 x 100 window whose corner is at
// (200, 150), 40 x 20 buttons placed by their corners, effects of 100 ms (five 20 ms frames) and
// short game-data times. Particle systems are recorded by name instead of being started.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_level_summary.h"
#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "platform/sound_service.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "tests/support/engine_data.h"

namespace {

// Lua source run by OpenEngineData in SetUp. The window effects last 10 ms, less than one 20 ms
// frame, so opening and closing hardly delay a test. WINDOW_BIG is marked movable on purpose for
// the drag test, the text "from data" lets a test see that a label was never rewritten, and
// new_rank's red curve ends at 10, the value the new avatar must show.
const char* kData = R"(
TEXTURES = { pieces = "pieces.png", normal = "normal.png" }
SPRITES = {
  panel = { "pieces", 0, 0, 200, 100, 1, "", 0, 0, 0, "", 0, 0 },
  normal = { "normal", 0, 0, 40, 20, 1, "", 0, 0, 0, "", 0, 0 },
}
local function fx(ms) return { stopflags = 1, lifetime = ms } end
FX = {
  no_fx = {},
  window_open = fx(10), window_close = fx(10),
  ls_score_fly = fx(100), new_rank_pause = fx(100), ls_life_fly = fx(100),
  new_rank = { stopflags = 1, lifetime = 100, color_r = { type = 1, param = 0, data = { 0, 10, 10 } } },
  win_ls_indicator_appear = fx(100),
}
windows_res = { plain = { tile = { { "panel", 1, 0, 0, 0, 200, 100 } } } }
windows_sd = { WINDOW_BIG = { res_name = "plain", start_xy = { 300, 200 }, is_movable = true,
                              is_movable_check_borders = false, element0 = { "panel", 0, 0, true } } }
gui = {
  BUTTONS = { std = { 20, 10, 20, 10, 20, 10, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 40, 20, "normal", "normal" } },
  TEXTS = { win_level_summary_rank_score_nuber = { 0, 0, "f", "from data", 1, 1 } },
}
local function button(x, y) return { "std", x, y, 1, "", "f", "f", "f", true } end
gui_ld = { BUTTONS = {
  win_level_summary_shop = button(10, 60), win_level_summary_next = button(60, 60),
  win_level_summary_replay = button(110, 60), win_level_summary_end = button(10, 10),
  win_level_summary_win = button(60, 10),
} }
texts = {
  LEVEL_SUMMARY = { week = "Day %1%" },
  RANKS = {}, RANKS_FEMALE = {},
}
for r = 0, 10 do texts.RANKS["rank" .. r] = "Rank " .. r; texts.RANKS_FEMALE["rank" .. r] = "Rank " .. r .. "f" end
sounds = { SOUNDS = {
  ls_rank_add = { "rank_add.wav", 0, false, 100 }, ls_rank_new = { "rank_new.wav", 0, false, 100 },
  ls_result = { "result.wav", 0, false, 100 }, ls_lose_life = { "lose_life.wav", 0, false, 100 },
  music_endlevel = { "endlevel.wav", 1, true, 100 },
} }
sounds_lang = { SOUNDS = {} }
)";

// Line 200 ms, buttons 100 ms; rank points 100 per rank.
const char* kGameData = R"(
win_level_summary = { line_appear_time = 200, avatar_appear_time = 100, button_appear_time = 100,
                      rank_timeout = 100, rank_timeout_2 = 40, delta_indicator_appear = 60,
                      lose_text_color = { 255, 200, 10, 20 } }
ranks_score = { 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000 }
function getCoinAward(mana, target) return 3 + (mana - target) end
)";

// The corner follows from start_xy in kData, which places the window's centre: 300 - 200 / 2 = 200
// and 200 - 100 / 2 = 150. Change both together, or clicks miss the buttons.
constexpr int kCornerX = 200, kCornerY = 150;
// Inside the window this is (180, 45): right of the last button, which ends at 110 + 40 = 150, and
// between the two button rows, which cover 10 to 30 and 60 to 80.
constexpr int kFaceX = kCornerX + 180, kFaceY = kCornerY + 45;  // on the window, off the buttons
constexpr int kEscape = 27;
constexpr int kFrameMs = 20;
// 2000 frames of 20 ms are 40 s of game time, far beyond any sequence here. The limit turns a step
// that never comes into a test failure instead of an endless loop.
constexpr int kMaxFrames = 2000;

// The position is the button's upper left corner relative to the window's corner, and must repeat
// what gui_ld.BUTTONS in kData says.
struct ButtonPlace {
    WinLevelSummary::Button button;
    int x, y;
};
// The order matters beyond clicking: Offered() walks this table, so the expected lists in the
// tests must name their buttons in the same order, for example kShop before kNext.
constexpr ButtonPlace kPlaces[] = {
    {WinLevelSummary::kShop, 10, 60}, {WinLevelSummary::kNext, 60, 60}, {WinLevelSummary::kReplay, 110, 60},
    {WinLevelSummary::kEnd, 10, 10},  {WinLevelSummary::kWin, 60, 10},
};

// Records the particle systems it is asked to start.
class RecordedSummary : public WinLevelSummary {
public:
    // Names are kept in the order of the requests and repeats stay in, so a test can check that a
    // system was asked for exactly once.
    std::vector<std::string> particles;

protected:
    // The base method still runs and its result is passed on, so the window's steps get the same
    // return value as without the recording.
    int AddParticles(const char* name, const char* effect) override {
        particles.emplace_back(name);
        return WinLevelSummary::AddParticles(name, effect);
    }
};

class LevelSummaryTest : public ::testing::Test {
protected:
    // The recording engine, the sound factory and the Lua data are put in place before the init
    // calls that follow them. The asserts stop the set-up at the first failure, since a window
    // built on half an engine would only give confusing errors.
    void SetUp() override {
        K_ResetConfig();
        hge.textureSizes["pieces.png"] = {256, 128};
        hge.textureSizes["normal.png"] = {64, 32};
        // The same frame length is given twice, here in seconds (0.02) and below in g_frameDelta
        // in milliseconds (20). Both come from kFrameMs so that they can't drift apart.
        hge.frameSeconds = kFrameMs / 1000.0f;
        g_hge = &hge;
        g_screenW = 800;
        g_screenH = 600;
        g_quitRequest = false;
        LOG_SetSink([](const char*) {});
        // The factory hands out the address of a fixture member, so the fixture keeps ownership
        // and TearDown has to remove the factory before the fixture is gone.
        SetSoundFactory([this] { return &snd; });
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        INP_Init();
        ACT_InitAll();
        FNT_Init();
        GUI_Init();
        WIN_Init();
        K_SetConfig(K_CFG_SOUND_ON, K_BoolValue(true));
        ASSERT_EQ(SND_Init(), 1);
        SND_LoadAll(0);
        g_frameDelta = kFrameMs;
        g_gameLua.Open();
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), kGameData), 0);
        // The active profile lives outside the fixture, so it is reset to keep ranks, scores and
        // lives of an earlier test out of this one. Level 3 with three lives is neither the last
        // level nor the last life; tests override what they need.
        profile() = TProfile{};
        profile().level = 3;
        profile().lifes = 3;
        profile().coins = 10;
    }
    // The subsystems shut down first, while the engine pointer and the sound factory are still
    // set. After that the globals that point into this fixture are cleared, as they would dangle
    // once it is destroyed.
    void TearDown() override {
        SND_Destroy();
        FNT_Close();
        VID_Destroy();
        CloseEngineData();
        SetSoundFactory(nullptr);
        LOG_SetSink(nullptr);
        g_frameDelta = 0;
        g_hge = nullptr;
    }

    static TProfile& profile() { return *Profiles_GetActive(); }

    // A window set up and shown; the gems it awards are counted in `gems`.
    std::unique_ptr<RecordedSummary> Make(int mana, int target, float satisfaction) {
        // The sink is set before Setup and OnShow, so no award can be missed. It captures the
        // fixture, so the window must not outlive it. The profile has to be filled in before this
        // call because showing reads it, and `gems` is not cleared here: a test that makes several
        // windows does that itself.
        auto window = std::make_unique<RecordedSummary>();
        window->SetCoinSink([this](int n) { gems.push_back(n); });
        window->Setup(mana, target, satisfaction);
        window->OnShow();
        return window;
    }

    // One frame as the owner runs it: input, the window's frame, its drawing.
    void Frame(WinBase& window, int x = kFaceX, int y = kFaceY, bool leftDown = false, bool escapeDown = false) {
        hge.mouseX = static_cast<float>(x);
        hge.mouseY = static_cast<float>(y);
        // Only a change of state queues an event, so holding the button over several frames gives
        // one press and one later release. The position alone is set anew each frame.
        if (leftDown != leftDown_) Push(leftDown ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, HGEK_LBUTTON);
        if (escapeDown != escapeDown_) Push(escapeDown ? INPUT_KEYDOWN : INPUT_KEYUP, kEscape);
        leftDown_ = leftDown;
        escapeDown_ = escapeDown;
        // Input has to be updated after the events are queued and before the window's frame, or
        // the window would react to a click one frame late.
        INP_Update();
        window.Update();
        window.Render(-10000, -10000, 0, 1, 0);
    }
    // Quiet frames until the window is at the step; the number of frames it took.
    int RunTo(WinLevelSummary& window, const std::string& step) {
        // The step is compared before a frame is run, so a window already there gives 0. It is
        // seen only between frames: a step that begins and ends inside one Update is never
        // noticed, and waiting for it would run into the limit.
        for (int n = 0; n < kMaxFrames; ++n) {
            if (window.GetStep() == step) return n;
            Frame(window);
        }
        // ADD_FAILURE doesn't stop the test, so the caller goes on with -1 as the frame count.
        ADD_FAILURE() << "never reached " << step << ", stuck at " << window.GetStep();
        return -1;
    }
    // A left click (press, release) at a point; the release is the skip.
    void Click(WinBase& window, int x, int y) {
        // The first frame only moves the pointer with the button up, so the press comes when the
        // pointer already rests on its target. A click therefore costs three frames, 60 ms.
        Frame(window, x, y, false);
        Frame(window, x, y, true);
        Frame(window, x, y, false);
    }
    void ClickButton(WinLevelSummary& window, WinLevelSummary::Button which) {
        // Half of the 40 x 20 button is added to hit its centre. For kShop that is (200 + 10 + 20,
        // 150 + 60 + 10) = (230, 220).
        for (const ButtonPlace& p : kPlaces)
            if (p.button == which) Click(window, kCornerX + p.x + 20, kCornerY + p.y + 10);
    }
    // The buttons that can be seen and used.
    static std::vector<WinLevelSummary::Button> Offered(WinLevelSummary& window) {
        // Both conditions are needed: a button that is visible but disabled, or enabled but
        // hidden, is not counted as offered.
        std::vector<WinLevelSummary::Button> offered;
        for (const ButtonPlace& p : kPlaces) {
            TGuiButton& b = window.GetButton(p.button);
            if (b.IsVisible() && b.IsEnabled()) offered.push_back(p.button);
        }
        return offered;
    }
    // Playbacks of the sound file started so far.
    int Played(const std::string& file) {
        // The " #" after the file name makes the match cover the whole name, and rfind with
        // position 0 is a plain "starts with" test. The count runs from the start of the test,
        // over all windows made in it.
        std::string start = "start " + file + " #";
        return static_cast<int>(std::count_if(snd.events.begin(), snd.events.end(),
                                              [&](const std::string& e) { return e.rfind(start, 0) == 0; }));
    }
    void Push(int type, int key) {
        hgeInputEvent e;
        e.type = type;
        e.key = key;
        hge.events.push_back(e);
    }

    // The engine and sound recorders are members, so they exist before SetUp publishes their
    // addresses and until after TearDown withdraws them.
    RecordingHge hge;
    RecordingSound snd;
    // One entry for each call of the coin sink, so comparing with {13} checks the amount and also
    // that it was awarded only once.
    std::vector<int> gems;
    // The button and key states last sent to the engine; Frame() compares against them to find
    // changes.
    bool leftDown_ = false;
    bool escapeDown_ = false;
};

int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}
int CountPrefix(const std::vector<std::string>& names, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
}

TEST_F(LevelSummaryTest, SatisfactionShowsCeilMarksAndFloorHalves) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The three numbers follow different roundings. A satisfaction of 3.2 starts ceil(3.2) = 4
    // marks, shows floor(2 * 3.2) = 6 half marks and needs one system per pair of halves, 6 / 2 =
    // 3. An odd count rounds up: 5 halves give 3 systems. Values above five count as five, while
    // infinity counts as none, like NaN and negative values.
    struct Case {
        const char* name;
        float satisfaction;
        int marks;   // mark effects started
        int halves;  // half marks shown, from the first
        int systems; // "ls_satisfaction_" systems
    } cases[] = {
        {"two and a half", 2.5f, 3, 5, 3},
        {"none", 0.0f, 0, 0, 0},
        {"not a number", nan, 0, 0, 0},
        {"infinite", inf, 0, 0, 0},
        {"below zero", -1.0f, 0, 0, 0},
        {"a half", 0.5f, 1, 1, 1},
        {"just above a whole", 3.2f, 4, 6, 3},
        {"full", 5.0f, 5, 10, 5},
        {"above five", 7.0f, 5, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = Make(50, 40, c.satisfaction);
        // Running up to the wait and then just out of it stops in the very frame where the marks
        // start, before any of their 100 ms effects can end.
        RunTo(*window, "satisfaction_appear_1");
        while (window->GetStep() == "satisfaction_appear_1") Frame(*window);
        // Without marks the results begin in the same frame.
        EXPECT_EQ(window->GetStep(), c.marks == 0 ? "goal_appear_1" : "satisfaction_appear_3");
        EXPECT_EQ(CountPrefix(window->particles, "ls_satisfaction_"), c.systems);
        for (int n = 1; n <= c.systems; ++n) EXPECT_EQ(Count(window->particles, "ls_satisfaction_" + std::to_string(n)), 1);
        int started = 0;
        // A mark still waiting for its delay is paused but not over, so it counts as started here.
        for (const CFX& fx : window->GetMarkEffects()) started += fx.IsOver() ? 0 : 1;
        EXPECT_EQ(started, c.marks);
        for (int i = 0; i < WinLevelSummary::kHalfMarks; ++i)
            EXPECT_EQ(window->GetHalfMark(i).IsVisible(), i < c.halves) << "half mark " << i + 1;
        // Every case must also find its way on to the results; for a window without marks this
        // returns at once.
        RunTo(*window, "goal_appear_1");
    }
}

TEST_F(LevelSummaryTest, MarksLightUpOneDelayApartEachWithItsSound) {
    auto window = Make(50, 40, 2.5f);
    RunTo(*window, "satisfaction_appear_3");
    // One 20 ms step of the marks has run: the delays are 0, 60 and 120 ms.
    const std::vector<CFX>& marks = window->GetMarkEffects();
    auto paused = [&] {
        std::vector<bool> p;
        for (int k = 0; k < 3; ++k) p.push_back(marks[k].IsPaused());
        return p;
    };
    EXPECT_EQ(paused(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Played("result.wav"), 1);
    // 20 ms have passed and three frames add 60, so 80 ms is beyond the second mark's 60 ms but
    // short of the third's 120 ms.
    for (int n = 0; n < 3; ++n) Frame(*window);  // 80 ms
    EXPECT_EQ(paused(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Played("result.wav"), 2);
    for (int n = 0; n < 3; ++n) Frame(*window);  // 140 ms
    EXPECT_EQ(paused(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Played("result.wav"), 3);
    RunTo(*window, "goal_appear_1");
    EXPECT_EQ(Played("result.wav"), 4) << "and one for the goal line";
}

TEST_F(LevelSummaryTest, ManaFliesIntoTheRankScoreAndMayRaiseTheRank) {
    // A null newName means that no new rank is expected. The needed score is the ranks_score entry
    // after the present rank: at rank 3 it is 400, so 380 + 30 = 410 rises and the next goal is
    // 500, while 300 + 50 = 350 stays. Reaching it exactly is enough, as 399 + 1 = 400 shows.
    struct Case {
        const char* name;
        int rank, score, mana;
        int sex;
        int rankAfter;
        const char* newName;
        const char* newNumber;  // empty: the next-maximum text instead
    } cases[] = {
        {"rank 3 reaches 4", 3, 380, 30, 0, 4, "Rank 4", "410/500"},
        {"rank 9 reaches the top", 9, 990, 20, 0, 10, "Rank 10", ""},
        {"female names", 3, 399, 1, 1, 4, "Rank 4f", "400/500"},
        {"short of the next rank", 3, 300, 50, 0, 3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window writes rank and score back to the profile, so each case sets them again.
        profile().rank = c.rank;
        profile().rank_score = c.score;
        profile().sex = c.sex;
        // The target is always 10, so the case with 1 mana is a lost level: mana counts towards
        // the rank even then.
        auto window = Make(c.mana, 10, 1.0f);
        RunTo(*window, "satisfaction_appear_1");
        EXPECT_EQ(profile().rank, c.rankAfter);
        EXPECT_EQ(profile().rank_score, c.score + c.mana);
        EXPECT_EQ(Count(window->particles, "ls_score_fly_done"), 1);
        EXPECT_EQ(Count(window->particles, "ls_new_rank"), c.newName ? 1 : 0);
        EXPECT_EQ(window->GetImage(WinLevelSummary::kNewAvatar).IsVisible(), c.newName != nullptr);
        if (!c.newName) {
            EXPECT_EQ(window->GetText(WinLevelSummary::kRankScoreNumber).GetText(), "350/400");
            continue;
        }
        EXPECT_EQ(window->GetText(WinLevelSummary::kNewRankName).GetText(), c.newName);
        EXPECT_TRUE(window->GetText(WinLevelSummary::kNewRankName).IsVisible());
        EXPECT_FALSE(window->GetText(WinLevelSummary::kRankName).IsVisible());
        EXPECT_FALSE(window->GetText(WinLevelSummary::kRankScoreNumber).IsVisible());
        // The null cases have left the loop body by the `continue` above, which matters because a
        // std::string must not be built from a null pointer.
        bool top = std::string(c.newNumber).empty();
        EXPECT_EQ(window->GetText(WinLevelSummary::kNextMaximum).IsVisible(), top);
        EXPECT_EQ(window->GetText(WinLevelSummary::kNewRankScoreNumber).IsVisible(), !top);
        if (!top) {
            EXPECT_EQ(window->GetText(WinLevelSummary::kNewRankScoreNumber).GetText(), c.newNumber);
        }
        // The new avatar took the new rank effect's colour.
        EXPECT_EQ(window->GetImage(WinLevelSummary::kNewAvatar).GetColor().r, 10);
    }
    // These totals cover all four windows: the score arrives in each, but the rank rises in only
    // three.
    EXPECT_EQ(Played("rank_add.wav"), 4);
    EXPECT_EQ(Played("rank_new.wav"), 3);
}

// Rank 10 is past the last threshold, so there is no next score to show. The mana is still added,
// 5000 + 40 = 5040, but the hidden number label keeps the text it got from the data.
TEST_F(LevelSummaryTest, TopRankAtTheStartShowsTheMaximumAndNeverRises) {
    profile().rank = 10;
    profile().rank_score = 5000;
    auto window = Make(40, 30, 1.0f);
    EXPECT_FALSE(window->GetText(WinLevelSummary::kRankScoreNumber).IsVisible());
    EXPECT_TRUE(window->GetText(WinLevelSummary::kNextMaximum).IsVisible());
    RunTo(*window, "satisfaction_appear_1");
    EXPECT_EQ(profile().rank, 10);
    EXPECT_EQ(profile().rank_score, 5040);
    EXPECT_EQ(window->GetText(WinLevelSummary::kRankScoreNumber).GetText(), "from data") << "never rebuilt";
    EXPECT_EQ(Count(window->particles, "ls_new_rank"), 0);
}

TEST_F(LevelSummaryTest, ShowingFillsTheHeaderFromTheProfile) {
    profile().level = 7;
    profile().rank = 2;
    profile().rank_score = 150;
    auto window = Make(120, 90, 1.0f);
    EXPECT_EQ(window->GetText(WinLevelSummary::kWeek).GetText(), "Day 7");
    EXPECT_EQ(window->GetText(WinLevelSummary::kRankName).GetText(), "Rank 2");
    EXPECT_EQ(window->GetText(WinLevelSummary::kRankScoreNumber).GetText(), "150/300");
    EXPECT_EQ(window->GetText(WinLevelSummary::kFlyingScore).GetText(), "120");
    EXPECT_EQ(window->GetText(WinLevelSummary::kGoalNumber).GetText(), "90");
    EXPECT_EQ(window->GetText(WinLevelSummary::kCollectedNumber).GetText(), "120");
    // The loop depends on the order of the Text enum: whatever stands between kSatisfaction and
    // kLivesNumber must be hidden at the start, even where its text is already filled in, as the
    // goal and collected numbers above are.
    for (int t = WinLevelSummary::kSatisfaction; t <= WinLevelSummary::kLivesNumber; ++t)
        EXPECT_FALSE(window->GetText(static_cast<WinLevelSummary::Text>(t)).IsVisible()) << t;
    EXPECT_TRUE(Offered(*window).empty());
    EXPECT_EQ(window->GetChoice(), -1);
    // The result data points to an int holding the choice, and -1 means that nothing has been
    // chosen.
    EXPECT_EQ(*static_cast<int*>(window->GetResultData()), -1);
}

TEST_F(LevelSummaryTest, ButtonsOfferedAndChoiceByOutcome) {
    using W = WinLevelSummary;
    // The gems follow getCoinAward, 3 + (mana - target): 50 against 40 gives 13, and an exact hit
    // still gives 3. A loss costs one life and awards nothing, so its list is empty. The shop
    // button leads to a different choice after a win than after a loss.
    struct Case {
        const char* name;
        int mana, target, level, lifes;
        std::vector<W::Button> offered;
        W::Button clicked;
        int choice;
        int lifesAfter;
        std::vector<int> gems;
    } cases[] = {
        {"won, next day", 50, 40, 3, 3, {W::kShop, W::kNext}, W::kNext, NextLevel, 3, {13}},
        {"won, shop", 50, 40, 3, 3, {W::kShop, W::kNext}, W::kShop, ShopAfterWin, 3, {13}},
        {"the target met exactly is a win", 40, 40, 3, 3, {W::kShop, W::kNext}, W::kNext, NextLevel, 3, {3}},
        {"the last level won", 50, 40, 25, 3, {W::kWin}, W::kWin, GameWon, 3, {13}},
        {"lost, replay", 39, 40, 3, 3, {W::kShop, W::kReplay}, W::kReplay, Replay, 2, {}},
        {"lost, shop", 39, 40, 3, 3, {W::kShop, W::kReplay}, W::kShop, ShopAfterLoss, 2, {}},
        {"the last life lost", 10, 40, 3, 1, {W::kEnd}, W::kEnd, GameOver, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile().level = c.level;
        profile().lifes = c.lifes;
        gems.clear();
        auto window = Make(c.mana, c.target, 1.0f);
        // The two final outcomes are tested first, because the last level won and the last life
        // lost would also match the plain comparison of mana and target below.
        RunTo(*window, c.choice == GameWon   ? "input_game_win"
                       : c.choice == GameOver ? "input_end"
                       : c.mana >= c.target   ? "input_win"
                                              : "input_lose");
        EXPECT_EQ(Offered(*window), c.offered);
        // The profit keeps its sign: 39 against 40 reads "-1".
        EXPECT_EQ(window->GetText(W::kProfitNumber).GetText(), std::to_string(c.mana - c.target));
        bool won = c.mana >= c.target;
        EXPECT_EQ(window->GetText(W::kGems).IsVisible(), won);
        EXPECT_EQ(window->GetText(W::kLives).IsVisible(), !won);
        EXPECT_EQ(gems, c.gems);
        if (won) {
            EXPECT_EQ(window->GetText(W::kGemsNumber).GetText(), std::to_string(c.gems[0]));
        } else {
            EXPECT_EQ(window->GetText(W::kLivesNumber).GetText(), std::to_string(c.lifesAfter));
        }
        // The life is already taken when the buttons appear, before the player has chosen
        // anything.
        EXPECT_EQ(profile().lifes, c.lifesAfter);
        EXPECT_EQ(window->GetChoice(), -1);
        ClickButton(*window, c.clicked);
        // The release only begins the closing; one more frame covers the 10 ms close effect.
        Frame(*window);
        EXPECT_EQ(*static_cast<int*>(window->GetResultData()), c.choice);
        EXPECT_TRUE(window->IsClosed());
        // The caller learns the choice from the result data; the dialog result stays None
        // whichever button was used.
        EXPECT_EQ(window->GetResult(), DialogResult::None);
    }
}

TEST_F(LevelSummaryTest, LosingLinesTakeTheLoseColourAndTheLifeFlies) {
    auto window = Make(10, 40, 1.0f);
    RunTo(*window, "life_lose_2");
    for (auto t : {WinLevelSummary::kCollected, WinLevelSummary::kCollectedNumber, WinLevelSummary::kProfit,
                   WinLevelSummary::kProfitNumber})
        EXPECT_EQ(window->GetText(t).GetColor(), TColor(255, 200, 10, 20)) << t;
    EXPECT_EQ(Played("lose_life.wav"), 1);
    for (const char* name : {"ls_line_3_appear_failed", "ls_line_4_appear_failed", "ls_line_5_appear_failed"})
        EXPECT_EQ(Count(window->particles, name), 1) << name;
    // Count compares whole names, so the "_failed" variant recorded above doesn't match here. A
    // losing line starts that variant in place of the normal one.
    EXPECT_EQ(Count(window->particles, "ls_line_3_appear"), 0);
}

TEST_F(LevelSummaryTest, SkipHurriesOnlyAfterTheScoreAndKeepsTheShortfallLines) {
    // A click while the score flies leaves the pace alone.
    auto window = Make(10, 40, 0.0f);
    RunTo(*window, "score_flying");
    // The release comes in the third frame, 60 ms into the 100 ms flight, so it still falls in the
    // step that must ignore it.
    Click(*window, kFaceX, kFaceY);
    EXPECT_EQ(WinLevelSummary::GetSpeedFactor(), 1);
    RunTo(*window, "satisfaction_appear_1");
    Click(*window, kFaceX, kFaceY);
    EXPECT_EQ(WinLevelSummary::GetSpeedFactor(), WinLevelSummary::kSkipSpeed);
    // From now every line time is 0 ms: a wait ends at its next frame, a fade is whole at once,
    // but the losing path's collected line and profit caption keep their 200 ms.
    RunTo(*window, "collected_appear_lose_1");
    // An alpha below 255 means that the fade is still running, which shows that this line was not
    // hurried.
    EXPECT_LT(window->GetText(WinLevelSummary::kCollected).GetAlpha(), 255.0f);
    EXPECT_LT(window->GetText(WinLevelSummary::kCollectedNumber).GetAlpha(), 255.0f);
    // The rest of the sequence runs through in the frame that wait ends.
    int frames = RunTo(*window, "input_lose");
    EXPECT_EQ(frames, 200 / kFrameMs) << "the full line time";
    // The caption's own 200 ms fade has only just begun, although the steps after it have already
    // run through to the input.
    EXPECT_LT(window->GetText(WinLevelSummary::kProfit).GetAlpha(), 255.0f);
    EXPECT_EQ(window->GetText(WinLevelSummary::kProfitNumber).GetAlpha(), 255.0f);
    EXPECT_EQ(window->GetText(WinLevelSummary::kLivesNumber).GetAlpha(), 255.0f);
    EXPECT_EQ(window->GetText(WinLevelSummary::kGoal).GetAlpha(), 255.0f);

    // The next window begins at the normal pace again.
    auto next = Make(50, 40, 0.0f);
    RunTo(*next, "satisfaction_appear_1");
    EXPECT_EQ(WinLevelSummary::GetSpeedFactor(), 1);
    // The speed factor is static and so shared by all windows; a new one must set it back. With no
    // marks the goal line follows the wait directly, so the count is the plain 200 / 20 = 10
    // frames.
    frames = RunTo(*next, "goal_appear_1");
    EXPECT_EQ(frames, 200 / kFrameMs);
}

// kData allows this window to be moved, so it is the class itself that has to refuse the drag.
TEST_F(LevelSummaryTest, EscapeNeverClosesAndTheWindowCannotBeDragged) {
    auto window = Make(50, 40, 1.0f);
    RunTo(*window, "input_win");
    TPointF at = window->GetPos();
    // A whole key press, down and up, plus a quiet frame gives a delayed close the time to show.
    Frame(*window, kFaceX, kFaceY, false, true);
    Frame(*window, kFaceX, kFaceY, false, false);
    Frame(*window);
    EXPECT_FALSE(window->IsClosing());
    EXPECT_FALSE(window->IsClosed());
    Frame(*window, kFaceX, kFaceY, true);
    Frame(*window, kFaceX + 30, kFaceY + 20, true);
    Frame(*window, kFaceX + 30, kFaceY + 20, false);
    EXPECT_EQ(window->GetPos().x, at.x);
    EXPECT_EQ(window->GetPos().y, at.y);
    EXPECT_EQ(window->GetChoice(), -1);
}

}  // namespace
