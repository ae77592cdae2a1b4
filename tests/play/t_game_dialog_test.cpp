// Level play's dialogs with real windows: the exit question and the open-dialog slot.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "dialogs/win_message.h"
#include "dialogs/win_question.h"
#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/recording_hge.h"
#include "play/t_game.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "tests/play/visitor_fixture.h"
#include "tests/support/engine_data.h"

namespace {

// The question and the message open centred on (300, 200), corner (200, 150); their effects end
// within one frame. The question's yes and no buttons are 40 x 20 at (+20, +60) and (+120, +60).
const char* kData = R"(
TEXTURES = { pieces = "pieces.png", normal = "normal.png" }
SPRITES = {
  panel = { "pieces", 0, 0, 200, 100, 1, "", 0, 0, 0, "", 0, 0 },
  normal = { "normal", 0, 0, 40, 20, 1, "", 0, 0, 0, "", 0, 0 },
}
FX = {
  no_fx = {},
  window_open = { stopflags = 1, lifetime = 10 },
  window_close = { stopflags = 1, lifetime = 10 },
  SCRCONV_FADING_DARK = { stopflags = 1, lifetime = 10 },
  SCRCONV_FADING_LIGHT = { stopflags = 1, lifetime = 10 },
}
windows_res = { plain = { tile = { { "panel", 1, 0, 0, 0, 200, 100 } } } }
local function framed()
  return { res_name = "plain", start_xy = { 300, 200 }, is_movable = true, is_movable_check_borders = false,
           element0 = { "panel", 0, 0, true } }
end
windows_sd = { WINDOW_QUESTION = framed(), WINDOW_MESSAGE = framed() }
gui = {
  BUTTONS = { std = { 20, 10, 20, 10, 20, 10, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 40, 20, "normal", "normal" } },
  TEXTS = { question_exit_game = { 50, 30, "f", "Leave?", 2, 1 } },
}
gui_ld = { BUTTONS = {
  win_question_yes = { "std", 20, 60, 1, "", "f", "f", "f", true },
  win_question_no = { "std", 120, 60, 1, "", "f", "f", "f", true },
  win_message_ok = { "std", 80, 60, 1, "", "f", "f", "f", true },
} }
)";

constexpr int kYesX = 230, kYesY = 220;
constexpr int kNoX = 330, kNoY = 220;
constexpr int kAwayX = 700, kAwayY = 550;
constexpr int kEscape = 27;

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

class GameDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        hge.textureSizes["pieces.png"] = {256, 128};
        hge.textureSizes["normal.png"] = {64, 32};
        hge.frameSeconds = 0.02f;
        g_hge = &hge;
        g_screenW = 800;
        g_screenH = 600;
        g_quitRequest = false;
        g_quitCode = 0;
        g_saves = g_playUpdates = 0;
        LOG_SetSink([](const char*) {});
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        INP_Init();
        ACT_InitAll();
        FNT_Init();
        GUI_Init();
        WIN_Init();
        SCRCONV_Init();
        g_frameDelta = 20;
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
        FNT_Close();
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_quitRequest = false;
        g_frameDelta = 0;
        g_hge = nullptr;
    }

    static T_Game& Game() { return T_Game::Instance(); }

    void Frame(int x = kAwayX, int y = kAwayY, bool leftDown = false, bool escapeDown = false) {
        hge.mouseX = static_cast<float>(x);
        hge.mouseY = static_cast<float>(y);
        if (leftDown != leftDown_) Push(leftDown ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP, HGEK_LBUTTON);
        if (escapeDown != escapeDown_) Push(escapeDown ? INPUT_KEYDOWN : INPUT_KEYUP, kEscape);
        leftDown_ = leftDown;
        escapeDown_ = escapeDown;
        INP_Update();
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

    void Push(int type, int key) {
        hgeInputEvent e;
        e.type = type;
        e.key = key;
        hge.events.push_back(e);
    }

    RecordingHge hge;
    bool leftDown_ = false;
    bool escapeDown_ = false;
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
