// The game's entry run end to end over the recording graphics service, in a temporary data folder
// holding the shipped data files and a fresh user folder per test.
#include "shell/game_entry.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"
#include "platform/os_services.h"
#include "platform/recording_hge.h"
#include "play/element_factory.h"
#include "shell/engine_errors.h"
#include "shell/hot_keys.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary, so comparisons are byte for byte. A file that can't be opened gives an empty
// string, not an error, so a caller that needs the file to exist has to check for that.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes at the end of the statement, so the whole text is in the file when
// this returns. An existing file is replaced.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void PushKey(RecordingHge& hge, int type, int code) {
    hgeInputEvent e;
    e.type = type;
    e.key = code;
    hge.events.push_back(e);
}

// Counts lines, not occurrences: a line that holds the part twice adds 1.
int CountLines(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const auto& line : lines) n += line.find(part) != std::string::npos;
    return n;
}

// A screen whose behaviour the test scripts; it counts what it was asked.
struct TestScreen : T_Modul {
    std::function<void()> onProcess;
    bool consents = true;
    // Not owned, and may be null, in which case nothing is noted. The list must outlive the
    // screen, whose destructor still writes to it.
    std::vector<std::string>* events = nullptr;
    void Note(const std::string& e) {
        if (events) events->push_back(e);
    }
    void Process() override {
        // Noted before the callback, so a frame whose callback throws still leaves its "run".
        Note("run");
        if (onProcess) onProcess();
    }
    bool OnExit() override {
        Note("exit");
        return consents;
    }
    void SaveForQuit() override { Note("quit save"); }
    void OnFocusLost() override { Note("lost"); }
    void OnFocusGain() override { Note("gain"); }
    ~TestScreen() override { Note("drop"); }
};

class GameRunTest : public ::testing::Test {
public:
    // Each test gets a folder named after it, which becomes the working directory, with the user's
    // home beside the game. GLIMMER_TEST_HOME must be set, and the test's folder must not hold
    // files from an earlier run, since copy_file fails on an existing target.
    void SetUp() override {
        base_ = fs::path(std::getenv("GLIMMER_TEST_HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        game_ = base_ / "game";
        fs::create_directories(game_ / kDefaultUserFolder);
        const fs::path shipped = fs::path(GLIMMER_SOURCE_DIR) / "data";
        fs::copy_file(shipped / "k_engine_data.lua", game_ / "k_engine_data.lua");
        fs::copy_file(shipped / kGameDataFile, game_ / kGameDataFile);
        for (const char* name : kDefaultUserFiles)
            fs::copy_file(shipped / kDefaultUserFolder / name, game_ / kDefaultUserFolder / name);
        ::setenv("XDG_DATA_HOME", (base_ / "home").c_str(), 1);
        oldCwd_ = fs::current_path();
        fs::current_path(game_);
        // The steps are global, so those of an earlier test are dropped first. The two saving
        // steps then count their calls, and the rest stay empty until a test fills them.
        g_gameSteps = GameSteps{};
        g_gameSteps.saveOptions = [this] { ++optionsSaved; };
        g_gameSteps.saveHighScores = [this] { ++highScoresSaved; };
    }
    void TearDown() override {
        // The factory and the saving steps capture the fixture, so both are cleared before it is
        // destroyed.
        SetHgeFactory({});
        fs::current_path(oldCwd_);
        g_gameSteps = GameSteps{};
        K_ResetConfig();
    }

    // A fresh recording service for each run; `prepare` scripts it.
    int RunGame(int frames, const std::function<void(RecordingHge&)>& prepare = {}) {
        // The fixture keeps ownership and the game gets a bare pointer, so the recording can still
        // be read after the run has returned. The next run replaces it.
        hge = std::make_unique<RecordingHge>();
        hge->maxFrames = frames;
        // Runs before the game starts, so events queued here are already waiting at start-up.
        if (prepare) prepare(*hge);
        SetHgeFactory([this] { return hge.get(); });
        return Game_Run();
    }

    void RegisterScreen(std::function<std::unique_ptr<T_Modul>(int)> factory) {
        // The factory is captured by value, because the step is called later, from within the run.
        g_gameSteps.registerScreens = [factory](T_ModulManager& m) { m.RegisterModule(kScreenIntro, factory); };
    }
    // Registers the intro as a TestScreen set up by `setup`.
    void RegisterTestScreen(std::function<void(TestScreen&)> setup = {}) {
        RegisterScreen([this, setup](int) {
            auto screen = std::make_unique<TestScreen>();
            screen->events = &events;
            if (setup) setup(*screen);
            return screen;
        });
    }

    fs::path UserDir() const { return base_ / "home" / "KorvaneGames" / "Glimmerhold"; }

    fs::path base_, game_, oldCwd_;
    std::unique_ptr<RecordingHge> hge;
    std::vector<std::string> events;
    int optionsSaved = 0;
    int highScoresSaved = 0;
};

TEST_F(GameRunTest, ANormalStartWithoutScreensRunsClearedFramesAndEndsWithCodeZero) {
    EXPECT_EQ(RunGame(3), 0);
    EXPECT_EQ(hge->frames, 3);
    EXPECT_EQ(hge->clears, (std::vector<std::uint32_t>{0, 0, 0}));
    // A frame without a screen is logged each time but is no error: the run still ends with code
    // 0.
    EXPECT_EQ(CountLines(hge->logLines, "T_ModulManager.Process: No Module to Process"), 3);
    EXPECT_EQ(hge->stringStates[HGE_TITLE], "Glimmerhold");
    EXPECT_EQ(hge->intStates[HGE_ICON], 101);
    EXPECT_TRUE(hge->boolStates[HGE_DONTSUSPEND]);
    EXPECT_FALSE(hge->boolStates[HGE_WINDOWED]);
    EXPECT_EQ(g_hotKeys, nullptr);
}

TEST_F(GameRunTest, StartUpRegistersTheElementCreators) {
    // The factory's table outlives a run, so a null creator first hides what an earlier start may
    // have registered. A border made after the run then has to come from this start.
    ElementFactory::Register(kElementBorder, nullptr);
    ASSERT_EQ(ElementFactory::Create(kElementBorder, 0, 0), nullptr);
    EXPECT_EQ(RunGame(1), 0);
    std::unique_ptr<TElement> border = ElementFactory::Create(kElementBorder, 0, 0);
    ASSERT_NE(border, nullptr);
    EXPECT_TRUE(border->IsBorder());
}

TEST_F(GameRunTest, TheFirstStartCopiesTheFiveDefaultsAndALaterStartKeepsTheUsersFiles) {
    std::vector<std::string> copied(std::size(kDefaultUserFiles));
    EXPECT_EQ(RunGame(1,
                      [&](RecordingHge& r) {
                          // The files are read before the frame rather than after the run, so they
                          // are compared as start-up left them, whatever the end of the run
                          // writes.
                          r.beforeFrame = [&](RecordingHge&, int) {
                              for (size_t i = 0; i < copied.size(); ++i)
                                  copied[i] = ReadText(UserDir() / kDefaultUserFiles[i]);
                          };
                      }),
              0);
    for (size_t i = 0; i < copied.size(); ++i) {
        std::string shipped = ReadText(game_ / kDefaultUserFolder / kDefaultUserFiles[i]);
        ASSERT_FALSE(shipped.empty()) << kDefaultUserFiles[i];
        EXPECT_EQ(copied[i], shipped) << kDefaultUserFiles[i];
    }

    // A lone Lua comment is a valid script that sets nothing, so a start that loads these files
    // doesn't fail on them.
    const std::string mine = "-- the player's own\n";
    for (const char* name : kDefaultUserFiles)
        if (std::string(name) != "screen.lua") WriteText(UserDir() / name, mine);
    EXPECT_EQ(RunGame(1), 0);
    for (const char* name : kDefaultUserFiles)
        if (std::string(name) != "screen.lua") {
            EXPECT_EQ(ReadText(UserDir() / name), mine) << name;
        }
}

TEST_F(GameRunTest, AStartRemovesWhatSavesCutShortLeftAndNothingElse) {
    fs::create_directories(UserDir());
    // In these names ".tmp" is followed by six more characters. "notes.tmp" below ends at ".tmp"
    // and must stay, as must the finished save.
    const std::string stale[] = {"profiles.lua.tmpAb12Cd", "screen.lua.tmp000xyz", "Player.sav.tmpQWERTY"};
    for (const std::string& name : stale) WriteText(UserDir() / name, "half");
    WriteText(UserDir() / "Player.sav", "the saved game");
    WriteText(UserDir() / "notes.tmp", "mine");
    EXPECT_EQ(RunGame(1), 0);
    for (const std::string& name : stale) {
        EXPECT_FALSE(fs::exists(UserDir() / name)) << name;
        EXPECT_EQ(CountLines(hge->logLines, name), 1) << name;
    }
    EXPECT_EQ(ReadText(UserDir() / "Player.sav"), "the saved game");
    EXPECT_EQ(ReadText(UserDir() / "notes.tmp"), "mine");
}

TEST_F(GameRunTest, ABrokenGameDataFileIsLoggedOnceWithTheLuaMessageAndEndsTheRunAtTheFirstFrame) {
    // The cases fail at different stages: opening the file, compiling it and running it. In the
    // last two the message carries the line within the text, such as 4 for the index of nil after
    // an empty line.
    struct Case {
        const char* text;  // nullptr: the file is missing
        const char* luaSays;
    } cases[] = {
        {nullptr, "cannot open k_gamedata.lua"},
        {"game = {}\nx = = 1", "k_gamedata.lua:2: unexpected symbol near '='"},
        {"game = {}\n\nlocal t = nil\nt.x = 1", "k_gamedata.lua:4: attempt to index local 't' (a nil value)"},
    };
    for (const Case& c : cases) {
        if (c.text)
            WriteText(game_ / kGameDataFile, c.text);
        else
            fs::remove(game_ / kGameDataFile);
        // Removed so that the check at the end of the loop finds a file this run put there, not
        // one from the case before.
        fs::remove(UserDir() / "screen.lua");
        // Ten frames are allowed, so stopping after one is the game's own doing and not the
        // recording's frame limit.
        EXPECT_NE(RunGame(10), 0) << c.luaSays;
        EXPECT_EQ(hge->frames, 1) << c.luaSays;
        ASSERT_EQ(CountLines(hge->logLines, "error dofile: k_gamedata.lua"), 1) << c.luaSays;
        EXPECT_EQ(CountLines(hge->logLines, c.luaSays), 1) << c.luaSays;
        // The frame callback never ran: no screen was shown.
        EXPECT_EQ(CountLines(hge->logLines, "No Module to Process"), 0) << c.luaSays;
        EXPECT_TRUE(fs::exists(UserDir() / "screen.lua")) << c.luaSays;
    }
}

TEST_F(GameRunTest, AnErrorEscapingAScreenOrAStepIsLoggedAndEndsTheRunCleanly) {
    struct Case {
        const char* name;
        // Takes the fixture as a parameter, as the table's functions capture nothing and need it
        // to register screens.
        std::function<void(GameRunTest&)> arrange;
        const char* logged;
        int frames;
        // How often each saving step is expected to run: once when a frame fails, not at all when
        // start-up fails before the options are loaded.
        int saves;
    } cases[] = {
        {"frame",
         [](GameRunTest& t) {
             t.RegisterTestScreen([](TestScreen& s) {
                 // The count lives in the callback itself and lasts from frame to frame, so the
                 // error comes in the second frame, which is why this case expects 2 frames.
                 s.onProcess = [n = 0]() mutable {
                     if (++n == 2) throw ORBE_LuaConvertError("int", "nil");
                 };
             });
         },
         "[ ERROR :( ] GAME.Game_Frame: convertion error wanted type: int , find type: nil", 2, 1},
        {"factory",
         [](GameRunTest& t) {
             // The error is logged under Game_Frame, not Game_Init: registering stores the
             // factory, and the screen is made when the first frame needs it.
             t.RegisterScreen([](int) -> std::unique_ptr<T_Modul> { throw std::runtime_error("no intro today"); });
         },
         "[ ERROR :( ] GAME.Game_Frame: no intro today", 1, 1},
        {"engine object",
         [](GameRunTest& t) {
             t.RegisterTestScreen([](TestScreen& s) { s.onProcess = [] { throw ORB_SpriteCreationError("hero_missing"); }; });
         },
         "[ ERROR :( ] GAME.Game_Frame: hero_missing", 1, 1},
        {"start-up step",
         [](GameRunTest&) { g_gameSteps.loadOptions = [] { throw ORBE_LuaIndexError("nil"); }; },
         "[ ERROR :( ] GAME.Game_Init: index error wanted type: table , find type: nil", 0, 0},
    };
    for (const Case& c : cases) {
        // A case sets one step or the other, so both are emptied first. Otherwise the step of the
        // case before would still act in this one.
        g_gameSteps.registerScreens = nullptr;
        g_gameSteps.loadOptions = nullptr;
        optionsSaved = highScoresSaved = 0;
        events.clear();
        fs::remove(UserDir() / "screen.lua");
        c.arrange(*this);
        EXPECT_NE(RunGame(10), 0) << c.name;
        EXPECT_EQ(CountLines(hge->logLines, c.logged), 1) << c.name;
        EXPECT_EQ(hge->frames, c.frames) << c.name;
        EXPECT_EQ(optionsSaved, c.saves) << c.name;
        EXPECT_EQ(highScoresSaved, c.saves) << c.name;
        EXPECT_TRUE(fs::exists(UserDir() / "screen.lua")) << c.name;
        EXPECT_TRUE(hge->released) << c.name;
    }
}

TEST_F(GameRunTest, TheScreensAreReleasedAtShutdown) {
    RegisterTestScreen();
    EXPECT_EQ(RunGame(2), 0);
    // RunGame has returned by now, so "drop" in the list means that the run itself destroyed the
    // screen.
    EXPECT_EQ(events, (std::vector<std::string>{"run", "run", "drop"}));
    EXPECT_EQ(CountLines(hge->logLines, "No Module to Process"), 0);
}

// The hot keys need no step: the frame takes the engine's screenshot and switches the window itself.
TEST_F(GameRunTest, HotKeysActOncePerPressOfEitherKey) {
    constexpr int F2 = 113, F9 = 120, F10 = 121, F11 = 122;
    // frame -> the key held during it
    std::map<int, int> held = {{1, F2}, {2, F2}, {3, F2}, {5, F10}, {6, F10}, {8, F9}, {9, F9}, {11, F11}};
    std::vector<bool> windowed;  // the service's windowed state before each frame, from frame 0
    RunGame(13, [&](RecordingHge& r) {
        // Turns the table of held keys into events at the changes alone. F2 held in frames 1 to 3
        // gives one key-down before frame 1 and one key-up before frame 4, so a second screenshot
        // from that press would be the game's doing.
        r.beforeFrame = [&, down = 0](RecordingHge& rec, int frame) mutable {
            windowed.push_back(rec.boolStates[HGE_WINDOWED]);
            // 0 stands for no key, so a frame missing from the table releases the key held before
            // it.
            int now = held.count(frame) ? held[frame] : 0;
            if (now == down) return;
            if (down) PushKey(rec, INPUT_KEYUP, down);
            if (now) PushKey(rec, INPUT_KEYDOWN, now);
            down = now;
        };
    });
    // The shipped game is a release build: its screenshot has the one name in the user folder.
    const std::string shot = (UserDir() / "Glimmerhold.bmp").string();
    // One picture for F2 and one for F10, though they were held for three frames and two. Both
    // have the same name, so the later picture takes the place of the earlier.
    EXPECT_EQ(hge->snapshots, (std::vector<std::string>{shot, shot}));
    // Full screen first; F9 in frame 8 makes a window from frame 9, F11 in frame 11 full screen again.
    std::vector<bool> want(13, false);
    // The state is noted before each frame, so the switch made in frame 11 would first show in
    // frame 12.
    for (int frame = 9; frame <= 11; ++frame) want[frame] = true;
    EXPECT_EQ(windowed, want);
    EXPECT_FALSE(g_screenWindowed);
}

TEST_F(GameRunTest, AKeyHeldWhenTheGameStartsCountsOnlyAfterItsRelease) {
    constexpr int F2 = 113;
    RunGame(4, [&](RecordingHge& r) {
        PushKey(r, INPUT_KEYDOWN, F2);
        r.beforeFrame = [&](RecordingHge& rec, int frame) {
            if (frame == 2) PushKey(rec, INPUT_KEYUP, F2);
            if (frame == 3) PushKey(rec, INPUT_KEYDOWN, F2);
        };
    });
    // The press waiting at start-up doesn't count. The one picture comes from frame 3, after the
    // release in frame 2.
    EXPECT_EQ(hge->snapshots.size(), 1u);
}

TEST_F(GameRunTest, EachEmptyStepIsLoggedOnceAtStartAsInformation) {
    // Also drops the two counting steps set by the fixture. With two steps filled again below, six
    // remain empty.
    g_gameSteps = GameSteps{};
    g_gameSteps.writeDebugSave = [] {};
    g_gameSteps.saveOptions = [] {};
    EXPECT_EQ(RunGame(3), 0);
    const char* empty[] = {"the profile list", "loading the high scores", "loading the options", "the screens",
                           "reloading the saved game (F8)", "saving the high scores"};
    for (const char* what : empty)
        EXPECT_EQ(CountLines(hge->logLines, std::string("[ :) ] GAME.Game_Init: not in this build yet: ") + what), 1)
            << what;
    // The total equals the six names above, so no filled step is reported and the three frames add
    // no further lines.
    EXPECT_EQ(CountLines(hge->logLines, "not in this build yet"), static_cast<int>(std::size(empty)));
}

TEST_F(GameRunTest, DebugKeysReachTheirSteps) {
    int saves = 0, reloads = 0;
    g_gameSteps.writeDebugSave = [&] { ++saves; };
    g_gameSteps.reloadSavedGame = [&] { ++reloads; };
    RunGame(5, [&](RecordingHge& r) {
        r.beforeFrame = [&](RecordingHge& rec, int frame) {
            // One entry for each of the five frames, so the table has to grow with the number
            // passed to RunGame. Code 116 in two successive frames writes two saves; 119 reloads
            // once.
            int keys[] = {0, 116, 116, 119, 0};
            rec.keyPressed = keys[frame];
        };
    });
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(reloads, 1);
}

TEST_F(GameRunTest, ClosingTheWindowAsksTheScreenAndSavesOnlyWhenItConsents) {
    struct Case {
        bool screen;
        bool consents;
        int saves;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 1}};
    for (const Case& c : cases) {
        // The counters and events belong to the fixture and would otherwise add up from case to
        // case.
        optionsSaved = highScoresSaved = 0;
        events.clear();
        if (c.screen)
            RegisterTestScreen([&c](TestScreen& s) { s.consents = c.consents; });
        else
            g_gameSteps.registerScreens = nullptr;
        // The close request comes after two frames, so "exit" follows two "run" entries and stands
        // at index 2.
        EXPECT_EQ(RunGame(2, [](RecordingHge& r) { r.sendExitAfterFrames = true; }), 0);
        EXPECT_EQ(optionsSaved, c.saves);
        EXPECT_EQ(highScoresSaved, c.saves);
        // A refusing screen keeps the game running after the request.
        EXPECT_EQ(hge->frames > 2, !c.consents);
        if (c.screen) {
            ASSERT_GE(events.size(), 3u);
            EXPECT_EQ(events[2], "exit");
        }
    }
}

TEST_F(GameRunTest, ASignalSavesAsAYesWouldAndEndsTheRunAtTheNextFrameWithoutAsking) {
    // The screen would refuse a close request: a signal doesn't ask it.
    RegisterTestScreen([](TestScreen& s) { s.consents = false; });
    EXPECT_EQ(RunGame(10, [](RecordingHge& r) {
                  r.beforeFrame = [](RecordingHge&, int frame) {
                      // Called before the third frame is processed. That frame is still counted,
                      // giving 3, but the screen isn't run in it: its events hold two "run"
                      // entries and then "quit save".
                      if (frame == 2) Game_SignalQuit();
                  };
              }),
              0);
    EXPECT_EQ(hge->frames, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"run", "run", "quit save", "drop"}));
    EXPECT_EQ(optionsSaved, 1);
    EXPECT_EQ(highScoresSaved, 1);
    EXPECT_EQ(CountLines(hge->logLines, "a signal ends the game"), 1);

    // Taken once: the next run is not ended by it.
    events.clear();
    EXPECT_EQ(RunGame(3), 0);
    EXPECT_EQ(hge->frames, 3);
}

TEST_F(GameRunTest, WhileUnfocusedEveryFrameSleepsAndTheScreenIsTold) {
    RegisterTestScreen();
    std::vector<std::uint32_t> starts;
    RunGame(4, [&](RecordingHge& r) {
        r.beforeFrame = [&](RecordingHge& rec, int frame) {
            // Taken at the start of each frame, so the difference between two entries spans the
            // whole frame between them, including its sleep.
            starts.push_back(os::TimeMs());
            // Focus is away during frames 1 and 2, the two spans checked below. Only a lower bound
            // is checked, because a sleep may last longer on a busy machine.
            if (frame == 1) rec.FocusLost();
            if (frame == 3) rec.FocusGain();
        };
    });
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_GE(starts[2] - starts[1], 50u);
    EXPECT_GE(starts[3] - starts[2], 50u);
    // The screen keeps running while unfocused. It hears of each change before its next "run".
    EXPECT_EQ(events, (std::vector<std::string>{"run", "lost", "run", "run", "gain", "run", "drop"}));
}

TEST(GameLuaPanicDeathTest, AnUnprotectedLuaErrorIsLoggedAndEndsTheProcess) {
    // The block runs in a child process, so the log sink and the panic handler set there don't
    // reach other tests. An error raised outside a protected call makes Lua call the panic
    // handler, which is expected to log the message and exit. The sink prints to stderr because
    // that is the output the pattern is matched against, with the braces escaped as they are
    // special in a regular expression.
    EXPECT_EXIT(
        {
            LOG_SetSink([](const char* line) { std::fprintf(stderr, "%s\n", line); });
            lua_State* L = g_gameLua.GetState();
            lua_atpanic(L, Game_LuaPanic);
            lua_pushstring(L, "unprotected failure");
            lua_error(L);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "\\{00:00:00:000\\} unprotected failure");
}

}  // namespace
