// Level play with the shipped data over the recording graphics and sound doubles: clicks and
// combos, the fall delay, the patience warnings, the no-move reshuffle, the scoring of collections
// and its formulas, the HUD texts, and the level loading's safeguards. Fields are laid out by the
// tests (the refill is off unless a test turns it on), and effects run on the frame delta.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/font.h"
#include "engine/fx.h"
#include "engine/gui_tables.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/os_services.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "platform/sound_service.h"
#include "play/bonus.h"
#include "play/collect_effects.h"
#include "play/element_factory.h"
#include "play/game_field.h"
#include "play/level_host.h"
#include "play/refill_source.h"
#include "play/respawner.h"
#include "dialogs/win_ingame.h"
#include "dialogs/win_level_summary.h"
#include "dialogs/win_message.h"
#include "dialogs/win_question.h"
#include "play/t_game.h"
#include "play/tasks.h"
#include "play/visitor_timer.h"
#include "shell/gui_controls.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/sprite_object.h"
#include "tests/support/level_engine.h"
#include "tests/support/temp_dir.h"

namespace {

// The delta handed to the game on each frame, and the unit behind the frame counts below. Integer
// division matters there: 1600 / 16 is exactly 100 frames, while 600 / 16 gives 37 frames, which
// is only 592 ms.
constexpr int kFrameMs = 16;
// Has to agree with gamefield_pos in the level table that Board builds, since MoveToCell turns
// cells into pointer positions from these two numbers.
constexpr float kOriginX = 100;
constexpr float kOriginY = 100;
constexpr int kVkShift = 16, kVkLeft = 37, kVkRight = 39;
constexpr int kVkEscape = 27;

// Level play with its seams open to the tests: the tips answer from a set, the level loading and
// a potion's flight can be started by hand.
class LevelGame : public T_Game {
public:
    // Build runs after the constructor has finished, so virtual calls made from it reach the
    // overrides of this class. During construction they would still go to T_Game's own versions.
    static std::unique_ptr<LevelGame> Make() {
        std::unique_ptr<LevelGame> game(new LevelGame());
        game->Build();
        return game;
    }
    using T_Game::LaunchPotion;
    using T_Game::LoadLevel;
    using T_Game::RefreshHud;
    using T_Game::SaveGame;

    // IsTipDue answers from this set and ShowTip takes the tip out again, so a tip put in here is
    // shown once and doesn't hold up the frames after it.
    std::set<int> dueTips;
    std::vector<std::tuple<int, float, float>> shownTips;
    // Off: the level-start pass only loads the level and the level-end pass hands on at once,
    // so a test begins in play. On: the staged sequences, with the level summary answered by
    // `summaryChoice` after one frame.
    bool scripted = false;
    int summaryChoice = NextLevel;
    std::vector<float> summarySatisfaction;
    std::vector<int> summaryMana;

protected:
    // Without `scripted` the whole pass is done in one call and never yields, which is why the
    // single first frame in Open is enough to reach play.
    void LevelStartPass() override {
        if (scripted) return T_Game::LevelStartPass();
        LoadLevel();
        SetState(GameState::Play);
    }
    // The unscripted end goes straight back to the level start. The clear-screen request makes the
    // next frame only clear the screen, as it does after a level that was really left.
    void LevelEndPass() override {
        if (scripted) return T_Game::LevelEndPass();
        SetState(GameState::LevelStart);
        SetClearScreen();
    }
    // Both values are recorded before the yield, so they show what the level-end script had
    // reached when it called for the summary. The yield keeps the summary open for one frame
    // before the prepared choice is returned.
    int RunLevelSummary(int mana, int /*target*/) override {
        summaryMana.push_back(mana);
        summarySatisfaction.push_back(GetAverageSatisfaction());
        Yield();
        return summaryChoice;
    }
    bool IsTipDue(int tip) override { return dueTips.count(tip) > 0; }
    void ShowTip(int tip, float x, float y) override {
        shownTips.emplace_back(tip, x, y);
        dueTips.erase(tip);
    }
};

// The log sink is a lambda without captures, so the lines need a home outside the fixture. SetUp
// empties the list, because it outlives each single test.
std::vector<std::string> g_log;

class LevelPlayTest : public ::testing::Test {
protected:
    // The order matters: the working directory moves to the game data first, so that relative
    // paths resolve there, and the user data directory points to a temporary place before the
    // engine opens. The profile is reset last, so each test starts from the same day, potions and
    // counters.
    void SetUp() override {
        ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
        ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
        K_ResetConfig();
        g_log.clear();
        LOG_SetSink([](const char* line) { g_log.emplace_back(line); });
        snd = std::make_unique<RecordingSound>();
        g_userDataDir = testutil::MakeTempDir("levelplay");
        testutil::OpenLevelEngine(hge, *snd, kFrameMs);
        // An ASSERT that fails inside a helper only returns from that helper. Without this check
        // SetUp would go on with an engine that is half open.
        if (HasFatalFailure()) return;
        // A fixed seed makes whatever draws from std::rand repeat the same sequence on every run
        // with the same C library.
        std::srand(11);

        *Profiles_GetActive() = TProfile{};
        // Day 1 is the last argument in the recorded formula calls and the number in the HUD's
        // "Day 1". The single potion of each kind is what lets the chord test count from 1 to 0
        // and then to -1.
        Profiles_GetActive()->level = 1;
        Profiles_GetActive()->potions_1 = Profiles_GetActive()->potions_2 = Profiles_GetActive()->potions_3 = 1;
    }
    // The game is destroyed while the engine it was built on is still open, and the directory is
    // put back last, after everything that may still use relative paths.
    void TearDown() override {
        game.reset();
        testutil::CloseLevelEngine();
        ASSERT_EQ(::chdir(previous_), 0);
    }

    void Open() {
        game = LevelGame::Make();
        Frame();  // the level-start pass hands over to play
        ASSERT_EQ(game->GetState(), GameState::Play);
        Frame();  // play asks the input actions once: a press from now on counts
    }

    // On failure Lua leaves its message on top of the stack, where the assertion reads it. The
    // chunks given here return nothing, so a successful run leaves the stack as it was.
    static void RunLua(const std::string& chunk) {
        lua_State* L = g_gameLua.GetState();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }

    // A field laid out by rows: a digit is a basic element of that kind, '.' an empty cell.
    void Board(const std::vector<std::string>& rows) {
        // The width comes from the first row alone, so the other rows have to be as long as that
        // one. Three rows of four characters make a field four columns wide and three high.
        int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        RunLua("test_level = { x_size = " + std::to_string(w) + ", y_size = " + std::to_string(h) +
               ", gamefield_pos = { 100, 100 }, background = {}, max_obstacles = 0 }");
        // Init builds the field anew from the table, replacing the level's own field while the
        // game object, its timers and its visitors carry on. That is why Board is called after
        // Open: loading the level would lay its own field over this one.
        ASSERT_TRUE(GameField::Init(g_gameLua.GetGlobal("test_level")));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                char c = rows[y][x];
                // Characters outside '0' to '5' leave the cell as Init made it. For the others the
                // digit's distance from '0' is the kind, so '3' creates an element of kind 3.
                if (c < '0' || c > '5') continue;
                GameField::CellAt(x, y).PutElement(ElementFactory::Create(kElementBasic, c - '0', 0), x, y);
            }
    }

    // Input is read before the game runs, so an event pushed before this call is acted on in the
    // same frame. The graphics record is wiped at the end, so a test that wants to look at the
    // drawn quads or the clears has to run the steps itself.
    void Frame(int ms = kFrameMs) {
        g_frameDelta = ms;
        INP_Update();
        VID_UpdateAutoPS();
        SCRCONV_Update();
        game->Run();
        hge.ClearRecord();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void MoveTo(float x, float y) {
        hge.mouseX = x;
        hge.mouseY = y;
    }
    // Aims at the middle of a 40-pixel cell: cell (3,0) becomes x = 100 + 120 + 20 = 240 and y =
    // 120. Cells outside the field work too and give a position beside it.
    void MoveToCell(int x, int y) { MoveTo(kOriginX + 40.0f * x + 20, kOriginY + 40.0f * y + 20); }
    // Events only queue up here and are read by the INP_Update of the next frame. Without a key
    // the event belongs to the left mouse button.
    void Push(int type, int key = HGEK_LBUTTON) {
        hgeInputEvent e;
        e.type = type;
        e.key = key;
        hge.events.push_back(e);
    }
    // The key goes down and up in separate frames, so the game sees the press and the release as
    // two steps.
    void PressEscape() {
        Push(INPUT_KEYDOWN, kVkEscape);
        Frame();
        Push(INPUT_KEYUP, kVkEscape);
        Frame();
    }
    // Over the control, then a press and its release; `settle` frames let effects end.
    void ClickOn(TGuiControl& control, int settle = 60) {
        // The pointer rests on the control for one frame before the press, so the control can
        // notice it first. A call therefore takes three frames plus `settle`; pass 0 when the test
        // has to look at the state right after the release.
        MoveTo(control.GetX(), control.GetY());
        Frame();
        Push(INPUT_MBUTTONDOWN);
        Frame();
        Push(INPUT_MBUTTONUP);
        Frame();
        Frames(settle);
    }
    // A press in one frame and the release in the next.
    void Click(int x, int y) {
        // Takes exactly two frames, and several expected times rely on it: one click uses up 32 ms
        // of the fall delay, and two clicks use up 64 ms of a running patience timer.
        MoveToCell(x, y);
        Push(INPUT_MBUTTONDOWN);
        Frame();
        Push(INPUT_MBUTTONUP);
        Frame();
    }
    // Frames until the visitor at the counter takes elements.
    void ToActiveTask() {
        // The limit of 600 frames is 9.6 seconds of game time. It keeps a visitor who never
        // becomes ready from hanging the run; the assertion then reports it.
        for (int i = 0; i < 600 && !Tasks_IsActive(); ++i) Frame();
        ASSERT_TRUE(Tasks_IsActive());
    }
    // Sounds started since the last call, by name, in order.
    std::vector<std::string> Sounds() {
        // The prefix "start media/sounds/" is 19 characters long, so "start
        // media/sounds/combo_2x.wav" becomes "combo_2x". Other recorded events are skipped. The
        // call also empties the record, so tests call it and ignore the result to drop whatever
        // sounded before the step they look at.
        std::vector<std::string> names;
        for (const std::string& e : snd->events) {
            if (e.rfind("start media/sounds/", 0) != 0) continue;
            std::string file = e.substr(19);
            names.push_back(file.substr(0, file.find(".wav")));
        }
        snd->events.clear();
        return names;
    }
    static int Count(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    // Members are destroyed in reverse order, so the graphics double declared first outlives the
    // sound double and the game.
    RecordingHge hge;
    std::unique_ptr<RecordingSound> snd;
    std::unique_ptr<LevelGame> game;
    char previous_[4096];
};

// --- Clicks and combos ---

TEST_F(LevelPlayTest, AGroupOfThreeIsCollectedAndAGroupOfTwoIsNot) {
    Open();
    // Kind 0 at (0,0) (1,0) (0,1); kind 1 at (2,0) (3,0) only.
    Board({"0011", "0422", "3345"});
    Click(0, 0);
    EXPECT_TRUE(GameField::CellAt(0, 0).IsEmpty());
    EXPECT_TRUE(GameField::CellAt(1, 0).IsEmpty());
    EXPECT_TRUE(GameField::CellAt(0, 1).IsEmpty());
    EXPECT_EQ(game->GetComboCounter(), 1);
    EXPECT_TRUE(game->IsFallPending());
    EXPECT_EQ(game->GetClickStreak(), 1);
    EXPECT_EQ(Profiles_GetActive()->elements_collected, 3);

    // Column 12 lies far outside the four columns of this field, at x = 600. The click reaches no
    // cell, which is a different case from a click on a group that is too small.
    Click(12, 1);  // off the field: the streak stays as it is
    EXPECT_EQ(game->GetClickStreak(), 1);

    Click(2, 0);
    EXPECT_FALSE(GameField::CellAt(2, 0).IsEmpty()) << "two are not collected";
    // Still 1 although four more frames have passed: the fall that would set the combo back to 0
    // is still waiting. A much shorter fall delay in the data would break this line.
    EXPECT_EQ(game->GetComboCounter(), 1);
    EXPECT_EQ(game->GetClickStreak(), 0) << "a click that collects nothing ends the streak";
    EXPECT_EQ(Profiles_GetActive()->elements_collected, 3);
}

TEST_F(LevelPlayTest, AGroupHeldBackByItsLocksIsNotScored) {
    Open();
    Board({"000", "121"});
    // Each cell of the top row gets a bonus, so the group of three is found as a move but none of
    // its elements leaves its cell. With nothing collected there must be neither mana nor a
    // collection sound.
    for (int x = 0; x < 3; ++x) GameField::CellAt(x, 0).SetBonus(CreateBonus(3, 2), x, 0);
    Sounds();
    Click(0, 0);
    EXPECT_EQ(game->GetComboCounter(), 1) << "a group of three counts as the click's move";
    EXPECT_FALSE(GameField::CellAt(0, 0).IsEmpty());
    EXPECT_TRUE(game->GetManaFx().empty());
    // rfind with position 0 only matches at the very start, so this rejects any name that begins
    // with "elements_", whatever follows.
    for (const std::string& name : Sounds()) EXPECT_NE(name.rfind("elements_", 0), 0u) << name;
}

TEST_F(LevelPlayTest, APointerJustLeftOfTheFieldIsNotOverItsFirstColumn) {
    Open();
    Board({"000", "111"});
    // Ten pixels left of the field is -0.25 of a cell. Cutting that towards zero would give column
    // 0, so the position has to be rounded down or compared with the edge before it becomes a
    // column.
    MoveTo(kOriginX - 10, kOriginY + 20);
    Push(INPUT_MBUTTONDOWN);
    Frame();
    EXPECT_FALSE(GameField::CellAt(0, 0).IsEmpty());
    EXPECT_TRUE(game->GetHoverGroup().empty());
}

TEST_F(LevelPlayTest, EveryClickOfACombo2To7PlaysItsSoundAndFrom8OnTheLargest) {
    Open();
    // Nine columns of three, neighbours of different kinds: nine groups of exactly three.
    Board({"010101010", "010101010", "010101010"});
    Sounds();
    std::vector<std::string> combos;
    // Each click takes one whole column, and the next column is still a full group of its own. All
    // nine clicks have to land before the fall begins, because the fall resets the combo.
    for (int x = 0; x < 9; ++x) {
        Click(x, 0);
        for (const std::string& name : Sounds())
            if (name.rfind("combo_", 0) == 0) combos.push_back(name);
    }
    // Nine clicks give eight sounds: the first click is no combo yet, clicks 2 to 7 have a sound
    // each, and clicks 8 and 9 share the largest.
    EXPECT_EQ(combos, (std::vector<std::string>{"combo_2x", "combo_3x", "combo_4x", "combo_5x", "combo_6x",
                                                "combo_7x", "combo_8x", "combo_8x"}));
    EXPECT_EQ(game->GetComboCounter(), 9);
    EXPECT_EQ(Profiles_GetActive()->maximum_combo, 9);
}

// --- The fall ---

TEST_F(LevelPlayTest, TheFallDelayRunsSlowOverACollectableGroupAndStillEnds) {
    // A factor whose share of a 16 ms frame is half a millisecond.
    RunLua("gamefield.delay_before_fall = 100; gamefield.slow_k_when_collect_possible = 0.03125");
    Open();
    Board({"000111", "222333"});
    Click(0, 0);  // the press frame and the release frame: off any group, at the frame time
    // The press frame already counts, so both frames of the click come off at full speed: 100 - 2
    // x 16 = 68.
    EXPECT_FLOAT_EQ(game->GetFallDelay(), 100.0f - 2 * kFrameMs);

    MoveToCell(3, 0);  // the ones are collectable: 16 ms x 1/32 a frame
    Frames(10);
    // Over the ones each frame takes 16 x 0.03125 = 0.5 ms, so ten frames lower the delay from 68
    // to 63. The factor is a power of two, which keeps these sums exact in a float.
    EXPECT_FLOAT_EQ(game->GetFallDelay(), 63.0f);
    EXPECT_EQ(game->GetComboCounter(), 1);
    // 125 frames at 0.5 ms take 62.5 ms off the 63 and leave 0.5, the last amount that still
    // waits. If the share of a frame were cut to whole milliseconds it would be 0, and the delay
    // would stand still for as long as the pointer stays here.
    Frames(125);
    EXPECT_TRUE(game->IsFallPending());
    EXPECT_FLOAT_EQ(game->GetFallDelay(), 0.5f);
    Frame();
    EXPECT_FALSE(game->IsFallPending()) << "a factor whose frame share is below 1 ms still ends the wait";
    EXPECT_EQ(game->GetComboCounter(), 0) << "the fall ends the combo";
}

// --- Patience warnings ---

TEST_F(LevelPlayTest, ThePatienceWarningsTickBelowTheirShares) {
    Open();
    ToActiveTask();
    // With the timer paused the patience stays at the share set for each case. Otherwise 70 frames
    // would take more than a second off it while the sounds are being counted.
    Timer_SetPaused(true);
    Timer_SetMax(100000);
    struct Case {
        int left;  // of 100000
        int first;
        int second;
    };
    // Below 15 %: the second warning only; below 35 %: the first; above: silence.
    for (const Case& c : {Case{10000, 0, 1}, Case{30000, 1, 0}, Case{50000, 0, 0}}) {
        SCOPED_TRACE(c.left);
        Timer_SetLeft(c.left);
        Sounds();
        Frames(70);  // a little over a second: each warning's counter runs out at least once
        std::vector<std::string> played = Sounds();
        EXPECT_EQ(Count(played, "time_warning_1") > 0, c.first == 1);
        EXPECT_EQ(Count(played, "time_warning_2") > 0, c.second == 1);
        if (c.second) {
            EXPECT_GE(Count(played, "time_warning_2"), 2) << "the second warning repeats";
        }
    }
}

// --- No move ---

TEST_F(LevelPlayTest, AFieldWithoutAMoveIsAnnouncedClearedAndRefilled) {
    Open();
    Board({"0101", "1010", "0101"});
    // The caller may pass null when only the answer counts and not the cell where the move was
    // found.
    EXPECT_FALSE(game->HasMove(nullptr));
    // Checked once the time since the last check or collection passes turn_check_pause.
    int waited = game->GetNoMoveTimer();
    int frames = 0;
    while (game->GetNoMovePhase() == kNoMovePhaseNone && frames < 200) {
        Frame();
        ++frames;
    }
    // If 32 ms have already been waited, (1500 - 32) / 16 gives 91 and one more frame makes 92,
    // which brings the timer to 32 + 1472 = 1504, the first value past 1500.
    EXPECT_EQ(frames, (1500 - waited) / kFrameMs + 1);
    EXPECT_EQ(game->GetNoMovePhase(), kNoMovePhaseClear);
    EXPECT_EQ(game->GetFlyObjects().Size(), 1u) << "the no-move text";

    // The first pause counts from the frame it began in; no second check while the sequence
    // runs, so one text.
    Frames(1600 / kFrameMs - 2);
    EXPECT_EQ(game->GetNoMovePhase(), kNoMovePhaseClear);
    EXPECT_FALSE(GameField::CellAt(0, 0).IsEmpty());
    // The frame that began the pause and the 98 after it make 99 frames, or 1584 ms. This one
    // completes 1600 ms and clears the field.
    Frame();
    EXPECT_EQ(game->GetNoMovePhase(), kNoMovePhaseRefill);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_TRUE(GameField::CellAt(x, y).IsEmpty()) << x << "," << y;
    // Here the frame that began the pause isn't counted: 37 frames make 592 ms, short of 600, and
    // the next one brings it to 608 and ends the sequence.
    Frames(600 / kFrameMs);
    EXPECT_EQ(game->GetNoMovePhase(), kNoMovePhaseRefill);
    Frame();
    EXPECT_EQ(game->GetNoMovePhase(), kNoMovePhaseNone);
    EXPECT_EQ(game->GetNoMoveTimer(), 0);
}

// A bomb that the clear sets off blasts with the clear: nothing of it waits for the next click.
TEST_F(LevelPlayTest, ABombFiredByTheNoMoveClearLeavesNoBlastForTheNextClick) {
    Open();
    Board({"010101", "101010", "010101"});
    // The bomb sits in the middle of the left three columns. No group can be collected on this
    // checkerboard, so only the no-move clear can set it off.
    GameField::CellAt(1, 1).SetBonus(CreateBonus(kBonusBomb, 1), 1, 1);
    for (int i = 0; i < 400 && game->GetNoMovePhase() != kNoMovePhaseRefill; ++i) Frame();
    ASSERT_EQ(game->GetNoMovePhase(), kNoMovePhaseRefill);
    for (int i = 0; i < 400 && game->GetNoMovePhase() != kNoMovePhaseNone; ++i) Frame();
    ASSERT_EQ(game->GetNoMovePhase(), kNoMovePhaseNone);

    // The refill is off: the new field is laid by hand, a group of three away from the bomb's square.
    const char* rows[] = {"123000", "231455", "312345"};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            GameField::CellAt(x, y).PutElement(ElementFactory::Create(kElementBasic, rows[y][x] - '0', 0), x, y);
    // Takes the three zeros at the top right. The nine cells around (1,1) hold no group of three,
    // so one of them could only disappear through a blast left over from the bomb. They are
    // checked at once, while the fall is still waiting.
    Click(4, 0);
    EXPECT_TRUE(GameField::CellAt(4, 0).IsEmpty());
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_FALSE(GameField::CellAt(x, y).IsEmpty()) << x << "," << y;
}

TEST_F(LevelPlayTest, AFieldWithAMoveIsLeftAloneAndTheMoveIsFoundColumnByColumn) {
    Open();
    Board({"0102", "1022", "0101"});
    CellPos first{-1, -1};
    EXPECT_TRUE(game->HasMove(&first));
    // The twos lie at (3,0), (2,1) and (3,1). Going column by column meets (2,1) first, while a
    // search by rows would have answered (3,0), so the expected cell pins the order down.
    EXPECT_EQ(first, (CellPos{2, 1})) << "the group of twos, found from its first cell by columns";
    // 187 frames are 2992 ms, almost twice the pause of 1500 ms between checks, so the field is
    // certain to have been checked at least once.
    Frames(3000 / kFrameMs);
    EXPECT_EQ(game->GetNoMovePhase(), kNoMovePhaseNone);
}

// --- Scoring ---

// The formulas record their arguments and pay simple amounts.
const char* kRecordingFormulas = R"(
calls = {}
local function note(text) calls[#calls + 1] = text end
function getManaFromCollection(n, day) note("mana " .. n .. " " .. day) return MANA_PER_ELEMENT * n end
function getManaFromCombo(c, day) note("combo " .. c .. " " .. day) return MANA_PER_COMBO * c end
function getTimeFromCollection(n, day) note("time " .. n .. " " .. day) return 100 * n end
function getTimeFromCombo(c, day) note("timecombo " .. c .. " " .. day) return 1000 * c end
function getManaFxNumber(n) note("fx " .. n) return 1 end
MANA_PER_ELEMENT = 7
MANA_PER_COMBO = 0
)";

// Lua lists count from 1, hence the loop bounds. The list keeps growing until kRecordingFormulas
// is run again, so a second call returns the earlier entries as well.
std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    LuaValue list = g_gameLua.GetGlobal("calls");
    for (int i = 1, n = list.Length(); i <= n; ++i) calls.push_back(list.Index(i).ToString());
    return calls;
}

TEST_F(LevelPlayTest, AMultipliedCollectionFeedsTheFormulasAndTheManaArrivesAfterItsFlight) {
    Open();
    RunLua(kRecordingFormulas);
    // Collections add patience only while the timer runs, so it has to be running here. No frame
    // passes before the result is read, which leaves the added time exact.
    Timer_SetPaused(false);
    Timer_SetMax(100000);
    Timer_SetLeft(0);
    // Feeds the collection directly, without cells or a click. The combo counter therefore stays
    // 0, which is the value the combo formulas receive.
    for (int i = 0; i < 5; ++i) game->AddToCollected(200.0f + 10 * i, 300.0f, 2);
    game->RaiseMultiplier(2);
    game->RaiseMultiplier(1);  // the larger stays
    int total = Profiles_GetActive()->total_mana;
    game->CollectGroup();

    // No visitor wants them: they burst, and the free-elements effect takes n x m.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"fx 10", "time 5 1", "timecombo 0 1", "mana 10 1", "combo 0 1",
                                                 "fx 20"}));
    // 100 x 5 for the elements plus 1000 x 0 for the combo. The multiplier of 2 raises the mana, 7
    // x 5 x 2 = 70, but not the time.
    EXPECT_EQ(Timer_GetLeft(), 500) << "the time comes at once";
    EXPECT_EQ(game->GetManaMultiplier(), 1);
    EXPECT_TRUE(game->GetCollected().empty());
    ASSERT_EQ(game->GetManaFx().size(), 1u);
    EXPECT_EQ(game->GetManaFx()[0].amount, 70);
    EXPECT_EQ(game->GetManaFx()[0].text->GetText(), "+70");
    EXPECT_EQ(game->GetMana(), 0) << "mana is counted when it arrives";

    // At 16 ms a frame the 500 ms of patience would be used up after 32 frames, while the loop
    // allows up to 300 for the flight. Pausing keeps the visitors out of it.
    Timer_SetPaused(true);
    for (int i = 0; i < 300 && !game->GetManaFx().empty(); ++i) Frame();
    EXPECT_TRUE(game->GetManaFx().empty());
    EXPECT_EQ(game->GetMana(), 70);
    EXPECT_EQ(Profiles_GetActive()->total_mana, total + 70);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "fx 10"), 2) << "the second stage takes n x m";
}

TEST_F(LevelPlayTest, ACollectionWorthNoManaShowsNoTextsYetGivesItsTime) {
    Open();
    RunLua(kRecordingFormulas);
    // The formulas look the amount up when they are called, so changing the global afterwards is
    // enough and they needn't be defined again.
    RunLua("MANA_PER_ELEMENT = 0");
    Timer_SetMax(100000);
    Timer_SetLeft(0);
    Timer_SetPaused(false);
    Board({"000111", "222333"});
    // The first click brings 100 x 3 + 1000 x 1 = 1300 and the second 300 + 2000 = 2300. Less 4 x
    // 16 = 64 ms of waiting, 3536 remain at the end.
    Click(0, 0);
    Click(3, 0);  // the second click of a combo
    EXPECT_EQ(game->GetComboCounter(), 2);
    EXPECT_TRUE(game->GetManaFx().empty());
    // The two bursts of free elements, and no combo text.
    EXPECT_EQ(game->GetFlyObjects().Size(), 2u);
    // Each click's collection and combo time, less four frames of patience running down.
    EXPECT_EQ(Timer_GetLeft(), (300 + 1000) + (300 + 2000) - 4 * kFrameMs);
}

TEST_F(LevelPlayTest, ASecondClickWithManaShowsTheComboText) {
    Open();
    RunLua(kRecordingFormulas);
    Board({"000111", "222333"});
    Click(0, 0);
    Click(3, 0);
    // Each group of three is worth 7 x 3 = 21 mana. The combo itself pays nothing here, as
    // MANA_PER_COMBO is 0, so the combo text depends on the click earning mana at all and not on
    // the combo's own share.
    EXPECT_EQ(game->GetManaFx().size(), 2u);
    EXPECT_EQ(game->GetFlyObjects().Size(), 3u) << "the two bursts and the combo text";
}

TEST_F(LevelPlayTest, WhileThePatienceTimerIsPausedCollectionsAddNoTime) {
    Open();
    RunLua(kRecordingFormulas);
    Timer_SetMax(100000);
    Timer_SetLeft(1234);
    Timer_SetPaused(true);
    for (int i = 0; i < 4; ++i) game->AddToCollected(200, 300, 1);
    // With the timer running, four elements would have added 400 ms and made it 1634.
    game->CollectGroup();
    EXPECT_EQ(Timer_GetLeft(), 1234);
}

TEST_F(LevelPlayTest, ElementsAVisitorNeedsFlyToTheTaskAndCountTheMultiplierEach) {
    Open();
    ToActiveTask();
    Timer_SetPaused(true);
    const SubTask& wanted = Tasks_GetList()[Tasks_GetVisitorIndex()].subtasks[0];
    // One element with a multiplier of 2 has to count as two, so the visitor must want at least
    // two of this kind for the result to show it.
    ASSERT_GE(wanted.needed, 2);
    int kind = wanted.kind;
    game->AddToCollected(200, 300, kind);
    game->RaiseMultiplier(2);
    Sounds();
    game->CollectGroup();
    std::vector<std::string> played = Sounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].rfind("elements_fly_", 0), 0u) << played[0];
    auto collected = [] { return Tasks_GetList()[Tasks_GetVisitorIndex()].subtasks[0].collected; };
    EXPECT_EQ(collected(), 0) << "counted when it arrives";
    for (int i = 0; i < 300 && collected() == 0; ++i) Frame();
    // The loop stops at the first frame in which the count is no longer 0, so reading 2 here also
    // shows that both units were counted in the same frame.
    EXPECT_EQ(collected(), 2);
}

TEST_F(LevelPlayTest, GemsNeverPassTheCapAndAFlyingGemIsAddedWhenItArrives) {
    Open();
    TProfile& profile = *Profiles_GetActive();
    // 995 + 10 is past the cap, so the purse stops at kMaxCoins. The statistic of gained emeralds
    // still takes the full 10.
    profile.coins = 995;
    game->AddCoins(10);
    EXPECT_EQ(profile.coins, kMaxCoins);
    EXPECT_EQ(profile.emeralds_gained, 10);
    EXPECT_EQ(Count(Sounds(), "bonus_emerald_add"), 1);

    profile.coins = 5;
    game->CoinFly(300, 300, 3);
    EXPECT_EQ(profile.coins, 5);
    for (int i = 0; i < 300 && profile.coins == 5; ++i) Frame();
    EXPECT_EQ(profile.coins, 8);
}

TEST_F(LevelPlayTest, CrossingTheTargetCelebratesOnce) {
    Open();
    ASSERT_GT(game->GetTarget(), 0);
    game->SetMana(game->GetTarget() - 10);
    Sounds();
    // Starting at 10 below the target, the three steps lead to 5 below, 15 above and 35 above.
    // Only the second one crosses the target; the third starts above it and must stay silent.
    game->AddScore(5);
    game->AddScore(20);
    game->AddScore(20);
    EXPECT_EQ(Count(Sounds(), "goal_reached"), 1);
    EXPECT_EQ(game->GetMana(), game->GetTarget() + 35);
}

// --- The HUD ---

TEST(VisitorTextTest, NumberAndTotalFollowTheirWordsWithoutSpaces) {
    EXPECT_EQ(BuildVisitorText("Visitor", 3, "/", 8), "Visitor3/8");
    EXPECT_EQ(BuildVisitorText("", 10, " of ", 12), "10 of 12");
}

TEST_F(LevelPlayTest, TheHudShowsTheCountersAndTheManaTurnsGreenAtTheTarget) {
    Open();
    game->SetVisitorNumber(3);
    game->SetVisitorTotal(8);
    Profiles_GetActive()->coins = 42;
    Profiles_GetActive()->potions_2 = 0;
    game->SetMana(game->GetTarget() - 1);
    Frame();
    // BuildVisitorText adds no spaces, so the one before the 3 has to come from the shipped word
    // itself.
    EXPECT_EQ(game->GetHudText(kHudCustomer).GetText(), "Visitor 3/8");
    EXPECT_EQ(game->GetHudText(kHudLevel).GetText(), "Day 1");
    EXPECT_EQ(game->GetHudText(kHudCoins).GetText(), "42");
    EXPECT_EQ(game->GetHudText(kHudTargetMana).GetText(), std::to_string(game->GetTarget()));
    EXPECT_EQ(game->GetHudText(kHudCurrentMana).GetColor(), TColor(255, 255, 242, 214));

    // Reaching the target exactly is enough for the green colour; one less, as above, keeps the
    // normal one. The frame is then run by hand because Frame would wipe the quads that are
    // examined below.
    game->SetMana(game->GetTarget());
    g_frameDelta = kFrameMs;
    INP_Update();
    game->Run();
    EXPECT_EQ(game->GetHudText(kHudCurrentMana).GetColor(), TColor(255, 150, 240, 120));
    EXPECT_EQ(game->GetHudText(kHudTextCurrentMana).GetColor(), TColor(255, 150, 240, 120));
    // A potion the player has none of shows its empty socket instead of its button.
    std::set<std::string> drawn;
    for (const hgeQuad& q : hge.quads) drawn.insert(hge.textures[q.tex].file);
    EXPECT_TRUE(drawn.count("media/potion_button_2_off.png"));
    EXPECT_FALSE(drawn.count("media/potion_button_2.png"));
    EXPECT_TRUE(drawn.count("media/potion_button_1.png"));
}

TEST_F(LevelPlayTest, AFrameAfterALevelWasLeftIsOnlyCleared) {
    Open();
    game->SetClearScreen();
    // The number of clears is compared with its earlier value, and the game is run directly, since
    // Frame would erase the record before it could be read.
    size_t clears = hge.clears.size();
    g_frameDelta = kFrameMs;
    game->Run();
    EXPECT_EQ(hge.clears.size(), clears + 1);
    EXPECT_TRUE(hge.quads.empty());
}

// --- Input ---

TEST_F(LevelPlayTest, ShiftZAndRightEndTheLevelWithTheTargetMet) {
    Open();
    // These keys are held as a state and not pushed as events, so they stay down in every
    // following frame until the array is changed.
    hge.keysHeld[kVkShift] = hge.keysHeld['Z'] = hge.keysHeld[kVkRight] = true;
    Frame();
    EXPECT_EQ(game->GetMana(), game->GetTarget());
    EXPECT_EQ(game->GetState(), GameState::LevelEnd);
}

TEST_F(LevelPlayTest, ShiftChordsChangeGemsManaAndPotions) {
    Open();
    TProfile& profile = *Profiles_GetActive();
    profile.coins = 5;
    hge.keysHeld[kVkShift] = hge.keysHeld[kVkLeft] = true;
    hge.keysHeld['G'] = hge.keysHeld['S'] = hge.keysHeld['2'] = true;
    Frame();
    EXPECT_EQ(profile.coins, 0) << "not below 0";
    // The mana was already 0, so this chord has to stop at the lower bound just as the gems do.
    EXPECT_EQ(game->GetMana(), 0);
    EXPECT_EQ(profile.potions_2, 0);
    Frame();
    EXPECT_EQ(profile.potions_2, -1) << "potions have no lower bound";
}

TEST_F(LevelPlayTest, ADueTipIsShownAndSkipsTheRestOfThePlayFrame) {
    Open();
    Board({"000", "111"});
    // The tip has to appear at the middle of its anchor cell: column 1 and row 0 give x = 100 + 40
    // + 20 = 160 and y = 120.
    game->TipAnchorCell(kTipAnchorStone) = {1, 0};
    game->dueTips = {15};
    MoveToCell(0, 0);
    Push(INPUT_MBUTTONDOWN);
    Frame();
    ASSERT_EQ(game->shownTips.size(), 1u);
    EXPECT_EQ(game->shownTips[0], std::make_tuple(15, kOriginX + 40 + 20, kOriginY + 20));
    EXPECT_FALSE(GameField::CellAt(0, 0).IsEmpty()) << "no input in the tip's frame";
}

// --- The in-game menu ---

TEST_F(LevelPlayTest, EscapeTheMenuButtonAndAFocusLossOpenTheMenuAndTheVisitorWaits) {
    Open();
    ToActiveTask();
    ASSERT_NE(game->GetIngameMenu(), nullptr);
    WinIngame& menu = *game->GetIngameMenu();
    struct Case {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"escape", [&] { PressEscape(); }},
        {"menu button", [&] { ClickOn(game->GetMenuButton(), 0); }},
        {"focus loss", [&] { game->OnFocusLost(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening the menu writes kScreenGame here. Setting it back to 0 makes each of the three
        // ways prove that it does so itself.
        Profiles_GetActive()->return_module = 0;
        c.open();
        ASSERT_EQ(game->GetOpenDialog(), game->GetIngameMenu());
        EXPECT_EQ(Profiles_GetActive()->return_module, kScreenGame);
        int left = Timer_GetLeft();
        Frames(120);
        EXPECT_EQ(Timer_GetLeft(), left) << "the patience stands while the menu is open";

        // The default 60 frames of settling let the menu finish closing and then leave time for
        // the patience to run, which the last check of the loop needs.
        ClickOn(menu.GetResumeButton());
        EXPECT_EQ(game->GetOpenDialog(), nullptr);
        EXPECT_EQ(game->GetState(), GameState::Play);
        EXPECT_LT(Timer_GetLeft(), left) << "and runs on once it is closed";
    }
}

TEST_F(LevelPlayTest, TheMenusExitAsksAndOnlyAYesLeavesTheDay) {
    Open();
    ToActiveTask();
    PressEscape();
    Frames(60);
    ASSERT_NE(game->GetIngameMenu(), nullptr);
    WinIngame& menu = *game->GetIngameMenu();
    ASSERT_NE(menu.GetExitQuestion(), nullptr);
    WinQuestion& question = *menu.GetExitQuestion();

    ClickOn(menu.GetExitButton());
    ASSERT_EQ(menu.GetChild(), menu.GetExitQuestion());
    ClickOn(question.GetNoButton());
    EXPECT_EQ(menu.GetChild(), nullptr);
    EXPECT_EQ(game->GetOpenDialog(), game->GetIngameMenu()) << "no leaves the menu open";
    EXPECT_EQ(game->GetState(), GameState::Play);
    EXPECT_EQ(Profiles_GetActive()->saved_game, 0);

    ClickOn(menu.GetExitButton());
    // No settling frames here: the loop below has to stop in the very frame that reaches
    // LeaveToMenu, and 60 more frames could run past it.
    ClickOn(question.GetYesButton(), 0);
    // Only up to the leave: its screen requests are for a screen manager this level isn't in.
    for (int i = 0; i < 120 && game->GetState() != GameState::LeaveToMenu; ++i) Frame();
    EXPECT_EQ(game->GetState(), GameState::LeaveToMenu);
    EXPECT_NE(Profiles_GetActive()->saved_game, 0) << "the day is saved as it is left";
}

TEST_F(LevelPlayTest, AResumedDayStartsPausedInTheMenu) {
    Open();
    ToActiveTask();
    game->SaveGame();
    ASSERT_NE(Profiles_GetActive()->saved_game, 0);
    // The running game goes before the next one is built, as T_Game hands out a single instance.
    // The profile stays in memory in between, and its saved_game value marks the day as one to
    // resume.
    game.reset();
    game = LevelGame::Make();
    // A resumed day skips the level-start pass, so this test can't use Open a second time, which
    // expects play after one frame.
    ASSERT_EQ(game->GetState(), GameState::ResumeFadeIn);
    for (int i = 0; i < 200 && !game->GetOpenDialog(); ++i) Frame();
    EXPECT_EQ(game->GetState(), GameState::Play);
    ASSERT_EQ(game->GetOpenDialog(), game->GetIngameMenu());
    int left = Timer_GetLeft();
    Frames(60);
    EXPECT_EQ(Timer_GetLeft(), left);
}

// --- Potions ---

TEST_F(LevelPlayTest, TwoPotionsOfOneFrameEachBringTheirTime) {
    Open();
    ToActiveTask();
    RunLua("function getPotionTimeBonus(potion, max) return 1000 * potion end");
    // Unlike collections, potions bring their time even while the patience timer is paused: 1000 x
    // 1 + 1000 x 3 = 4000.
    Timer_SetPaused(true);
    Timer_SetMax(100000);
    Timer_SetLeft(0);
    game->LaunchPotion(1);
    game->LaunchPotion(3);
    EXPECT_EQ(game->GetPendingFlights(), 2);
    for (int i = 0; i < 600 && game->GetPendingFlights() > 0; ++i) Frame();
    EXPECT_EQ(game->GetPendingFlights(), 0);
    EXPECT_EQ(Timer_GetLeft(), 4000);
}

// --- Level loading ---

TEST_F(LevelPlayTest, ManaStillFlyingWhenALevelEndsCountsToTheTotalOnly) {
    Open();
    RunLua(kRecordingFormulas);
    for (int i = 0; i < 3; ++i) game->AddToCollected(200, 300, 1);
    game->CollectGroup();
    ASSERT_EQ(game->GetManaFx().size(), 1u);
    int total = Profiles_GetActive()->total_mana;
    // Loading settles the mana still in flight: 3 elements x 7 = 21 go to the profile's total at
    // once. The new level's own count starts at 0 and stays there over the next 120 frames.
    game->LoadLevel();
    EXPECT_TRUE(game->GetManaFx().empty());
    EXPECT_EQ(Profiles_GetActive()->total_mana, total + 21);
    Frames(120);
    EXPECT_EQ(game->GetMana(), 0) << "nothing of the last level reaches the new one";
}

TEST_F(LevelPlayTest, TheDifficultyGoesInAsANumberEvenPastAGuardedGlobalTable) {
    Open();
    Profiles_GetActive()->difficulty = 2;
    // A data file that guards its globals can't make the loading fail.
    RunLua("setmetatable(_G, { __newindex = function() error('globals are closed') end })");
    game->LoadLevel();
    RunLua("setmetatable(_G, nil)");
    lua_State* L = g_gameLua.GetState();
    lua_getglobal(L, "GAME_DIFFICULTY");
    // The type is checked separately because lua_tointeger also accepts a string such as "2",
    // which would satisfy the next line on its own.
    EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER);
    EXPECT_EQ(lua_tointeger(L, -1), 2);
    lua_pop(L, 1);
}

TEST_F(LevelPlayTest, ALevelThatCantBeLoadedLeavesNoInstanceBehind) {
    RunLua("function load_level(n) error('no such day') end");
    // The error is raised while Create is still building the game, so the instance and the level
    // host registered on the way have to be taken back before the exception leaves.
    EXPECT_THROW(T_Game::Create(0), ORBE_LuaError);
    EXPECT_THROW(T_Game::Instance(), ORB_Error);
    EXPECT_EQ(LevelHost_Get(), nullptr);
}

TEST_F(LevelPlayTest, ACloseRequestWhileTheExitQuestionIsOpenOverAnotherWindowEndsTheGame) {
    Open();
    auto other = std::make_shared<WinMessage>();
    game->ShowWindow(other);
    EXPECT_FALSE(game->OnExit());
    ASSERT_NE(other->GetChild(), nullptr) << "asked as the open window's child";
    game->LoadLevel();  // the day's start script loads its level meanwhile
    EXPECT_TRUE(game->OnExit());
}

TEST_F(LevelPlayTest, ADayWhoseFieldIsRefusedEndsLevelPlayInsteadOfPlayingAnEmptyField) {
    // The day's data comes out of load_level as the game builds it, with the size replaced.
    RunLua("local load = load_level\n"
           "function load_level(n) load(n); if FIELD_W then level[n].x_size, level[n].y_size = FIELD_W, FIELD_H end end");
    struct Size {
        int columns, rows;
    };
    // One side stays at a usable 8 in the first four cases, so each of them tests a single bound:
    // no columns, too many columns, no rows, too many rows. The last case makes both sides
    // negative.
    for (Size size : {Size{0, 8}, Size{16, 8}, Size{8, 0}, Size{8, 13}, Size{-1, -1}}) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        // Emptied for each size, so a message from an earlier round can't stand in for one that
        // wasn't written.
        g_log.clear();
        RunLua("FIELD_W, FIELD_H = " + std::to_string(size.columns) + ", " + std::to_string(size.rows));
        EXPECT_THROW(T_Game::Create(0), ORBE_LuaError);
        EXPECT_FALSE(T_Game::HasInstance());
        bool logged = std::any_of(g_log.begin(), g_log.end(), [](const std::string& line) {
            return line.find("field size") != std::string::npos;
        });
        EXPECT_TRUE(logged);
    }
    // The same day loaded again by its start script (a replay, the next day) ends the same way.
    RunLua("FIELD_W = nil");
    Open();
    RunLua("FIELD_W, FIELD_H = 16, 8");
    // This time the error comes from a game that is already running and not from Create, so it has
    // to reach the caller of LoadLevel.
    EXPECT_THROW(game->LoadLevel(), ORBE_LuaError);
}

// --- The level-start and level-end scripts, with level play run by the screen manager ---

// A screen the level-end script hands over to. The shop and the bonus level give level play back
// after a few frames, as the real ones do when the player leaves them.
struct StandInScreen : T_Modul {
    explicit StandInScreen(bool returns) : returns(returns) {}
    void Process() override {
        // The count must equal 3 and goes on rising afterwards, so the request is sent only once.
        // A screen that doesn't return never counts at all.
        if (returns && ++frames == 3) g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    }
    bool returns;
    int frames = 0;
};

class LevelScriptTest : public LevelPlayTest {
protected:
    void SetUp() override {
        LevelPlayTest::SetUp();
        RefillSource_Set(&Respawners_RefillSource());  // the days fill their fields
        for (int id : {kScreenMainMenu, kScreenBonusGame, kScreenShop, kScreenComics}) {
            // `id` is captured by copy, since the loop variable is gone when the manager calls the
            // factory. Each creation is noted with its parameter, so tests can check which screens
            // were asked for and in what order.
            g_modulManager.RegisterModule(id, [this, id](int param) {
                created.emplace_back(id, param);
                return std::make_unique<StandInScreen>(id == kScreenShop || id == kScreenBonusGame);
            });
        }
        g_modulManager.RegisterModule(kScreenGame, [this](int) {
            std::unique_ptr<LevelGame> made = LevelGame::Make();
            // Set after Make has built the game, which is early enough because the passes run
            // later, in the manager's frames. `choice` is copied here, so a test has to set it
            // before the game is created.
            made->scripted = true;
            made->summaryChoice = choice;
            live = made.get();
            return made;
        });
    }
    void TearDown() override {
        // The manager owns the level play in these tests. It has to let go of it before the base
        // class closes the engine underneath.
        g_modulManager.Clear();
        LevelPlayTest::TearDown();
    }

    void OpenScripted() {
        // Both requests only wait in the queue until the manager's next Process. `live` therefore
        // stays unset until the first ManagerFrame.
        g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    }
    void ManagerFrame() {
        g_frameDelta = kFrameMs;
        INP_Update();
        VID_UpdateAutoPS();
        SCRCONV_Update();
        g_modulManager.Process();
        hge.ClearRecord();
    }
    // Frames until the condition holds; the number of frames it took, or -1 when it never did.
    int RunUntil(const std::function<bool()>& done, int limit = 4000) {
        // The condition is tested before each frame, so 0 means that it already held. Callers
        // assert a result of at least 0, since -1 stands for running out of frames; the default
        // limit of 4000 frames is 64 seconds of game time.
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            ManagerFrame();
        }
        return done() ? limit : -1;
    }
    bool InPlay() { return live->GetState() == GameState::Play; }
    // From play straight into the level-end script with this much mana.
    void EndLevel(int mana) {
        // Play has to be reached first, because the level start would otherwise overwrite the
        // state and the mana. No frame passes between the two settings, so the level-end script
        // starts with exactly this amount.
        ASSERT_GE(RunUntil([this] { return InPlay(); }), 0);
        live->SetMana(mana);
        live->SetState(GameState::LevelEnd);
    }
    // A new game is in this state too, so the answer only means that the day is over once
    // EndLevel, or a direct change to LevelEnd, has come before it.
    bool BackAtLevelStart() { return live->GetState() == GameState::LevelStart; }
    void KeyTap() {
        hgeInputEvent down;
        down.type = INPUT_KEYDOWN;
        down.key = 'A';
        hge.events.push_back(down);
        ManagerFrame();
        hgeInputEvent up = down;
        up.type = INPUT_KEYUP;
        hge.events.push_back(up);
        ManagerFrame();
    }

    int choice = NextLevel;
    // A plain pointer that the manager's deletion of the module leaves dangling. It may be used
    // again only after the factory has set it for a new game.
    LevelGame* live = nullptr;  // level play, while the manager holds it
    std::vector<std::pair<int, int>> created;
};

TEST_F(LevelScriptTest, ADayFadesInShowsItsTextAndHandsOverToPausedPlay) {
    OpenScripted();
    ManagerFrame();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->GetState(), GameState::LevelStart);
    EXPECT_TRUE(SCRCONV_IsFadingLight());
    EXPECT_FALSE(live->GetMenuButton().IsEnabled());
    auto [width, height] = GameField::GetSize();
    int hidden = 0;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) hidden += GameField::CellAt(x, y).HasEffect();
    EXPECT_GT(hidden, width * height / 2) << "the elements wait hidden";

    ASSERT_GE(RunUntil([this] { return !live->GetExtraTexts().empty(); }), 0);
    EXPECT_FALSE(SCRCONV_IsFadingLight()) << "the text comes after the fade";
    EXPECT_EQ(live->GetExtraTexts()[0]->GetText(), "Day 1\nGoal: " + std::to_string(live->GetTarget()) + " mana");
    std::vector<std::string> sounds = Sounds();
    EXPECT_EQ(Count(sounds, "screen_in"), 1);
    EXPECT_EQ(Count(sounds, "level"), 1);

    int frames = RunUntil([this] { return InPlay(); });
    ASSERT_GE(frames, 0);
    // 2500 / 16 gives 156 whole frames, which the text has to last at the least when no key is
    // pressed.
    EXPECT_GE(frames, 2500 / kFrameMs) << "the text stays for game.time_to_wait";
    EXPECT_TRUE(live->GetExtraTexts().empty());
    EXPECT_TRUE(Timer_IsPaused()) << "the patience waits for the player's first press";
    EXPECT_TRUE(live->GetMenuButton().IsEnabled());
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) EXPECT_FALSE(GameField::CellAt(x, y).HasEffect()) << x << "," << y;
}

TEST_F(LevelScriptTest, AKeyCutsTheDaysTextShort) {
    OpenScripted();
    ManagerFrame();
    ASSERT_GE(RunUntil([this] { return !live->GetExtraTexts().empty(); }), 0);
    ManagerFrame();
    for (int i = 0; i < 40; ++i) ManagerFrame();  // the text has arrived and waits
    KeyTap();
    int frames = RunUntil([this] { return InPlay(); });
    ASSERT_GE(frames, 0);
    // (2500 - 640) / 16 is 116 frames, roughly what would be left of the wait if the key had
    // changed nothing.
    EXPECT_LT(frames, (2500 - 40 * kFrameMs) / kFrameMs) << "the wait ended at the key; the rest still plays";
}

TEST_F(LevelScriptTest, AnEffectThatNeverEndsHoldsTheDayOnlyForAWhile) {
    lua_State* L = INI_GetState();
    // Replaces the effect that brings in the day's text in the engine's own Lua state, not in the
    // game data, so the level-start script waits for something that doesn't finish by itself.
    ASSERT_EQ(luaL_dostring(L, "FX.game_text_week_appear = { color_a = { type = 1, param = 0, data = { 0, 255, 255 } } }"), 0);
    OpenScripted();
    // `live` is tested first because the game is only created in the first frame of this loop, and
    // InPlay would follow a null pointer before that.
    ASSERT_GE(RunUntil([this] { return live && InPlay(); }, 4000), 0);
    EXPECT_TRUE(std::any_of(g_log.begin(), g_log.end(),
                            [](const std::string& line) { return line.find("did not end") != std::string::npos; }));
}

// The streaks of days without potions and without spells, over the day's outcome.
TEST_F(LevelScriptTest, TheEndOfADayKeepsTheStreaksOfDaysWithoutPotionsAndSpells) {
    struct Case {
        bool potion, spell, won;
        int potionsAfter, spellsAfter;
    };
    // Both streaks start at 4. Using the item sets its streak to 0 whether the day is won or lost.
    // Not using it adds a day only after a win, giving 5, while a lost day leaves the 4 alone.
    const Case cases[] = {
        {false, false, true, 5, 5},
        {true, false, true, 0, 5},
        {false, true, false, 4, 0},
        {false, false, false, 4, 4},
        {true, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        choice = c.won ? NextLevel : Replay;
        TProfile& profile = *Profiles_GetActive();
        profile = TProfile{};
        profile.level = 3;
        profile.lifes = 3;
        profile.levels_without_potions = profile.levels_without_spells = 4;
        profile.items = {1};
        profile.new_items = {2, 3};
        profile.new_bonus_visitors = {7};
        OpenScripted();
        ManagerFrame();
        ASSERT_GE(RunUntil([this] { return InPlay(); }), 0);
        if (c.potion) live->SetPotionUsed();
        if (c.spell) live->SetCollectedBonusUsed();
        // One mana short of the target is the closest possible loss, so this also checks that
        // meeting the target exactly counts as a win.
        EndLevel(c.won ? live->GetTarget() : live->GetTarget() - 1);
        ASSERT_GE(RunUntil([this] { return BackAtLevelStart(); }), 0);
        EXPECT_EQ(profile.levels_without_potions, c.potionsAfter) << c.potion << c.spell << c.won;
        EXPECT_EQ(profile.levels_without_spells, c.spellsAfter) << c.potion << c.spell << c.won;
        EXPECT_EQ(profile.items, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(profile.new_items.empty());
        EXPECT_EQ(profile.bonus_visitors, (std::vector<int>{7}));
        EXPECT_EQ(profile.level, c.won ? 4 : 3);
        EXPECT_EQ(profile.levels_completed, c.won ? 1 : 0);
        ASSERT_EQ(live->summarySatisfaction.size(), 1u);
        EXPECT_EQ(live->summarySatisfaction[0], 0.0f) << "no visitor was served";
        // The game is deleted at the end of each round, so the next one gets a new object with its
        // own `choice` and empty summary lists.
        g_modulManager.PushRequest({ModulRequest::Delete, kScreenGame, 0});
        ManagerFrame();
    }
}

TEST_F(LevelScriptTest, WinningIntoAListedDayRecordsTheControlPoint) {
    struct Case {
        int level;
        int choice;
        bool recorded;
    };
    // control_levels lists 6, 11, 16 and 21.
    const Case cases[] = {{5, NextLevel, true}, {5, ShopAfterWin, true}, {6, NextLevel, false}, {6, Replay, false}};
    for (const Case& c : cases) {
        choice = c.choice;
        TProfile& profile = *Profiles_GetActive();
        profile = TProfile{};
        profile.level = c.level;
        profile.lifes = 2;
        profile.coins = 41;
        profile.potions_1 = 1;
        profile.potions_2 = 2;
        profile.potions_3 = 3;
        profile.items = {1};
        profile.new_items = {4};
        OpenScripted();
        ManagerFrame();
        EndLevel(c.choice == Replay ? 0 : 100000);
        ASSERT_GE(RunUntil([this] { return BackAtLevelStart(); }), 0);
        EXPECT_EQ(profile.control_point, c.recorded) << c.level << " " << c.choice;
        if (c.recorded) {
            EXPECT_EQ(profile.cp_level, c.level + 1);
            // Compared with the purse as it stands after the day and not with the 41 from the
            // start, so gems gained or spent during the day don't matter.
            EXPECT_EQ(profile.cp_coins, profile.coins);
            EXPECT_EQ(profile.cp_potions_1, 1);
            EXPECT_EQ(profile.cp_potions_2, 2);
            EXPECT_EQ(profile.cp_potions_3, 3);
            // The new item 4 is already among the items, so the control point is recorded after
            // the day's new items have been merged.
            EXPECT_EQ(profile.cp_items, (std::vector<int>{1, 4}));
        }
        g_modulManager.PushRequest({ModulRequest::Delete, kScreenGame, 0});
        ManagerFrame();
    }
}

TEST_F(LevelScriptTest, ABonusLevelFollowsOnlyAWonWeekWithoutTheBonusVisitorsTrophy) {
    struct Case {
        int level;
        int choice;
        bool trophy;
        bool offered;
    };
    // getBonusLevelNumber gives a bonus level after days 5, 10, 15 and 20.
    const Case cases[] = {
        {5, NextLevel, false, true},  {5, ShopAfterWin, false, true}, {5, NextLevel, true, false},
        {5, Replay, false, false},    {4, NextLevel, false, false},   {25, NextLevel, false, false},
    };
    for (const Case& c : cases) {
        choice = c.choice;
        created.clear();
        TProfile& profile = *Profiles_GetActive();
        profile = TProfile{};
        profile.level = c.level;
        profile.lifes = 3;
        profile.trophies[12] = c.trophy;
        OpenScripted();
        ManagerFrame();
        EndLevel(c.choice == Replay ? 0 : 100000);
        ASSERT_GE(RunUntil([this] { return BackAtLevelStart(); }), 0);
        bool offered = std::count(created.begin(), created.end(), std::make_pair(int(kScreenBonusGame), 0)) == 1;
        EXPECT_EQ(offered, c.offered) << c.level << " " << c.choice << " " << c.trophy;
        // The bonus level's number is noted after any won week, even if the trophy keeps the level
        // from being offered. Day 25 divides by 5 as well but has no bonus level, hence the upper
        // bound.
        EXPECT_EQ(profile.bonus_level >= 1, c.choice != Replay && c.level % 5 == 0 && c.level < 25);
        g_modulManager.PushRequest({ModulRequest::Delete, kScreenGame, 0});
        ManagerFrame();
    }
}

TEST_F(LevelScriptTest, TheShopAndThenTheNextDayFadeToDarkOnce) {
    for (int shopChoice : {ShopAfterWin, NextLevel, ShopAfterLoss, Replay}) {
        choice = shopChoice;
        created.clear();
        TProfile& profile = *Profiles_GetActive();
        profile = TProfile{};
        profile.level = 2;
        profile.lifes = 3;
        OpenScripted();
        ManagerFrame();
        bool won = shopChoice == ShopAfterWin || shopChoice == NextLevel;
        EndLevel(won ? 100000 : 0);
        // Drops the sounds of the day's start, so the count below covers only the way out. It must
        // be 1 even with the shop in between, where leaving the level and leaving the shop could
        // each have faded.
        Sounds();
        ASSERT_GE(RunUntil([this] { return BackAtLevelStart(); }), 0);
        EXPECT_EQ(Count(Sounds(), "screen_out"), 1) << shopChoice;
        bool shop = shopChoice == ShopAfterWin || shopChoice == ShopAfterLoss;
        using Screens = std::vector<std::pair<int, int>>;
        const Screens expected = shop ? Screens{{kScreenShop, 0}} : Screens{};
        EXPECT_EQ(created, expected);
        EXPECT_EQ(profile.level, won ? 3 : 2);
        // The next pass starts the day over with its own fade to light.
        ManagerFrame();
        EXPECT_TRUE(SCRCONV_IsFadingLight());
        g_modulManager.PushRequest({ModulRequest::Delete, kScreenGame, 0});
        ManagerFrame();
    }
}

TEST_F(LevelScriptTest, TheLastLifeAndTheLastDayLeaveLevelPlay) {
    struct Case {
        int choice;
        int screen, param;
    };
    for (const Case& c : {Case{GameOver, kScreenMainMenu, 0}, Case{GameWon, kScreenComics, 2}}) {
        choice = c.choice;
        created.clear();
        TProfile& profile = *Profiles_GetActive();
        profile = TProfile{};
        profile.level = c.choice == GameWon ? 25 : 7;
        // A control point of an earlier day: the main menu restores it after a game over.
        profile.control_point = true;
        profile.cp_level = 6;
        OpenScripted();
        ManagerFrame();
        EndLevel(c.choice == GameWon ? 100000 : 0);
        // The day was saved while a visitor waited.
        profile.saved_game = 1;
        // The saved day is put in place only after play has begun. Had it been there when the game
        // was created, the game would have tried to resume it.
        ASSERT_TRUE(os::WriteFileAtomic(T_Game::SavedGamePath(), "a day in progress"));
        // Waits for the next screen to be created and not for a state of `live`, because the game
        // is deleted on this path and the pointer may no longer be followed.
        ASSERT_GE(RunUntil([&] { return !created.empty(); }), 0);
        EXPECT_EQ(created, (std::vector<std::pair<int, int>>{{c.screen, c.param}}));
        EXPECT_TRUE(profile.is_open_highscores);
        EXPECT_EQ(profile.is_game_over, c.choice == GameOver);
        EXPECT_EQ(profile.is_game_win, c.choice == GameWon);
        // Nothing of the finished run is resumed at the next start.
        EXPECT_EQ(profile.saved_game, 0);
        EXPECT_FALSE(os::FileExists(T_Game::SavedGamePath()));
        EXPECT_TRUE(profile.control_point);
        EXPECT_EQ(profile.cp_level, 6);
        EXPECT_FALSE(SCRCONV_IsFadingDark()) << "the screens change after the fade";
        EXPECT_THROW(T_Game::Instance(), ORB_Error) << "level play was deleted";
        live = nullptr;
    }
}

TEST_F(LevelScriptTest, ManaStillFlyingAtTheDaysEndCountsToItsTotalBeforeItIsJudged) {
    choice = NextLevel;
    OpenScripted();
    ManagerFrame();
    ASSERT_GE(RunUntil([this] { return InPlay(); }), 0);
    for (int i = 0; i < 3; ++i) live->AddToCollected(200, 300, 1);
    live->CollectGroup();
    ASSERT_EQ(live->GetManaFx().size(), 1u);
    // The shipped formulas are in force here, so the amount is read from the effect instead of
    // being written down as a number.
    int flying = live->GetManaFx()[0].amount;
    ASSERT_GT(flying, 0);
    // Short of the goal by exactly what is still in the air.
    live->SetMana(live->GetTarget() - flying);
    live->SetState(GameState::LevelEnd);
    ASSERT_GE(RunUntil([this] { return BackAtLevelStart(); }), 0);
    ASSERT_EQ(live->summaryMana.size(), 1u);
    // Target - flying + flying: the mana in the air has to be added before the summary is called,
    // or the day would look lost by exactly that amount.
    EXPECT_EQ(live->summaryMana[0], live->GetTarget()) << "the summary sees the whole day";
    EXPECT_EQ(Profiles_GetActive()->levels_completed, 1) << "and the script judges the same total";
}

}  // namespace
