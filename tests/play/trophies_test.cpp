// The trophy checks: their order and counters over a recording host, what a broken threshold
// costs, the award's saves before anything is shown; then in level play with the shipped data,
// a combo that earns its trophy and two trophies due in one frame, each with its own visit.
#include "play/trophies.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <functional>
#include <memory>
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
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "platform/sound_service.h"
#include "play/element_factory.h"
#include "play/game_field.h"
#include "play/refill_source.h"
#include "play/t_game.h"
#include "play/tasks.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/sprite_object.h"
#include "tests/support/level_engine.h"
#include "tests/support/temp_dir.h"

namespace {

// At namespace scope because the log sink is a plain function that carries no state of its own.
// Both fixtures empty it in SetUp, so lines of one test don't count in the next.
std::vector<std::string> g_log;
void Capture(const char* line) { g_log.emplace_back(line); }
// Adds 0 or 1 per line, so a line that holds the text twice still counts once.
int LinesWith(const std::string& part) {
    int n = 0;
    for (const std::string& line : g_log) n += line.find(part) != std::string::npos;
    return n;
}

// The assertion marks the test as failed but returns only from this helper: the caller goes on
// after a broken chunk.
void RunLua(const std::string& chunk) {
    lua_State* L = g_gameLua.GetState();
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
}

// Put together on each call, since StartProfiles gives g_userDataDir a new folder for each test.
std::string ProfilesFile() { return g_userDataDir + "/profiles.lua"; }

// A profile list of one player, "Ann", active, over the game's state and a fresh folder.
void StartProfiles() {
    // The folder comes before Profiles_Init, which reads the saved players, as Reloaded() relies
    // on. In an empty folder no player of an earlier test can turn up beside Ann.
    g_userDataDir = testutil::MakeTempDir("trophies");
    Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
    ASSERT_TRUE(Profiles_Create("Ann"));
    ASSERT_TRUE(Profiles_Select("Ann"));
}

// Ann as the next run reads her from the file.
TProfile Reloaded() {
    // A reopened state and a new default TProfile carry nothing over from memory, so a trophy in
    // the result must have come from profiles.lua. The result is a copy and stays valid after
    // TearDown empties the list. The tests call this last, as it replaces the state they have been
    // working with.
    g_gameLua.Open();
    Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
    return *Profiles_GetActive();
}

// Every threshold 10, so a counter of 10 earns its trophy and 9 doesn't.
const char* kThresholds = R"(
trophies_screen = {}
for _, key in ipairs({ "COMBO", "SUCCESFULL_CLICK", "BONUSES_IN_TURN_1", "BONUSES_IN_TURN_2", "DEVICE_SOLD_1",
                       "DEVICE_SOLD_2", "HAPPY_CUSTOMERS_1", "HAPPY_CUSTOMERS_2", "LEVELS_WITHOUT_POTIONS_1",
                       "LEVELS_WITHOUT_POTIONS_2", "LEVELS_WITHOUT_SPELLS_1", "LEVELS_WITHOUT_SPELLS_2" }) do
  trophies_screen[key] = 10
end
)";

// Stands in for the level. Two counters belong to the host and not to the profile: the click
// streak (trophy 1) and the turn's bonuses (trophies 3 and 2). Tests set them directly, and the
// calls made back are kept in order.
class RecordingTrophyHost : public TTrophyHost {
public:
    int streak = 0;
    int bonuses = 0;
    std::vector<std::string> calls;
    std::vector<int> presented;
    // Whether profiles.lua already held the trophy when it was presented.
    std::vector<bool> savedBeforeShown;

    int GetClickStreak() const override { return streak; }
    int GetBonusesInTurn() const override { return bonuses; }
    // Really clears the counter besides noting the call: with the bonuses left at 10, the next
    // check would find trophy 2 due in the same turn.
    void ResetBonusesInTurn() override {
        bonuses = 0;
        calls.push_back("reset bonuses");
    }
    // The flag is looked at during the call, so the text noted tells which came first. Only trophy
    // 0's flag is read, so the wording means something only where trophy 0 is the one awarded.
    void SaveTrophyGame() override {
        calls.push_back(Profiles_GetActive()->trophies[0] ? "save game after the flag" : "save game");
    }
    void PresentTrophy(int n) override {
        calls.push_back("present " + std::to_string(n));
        presented.push_back(n);
        // Reads the file at this very moment, not the profile in memory. The text matches only
        // when the first entry of the list is 1, so this too speaks for trophy 0 alone.
        savedBeforeShown.push_back(testutil::ReadFile(ProfilesFile()).find("trophies = { 1,") != std::string::npos);
    }
};

class TrophyCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        LOG_SetSink(Capture);
        g_gameLua.Open();
        RunLua(kThresholds);
        StartProfiles();
        // Also starts the reporting of bad thresholds again, which the broken threshold test needs
        // between its cases: COMBO is reported in each of them.
        Trophies_Init();
    }
    void TearDown() override {
        // The list and the sink are global, so both are let go here and neither Ann nor Capture
        // reaches the next test.
        Profiles_Init(nullptr, nullptr);
        LOG_SetSink(nullptr);
    }
    static TProfile& Profile() { return *Profiles_GetActive(); }
    // Every counter and trophy back to 0; Ann stays Ann.
    static void ResetProfile() {
        TProfile fresh;
        fresh.name = Profile().name;
        fresh.id = Profile().id;
        // Assigned in place, so a TProfile& taken from Profile() earlier still refers to the
        // active player.
        Profile() = fresh;
    }

    RecordingTrophyHost host;
};

// Each case tries its counter at 9, at 10, and at 10 with the first trophy held. Where two
// trophies share a counter, the last step also shows which is looked at first: with 10 bonuses
// trophy 3 is due, and 2 only once 3 is held.
TEST_F(TrophyCheckTest, EachTrophyComparesItsOwnCounterAndIsDueFromItsThresholdOn) {
    struct Case {
        int trophy;
        int pair;  // the trophy of the same counter, due once the first is held
        std::function<void(TProfile&, RecordingTrophyHost&, int)> set;
    };
    const Case cases[] = {
        {0, kTrophyNone, [](TProfile& p, RecordingTrophyHost&, int v) { p.maximum_combo = v; }},
        {1, kTrophyNone, [](TProfile&, RecordingTrophyHost& h, int v) { h.streak = v; }},
        {3, 2, [](TProfile&, RecordingTrophyHost& h, int v) { h.bonuses = v; }},
        {4, 5, [](TProfile& p, RecordingTrophyHost&, int v) { p.devices_sold = v; }},
        {6, 7, [](TProfile& p, RecordingTrophyHost&, int v) { p.happy_customers = v; }},
        {8, 9, [](TProfile& p, RecordingTrophyHost&, int v) { p.levels_without_potions = v; }},
        {10, 11, [](TProfile& p, RecordingTrophyHost&, int v) { p.levels_without_spells = v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trophy);
        ResetProfile();
        // A host per case, so a streak or bonuses of 10 from an earlier case can't make another
        // trophy due.
        RecordingTrophyHost fresh;
        c.set(Profile(), fresh, 9);
        EXPECT_EQ(Trophies_FindDue(Profile(), fresh), kTrophyNone);
        c.set(Profile(), fresh, 10);
        EXPECT_EQ(Trophies_FindDue(Profile(), fresh), c.trophy);
        // Set by hand and not through Trophies_Check, which would reset the bonuses: the counter
        // has to stay at 10 for the pair to become due.
        Profile().trophies[c.trophy] = true;
        EXPECT_EQ(Trophies_FindDue(Profile(), fresh), c.pair);
    }
}

TEST_F(TrophyCheckTest, DueTrophiesComeOnePerCheckInTheCheckOrderAndTheTurnsBonusesStartAgain) {
    TProfile& p = Profile();
    p.maximum_combo = p.devices_sold = p.happy_customers = p.levels_without_potions = p.levels_without_spells = 10;
    host.streak = 10;
    host.bonuses = 10;
    std::vector<int> awarded;
    // Each round awards one trophy and sets its flag, so the next round finds the one after it.
    // The list of numbers collected is the check order itself.
    while (Trophies_Check(host)) {
        awarded.push_back(host.presented.back());
        // There are twelve trophies to win here, so a thirteenth award means a flag isn't being
        // kept. The break turns an endless loop into a failed comparison.
        if (awarded.size() > 12) break;
    }
    // Trophy 3 takes the turn's bonuses with it: 2 is not due in the same turn.
    EXPECT_EQ(awarded, (std::vector<int>{0, 1, 3, 6, 7, 8, 9, 10, 11, 4, 5}));
    EXPECT_EQ(host.bonuses, 0);

    host.bonuses = 10;  // a later turn
    EXPECT_TRUE(Trophies_Check(host));
    EXPECT_EQ(host.presented.back(), 2);
    EXPECT_EQ(host.bonuses, 0);
    EXPECT_FALSE(Trophies_Check(host)) << "all twelve held";
    for (int t = 0; t < 12; ++t) EXPECT_TRUE(p.trophies[t]) << t;
    EXPECT_FALSE(p.trophies[kTrophyAllBonusVisitors]) << "not one of level play's";
}

TEST_F(TrophyCheckTest, AnAwardSavesTheGameAndTheProfilesBeforeItIsShown) {
    Profile().maximum_combo = 10;
    EXPECT_TRUE(Trophies_Check(host));
    // The whole list is compared: the level is saved before the flag is set, and no bonuses are
    // reset, as trophy 0 doesn't come from them.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"save game", "present 0"}));
    EXPECT_EQ(host.savedBeforeShown, std::vector<bool>{true});
    EXPECT_TRUE(Reloaded().trophies[0]) << "kept for the next run";
}

// With COMBO unusable, trophy 0 can't be earned and the check moves on to the next in order, so
// trophy 1 is due. Without the table none is due, and each of the twelve keys is reported once.
TEST_F(TrophyCheckTest, ABrokenThresholdIsLoggedOnceAndCostsOnlyItsOwnTrophy) {
    struct Case {
        const char* what;
        const char* lua;
        int due;      // with every counter at 10
        int reports;  // threshold lines logged
    };
    const Case cases[] = {
        {"a missing key", "trophies_screen.COMBO = nil", 1, 1},
        {"a word for a number", "trophies_screen.COMBO = 'ten'", 1, 1},
        {"no table at all", "trophies_screen = nil", kTrophyNone, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The damage of the case before stays in the Lua state, so the whole table is put back
        // before the next damage is done.
        RunLua(kThresholds);
        RunLua(c.lua);
        Trophies_Init();
        // Emptied after the setup, so that only lines logged by the three checks below are
        // counted.
        g_log.clear();
        ResetProfile();
        TProfile& p = Profile();
        p.maximum_combo = p.devices_sold = p.happy_customers = p.levels_without_potions = p.levels_without_spells = 10;
        host.streak = host.bonuses = 10;
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Trophies_FindDue(p, host), c.due);
        EXPECT_EQ(LinesWith("trophies_screen."), c.reports) << "once, not every frame";
        // With the line above, this means the threshold lines are the only errors logged.
        EXPECT_EQ(LinesWith("ERROR"), c.reports);
    }

    // A held trophy's threshold isn't read, so its missing key says nothing.
    RunLua(kThresholds);
    RunLua("trophies_screen.COMBO = nil");
    Trophies_Init();
    g_log.clear();
    ResetProfile();
    // Nothing else may be due here: the profile's other counters are 0 after the reset, and these
    // are the host's two.
    host.streak = host.bonuses = 0;
    Profile().trophies[0] = true;
    Profile().maximum_combo = 50;
    EXPECT_FALSE(Trophies_Check(host));
    // The streamed text is evaluated only when the expectation fails, that is when the log has a
    // line, so front() is never called on an empty log.
    EXPECT_TRUE(g_log.empty()) << g_log.front();
}

// --- In level play, with the shipped data ---

constexpr int kFrameMs = 16;

// Play from the first frame: no day script, no tips.
class TrophyGame : public T_Game {
public:
    // Build runs once the object is complete, so virtual calls made from it reach the overrides
    // below. From a T_Game constructor they would not.
    static std::unique_ptr<TrophyGame> Make() {
        std::unique_ptr<TrophyGame> game(new TrophyGame());
        game->Build();
        return game;
    }

protected:
    void LevelStartPass() override {
        LoadLevel();
        SetState(GameState::Play);
    }
    bool IsTipDue(int) override { return false; }
};

class TrophyPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(::getcwd(previous_, sizeof previous_), nullptr);
        // The shipped data is reached by relative paths, so the working folder moves there, and
        // TearDown goes back to the one kept in previous_.
        ASSERT_EQ(::chdir(GLIMMER_DATA_DIR), 0);
        K_ResetConfig();
        g_log.clear();
        LOG_SetSink(Capture);
        snd = std::make_unique<RecordingSound>();
        testutil::OpenLevelEngine(hge, *snd, kFrameMs);
        // A failed assertion inside OpenLevelEngine returns only from that function, so SetUp has
        // to stop here itself.
        if (HasFatalFailure()) return;
        StartProfiles();
        Profiles_GetActive()->level = 1;
    }
    void TearDown() override {
        // The game goes first, while the modules, the profiles and the engine it plays on are
        // still there.
        game.reset();
        g_modulManager.Clear();
        Profiles_Init(nullptr, nullptr);
        testutil::CloseLevelEngine();
        ASSERT_EQ(::chdir(previous_), 0);
    }

    // The trophies screen stands by: its Create parameters are kept.
    void RegisterTrophiesScreen() {
        // The factory holds this, so TearDown has to clear the manager before the fixture dies. It
        // runs from g_modulManager.Process(), so shown is filled only after a test calls that.
        g_modulManager.RegisterModule(kScreenTrophies, [this](int param) {
            shown.push_back(param);
            struct Screen : T_Modul {
                void Process() override {}
            };
            return std::make_unique<Screen>();
        });
    }
    void Open() {
        game = TrophyGame::Make();
        Frame();
        ASSERT_EQ(game->GetState(), GameState::Play);
        Frame();
    }
    // Columns of three, neighbours of other kinds: each column a group of its own.
    void Columns(int n) {
        RunLua("test_level = { x_size = " + std::to_string(n) +
               ", y_size = 3, gamefield_pos = { 100, 100 }, background = {}, max_obstacles = 0 }");
        ASSERT_TRUE(GameField::Init(g_gameLua.GetGlobal("test_level")));
        // The kind alternates with the column: six columns hold kinds 0, 1, 0, 1, 0, 1, so one
        // click takes exactly three elements and leaves the other columns alone.
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < 3; ++y)
                GameField::CellAt(x, y).PutElement(ElementFactory::Create(kElementBasic, x % 2, 0), x, y);
    }
    // Input is read before the game runs, so an event queued by Mouse() acts in the same frame.
    // The record is cleared at the end, or it would grow over the hundreds of frames some tests
    // run.
    void Frame() {
        INP_Update();
        VID_UpdateAutoPS();
        SCRCONV_Update();
        game->Run();
        hge.ClearRecord();
    }
    void Mouse(int type) {
        hgeInputEvent e;
        e.type = type;
        e.key = HGEK_LBUTTON;
        hge.events.push_back(e);
    }
    // The press, in whose frame the column is collected.
    void Press(int column) {
        // The middle of the column's top cell, with cells 40 wide and the field at 100, 100:
        // column 2 gives x = 100 + 80 + 20 = 200, and y is 120.
        hge.mouseX = 100.0f + 40.0f * column + 20;
        hge.mouseY = 120;
        Mouse(INPUT_MBUTTONDOWN);
        Frame();
    }
    void Release() {
        Mouse(INPUT_MBUTTONUP);
        Frame();
    }
    void ToActiveTask() {
        // Bounded at 600 frames, 9.6 seconds of play, so a task that never starts fails the
        // assertion below and doesn't hang the test.
        for (int i = 0; i < 600 && !Tasks_IsActive(); ++i) Frame();
        ASSERT_TRUE(Tasks_IsActive());
    }
    // Gives the number of frames run: 0 if the state is already there, -1 if it doesn't come
    // within 1000. A caller that expects more than 0 thus rejects both.
    int FramesUntil(GameState state) {
        for (int i = 0; i < 1000; ++i) {
            if (game->GetState() == state) return i;
            Frame();
        }
        return -1;
    }

    RecordingHge hge;
    std::unique_ptr<RecordingSound> snd;
    std::unique_ptr<TrophyGame> game;
    std::vector<int> shown;
    char previous_[4096];
};

TEST_F(TrophyPlayTest, TheShippedThresholdsAreThereAndTheSecondOfEachPairIsTheHarder) {
    LuaValue thresholds = g_gameLua.GetGlobal("trophies_screen");
    for (const char* key : {"COMBO", "SUCCESFULL_CLICK"}) EXPECT_GT(thresholds.Field(key).ToInt(), 1) << key;
    for (const char* pair : {"BONUSES_IN_TURN_", "DEVICE_SOLD_", "HAPPY_CUSTOMERS_", "LEVELS_WITHOUT_POTIONS_",
                             "LEVELS_WITHOUT_SPELLS_"}) {
        int first = thresholds.Field(std::string(pair) + "1").ToInt();
        EXPECT_GT(first, 0) << pair;
        EXPECT_GT(thresholds.Field(std::string(pair) + "2").ToInt(), first) << pair;
    }
    // A host and a player with nothing earned. As no trophy is held or due, the check has to go
    // through all twelve thresholds, so an empty log shows that each could be read.
    RecordingTrophyHost beginner;
    EXPECT_EQ(Trophies_FindDue(*Profiles_GetActive(), beginner), kTrophyNone);
    EXPECT_EQ(LinesWith("trophies_screen."), 0);
}

TEST_F(TrophyPlayTest, TheFifthClickOfAComboEarnsTheComboTrophyInTheNextFrame) {
    // Lowered so that five clicks are enough; the test then doesn't depend on the shipped number.
    RunLua("trophies_screen.COMBO = 5");
    RegisterTrophiesScreen();
    Open();
    ToActiveTask();
    Columns(6);
    for (int column = 0; column < 4; ++column) {
        Press(column);
        Release();
    }
    // The fifth press stands apart from the loop to look at the frame in between: the combo is
    // already 5, but the trophy waits for the next frame, which Release() runs.
    Press(4);
    EXPECT_EQ(game->GetComboCounter(), 5);
    EXPECT_EQ(game->GetState(), GameState::Play);
    EXPECT_FALSE(Profiles_GetActive()->trophies[0]);

    Release();
    EXPECT_TRUE(Profiles_GetActive()->trophies[0]);
    EXPECT_EQ(game->GetState(), GameState::TrophyFadeOut);
    EXPECT_EQ(game->GetSavedState(), GameState::Play);
    EXPECT_TRUE(testutil::Exists(T_Game::SavedGamePath())) << "the day in progress is saved";
    g_modulManager.Process();
    EXPECT_EQ(shown, std::vector<int>{0}) << "the trophies screen presents trophy 0";

    // The game is let go before Reloaded() opens the Lua state anew.
    game.reset();
    EXPECT_TRUE(Reloaded().trophies[0]) << "kept however the program ends now";
}

TEST_F(TrophyPlayTest, TwoTrophiesDueInOneFrameEachGetAVisitOfTheirOwn) {
    RunLua("trophies_screen.COMBO = 5; trophies_screen.SUCCESFULL_CLICK = 5");
    RegisterTrophiesScreen();
    Open();
    Columns(6);
    for (int column = 0; column < 5; ++column) {
        Press(column);
        Release();
    }
    EXPECT_EQ(game->GetState(), GameState::TrophyFadeOut);
    EXPECT_TRUE(Profiles_GetActive()->trophies[0]);
    EXPECT_FALSE(Profiles_GetActive()->trophies[1]) << "one trophy per frame";

    // The first visit fades out and back in; play goes on for one frame, then the second.
    ASSERT_GT(FramesUntil(GameState::TrophyFadeIn), 0);
    // FramesUntil stops as soon as the state is Play, before a frame has been played in it, so
    // trophy 1 is still open here. The single Frame() below then awards it.
    ASSERT_GT(FramesUntil(GameState::Play), 0);
    EXPECT_FALSE(Profiles_GetActive()->trophies[1]);
    Frame();
    EXPECT_TRUE(Profiles_GetActive()->trophies[1]);
    EXPECT_EQ(game->GetState(), GameState::TrophyFadeOut);
    g_modulManager.Process();
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
}

}  // namespace
