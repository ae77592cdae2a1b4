// The in-game menu on the shared dialog fixture: its window is the fixture's 200 x 100 window with
// the corner at (200, 150), its five buttons 40 x 20 along the top and the exit under them, clear
// of the question's yes and no. The screen fades end within a 20 ms frame; the trophies visit runs
// through the screen manager between a stand-in owner screen and a stand-in trophies screen.
#include "dialogs/win_ingame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/win_message.h"
#include "dialogs/win_question.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/sound.h"
#include "platform/recording_sound.h"
#include "platform/sound_service.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/stand_in_screen.h"

namespace {

using namespace dialogtest;

const char* kMenuData = R"(
windows_sd.WINDOW_INGAME = windows_sd.WINDOW_QUESTION
gui_ld.BUTTONS.win_ingame_resume = { "std", 10, 10, 1, "", "f", "f", "f", true }
gui_ld.BUTTONS.win_ingame_trophy = { "std", 55, 10, 1, "", "f", "f", "f", true }
gui_ld.BUTTONS.win_ingame_options = { "std", 100, 10, 1, "", "f", "f", "f", true }
gui_ld.BUTTONS.win_ingame_help = { "std", 145, 10, 1, "", "f", "f", "f", true }
gui_ld.BUTTONS.win_ingame_exit = { "std", 70, 60, 1, "", "f", "f", "f", true }
gui.TEXTS = { game_confirm_exit = { 50, 30, "f", "Leave?", 2, 1 } }
FX.SCRCONV_FADING_DARK = { stopflags = 1, lifetime = 10 }
FX.SCRCONV_FADING_LIGHT = { stopflags = 1, lifetime = 10 }
sounds = { SOUNDS = { level_tune = { "level_tune.wav", 1, true, 100 }, music_1 = { "bonus_tune.wav", 1, true, 100 } } }
sounds_lang = { SOUNDS = {} }
)";

// Button centres.
constexpr int kResumeX = kCornerX + 30, kResumeY = kCornerY + 20;
constexpr int kTrophyX = kCornerX + 75, kTrophyY = kCornerY + 20;
constexpr int kOptionsX = kCornerX + 120, kOptionsY = kCornerY + 20;
constexpr int kHelpX = kCornerX + 165, kHelpY = kCornerY + 20;
constexpr int kExitX = kCornerX + 90, kExitY = kCornerY + 70;
constexpr int kFaceX = kCornerX + 190, kFaceY = kCornerY + 95;  // on the window, off every button

struct Answer {
    int calls = 0;
    int result = -100;
};

// The owner: runs the menu while it is the current screen, as level play does.
struct OwnerScreen : T_Modul {
    void Process() override {
        ++frames;
        if (menu) menu->Update();
    }
    WinIngame* menu = nullptr;
    int frames = 0;
};

class IngameTest : public DialogFixture {
protected:
    void SetUp() override {
        snd = std::make_unique<RecordingSound>();
        SetSoundFactory([this] { return snd.get(); });
        OpenDialogs(kMenuData);
        if (HasFatalFailure()) return;
        ASSERT_EQ(SND_Init(), 1);
        SCRCONV_Init();
        logtest::g_lines.clear();
        LOG_SetSink(logtest::Capture);
        *Profiles_GetActive() = TProfile{};
        Profiles_GetActive()->return_module = kScreenGame;
        menu = std::make_unique<WinIngame>();
        menu->SetCallback([this](DialogResult::type result, void*) {
            ++answer.calls;
            answer.result = result;
        });
    }
    void TearDown() override {
        menu.reset();
        WinIngame::SetOptionsFactory(nullptr);
        g_modulManager.Clear();
        SND_Destroy();
        SetSoundFactory(nullptr);
        DialogFixture::TearDown();
    }

    // One frame: the fades, then the menu, or the current screen when the screens are in play.
    void Frame(int x = kFaceX, int y = kFaceY, bool leftDown = false, bool escapeDown = false) {
        Input(x, y, leftDown, escapeDown);
        SCRCONV_Update();
        if (screens)
            g_modulManager.Process();
        else
            menu->Update();
    }
    void Show() {
        menu->OnShow();
        Frame();
        Frame();
    }
    // Over, pressed, released, and a frame for the closing effect.
    void Click(int x, int y) {
        Frame(x, y);
        Frame(x, y, true);
        Frame(x, y);
        Frame(x, y);
    }
    void Escape() {
        Frame(kFaceX, kFaceY, false, true);
        Frame();
        Frame();
    }
    // The menu's owner is the current screen, and a trophies screen stands by.
    void UseScreens() {
        screens = true;
        g_modulManager.RegisterModule(kScreenGame, [this](int) {
            auto made = std::make_unique<OwnerScreen>();
            made->menu = menu.get();
            owner = made.get();
            return made;
        });
        g_modulManager.RegisterModule(kScreenTrophies, [this](int param) {
            trophyParams.push_back(param);
            return std::make_unique<StandInScreen>(&trophyFrames);
        });
        g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    }

    std::unique_ptr<RecordingSound> snd;
    std::unique_ptr<WinIngame> menu;
    Answer answer;
    bool screens = false;
    OwnerScreen* owner = nullptr;
    std::vector<int> trophyParams;
    int trophyFrames = 0;
};

TEST_F(IngameTest, ResumeAndEscapeCancelAndOnlyAConfirmedExitSaysYes) {
    struct Case {
        const char* name;
        bool escape;
        int x, y;          // the menu's button
        int answerX = 0;   // the question's, when asked
        int answerY = 0;
        int result;
    } cases[] = {
        {"resume", false, kResumeX, kResumeY, 0, 0, DialogResult::Cancel},
        {"escape", true, 0, 0, 0, 0, DialogResult::Cancel},
        {"exit, yes", false, kExitX, kExitY, kYesX, kYesY, DialogResult::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = Answer{};
        Show();
        if (c.escape)
            Escape();
        else
            Click(c.x, c.y);
        if (c.answerX) {
            ASSERT_EQ(menu->GetChild(), menu->GetExitQuestion()) << "exit asks first";
            EXPECT_EQ(answer.calls, 0);
            Frame(c.answerX, c.answerY);
            Click(c.answerX, c.answerY);
            Frame();
        }
        EXPECT_TRUE(menu->IsClosed());
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.result, c.result);
    }
}

TEST_F(IngameTest, ExitAnsweredNoLeavesTheMenuOpenAndLive) {
    Show();
    Click(kExitX, kExitY);
    ASSERT_NE(menu->GetExitQuestion(), nullptr);
    ASSERT_EQ(menu->GetChild(), menu->GetExitQuestion());
    Frame(kNoX, kNoY);
    Click(kNoX, kNoY);
    EXPECT_EQ(menu->GetChild(), nullptr);
    EXPECT_FALSE(menu->IsClosed());
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(menu->GetState(), WinIngame::kMenu);

    Click(kResumeX, kResumeY);
    EXPECT_EQ(answer.result, DialogResult::Cancel) << "the menu still answers";
}

TEST_F(IngameTest, TrophyVisitFadesOutChangesScreenAndComesBackWithTheLevelMusic) {
    UseScreens();
    menu->SetLevelMusic("level_tune");
    Frame();
    Show();
    Click(kTrophyX, kTrophyY);
    EXPECT_NE(menu->GetState(), WinIngame::kMenu);
    EXPECT_EQ(trophyParams, std::vector<int>{-1}) << "made at the click, without a new trophy";

    // Until the menu is back in its first state, Escape and the buttons do nothing.
    for (int i = 0; i < 10 && trophyFrames == 0; ++i) Frame(kResumeX, kResumeY, i % 2 == 1, i % 3 == 0);
    ASSERT_GT(trophyFrames, 0) << "the trophies screen became current after the fade to dark";
    EXPECT_EQ(menu->GetState(), WinIngame::kBackFromTrophies);
    int ownerFrames = owner->frames;
    Frame();
    EXPECT_EQ(owner->frames, ownerFrames) << "the owner doesn't run under the trophies screen";

    // The trophies screen hands back to return_module.
    g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    Frame(kFaceX, kFaceY, false, true);
    EXPECT_EQ(menu->GetState(), WinIngame::kFadingIn);
    EXPECT_TRUE(SCRCONV_IsFadingLight());
    for (int i = 0; i < 5 && menu->GetState() != WinIngame::kMenu; ++i) Frame();
    EXPECT_EQ(menu->GetState(), WinIngame::kMenu);
    EXPECT_TRUE(SND_IsPlay("level_tune"));
    EXPECT_FALSE(menu->IsClosed());
    EXPECT_EQ(answer.calls, 0) << "neither Escape nor the clicks during the visit closed it";

    Escape();
    EXPECT_EQ(answer.result, DialogResult::Cancel) << "back in its first state, Escape closes it";
}

TEST_F(IngameTest, TheReturnModulePicksTheMusicAfterATrophyVisit) {
    struct Case {
        int returnModule;
        bool level, bonus;  // which music plays after the visit
    } cases[] = {
        {kScreenGame, true, false},
        {kScreenBonusGame, false, true},
        {kScreenMainMenu, false, false},
    };
    UseScreens();
    menu->SetLevelMusic("level_tune");
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returnModule);
        SND_Stop("level_tune", 0);
        SND_Stop("music_1", 0);
        Profiles_GetActive()->return_module = c.returnModule;
        Show();
        Click(kTrophyX, kTrophyY);
        for (int i = 0; i < 10 && menu->GetState() != WinIngame::kBackFromTrophies; ++i) Frame();
        g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
        for (int i = 0; i < 10 && menu->GetState() != WinIngame::kMenu; ++i) Frame();
        ASSERT_EQ(menu->GetState(), WinIngame::kMenu);
        EXPECT_EQ(SND_IsPlay("level_tune"), c.level);
        EXPECT_EQ(SND_IsPlay("music_1"), c.bonus);
    }
}

TEST_F(IngameTest, OptionsAndHelpOpenAsChildrenOrLogOnceWhileMissing) {
    // The fixture has no help window: the help button logs, once.
    Show();
    Click(kHelpX, kHelpY);
    Click(kHelpX, kHelpY);
    EXPECT_EQ(menu->GetChild(), nullptr);
    EXPECT_EQ(logtest::Logged("help can't be shown"), 1);
    Click(kOptionsX, kOptionsY);
    Click(kOptionsX, kOptionsY);
    EXPECT_EQ(menu->GetChild(), nullptr);
    EXPECT_EQ(logtest::Logged("the options window is not in this build"), 1);

    // A bound factory's window is made with the menu and opens as its child; closing it leaves
    // the menu open.
    std::shared_ptr<WinMessage> options;
    WinIngame::SetOptionsFactory([&options] {
        options = std::make_shared<WinMessage>();
        return options;
    });
    menu = std::make_unique<WinIngame>();
    menu->SetCallback([this](DialogResult::type result, void*) {
        ++answer.calls;
        answer.result = result;
    });
    ASSERT_NE(options, nullptr);
    Show();
    Click(kOptionsX, kOptionsY);
    EXPECT_EQ(menu->GetChild(), options);
    Frame();
    Click(kOkX, kOkY);
    EXPECT_EQ(menu->GetChild(), nullptr);
    EXPECT_FALSE(menu->IsClosed());
    EXPECT_EQ(answer.calls, 0);
}

}  // namespace
