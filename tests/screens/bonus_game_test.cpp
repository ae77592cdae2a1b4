// The bonus level as the program registers it, over the shipped data and the recording services:
// the game's own rules come from a small bonus level of the test's (kinds chosen by the weights),
// everything else (effects, fades, windows) is the shipped data's.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_bonus_summary.h"
#include "dialogs/win_ingame.h"
#include "dialogs/win_question.h"
#include "dialogs/win_tips.h"
#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scrconv.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "screens/bonus_game.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "shell/streams.h"
#include "tests/support/level_engine.h"
#include "tests/support/log_lines.h"
#include "tests/support/pointer_input.h"
#include "tests/support/screen_engine.h"
#include "tests/support/stand_in_screen.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kFrameMs = 20;
constexpr int kMaxFrames = 3000;

class BonusGameTest : public ScreenEngineTest {
protected:
    BonusGameTest() : ScreenEngineTest("bonus", kFrameMs, kMaxFrames, 700, 20) {}

    void SetUp() override {
        ScreenEngineTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(CUR_Init(), 1);
        g_quitRequest = false;
        Profiles_Init(nullptr, std::make_unique<TProfile>());
        TProfile& profile = *Profiles_GetActive();
        profile.name = "Ann";
        profile.showTips = 0;
        profile.bonus_level = 1;
        profile.bonus_visitor_to_open = 1;
        Level(0, 10, 4, 4, "1, 0, 0, 0, 0, 0, 0");
        RunLua("match_timeout = 100 bl_score = 5 bl_score_crystall = 7");
        g_modulManager.RegisterModule(kScreenBonusGame, TBonusGame::Create);
        for (int id : {kScreenGame, kScreenMainMenu})
            g_modulManager.RegisterModule(id, [this, id](int) { return std::make_unique<StandInScreen>(&frames[id]); });
    }
    static void RunLua(const std::string& chunk) {
        lua_State* L = g_gameLua.GetState();
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }
    // Bonus level 1 of the test: its mode, openings (or ms), grid and the seven weights.
    static void Level(int mode, int clicks, int columns, int rows, const std::string& weights) {
        RunLua("bonus_levels = { { levelmode = " + std::to_string(mode) + ", time_clicks = " + std::to_string(clicks) +
               ", gamefield_xy = { 100, 100 }, gamefield_wh = { " + std::to_string(columns) + ", " +
               std::to_string(rows) + " }, elements = { " + weights + " } } }");
    }

    // Level play behind, the bonus level asked for as level play's day end asks for it.
    void Start(int param = 0) {
        g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
        g_modulManager.PushRequest({ModulRequest::Create, kScreenBonusGame, param});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenBonusGame, 0});
        Frame();
        ASSERT_NE(Game(), nullptr);
        ASSERT_TRUE(RunUntil([this] { return Game()->GetPhase() == TBonusGame::kPlay; }));
        Frame();  // the open action is asked once: a press from now on counts
    }
    static TBonusGame* Game() { return TBonusGame::Current(); }

    // A press over the cell's centre and the release in the next frame.
    void ClickCell(int column, int row) {
        TPointF centre = Game()->CellCentre(column, row);
        MoveTo(centre.x, centre.y);
        Frame(true);
        Frame();
    }
    void ClickOn(TGuiControl& control) {
        MoveTo(control.GetX(), control.GetY());
        Frame();
        Frame(true);
        Frame();
    }

    std::map<int, int> frames;
};

TEST_F(BonusGameTest, ScoreTextHasSixDigits) {
    struct Case {
        int score;
        const char* text;
    } cases[] = {{0, "000000"}, {42, "000042"}, {99999, "099999"}, {999999, "999999"}, {1234567, "1234567"}, {-5, "000000"}};
    for (const Case& c : cases) EXPECT_EQ(TBonusGame::ScoreText(c.score), c.text) << c.score;
}

// Ten openings: the tenth ends the game in its own frame and its try still scores within the end
// delay; clicks on an opening card, during a pending try and after the end change nothing. The
// summary then moves the score into the profile and the bonus level hands back to level play.
TEST_F(BonusGameTest, TenOpeningsEndOnTheTenthAndThePendingTryStillScores) {
    Profiles_GetActive()->saved_game = 1;  // as a resumed round has it
    Start();
    TBonusGame& game = *Game();
    EXPECT_EQ(game.GetLeft(), 10);
    for (int pair = 0; pair < 5; ++pair) {
        ClickCell(pair % 4, pair < 4 ? 0 : 2);
        if (pair == 0) {
            ClickCell(0, 0);
            EXPECT_EQ(game.GetLeft(), 9) << "the opening card again";
        }
        ClickCell(pair % 4, pair < 4 ? 1 : 3);
        if (pair == 0) {
            ClickCell(3, 3);
            EXPECT_EQ(game.GetLeft(), 8) << "a third card during the try";
            EXPECT_EQ(game.GetCell(3, 3).state, TBonusGame::kClosed);
        }
        if (pair < 4) {
            EXPECT_FALSE(game.IsEnded());
            ASSERT_TRUE(RunUntil([&] { return !game.IsTryPending(); }));
        }
    }
    EXPECT_EQ(game.GetLeft(), 0);
    EXPECT_TRUE(game.IsEnded()) << "in the frame of the tenth opening";
    EXPECT_TRUE(game.IsTryPending());
    ClickCell(1, 2);
    EXPECT_EQ(game.GetCell(1, 2).state, TBonusGame::kClosed) << "no opening after the end";

    ASSERT_TRUE(RunUntil([&] { return !game.IsTryPending(); }));
    EXPECT_EQ(game.GetPhase(), TBonusGame::kPlay) << "still within the end delay";
    EXPECT_EQ(game.GetScore(), 5 * 2 * 5);
    EXPECT_EQ(Started("bl_delete"), 5);

    ASSERT_TRUE(RunUntil([&] { return game.GetOpenDialog() != nullptr; }));
    EXPECT_EQ(game.GetShownScore(), 50) << "every score text has landed";
    auto* summary = dynamic_cast<WinBonusSummary*>(game.GetOpenDialog().get());
    ASSERT_NE(summary, nullptr);
    TGuiButton& next = summary->GetButton(WinBonusSummary::kContinue);
    ASSERT_TRUE(RunUntil([&] { return next.IsEnabled(); }));
    EXPECT_EQ(Profiles_GetActive()->bonus_game_score, 50);
    ClickOn(next);
    ASSERT_TRUE(RunUntil([&] { return frames[kScreenGame] > 0; }));
    EXPECT_EQ(Game(), nullptr) << "the bonus level is deleted";
    EXPECT_EQ(Profiles_GetActive()->saved_game, 0) << "a restart doesn't play the round again";
    EXPECT_TRUE(testutil::Exists(g_userDataDir + "/profiles.lua"));
}

TEST_F(BonusGameTest, ACrystalPairScoresTheCrystalValueWithAThirdFlyingText) {
    Level(0, 10, 4, 4, "0, 0, 0, 0, 0, 0, 1");
    Start();
    TBonusGame& game = *Game();
    ClickCell(0, 0);
    ClickCell(1, 0);
    ASSERT_TRUE(RunUntil([&] { return !game.IsTryPending(); }));
    EXPECT_EQ(game.GetScore(), 2 * 7);
    EXPECT_EQ(game.FlyingCount(), 3u) << "two values and the crystal's word";
    EXPECT_EQ(Started("bl_delete_crystal"), 1);
    EXPECT_EQ(Started("bl_delete"), 0);
    EXPECT_EQ(game.GetCell(0, 0).state, TBonusGame::kVanishing);
    ASSERT_TRUE(RunUntil([&] { return game.FlyingCount() == 0; }));
    EXPECT_EQ(game.GetShownScore(), 14);
}

// With tips on, the rules come first as play starts, then the crystal tip once the first crystal
// lies open.
TEST_F(BonusGameTest, TheTipsComeAtTheStartAndAtTheFirstOpenCrystal) {
    Level(0, 10, 4, 4, "0, 0, 0, 0, 0, 0, 1");
    Profiles_GetActive()->showTips = 1;
    Start();
    TBonusGame& game = *Game();
    ASSERT_NE(dynamic_cast<WinTips*>(game.GetOpenDialog().get()), nullptr) << "the rules";
    EXPECT_TRUE(Profiles_GetActive()->tips[30]);
    game.GetOpenDialog()->Close();
    ASSERT_TRUE(RunUntil([&] { return game.GetOpenDialog() == nullptr; }));
    Frame();
    ClickCell(2, 1);
    ASSERT_TRUE(RunUntil([&] { return game.GetOpenDialog() != nullptr; }));
    auto* tip = dynamic_cast<WinTips*>(game.GetOpenDialog().get());
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->HasArrow()) << "it points at the crystal";
    EXPECT_TRUE(Profiles_GetActive()->tips[31]);
    EXPECT_EQ(game.GetCell(2, 1).state, TBonusGame::kOpen);
}

TEST_F(BonusGameTest, UnequalCardsTurnBackAndScoreNothing) {
    Level(0, 10, 4, 4, "1, 1, 1, 1, 1, 1, 1");
    Start();
    TBonusGame& game = *Game();
    // A pair of different kinds, whatever was dealt.
    game.SetCellKind(0, 0, 1);
    game.SetCellKind(1, 0, 2);
    ClickCell(0, 0);
    ClickCell(1, 0);
    ASSERT_TRUE(RunUntil([&] { return !game.IsTryPending(); }));
    EXPECT_EQ(game.GetScore(), 0);
    EXPECT_EQ(Started("bl_close"), 1);
    ASSERT_TRUE(RunUntil([&] { return game.GetCell(1, 0).state == TBonusGame::kClosed; }));
    EXPECT_EQ(game.GetCell(0, 0).kind, 1) << "the same cards, face down again";
}

// Without any weight every card is of kind 0; a field larger than 6 x 6 is played as 6 x 6.
TEST_F(BonusGameTest, AllWeightsZeroDealKindZeroOnAFieldCutToSixBySix) {
    Level(0, 10, 8, 7, "0, 0, 0, 0, 0, 0, 0");
    TBonusGame game(false);
    EXPECT_EQ(game.GetColumns(), 6);
    EXPECT_EQ(game.GetRows(), 6);
    EXPECT_EQ(logtest::Logged("a 8 x 7 field, played as 6 x 6"), 1);
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 6; ++row) EXPECT_EQ(game.GetCell(column, row).kind, 0);
}

TEST_F(BonusGameTest, ATimedGameEndsWithTheVisitorTimer) {
    Level(1, 600, 4, 4, "1, 0, 0, 0, 0, 0, 0");
    Start();
    TBonusGame& game = *Game();
    ClickCell(0, 0);
    EXPECT_EQ(game.GetLeft(), 599) << "openings still count down";
    ASSERT_TRUE(RunUntil([&] { return game.IsEnded(); }));
    EXPECT_EQ(game.GetLeft(), 599);
}

// The saved bonus level: the exit saves its record and the mark, and Create(3, 1) resumes it; a
// record that can't be true starts a new bonus level.
TEST_F(BonusGameTest, TheSavedBonusLevelIsResumed) {
    Start();
    ClickCell(0, 0);
    ClickCell(0, 1);
    ASSERT_TRUE(RunUntil([&] { return !Game()->IsTryPending(); }));
    Game()->SaveForQuit();
    std::string path = SavedGameFile("Ann");
    EXPECT_EQ(testutil::ReadFile(path).size(), static_cast<size_t>(kBonusSaveBytes));
    EXPECT_EQ(Profiles_GetActive()->saved_game, 1);

    TBonusGame resumed(true);
    EXPECT_EQ(resumed.GetScore(), 10);
    EXPECT_EQ(resumed.GetShownScore(), Game()->GetShownScore());
    EXPECT_EQ(resumed.GetLeft(), 8);
    EXPECT_EQ(resumed.GetStart(), 10);

    testutil::WriteFile(path, std::string("\x01\0\0\0\x05\0\0\0\x05\0\0\0\x0b\0\0\0\x0a\0\0\0", 20));
    TBonusGame fresh(true);
    EXPECT_EQ(fresh.GetScore(), 0);
    EXPECT_EQ(fresh.GetLeft(), 10);
    EXPECT_EQ(logtest::Logged("can't be used: a new one starts"), 1);
}

// Escape opens the in-game menu; a close request asks first, with the question over the menu,
// and a second one, while the question is open, saves the round and lets the program end.
TEST_F(BonusGameTest, EscapeOpensTheMenuAndACloseRequestAsksBeforeItSaves) {
    Start();
    Frame(false, true);
    Frame();
    ASSERT_NE(dynamic_cast<WinIngame*>(Game()->GetOpenDialog().get()), nullptr);
    EXPECT_EQ(Profiles_GetActive()->return_module, kScreenBonusGame);

    EXPECT_FALSE(g_modulManager.OnExit());
    EXPECT_NE(dynamic_cast<WinQuestion*>(Game()->GetOpenDialog()->GetChild().get()), nullptr);
    EXPECT_FALSE(testutil::Exists(SavedGameFile("Ann")));
    EXPECT_TRUE(g_modulManager.OnExit());
    EXPECT_EQ(testutil::ReadFile(SavedGameFile("Ann")).size(), static_cast<size_t>(kBonusSaveBytes));
    EXPECT_EQ(Profiles_GetActive()->saved_game, 1);
}

// Leaving from the in-game menu saves, then goes to a new main menu with level play deleted.
TEST_F(BonusGameTest, LeavingFromTheMenuSavesAndOpensTheMainMenu) {
    Start();
    Game()->OnIngameResult(DialogResult::Yes, nullptr);
    EXPECT_EQ(Profiles_GetActive()->saved_game, 1);
    EXPECT_TRUE(testutil::Exists(SavedGameFile("Ann")));
    ASSERT_TRUE(RunUntil([&] { return frames[kScreenMainMenu] > 0; }));
    EXPECT_EQ(Game(), nullptr);
    EXPECT_EQ(frames[kScreenGame], 0);
}

}  // namespace
