/*
 * Drives the level-play state machine through the module manager with a game whose level, scripts,
 * saving and dialogs are replaced by hooks and counters in one global record. A test sets the
 * hooks, enters level play and advances frame by frame, then compares the state, the running fade
 * and the counters. Screen requests are queued first and take effect in the next frame, so a test
 * has to run a frame before it looks at their result. The record is reset before a game is made,
 * because the game reads it from its first frame on.
 */
#include "play/t_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"
#include "shell/streams.h"
#include "tests/play/visitor_fixture.h"
#include "tests/support/engine_data.h"
#include "tests/support/temp_dir.h"

namespace {

// Fades of 100 ms in 60 ms frames: each transition plays for three frames.
const char* kData = R"(
FX = {
  no_fx = {},
  SCRCONV_FADING_DARK = { stopflags = 1, lifetime = 100,
                          color_a = {type = 1, param = 0, data = {0, 0, 0, 100, 255, 255}} },
  SCRCONV_FADING_LIGHT = { stopflags = 1, lifetime = 100,
                           color_a = {type = 1, param = 0, data = {0, 255, 255, 100, 0, 0}} },
}
)";

class TestGame;

// What the level play under test does in the parts that have modules of their own, and what it
// answers there.
struct Parts {
    // These hooks live in a global because the module manager creates and owns the game, so a test
    // can set them before the game exists.
    std::function<void(TestGame&)> startPass;  // empty: straight on to play
    // When empty, the end pass goes straight back to LevelStart and clears the screen.
    std::function<void(TestGame&)> endPass;
    std::function<void(TestGame&)> playUpdate;
    // Returning true means a trophy visit took over this frame; empty means no trophies are due.
    std::function<bool(TestGame&)> checkTrophies;
    // Empty counts as a failed read, though the call is still counted in `reads`.
    std::function<bool()> readSavedGame;
    bool dialogOpen = false;
    // Set together with dialogOpen when the open dialog is the exit question itself; dialogOpen
    // alone stands for another dialog, such as the menu.
    bool exitQuestionOpen = false;
    // False makes ShowExitQuestion fail, so the game has nothing to ask with.
    bool haveExitQuestion = true;
    int renders = 0;
    int saves = 0;
    int menusShown = 0;
    int questionsShown = 0;
    int questionsAttached = 0;
    int dialogUpdates = 0;
    int playUpdates = 0;
    int reads = 0;
} g_parts;

class TestGame : public T_Game {
public:
    // StartLevel is called on the finished object, so virtual calls made from it reach the
    // overrides below; from a base constructor they would not.
    static std::unique_ptr<T_Modul> Make(int) {
        std::unique_ptr<TestGame> game(new TestGame());
        game->StartLevel();
        return game;
    }

protected:
    // No level: only the state machine is looked at.
    void LoadLevel() override {}
    void RefreshHud() override {}
    void RenderLevel() override {}
    bool ReadSavedGame() override {
        ++g_parts.reads;
        return g_parts.readSavedGame && g_parts.readSavedGame();
    }
    void SaveGame() override { ++g_parts.saves; }
    bool CheckTrophies() override { return g_parts.checkTrophies && g_parts.checkTrophies(*this); }
    void UpdatePlay() override {
        ++g_parts.playUpdates;
        if (g_parts.playUpdate) g_parts.playUpdate(*this);
    }
    // Counts the draw and still runs the real one, so the tests exercise T_Game's own drawing.
    void Render() override {
        ++g_parts.renders;
        T_Game::Render();
    }
    // Without a pass of its own a test's level only hands the level on.
    void LevelStartPass() override { g_parts.startPass ? g_parts.startPass(*this) : SetState(GameState::Play); }
    void LevelEndPass() override {
        if (g_parts.endPass) return g_parts.endPass(*this);
        SetState(GameState::LevelStart);
        SetClearScreen();
    }
    bool IsDialogOpen() const override { return g_parts.dialogOpen; }
    bool IsExitQuestionOpen() const override { return g_parts.exitQuestionOpen; }
    void UpdateDialog() override { ++g_parts.dialogUpdates; }
    bool ShowExitQuestion() override {
        if (!g_parts.haveExitQuestion) return false;
        ++g_parts.questionsShown;
        return true;
    }
    bool ShowIngameMenu() override {
        ++g_parts.menusShown;
        return true;
    }
    bool AttachExitQuestion() override {
        ++g_parts.questionsAttached;
        return true;
    }
};

// Stands for the main menu and the trophies screen.
struct OtherScreen : T_Modul {
    // The counter belongs to the fixture, so it can still be read after the screen is deleted.
    explicit OtherScreen(int* frames) : frames(frames) {}
    void Process() override { ++*frames; }
    int* frames;
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_parts = Parts{};
        // At 60 ms a frame, a 100 ms fade is still running after one step (60) and over after the
        // second (120).
        hge.frameSeconds = 0.06f;
        g_hge = &hge;
        LOG_SetSink([](const char*) {});
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        SCRCONV_Init();
        // The visitors' game data: level play sets up its tasks, timer, customer and devices.
        g_gameLua.Open();
        ASSERT_EQ(luaL_dostring(g_gameLua.GetState(), visitortest::kGameData), 0);
        *Profiles_GetActive() = TProfile{};
        g_quitRequest = false;
        // A known start value, so a test can check what quitting leaves here.
        g_quitCode = 1;
        g_modulManager.RegisterModule(kScreenGame, TestGame::Make);
        g_modulManager.RegisterModule(kScreenMainMenu, [this](int) {
            ++menusMade;
            return std::make_unique<OtherScreen>(&menuFrames);
        });
        g_modulManager.RegisterModule(kScreenTrophies,
                                      [this](int) { return std::make_unique<OtherScreen>(&trophyFrames); });
    }
    void TearDown() override {
        // The screens go first, while video, engine data and g_hge still exist for their
        // destructors.
        g_modulManager.Clear();
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        g_quitRequest = false;
        K_ResetConfig();
    }

    // One engine frame as far as level play sees it.
    void Frame() {
        ++framesRun;
        // The fade advances before the modules run, so a state that waits for its end sees this
        // frame's result, and a fade started in Process is drawn now but first advanced in the
        // next frame.
        SCRCONV_Update();
        g_modulManager.Process();
        SCRCONV_Draw();
    }
    // Create has to come before Change, which needs the screen to exist. The one frame carries out
    // both requests and also runs the first stretch of the start pass; with the default pass the
    // state is then already Play, with no play update made yet.
    void EnterLevelPlay() {
        g_modulManager.PushRequest({ModulRequest::Create, kScreenGame, 0});
        g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
        Frame();
    }
    // Frames until `done` holds (at most `limit`); how many it took.
    int FramesUntil(const std::function<bool()>& done, int limit = 20) {
        int frames = 0;
        while (!done() && frames < limit) {
            Frame();
            ++frames;
        }
        EXPECT_TRUE(done()) << "not reached in " << limit << " frames";
        return frames;
    }
    // Throws when no level-play screen exists, so it can't be used after the screen is deleted.
    static GameState State() { return T_Game::Instance().GetState(); }
    static bool Fading() { return SCRCONV_IsFadingDark() || SCRCONV_IsFadingLight(); }

    RecordingHge hge;
    int framesRun = 0;
    int menusMade = 0;
    int menuFrames = 0;
    int trophyFrames = 0;
};

TEST_F(GameTest, InstanceExistsOnlyWithTheLevelPlayScreen) {
    try {
        T_Game::Instance();
        FAIL() << "no exception without a level-play screen";
    } catch (const ORB_Error& e) {
        EXPECT_EQ(e.ClassName(), "T_Game");
        EXPECT_EQ(e.Function(), "Instance");
        EXPECT_EQ(e.Message(), "m_ptr == NULL");
    }
    EnterLevelPlay();
    EXPECT_NO_THROW(T_Game::Instance());
    // The deletion is queued: the instance goes away in the following Frame, not here.
    g_modulManager.PushRequest({ModulRequest::Delete, kScreenGame, 0});
    Frame();
    EXPECT_THROW(T_Game::Instance(), ORB_Error);
}

TEST_F(GameTest, ScriptsRunOneStretchPerFrameAndHandTheStateOn) {
    int startStretches = 0, endStretches = 0;
    g_parts.startPass = [&](TestGame& game) {
        for (int i = 0; i < 2; ++i) {
            ++startStretches;
            T_Game::Yield();
        }
        ++startStretches;
        game.SetState(GameState::Play);
    };
    // Play lasts a single update here, which is why playUpdates ends at 1.
    g_parts.playUpdate = [](TestGame& game) { game.SetState(GameState::LevelEnd); };
    g_parts.endPass = [&](TestGame& game) {
        ++endStretches;
        T_Game::Yield();
        ++endStretches;
        game.SetState(GameState::LevelStart);
    };

    std::vector<GameState> states;
    std::vector<int> stretches;
    EnterLevelPlay();
    for (int frame = 0; frame < 8; ++frame) {
        states.push_back(State());
        // Packs both counts into one number: start stretches in the tens, end stretches in the
        // units. For example, 31 is three start stretches and one end stretch. The units can't
        // overflow, since the end pass runs once and has two stretches.
        stretches.push_back(startStretches * 10 + endStretches);
        Frame();
    }
    using S = GameState;
    // States are sampled before each frame. Entry has run stretch one (10), two frames finish the
    // start pass (20, 30) and reach Play, the next runs play and moves to LevelEnd with no
    // stretch, and two more run the end pass (31, 32).
    EXPECT_EQ(states, (std::vector<S>{S::LevelStart, S::LevelStart, S::Play, S::LevelEnd, S::LevelEnd, S::LevelStart,
                                      S::LevelStart, S::LevelStart}));
    // The second level's pass starts from the top of the script.
    EXPECT_EQ(stretches, (std::vector<int>{10, 20, 30, 30, 31, 32, 42, 52}));
    EXPECT_EQ(g_parts.playUpdates, 1);
    // One frame from EnterLevelPlay plus the eight of the loop.
    EXPECT_EQ(g_parts.renders, 9);  // every frame draws exactly once
}

TEST_F(GameTest, PlayStepsOnlyWithoutADialogAndTheDialogGetsTheFrame) {
    EnterLevelPlay();
    ASSERT_EQ(State(), GameState::Play);
    // The entry frame went to the start pass, so this is the first one to step play.
    Frame();
    EXPECT_EQ(g_parts.playUpdates, 1);
    EXPECT_EQ(g_parts.dialogUpdates, 0);
    g_parts.dialogOpen = true;
    Frame();
    EXPECT_EQ(g_parts.playUpdates, 1);
    EXPECT_EQ(g_parts.dialogUpdates, 1);
}

TEST_F(GameTest, ATrophyVisitFadesOutAndBackAndTheEndScriptGoesOnWhereItWaited) {
    bool award = false;
    int passes = 0, waits = 0;
    g_parts.playUpdate = [](TestGame& game) { game.SetState(GameState::LevelEnd); };
    g_parts.endPass = [&](TestGame&) {
        ++passes;
        // The script never finishes by itself, so `waits` grows by one with each resumed stretch,
        // while `passes` would grow only if it were started again from the top.
        for (;;) {
            ++waits;
            T_Game::Yield();
        }
    };
    g_parts.checkTrophies = [&](TestGame& game) {
        if (!award) return false;
        // Cleared before the visit starts; otherwise the check would ask for another visit as soon
        // as level play is back.
        award = false;
        g_modulManager.PushRequest({ModulRequest::Create, kScreenTrophies, 0});
        game.StartTrophyVisit();
        return true;
    };
    EnterLevelPlay();
    FramesUntil([] { return State() == GameState::LevelEnd; });
    // Reaching LevelEnd does not run its script; this frame runs the first stretch.
    Frame();
    ASSERT_EQ(waits, 1);

    award = true;
    // Baselines for the draw count at the end of the test.
    int renders = g_parts.renders, frames = framesRun;
    Frame();
    EXPECT_EQ(State(), GameState::TrophyFadeOut);
    // The interrupted state is kept so that the visit can return to it.
    EXPECT_EQ(T_Game::Instance().GetSavedState(), GameState::LevelEnd);
    Frame();
    EXPECT_EQ(State(), GameState::TrophyWait);
    EXPECT_TRUE(SCRCONV_IsFadingDark());
    FramesUntil([] { return State() == GameState::TrophyFadeIn; });
    EXPECT_FALSE(Fading());
    // Set before the trophies screen takes over, so the way back to level play is recorded.
    EXPECT_EQ(Profiles_GetActive()->return_module, kScreenGame);

    // The trophies screen is current: level play waits without running.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(trophyFrames, 3);
    EXPECT_EQ(State(), GameState::TrophyFadeIn);

    g_modulManager.PushRequest({ModulRequest::Change, kScreenGame, 0});
    Frame();
    EXPECT_EQ(State(), GameState::TrophyReturn);
    EXPECT_TRUE(SCRCONV_IsFadingLight());
    FramesUntil([] { return State() == GameState::LevelEnd; });
    EXPECT_FALSE(Fading());
    // Still 1: neither the frame that started the visit nor those of the fades resumed the script.
    EXPECT_EQ(waits, 1);
    Frame();
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(passes, 1);  // the same pass, resumed
    // One draw in every frame of level play, TrophyReturn's included.
    EXPECT_EQ(g_parts.renders - renders, framesRun - frames - trophyFrames);
}

TEST_F(GameTest, LeavingForTheMenuChangesScreensOnceAfterTheFadeToDark) {
    EnterLevelPlay();
    ASSERT_EQ(State(), GameState::Play);
    // Calls the menu's result handler directly, as no real dialog is open in these tests.
    T_Game::Instance().OnIngameResult(DialogResult::Yes, nullptr);
    EXPECT_EQ(g_parts.saves, 1);
    EXPECT_EQ(State(), GameState::LeaveToMenu);
    EXPECT_TRUE(SCRCONV_IsFadingDark());

    int frames = 0;
    while (menusMade == 0 && frames < 20) {
        // Sampled before the frame, since the frame that makes the menu may also change the fade.
        bool wasDark = SCRCONV_IsFadingDark();
        Frame();
        ++frames;
        if (menusMade) {
            EXPECT_FALSE(wasDark) << "the screen changed while the fade to dark played";
        }
    }
    EXPECT_EQ(menusMade, 1);
    EXPECT_THROW(T_Game::Instance(), ORB_Error);  // deleted by its own requests
    // Further frames show that the leave requests are not sent again. The menu ran in the frame
    // that made it and in these three, which gives the 4 below.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(menusMade, 1);
    EXPECT_EQ(menuFrames, 4);
}

TEST_F(GameTest, ALeaveDuringTheEntryFadeWaitsAndStillFadesToDark) {
    EnterLevelPlay();
    SCRCONV_StartFadingLight(kScrconvBlackTile, 0);  // the level's entry fade
    Frame();
    T_Game::Instance().OnIngameResult(DialogResult::Yes, nullptr);
    // The request must not cut off the running fade; the fade to dark starts after it.
    EXPECT_TRUE(SCRCONV_IsFadingLight());

    bool sawDark = false;
    int frames = 0;
    // The limit is higher than elsewhere because two fades play one after the other.
    while (menusMade == 0 && frames < 30) {
        sawDark = sawDark || SCRCONV_IsFadingDark();
        Frame();
        ++frames;
    }
    EXPECT_EQ(menusMade, 1);
    EXPECT_TRUE(sawDark) << "the screen changed without its fade to dark";
}

TEST_F(GameTest, OtherMenuResultsStayInPlay) {
    EnterLevelPlay();
    T_Game::Instance().OnIngameResult(1, nullptr);
    EXPECT_EQ(State(), GameState::Play);
    EXPECT_EQ(g_parts.saves, 0);
    EXPECT_FALSE(Fading());
}

TEST_F(GameTest, ASavedGameIsReadOnlyWholeAndResumesPausedInTheMenu) {
    struct Fields {
        std::int32_t level = 0, mana = 0;
    };
    auto serialise = [](Fields& f, auto& stream) {
        Transfer(stream, f.level);
        Transfer(stream, f.mana);
    };
    // Two 32-bit fields make a record of 8 bytes: 05 00 00 00 reads as 5 and 07 00 00 00 as 7. Six
    // bytes end inside the second field, and nine leave one over. The lengths are given explicitly
    // because a plain C string would end at the first zero byte.
    struct Case {
        const char* name;
        bool write;
        std::string bytes;
        bool resumed;
    } cases[] = {
        {"no file", false, "", false},
        {"short file", true, std::string("\x05\x00\x00\x00\x07\x00", 6), false},
        {"too long", true, std::string("\x05\x00\x00\x00\x07\x00\x00\x00\x01", 9), false},
        {"whole file", true, std::string("\x05\x00\x00\x00\x07\x00\x00\x00", 8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no save from an earlier one is found.
        g_userDataDir = testutil::MakeTempDir("save");
        // Quotes, dots and a slash in the name must not keep the save from being written and read
        // back.
        Profiles_GetActive()->name = "Ann \"../x\"";
        Profiles_GetActive()->saved_game = 1;
        Profiles_GetActive()->return_module = 0;
        if (c.write) testutil::WriteFile(T_Game::SavedGamePath(), c.bytes);
        Fields level;
        g_parts = Parts{};
        // Read whole, as level play reads its record: every field and nothing after them.
        g_parts.readSavedGame = [&] {
            TFileReader in(T_Game::SavedGamePath());
            Fields read;
            serialise(read, static_cast<TBinaryReader&>(in));
            // Failed catches the short file and AtEnd the long one. Values go into `read` first,
            // so a rejected file leaves `level` at its zeros.
            if (!in.IsOpen() || in.Failed() || !in.AtEnd()) return false;
            level = read;
            return true;
        };

        EnterLevelPlay();
        EXPECT_EQ(g_parts.reads, c.write ? 1 : 0);
        // The flag is used up even when the file is absent or rejected, so a bad save is not tried
        // again at the next entry.
        EXPECT_EQ(Profiles_GetActive()->saved_game, 0);
        EXPECT_EQ(level.level, c.resumed ? 5 : 0);
        if (c.resumed) {
            // A resumed level skips the start pass and waits for the fade to light to end before
            // the menu opens, so no menu has been shown at this point.
            EXPECT_EQ(State(), GameState::ResumeWait);
            EXPECT_TRUE(SCRCONV_IsFadingLight());
            EXPECT_EQ(g_parts.menusShown, 0);
            FramesUntil([] { return State() == GameState::Play; });
            EXPECT_FALSE(Fading());
            EXPECT_EQ(g_parts.menusShown, 1);
            EXPECT_EQ(Profiles_GetActive()->return_module, kScreenGame);
        } else {
            EXPECT_EQ(State(), GameState::Play);  // a fresh level: the start pass ran
            EXPECT_EQ(g_parts.menusShown, 0);
        }
        // Level play is deleted so that the next case enters through a newly made game.
        g_modulManager.PushRequest({ModulRequest::Delete, kScreenGame, 0});
        Frame();
    }
}

TEST_F(GameTest, LosingTheFocusOpensTheMenuOnlyWithoutADialog) {
    EnterLevelPlay();
    g_parts.dialogOpen = true;
    // With a dialog already open, neither a menu is added nor the return screen changed.
    g_modulManager.OnFocusLost();
    EXPECT_EQ(g_parts.menusShown, 0);
    EXPECT_EQ(Profiles_GetActive()->return_module, 0);
    g_parts.dialogOpen = false;
    g_modulManager.OnFocusLost();
    EXPECT_EQ(g_parts.menusShown, 1);
    EXPECT_EQ(Profiles_GetActive()->return_module, kScreenGame);
}

TEST_F(GameTest, CloseRequestsAskFirstAndASecondRequestSavesAndQuits) {
    EnterLevelPlay();
    T_Game& game = T_Game::Instance();

    // During play: the question is shown; asked again while it is open: save and quit.
    EXPECT_FALSE(game.OnExit());
    EXPECT_EQ(g_parts.questionsShown, 1);
    g_parts.dialogOpen = g_parts.exitQuestionOpen = true;
    EXPECT_TRUE(game.OnExit());
    EXPECT_EQ(g_parts.saves, 1);

    // Answered no: nothing more; the menu is open now.
    game.OnExitAnswer(3, nullptr);
    EXPECT_FALSE(g_quitRequest);
    g_parts.exitQuestionOpen = false;
    EXPECT_FALSE(game.OnExit());
    EXPECT_EQ(g_parts.questionsAttached, 1);  // the menu's child
    EXPECT_TRUE(game.OnExit());               // asked already: any open dialog consents
    EXPECT_EQ(g_parts.saves, 2);

    game.OnExitAnswer(DialogResult::Yes, nullptr);
    EXPECT_EQ(g_parts.saves, 3);
    EXPECT_TRUE(g_quitRequest);
    EXPECT_EQ(g_quitCode, 1);

    // Nothing to ask with: the request itself is the answer.
    g_quitRequest = false;
    game.OnExitAnswer(3, nullptr);
    g_parts.dialogOpen = false;
    g_parts.haveExitQuestion = false;
    EXPECT_TRUE(game.OnExit());
    EXPECT_EQ(g_parts.saves, 4);
}

// Owned by a script: counts as released when the script's stack is unwound.
struct Held {
    // Held through a unique_ptr in the script, so the count rises only if the script's local
    // variables are really destroyed.
    explicit Held(int* released) : released(released) {}
    ~Held() { ++*released; }
    int* released;
};

TEST_F(GameTest, DeletingTheScreenUnwindsAScriptSuspendedMidPass) {
    for (bool inEndScript : {false, true}) {
        SCOPED_TRACE(inEndScript);
        g_parts = Parts{};
        int released = 0;
        auto holdForever = [&released](TestGame&) {
            auto held = std::make_unique<Held>(&released);
            for (;;) T_Game::Yield();
        };
        (inEndScript ? g_parts.endPass : g_parts.startPass) = holdForever;
        g_parts.playUpdate = [](TestGame& game) { game.SetState(GameState::LevelEnd); };
        EnterLevelPlay();
        // For the start script this already holds after entry and runs no frame; for the end
        // script, one play update has to happen first.
        FramesUntil([&] { return State() == (inEndScript ? GameState::LevelEnd : GameState::LevelStart); });
        // Needed for the end script, which has not begun when LevelEnd is reached: after this
        // frame it is suspended with the object held.
        Frame();
        EXPECT_EQ(released, 0);
        g_modulManager.PushRequest({ModulRequest::Delete, kScreenGame, 0});
        Frame();
        // Exactly 1 rules out both a stack that was dropped without unwinding and a second
        // release.
        EXPECT_EQ(released, 1);
    }
}

}  // namespace
