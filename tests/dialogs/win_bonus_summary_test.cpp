// The bonus summary over the shipped data: the score's transfer into the profile, the opening of
// the next bonus visitor, the seventh through the trophies screen, and a profile with no visitor
// left to open. The window runs as the dialog of a screen of its own, so the trophies visit goes
// through the screen manager as in the game.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/win_bonus_summary.h"
#include "dialogs/win_message.h"
#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/scrconv.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/profile_list.h"
#include "tests/support/level_engine.h"
#include "tests/support/log_lines.h"
#include "tests/support/pointer_input.h"
#include "tests/support/screen_engine.h"
#include "tests/support/stand_in_screen.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kFrameMs = 20;
constexpr int kMaxFrames = 2000;
constexpr float kRestX = 10, kRestY = 10;

struct Score : TBonusScore {
    int score = 0;
    int GetScore() const override { return score; }
    void TakeScore(int n) override { score = std::max(score - n, 0); }
};

// The bonus level's part: the window as its dialog, drawn and updated each frame.
struct Host : T_Modul {
    std::shared_ptr<WinBonusSummary> window;
    int frames = 0;
    void Process() override {
        ++frames;
        window->Update();
        window->Render(-10000, -10000, 0, 1, 1);
    }
};

class BonusSummaryTest : public ScreenEngineTest {
protected:
    BonusSummaryTest() : ScreenEngineTest("bonussummary", kFrameMs, kMaxFrames, kRestX, kRestY) {}

    void SetUp() override {
        ScreenEngineTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(CUR_Init(), 1);
        Profiles_Init(nullptr, std::make_unique<TProfile>());
        Profile().name = "Ann";
        Profile().bonus_visitor_to_open = 1;
        window = std::make_shared<WinBonusSummary>();
        window->SetGame(&game);
        host = std::make_shared<Host>();
        host->window = window;
        g_modulManager.RegisterModule(kScreenBonusGame, [this](int) {
            struct Shared : T_Modul {
                std::shared_ptr<Host> host;
                void Process() override { host->Process(); }
            };
            auto screen = std::make_unique<Shared>();
            screen->host = host;
            return screen;
        });
        g_modulManager.RegisterModule(kScreenTrophies, [this](int param) {
            // As the trophies screen does: it hands back to return_module at once.
            trophies.push_back(param);
            return std::make_unique<StandInScreen>(nullptr, [] {
                g_modulManager.PushRequest({ModulRequest::Change, Profiles_GetActive()->return_module, 0});
            });
        });
    }
    void TearDown() override {
        g_modulManager.Clear();
        window.reset();
        ScreenEngineTest::TearDown();
    }

    static TProfile& Profile() { return *Profiles_GetActive(); }
    static int Needed(int k) { return g_gameLua.GetGlobal("BonusCustomers").Field("open_sequence").Index(k).Field("score").ToInt(); }
    static std::string Maximum() {
        std::string text;
        INI_GetStr(text, "texts", "GENERAL", "maximum");
        return text;
    }

    void Show() {
        if (!g_modulManager.HasCurrent()) {
            g_modulManager.PushRequest({ModulRequest::Create, kScreenBonusGame, 0});
            g_modulManager.PushRequest({ModulRequest::Change, kScreenBonusGame, 0});
        }
        window->OnShow();
    }
    // A new window for a new case.
    void Renew() {
        window = std::make_shared<WinBonusSummary>();
        window->SetGame(&game);
        host->window = window;
    }
    bool RunToStep(const std::string& step) {
        return RunUntil([&] { return window->GetStep() == step; });
    }
    void ClickOn(TGuiControl& control) {
        MoveTo(control.GetX(), control.GetY());
        Frame();
        Frame(true);
        Frame();
        MoveTo(kRestX, kRestY);
    }

    Score game;
    std::shared_ptr<WinBonusSummary> window;
    std::shared_ptr<Host> host;
    std::vector<int> trophies;
};

// The score moves over frames into the total; crossing the needed score sounds once and offers
// the visitor, who joins the new bonus visitors and is saved with the profile list.
TEST_F(BonusSummaryTest, TheScoreMovesIntoTheTotalAndOpensTheNextVisitor) {
    Profile().bonus_game_score = Needed(1) - 60;
    game.score = 100;
    Show();
    Frame();
    EXPECT_EQ(window->GetStep(), "score_transfer");
    EXPECT_GT(game.score, 0) << "not all in the first frame";
    ASSERT_TRUE(RunUntil([&] { return window->GetStep() != "score_transfer"; }));
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(Profile().bonus_game_score, Needed(1) + 40);
    EXPECT_EQ(window->GetText(WinBonusSummary::kScore).GetText(), std::to_string(Needed(1) + 40));
    EXPECT_EQ(Started("bs_score_new"), 1);

    ASSERT_TRUE(RunToStep("open_input"));
    TGuiButton& open = window->GetButton(WinBonusSummary::kOpenVisitor);
    EXPECT_TRUE(open.IsEnabled());
    EXPECT_FALSE(window->GetButton(WinBonusSummary::kContinue).IsVisible());
    ClickOn(open);
    EXPECT_EQ(Profile().new_bonus_visitors, std::vector<int>{100});
    EXPECT_EQ(Profile().bonus_visitor_to_open, 2);
    EXPECT_EQ(window->GetText(WinBonusSummary::kNextNeeded).GetText(), std::to_string(Needed(2)));
    EXPECT_TRUE(testutil::Exists(g_userDataDir + "/profiles.lua")) << "saved at once";

    ASSERT_TRUE(RunToStep("continue_input"));
    ClickOn(window->GetButton(WinBonusSummary::kContinue));
    ASSERT_TRUE(RunUntil([&] { return window->IsClosed(); }));
    EXPECT_TRUE(trophies.empty());
}

// A skip moves the rest at once; a total already past the needed score sounds nothing; no score
// at all ends the transfer in the first frame.
TEST_F(BonusSummaryTest, SkipsAndScoresAtTheEdges) {
    struct Case {
        const char* what;
        int total, score;
        bool skip;
        const char* next;
        int newSounds;
    } cases[] = {
        // Without the skip 5000 points would take over 600 frames.
        {"a skip crossing the needed score", Needed(1) - 1, 5000, true, "open_appear", 1},
        {"already past it", Needed(1) + 5, 10, false, "open_appear", 0},
        {"no score below it", 10, 0, false, "continue_appear", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        Profile().bonus_game_score = c.total;
        game.score = c.score;
        Show();
        snd.events.clear();
        for (int n = 0; n < 100 && window->GetStep() == "score_transfer"; ++n) {
            Frame(c.skip);
            if (c.skip) Frame();
        }
        EXPECT_EQ(window->GetStep(), c.next);
        EXPECT_EQ(Profile().bonus_game_score, c.total + c.score);
        EXPECT_EQ(game.score, 0);
        EXPECT_EQ(Started("bs_score_new"), c.newSounds);
        bool reached = c.total + c.score >= Needed(1);
        EXPECT_EQ(window->GetText(WinBonusSummary::kScore).GetColor(),
                  reached ? TColor(255, 255, 255, 255) : TColor(255, 255, 0, 0));
    }
}

// The seventh visitor: the needed score turns into the maximum text, the trophies screen is made
// for trophy 12 and handed back to, and a message says so before the window can close.
TEST_F(BonusSummaryTest, TheSeventhVisitorVisitsTheTrophiesScreen) {
    Profile().bonus_visitors = {100, 101, 102, 103, 104, 105};
    Profile().bonus_visitor_to_open = 7;
    Profile().bonus_game_score = Needed(7);
    Show();
    ASSERT_TRUE(RunToStep("open_input"));
    ClickOn(window->GetButton(WinBonusSummary::kOpenVisitor));
    EXPECT_EQ(window->GetText(WinBonusSummary::kNextNeeded).GetText(), Maximum());
    EXPECT_EQ(Profile().new_bonus_visitors, std::vector<int>{106});

    ASSERT_TRUE(RunToStep("trophy_return"));
    EXPECT_EQ(trophies, std::vector<int>{12});
    EXPECT_EQ(Profile().return_module, kScreenBonusGame);
    int before = host->frames;
    ASSERT_TRUE(RunToStep("continue_input"));
    EXPECT_GT(host->frames, before) << "back from the trophies screen";
    auto* message = dynamic_cast<WinMessage*>(window->GetChild().get());
    ASSERT_NE(message, nullptr);
    Frames(50);  // the message opens
    ClickOn(message->GetOkButton());
    ASSERT_TRUE(RunUntil([&] { return window->GetChild() == nullptr || window->GetChild()->IsClosed(); }));
    Frame();
    ClickOn(window->GetButton(WinBonusSummary::kContinue));
    ASSERT_TRUE(RunUntil([&] { return window->IsClosed(); }));
}

TEST_F(BonusSummaryTest, AProfileWithTheTrophyGetsNoSecondVisit) {
    Profile().bonus_visitors = {100, 101, 102, 103, 104, 105, 106};
    Profile().trophies[WinBonusSummary::kAllVisitorsTrophy] = true;
    Profile().bonus_visitor_to_open = 8;
    game.score = 30;
    Show();
    EXPECT_FALSE(window->HasVisitorToOpen()) << "past the end of the sequence: no Lua error";
    EXPECT_EQ(window->GetText(WinBonusSummary::kNeeded).GetText(), Maximum());
    ASSERT_TRUE(RunToStep("continue_input"));
    EXPECT_EQ(Profile().bonus_game_score, 30);
    EXPECT_TRUE(trophies.empty());
    EXPECT_TRUE(Profile().new_bonus_visitors.empty());
}

}  // namespace
