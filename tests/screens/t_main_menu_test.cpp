// The main menu over the shipped data and the recording doubles, run through the screen manager
// as the program runs it. The screens it goes to are stand-ins that note their creation and their
// first frame; the menu notes its own end, so the order of the manager's requests shows.
#include "screens/t_main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_continue.h"
#include "dialogs/win_help.h"
#include "dialogs/win_highscores.h"
#include "dialogs/win_profiles.h"
#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "shell/game_entry.h"
#include "shell/lua_file.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/level_engine.h"
#include "tests/support/log_lines.h"
#include "tests/support/pointer_input.h"
#include "tests/support/screen_engine.h"
#include "tests/support/temp_dir.h"

namespace {

using Events = std::vector<std::string>;
Events g_events;

constexpr int kFrameMs = 20;
constexpr int kMaxFrames = 600;

class WatchedMenu : public T_MainMenu {
public:
    ~WatchedMenu() override;
};

// A screen the menu goes to: notes its creation and its first frame as the current screen.
class Destination : public T_Modul {
public:
    explicit Destination(int id) : id_(id) {}
    void Process() override {
        if (!seen_) g_events.push_back("current " + std::to_string(id_));
        seen_ = true;
    }

private:
    int id_;
    bool seen_ = false;
};

class MainMenuTest : public ScreenEngineTest {
protected:
    MainMenuTest() : ScreenEngineTest("mainmenu", kFrameMs, kMaxFrames, kRestX, kRestY) {}

    void SetUp() override {
        g_events.clear();
        g_menu = nullptr;
        savedUserDir_ = g_userDataDir;
        ScreenEngineTest::SetUp();
        if (HasFatalFailure()) return;
        // The shipped new game: level 1 of difficulty 0.
        testutil::WriteFile(g_userDataDir + "/default_profile.lua",
                            testutil::ReadFile(std::string(GLIMMER_DATA_DIR) + "/userdata/default_profile.lua"));
        Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
        savedSteps_ = g_gameSteps;
        g_gameSteps.saveOptions = [] { g_events.push_back("save options"); };
        g_gameSteps.saveHighScores = [] { g_events.push_back("save high scores"); };
        g_quitRequest = false;
        g_quitCode = 0;
    }
    void TearDown() override {
        g_modulManager.Clear();
        g_gameSteps = savedSteps_;
        ScreenEngineTest::TearDown();
        g_userDataDir = savedUserDir_;
    }

    // The menu as the program registers it, or watched; the destinations as stand-ins.
    void Open(bool watched = true) {
        if (watched)
            g_modulManager.RegisterModule(kScreenMainMenu, [](int) -> std::unique_ptr<T_Modul> {
                auto menu = std::make_unique<WatchedMenu>();
                g_menu = menu.get();
                return menu;
            });
        else
            g_modulManager.RegisterModule(kScreenMainMenu, [](int param) {
                auto menu = T_MainMenu::Create(param);
                g_menu = static_cast<T_MainMenu*>(menu.get());
                return menu;
            });
        for (int id : {kScreenGame, kScreenTrophies, kScreenShop, kScreenComics})
            g_modulManager.RegisterModule(id, [id](int param) {
                g_events.push_back("create " + std::to_string(id) + " " + std::to_string(param));
                return std::make_unique<Destination>(id);
            });
        g_modulManager.PushRequest({ModulRequest::Create, kScreenMainMenu, 0});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenMainMenu, 0});
        Frame();
        ASSERT_NE(g_menu, nullptr);
        UntilState(T_MainMenu::kRunning);
        Frame();  // the exit action is asked once: a release from now on counts
    }
    // A player of the shipped new game, then the test's own run fields.
    static TProfile& Player(const std::string& name = "Ann") {
        EXPECT_TRUE(Profiles_Create(name));
        EXPECT_TRUE(Profiles_Select(name));
        TProfile& p = *Profiles_GetActive();
        p.showHelp = false;
        return p;
    }

    void UntilState(int state) {
        for (int i = 0; i < kMaxFrames && g_menu && g_menu->GetState() != state; ++i) Frame();
        ASSERT_NE(g_menu, nullptr);
        ASSERT_EQ(g_menu->GetState(), state);
    }
    // Frames until the menu has gone on to a screen (or has left and been deleted).
    void UntilLeft() {
        for (int i = 0; i < kMaxFrames && !HasCurrentDestination(); ++i) Frame();
    }
    static bool HasCurrentDestination() {
        for (const std::string& e : g_events)
            if (e.rfind("current ", 0) == 0) return true;
        return false;
    }
    // Over the control (a window's too: its place is on the screen), a press and a release, then
    // frames for the effects to end.
    void Click(const TGuiControl& control, int settle = 40) {
        Click(static_cast<int>(control.GetX()), static_cast<int>(control.GetY()), settle);
    }
    void Click(int x, int y, int settle = 40) {
        x_ = static_cast<float>(x);
        y_ = static_cast<float>(y);
        Frame();
        Frame(true);
        Frame();
        x_ = kRestX;
        y_ = kRestY;
        Frames(settle);
    }
    void Escape() {
        Frame(false, true);
        Frame();
        Frames(40);
    }

    T_MainMenu& Menu() { return *g_menu; }

public:
    static inline T_MainMenu* g_menu = nullptr;

private:
    static constexpr float kRestX = 790, kRestY = 10;  // off every button and window
    std::string savedUserDir_;
    GameSteps savedSteps_;
};

WatchedMenu::~WatchedMenu() {
    g_events.push_back("delete 1");
    MainMenuTest::g_menu = nullptr;
}

TEST_F(MainMenuTest, FadesInToItsMusicAndGreetsThePlayerByName) {
    Player("100% Ann");
    Open();
    EXPECT_TRUE(SND_IsPlay("music_1"));
    for (const std::string& line : logtest::g_lines) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    EXPECT_EQ(Menu().GetOpenDialog(), nullptr);
    EXPECT_EQ(Menu().GetPlayerText().GetText(), "100% Ann!") << "the name is the format's argument";
    Profiles_Delete("100% Ann");
    Frame();
    EXPECT_EQ(Menu().GetPlayerText().GetText(), "");
}

// Play without the continue window: a fresh profile, and a game over with nothing to go back to.
TEST_F(MainMenuTest, PlayOfANewRunGoesToTheOpeningComicAfterTheMenuDeletesItself) {
    const struct {
        const char* what;
        bool over;
        int level, difficulty, coins;
    } cases[] = {
        {"fresh profile", false, 1, 0, 0},
        {"game over without a control point", true, 5, 2, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProfile& p = Player();
        p.is_game_over = c.over;
        p.level = c.level;
        p.difficulty = c.difficulty;
        p.coins = c.coins;
        p.cp_level = 7;  // stale: never restored
        Open();
        Click(Menu().GetButton(T_MainMenu::kPlay));
        UntilLeft();
        EXPECT_EQ(g_events, (Events{"delete 1", "create 6 1", "current 6"}));
        const TProfile& after = *Profiles_GetActive();
        EXPECT_EQ(after.level, 1);
        EXPECT_EQ(after.difficulty, 0);
        EXPECT_EQ(after.coins, Profiles_GetDefault()->coins);
        EXPECT_FALSE(after.is_game_over);
        TearDown();
        SetUp();
    }
}

// Play with the continue window, by the answer given in it.
TEST_F(MainMenuTest, ContinueWindowAnswersGoWhereTheRunLeftOff) {
    enum Answer { kContinue, kNewGame };
    const struct {
        const char* what;
        int level, difficulty;
        bool over, win, controlPoint;
        Answer answer;
        Events events;
        int levelAfter, difficultyAfter;
    } cases[] = {
        {"day 3 continued", 3, 0, false, false, false, kContinue,
         {"delete 1", "create 2 1", "current 2"}, 3, 0},
        {"day 3 begun anew", 3, 1, false, false, false, kNewGame,
         {"delete 1", "create 6 1", "current 6"}, 1, 0},
        // Level play is built with the answer, before the fade, and waits behind the shop.
        {"game over at a control point", 8, 1, true, false, true, kContinue,
         {"create 2 0", "delete 1", "create 5 1", "current 5"}, 6, 1},
        {"won game", 12, 0, false, true, false, kContinue,
         {"delete 1", "create 2 1", "current 2"}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProfile& p = Player();
        p.level = c.level;
        p.difficulty = c.difficulty;
        p.is_game_over = c.over;
        p.is_game_win = c.win;
        p.control_point = c.controlPoint;
        p.coins = 90;
        p.cp_level = 6, p.cp_coins = 44, p.cp_potions_1 = 4, p.cp_potions_2 = 5, p.cp_potions_3 = 6;
        p.cp_items = {1, 2, 3};
        Open();
        Click(Menu().GetButton(T_MainMenu::kPlay));
        WinContinue& window = Menu().GetContinueWindow();
        ASSERT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&window));
        if (c.answer == kContinue) {
            Click(window.GetContinueButton());
        } else {
            Click(window.GetNewButton());
            auto* question = dynamic_cast<WinQuestion*>(window.GetChild().get());
            ASSERT_NE(question, nullptr) << "a new game is confirmed first";
            Click(question->GetYesButton());
        }
        UntilLeft();
        EXPECT_EQ(g_events, c.events);
        const TProfile& after = *Profiles_GetActive();
        EXPECT_EQ(after.level, c.levelAfter);
        EXPECT_EQ(after.difficulty, c.difficultyAfter);
        EXPECT_FALSE(after.is_game_over || after.is_game_win);
        if (c.over) {
            EXPECT_EQ(after.coins, 44);
            EXPECT_EQ((std::vector<int>{after.potions_1, after.potions_2, after.potions_3}), (std::vector<int>{4, 5, 6}));
            EXPECT_EQ(after.items, (std::vector<int>{1, 2, 3}));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(MainMenuTest, CancelledContinueWindowChangesNothing) {
    TProfile& p = Player();
    p.level = 4;
    p.saved_game = 1;
    p.is_game_win = true;
    Open();
    Click(Menu().GetButton(T_MainMenu::kPlay));
    ASSERT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetContinueWindow()));
    Escape();
    EXPECT_EQ(Menu().GetOpenDialog(), nullptr);
    Frames(60);
    EXPECT_EQ(Menu().GetState(), T_MainMenu::kRunning);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(p.level, 4);
    EXPECT_EQ(p.saved_game, 1);
    EXPECT_TRUE(p.is_game_win);
}

// With the help on, play shows it first and leaves only when it closes; a close request in between
// asks over it, and a no leaves the help, its result and the one level play it queued as they were.
TEST_F(MainMenuTest, PlayHelpOutlivesACloseRequestAndLeavesOnceWhenItCloses) {
    TProfile& p = Player();
    p.showHelp = true;
    p.is_game_over = p.control_point = true;
    p.cp_level = 4;
    Open();
    Click(Menu().GetButton(T_MainMenu::kPlay));
    WinContinue& window = Menu().GetContinueWindow();
    Click(window.GetContinueButton());
    ASSERT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetHelpWindow()));
    Frames(60);
    EXPECT_EQ(Menu().GetState(), T_MainMenu::kRunning) << "the menu waits for the help";

    EXPECT_FALSE(g_modulManager.OnExit());
    ASSERT_EQ(Menu().GetHelpWindow().GetChild().get(), static_cast<WinBase*>(&Menu().GetExitQuestion()));
    WinQuestion& question = Menu().GetExitQuestion();
    Frames(20);
    Click(question.GetNoButton());
    EXPECT_FALSE(g_quitRequest);
    ASSERT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetHelpWindow()));

    Escape();
    UntilLeft();
    EXPECT_EQ(g_events, (Events{"create 2 0", "delete 1", "create 5 1", "current 5"}));
    EXPECT_EQ(Profiles_GetActive()->level, 4);
}

TEST_F(MainMenuTest, HelpButtonShowsTheHelpAndTheMenuStays) {
    TProfile& p = Player();
    p.showHelp = true;
    Open();
    Click(Menu().GetButton(T_MainMenu::kHelp));
    ASSERT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetHelpWindow()));
    Escape();
    Frames(60);
    EXPECT_EQ(Menu().GetOpenDialog(), nullptr);
    EXPECT_EQ(Menu().GetState(), T_MainMenu::kRunning);
    EXPECT_TRUE(g_events.empty());
}

// A finished game asks for the table: it opens as the fade-in ends; the button opens it any time.
TEST_F(MainMenuTest, HighScoreWindowOpensAfterAFinishedGameAndFromItsButton) {
    Player().is_open_highscores = true;
    Open();
    EXPECT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetHighScoresWindow()));
    Frames(40);
    Escape();
    EXPECT_EQ(Menu().GetOpenDialog(), nullptr);
    Click(Menu().GetButton(T_MainMenu::kHighScores));
    EXPECT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetHighScoresWindow()));
}

// A window in its closing effect can't take the question as its child: it is asked once the
// window has told its result and gone.
TEST_F(MainMenuTest, CloseRequestWhileAWindowClosesAsksRightAfter) {
    Player();
    Open();
    Click(Menu().GetButton(T_MainMenu::kOptions));
    ASSERT_NE(Menu().GetOpenDialog(), nullptr);
    Frame(false, true);
    Frame();
    ASSERT_TRUE(Menu().GetOpenDialog()->IsClosing());
    EXPECT_FALSE(g_modulManager.OnExit());
    Frames(40);
    EXPECT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetExitQuestion()));
    EXPECT_TRUE(g_modulManager.OnExit());
}

TEST_F(MainMenuTest, TrophiesKeepTheMenuAliveAndItFadesInAgainOnTheWayBack) {
    Player();
    Open();
    Click(Menu().GetButton(T_MainMenu::kTrophies));
    UntilLeft();
    EXPECT_EQ(g_events, (Events{"create 4 -1", "current 4"}));
    EXPECT_EQ(Profiles_GetActive()->return_module, kScreenMainMenu);
    EXPECT_EQ(Menu().GetState(), T_MainMenu::kFadeInStart);

    g_modulManager.PushRequest({ModulRequest::Change, kScreenMainMenu, 0});
    Frame();
    EXPECT_EQ(Menu().GetState(), T_MainMenu::kFadingIn);
    UntilState(T_MainMenu::kRunning);
}

TEST_F(MainMenuTest, EscapeAsksAndYesSavesEverythingAndQuits) {
    Player();
    Open();
    Escape();
    ASSERT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetExitQuestion()));
    WinQuestion& question = Menu().GetExitQuestion();
    Click(question.GetYesButton());
    EXPECT_TRUE(g_quitRequest);
    EXPECT_EQ(g_quitCode, 1);
    EXPECT_EQ(g_events, (Events{"save options", "save high scores"}));
    EXPECT_NE(testutil::ReadFile(g_userDataDir + "/profiles.lua").find("ACTIVE_PROFILE = \"Ann\""), std::string::npos);
}

TEST_F(MainMenuTest, CloseRequestAsksFirstAndConsentsWhileAsked) {
    Player();
    Open();
    EXPECT_FALSE(g_modulManager.OnExit());
    EXPECT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetExitQuestion()));
    EXPECT_FALSE(g_quitRequest);
    EXPECT_TRUE(g_modulManager.OnExit());
    EXPECT_TRUE(g_quitRequest);
    EXPECT_EQ(g_quitCode, 1);
    EXPECT_TRUE(testutil::Exists(g_userDataDir + "/profiles.lua"));
}

// A first run: no player yet. The menu as the program registers it asks for one as soon as it
// has faded in, and again each time the window closes while there is still none.
TEST_F(MainMenuTest, WithoutAPlayerTheProfilesWindowKeepsComingBack) {
    Open(false);
    ASSERT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetProfilesWindow()));
    Frames(40);
    EXPECT_NE(Menu().GetProfilesWindow().GetChild(), nullptr) << "an empty list leads into a new profile";
    Menu().GetProfilesWindow().Close();
    Frames(60);
    EXPECT_EQ(Menu().GetOpenDialog().get(), static_cast<WinBase*>(&Menu().GetProfilesWindow()));
    Click(Menu().GetButton(T_MainMenu::kPlay));
    EXPECT_TRUE(g_events.empty()) << "no play without a player";
}

}  // namespace
