// Level play's dialogs with real windows: the exit question and the open-dialog slot.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "dialogs/win_message.h"
#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/scrconv.h"
#include "play/t_game.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "tests/play/visitor_fixture.h"
#include "tests/support/dialog_fixture.h"

namespace {

using namespace dialogtest;

// Level play's screen fades end within one frame too.
const char* kMore = R"(
FX.SCRCONV_FADING_DARK = { stopflags = 1, lifetime = 10 }
FX.SCRCONV_FADING_LIGHT = { stopflags = 1, lifetime = 10 }
gui.TEXTS = { question_exit_game = { 50, 30, "f", "Leave?", 2, 1 } }
)";

constexpr int kAwayX = 700, kAwayY = 550;

// Closes without an effect, so its result is told from inside its own Update.
class PlainDialog : public WinBase {
public:
    PlainDialog() : WinBase("WINDOW_MESSAGE", "", "") {}

protected:
    void Process() override {}
};

int g_saves = 0;
int g_playUpdates = 0;

class DialogGame : public T_Game {
public:
    static std::unique_ptr<T_Modul> Make(int) {
        std::unique_ptr<DialogGame> game(new DialogGame());
        game->StartLevel();
        return game;
    }

protected:
    // No level: only the controller and its dialogs are looked at.
    void LoadLevel() override {}
    void RefreshHud() override {}
    void RenderLevel() override {}
    void SaveGame() override { ++g_saves; }
    void UpdatePlay() override { ++g_playUpdates; }
    // The staged sequences are left out: a pass only hands the level on.
    void LevelStartPass() override { SetState(GameState::Play); }
    void LevelEndPass() override { SetState(GameState::LevelStart); }
};

class GameDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        g_quitCode = 0;
        g_saves = g_playUpdates = 0;
        OpenDialogs(kMore);
        if (HasFatalFailure()) return;
        SCRCONV_Init();
        // The visitors' game data: level play sets up its tasks, timer, customer and devices.
        g_gameLua.Open();
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), visitortest::kGameData), 0);
        *Profiles_GetActive() = TProfile{};
        g_modulManager.RegisterModule(kScreenGame, DialogGame::Make);
        g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
        Frame();  // the level starts: play from the next frame
        ASSERT_EQ(Game().GetState(), GameState::Play);
    }
    void TearDown() override {
        g_modulManager.Clear();
        DialogFixture::TearDown();
    }

    static T_Game& Game() { return T_Game::Instance(); }

    void Frame(int x = kAwayX, int y = kAwayY, bool leftDown = false, bool escapeDown = false) {
        Input(x, y, leftDown, escapeDown);
        SCRCONV_Update();
        g_modulManager.Process();
    }
    // The question opens and settles, then the button is pressed and released; the closing
    // effect ends in the frame after.
    void Answer(int x, int y) {
        Frame(x, y);
        Frame(x, y);
        Frame(x, y, true);
        Frame(x, y);
        Frame(x, y);
    }
};

TEST_F(GameDialogTest, CloseRequestAsksAndASecondRequestWhileItIsShownConsents) {
    EXPECT_FALSE(g_modulManager.OnExit());
    ASSERT_NE(Game().GetOpenDialog(), nullptr);
    int updates = g_playUpdates;
    Frame();
    EXPECT_EQ(g_playUpdates, updates) << "no play while the question is open";

    // The question is drawn over the level.
    hge.quads.clear();
    Frame();
    ASSERT_FALSE(hge.quads.empty());
    // The level draws first; the window's pieces come after everything of the level.
    size_t firstPiece = hge.quads.size();
    for (size_t i = 0; i < hge.quads.size() && firstPiece == hge.quads.size(); ++i)
        if (hge.textures[hge.quads[i].tex].file == "pieces.png") firstPiece = i;
    ASSERT_LT(firstPiece, hge.quads.size()) << "the question is drawn";
    for (size_t i = firstPiece; i < hge.quads.size(); ++i) {
        const std::string& file = hge.textures[hge.quads[i].tex].file;
        EXPECT_TRUE(file == "pieces.png" || file == "normal.png" || hge.quads[i].tex == 0) << file;
    }

    EXPECT_TRUE(g_modulManager.OnExit());
    EXPECT_EQ(g_saves, 1);
}

TEST_F(GameDialogTest, ExitQuestionNoResumesPlayAndYesSavesAndQuits) {
    EXPECT_FALSE(g_modulManager.OnExit());
    Answer(kNoX, kNoY);
    EXPECT_EQ(Game().GetOpenDialog(), nullptr) << "let go once closed";
    EXPECT_FALSE(g_quitRequest);
    EXPECT_EQ(g_saves, 0);
    int updates = g_playUpdates;
    Frame();
    EXPECT_EQ(g_playUpdates, updates + 1);

    // Answered, the question is asked afresh by the next request.
    EXPECT_FALSE(g_modulManager.OnExit());
    Answer(kYesX, kYesY);
    EXPECT_EQ(g_saves, 1);
    EXPECT_TRUE(g_quitRequest);
    EXPECT_EQ(g_quitCode, 1);
}

TEST_F(GameDialogTest, CloseRequestOverAnotherDialogAsksAsItsChild) {
    auto other = std::make_shared<WinMessage>();
    Game().ShowWindow(other);
    Frame();
    Frame();
    EXPECT_FALSE(g_modulManager.OnExit());
    EXPECT_NE(other->GetChild(), nullptr);
    Answer(kNoX, kNoY);
    EXPECT_EQ(other->GetChild(), nullptr);
    EXPECT_EQ(Game().GetOpenDialog(), other) << "answering no leaves the other dialog open";
    EXPECT_FALSE(g_quitRequest);
}

TEST_F(GameDialogTest, ResultCallbackMayShowTheNextDialogInPlaceOfTheClosingOne) {
    auto first = std::make_shared<PlainDialog>();
    auto next = std::make_shared<WinMessage>();
    first->SetCallback([&](DialogResult::type, void*) { Game().ShowWindow(next); });
    Game().ShowWindow(first);
    std::weak_ptr<PlainDialog> firstAlive = first;
    first.reset();  // level play holds the only reference
    Frame();
    Frame(kAwayX, kAwayY, false, true);
    Frame();  // Escape's release closes it at once, inside its Update
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_EQ(Game().GetOpenDialog(), next);
    EXPECT_FALSE(next->IsClosed());
}

TEST_F(GameDialogTest, ClearScreenFrameDrawsNoDialog) {
    Game().ShowWindow(std::make_shared<WinMessage>());
    Game().SetClearScreen();
    hge.quads.clear();
    Frame();
    EXPECT_TRUE(hge.quads.empty());
    Frame();
    EXPECT_FALSE(hge.quads.empty());
}

}  // namespace
