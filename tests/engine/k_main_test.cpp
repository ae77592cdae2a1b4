/*
 * Drives K_Run from start to close against a RecordingHge double and checks the order of the game
 * callbacks, the states handed to the graphics service, the log and the screen.lua left in the
 * user directory. The fixture installs callbacks that append to g_calls, points XDG_DATA_HOME into
 * a temporary folder and hands out the double through SetHgeFactory; Run then enters that folder
 * for the length of one K_Run. The last test instead starts the real executable while this process
 * holds the instance lock.
 */
#include "engine/k_main.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "engine/config.h"
#include "platform/os_services.h"
#include "platform/recording_hge.h"
#include "tests/support/temp_dir.h"

namespace {

// The callbacks are free functions without a context argument, so what they record and what steers
// them sits at file scope. SetUp clears it, because the tests share one process.
std::vector<std::string> g_calls;
// Lets the factory lambda, which captures nothing, reach the double inside the current fixture. It
// points at a live object only while that fixture exists.
RecordingHge* g_double = nullptr;
bool g_quitInFrame = false;

int OnInit() {
    g_calls.push_back("init");
    return 1;
}
// The code goes into the recorded text, so comparing the call lists checks the quit code as well
// as the order.
int OnShutdown(int code) {
    g_calls.push_back("shutdown " + std::to_string(code));
    return 1;
}
int OnPreFrame() {
    g_calls.push_back("pre");
    return 1;
}
int OnFrame() {
    g_calls.push_back("frame");
    // Asks to quit from the middle of a frame, which shows whether the rest of that same frame
    // still runs.
    if (g_quitInFrame) g_quitRequest = true;
    return 1;
}
int OnPostFrame() {
    g_calls.push_back("post");
    return 1;
}
// None of the expected call lists holds "exit", so an unwanted exit request makes those
// comparisons fail.
bool OnExit() {
    g_calls.push_back("exit");
    return true;
}

class EngineRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration is global to the process; the reset drops what an earlier test set
        // before the values below go in.
        K_ResetConfig();
        K_SetConfig(K_CFG_APP_NAME, K_TextValue("RunTest"));
        K_SetConfig(K_CFG_TITLE, K_TextValue("Run Test"));
        K_SetConfig(K_CFG_RELEASE, K_BoolValue(true));
        // The tests look for the log under the fixed name RunTest.log, so nothing that changes
        // from day to day may be part of it.
        K_SetConfig(K_CFG_DATED_LOG, K_BoolValue(false));
        K_SetConfig(K_CFG_LOG_FPS, K_BoolValue(false));
        K_SetConfig(K_CFG_WINDOWED, K_BoolValue(false));
        g_calls.clear();
        g_quitInFrame = false;
        // Emptying the whole struct first keeps a callback put in by an earlier test from
        // surviving in a slot not assigned below.
        g_gameCallbacks = GameCallbacks{};
        g_gameCallbacks.OnInit = OnInit;
        g_gameCallbacks.OnShutdown = OnShutdown;
        g_gameCallbacks.OnPreFrame = OnPreFrame;
        g_gameCallbacks.OnFrame = OnFrame;
        g_gameCallbacks.OnPostFrame = OnPostFrame;
        g_gameCallbacks.OnExitRequest = OnExit;
        dir_ = testutil::MakeTempDir("run");
        data_ = dir_ + "/share";
        // Must be set before K_Run looks for the user directory. The share folder isn't made here;
        // tests that need a file in it before the run create the folders themselves.
        env_ = std::make_unique<testutil::ScopedEnv>("XDG_DATA_HOME", data_);
        // The version is looked for again in the start line of the log. The empty screen table
        // matters too: a chunk that assigns screen.SCREEN raises a Lua error when screen is nil.
        testutil::WriteFile(dir_ + "/k_engine_data.lua",
                            "version = { DATA = { version = '3.1.4' } }\nscreen = {}\n");
        // OnFrame asks to quit only on demand, so this limit is what ends an ordinary run, after
        // three rounds of callbacks.
        double_.maxFrames = 3;
        g_double = &double_;
        // The lambda reads g_double when it is called and has no link to the fixture. The cast
        // gives it the interface pointer as its return type.
        SetHgeFactory([] { return static_cast<HgeService*>(g_double); });
    }
    void TearDown() override {
        // The double is a member and dies with the fixture, so the factory that hands it out has
        // to go first.
        SetHgeFactory(nullptr);
        g_gameCallbacks = GameCallbacks{};
        K_ResetConfig();
    }
    // Repeats the path K_Run is expected to build from XDG_DATA_HOME and the application name; it
    // must change together with the name set in SetUp.
    std::string UserDir() const { return data_ + "/KorvaneGames/RunTest"; }
    int Run() {
        // The engine opens k_engine_data.lua by its bare name, so the working directory must be
        // the test folder. The old one comes back when cd goes out of scope.
        testutil::ScopedChdir cd(dir_);
        return K_Run();
    }
    // Looks for a part of a line, so the time stamp in front doesn't matter. Lines of several runs
    // pile up in the double unless a test clears them.
    bool LogHas(const std::string& text) const {
        for (const auto& line : double_.logLines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    RecordingHge double_;
    std::string dir_, data_;
    // Held by pointer because the value to set is known only once SetUp has made the temporary
    // folder.
    std::unique_ptr<testutil::ScopedEnv> env_;
};

TEST_F(EngineRunTest, OpensRunsFramesAndClosesInOrder) {
    EXPECT_EQ(Run(), 0);
    // Three rounds, one for each frame the double allows, then the close with the quit code 1.
    std::vector<std::string> expected = {"init", "pre", "frame", "post", "pre", "frame", "post",
                                         "pre", "frame", "post", "shutdown 1"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(double_.stringStates[HGE_LOGFILE], UserDir() + "/RunTest.log");
    EXPECT_EQ(double_.stringStates[HGE_TITLE], "Run Test");
    // No screen.lua exists yet, so 800x600 at 16 bits are the configured defaults.
    EXPECT_EQ(double_.intStates[HGE_SCREENWIDTH], 800);
    EXPECT_EQ(double_.intStates[HGE_SCREENHEIGHT], 600);
    EXPECT_EQ(double_.intStates[HGE_SCREENBPP], 16);
    EXPECT_FALSE(double_.boolStates[HGE_WINDOWED]);
    EXPECT_FALSE(double_.boolStates[HGE_USESOUND]);
    EXPECT_EQ(double_.intStates[HGE_FPS], 60);
    EXPECT_TRUE(double_.shutDown);
    EXPECT_TRUE(double_.released);
    EXPECT_TRUE(LogHas("Run Test v.3.1.4\npowered by k_engine v.2.2.8 build 44.2007.06.26"));
    EXPECT_TRUE(LogHas("[ :) ] K_MAIN.K_Open: userdata directory is \"" + UserDir() + "\""));
    // A first start writes the file itself, from the values that opened. The comparison is exact,
    // tabs and padding included.
    EXPECT_EQ(testutil::ReadFile(UserDir() + "/screen.lua"),
              "screen.SCREEN\t= {\n\tis_windowed = 0;\n\tbpp         = 16;\n\tw           = 800;\n"
              "\th           = 600;\n}\n");
}

TEST_F(EngineRunTest, QuitRequestInFrameSkipsPostFrame) {
    g_quitInFrame = true;
    Run();
    // The double would allow three frames, but the request ends the run within the first: no
    // "post" follows, and neither does a second "pre".
    std::vector<std::string> expected = {"init", "pre", "frame", "shutdown 1"};
    EXPECT_EQ(g_calls, expected);
}

// The file counts as a whole or not at all. Without bpp the valid 1024x768 is dropped as well, and
// w = 0 also discards is_windowed = 1. Only is_windowed may be missing, as in the third case, and
// then the configured false stays.
TEST_F(EngineRunTest, ScreenFileCases) {
    struct Case {
        const char* file;  // nullptr: no file
        int w, h, bpp;
        bool windowed;
    } cases[] = {
        {nullptr, 800, 600, 16, false},
        {"screen.SCREEN = { w = 1024, h = 768, is_windowed = 1 }", 800, 600, 16, false},
        {"screen.SCREEN = { w = 1024, h = 768, bpp = 32 }", 1024, 768, 32, false},
        {"screen.SCREEN = { w = 0, h = 768, bpp = 32, is_windowed = 1 }", 800, 600, 16, false},
        {"screen.SCREEN = { w = 640, h = 480, bpp = 32, is_windowed = 1 }", 640, 480, 32, true},
        {"garbage (", 800, 600, 16, false},
    };
    for (const auto& c : cases) {
        ::mkdir(data_.c_str(), 0755);
        ::mkdir((data_ + "/KorvaneGames").c_str(), 0755);
        ::mkdir(UserDir().c_str(), 0755);
        // A run that opens writes screen.lua, so the file of the case before is removed; otherwise
        // a case without a file would read that one.
        std::string path = UserDir() + "/screen.lua";
        ::unlink(path.c_str());
        if (c.file) testutil::WriteFile(path, c.file);
        Run();
        SCOPED_TRACE(c.file ? c.file : "(none)");
        EXPECT_EQ(g_screenW, c.w);
        EXPECT_EQ(g_screenH, c.h);
        EXPECT_EQ(g_screenBpp, c.bpp);
        EXPECT_EQ(g_screenWindowed, c.windowed);
    }
}

// Values no display holds (or no int): the open goes on with the defaults, the refused value is
// logged, and only values that opened are written back, so the next start is a good one.
TEST_F(EngineRunTest, HostileScreenValuesOpenWithTheDefaultsAndAreNeverWrittenBack) {
    const std::string defaults =
        "screen.SCREEN\t= {\n\tis_windowed = 0;\n\tbpp         = 16;\n\tw           = 800;\n\th           = 600;\n}\n";
    struct Case {
        // Lua works these out first: 1e300 * 1e300 overflows to infinity and 0/0 is NaN. The log
        // shows six significant digits, which turns 2147483647 into 2.14748e+09.
        const char* values;
        const char* logged;  // the refusal line's value part; nullptr when no value is refused
    } cases[] = {
        {"w = 100000, h = 768, bpp = 32", "w = 100000 is not"},
        {"w = 2147483647, h = 2147483647, bpp = 32", "h = 2.14748e+09 is not"},
        {"w = 1e10, h = 768, bpp = 32", "w = 1e+10 is not"},
        {"w = 1e300 * 1e300, h = 768, bpp = 32", "w = inf is not"},
        {"w = -1024, h = 768, bpp = 32", "w = -1024 is not"},
        {"w = 0/0, h = 768, bpp = 32", "w = "},  // NaN prints as the C library spells it
        {"w = 1024.5, h = 768, bpp = 32", "w = 1024.5 is not"},
        {"w = 1024, h = 768, bpp = 2147483647", "bpp = 2.14748e+09 is not"},
        {"w = '1024', h = 768, bpp = 32", nullptr},  // not a number: the defaults, as for a missing value
    };
    ::mkdir(data_.c_str(), 0755);
    ::mkdir((data_ + "/KorvaneGames").c_str(), 0755);
    ::mkdir(UserDir().c_str(), 0755);
    const std::string path = UserDir() + "/screen.lua";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // One double serves all cases, so a refusal left from the case before could satisfy the
        // search below.
        double_.logLines.clear();
        testutil::WriteFile(path, std::string("screen.SCREEN = { ") + c.values + " }");
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(double_.intStates[HGE_SCREENWIDTH], 800);
        EXPECT_EQ(double_.intStates[HGE_SCREENHEIGHT], 600);
        EXPECT_EQ(double_.intStates[HGE_SCREENBPP], 16);
        if (c.logged) {
            EXPECT_TRUE(LogHas(std::string("[ WARNING :| ] K_MAIN.K_Open: screen.lua: ") + c.logged));
        }
        // The file held the refused values a moment ago; finding the defaults shows that the run
        // replaced them.
        EXPECT_EQ(testutil::ReadFile(path), defaults);
    }

    // In range, but more than this display opens: the defaults open instead and are what is kept.
    double_.maxWindowSide = 2000;
    double_.logLines.clear();
    // Both sides pass the range check but exceed the 2000 the double opens, so the failure comes
    // from the window and not from reading the file.
    testutil::WriteFile(path, "screen.SCREEN = { w = 4000, h = 3000, bpp = 32, is_windowed = 1 }");
    // The run still counts as a success, because the second attempt with the defaults opens.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(g_calls.back(), "shutdown 1");
    EXPECT_EQ(double_.intStates[HGE_SCREENWIDTH], 800);
    EXPECT_TRUE(LogHas("[ ERROR :( ] K_MAIN.K_Open: the screen 4000x3000 didn't open"));
    // The fallback covers the whole set: is_windowed = 1 from the file is gone along with the
    // size.
    EXPECT_EQ(testutil::ReadFile(path), defaults);
}

TEST_F(EngineRunTest, ZeroFrameRateIsPassedAsUnlimited) {
    K_SetConfig(K_CFG_FPS, K_IntValue(0));
    Run();
    // The configured 0 isn't passed through as it is: the service gets -1.
    EXPECT_EQ(double_.intStates[HGE_FPS], -1);
}

TEST_F(EngineRunTest, IndexAboveTheTableChangesNothing) {
    // One index lies past the end of the table and one below its start. The settings read back
    // afterwards still hold the value from SetUp and the default.
    K_SetConfig(35, K_TextValue("x"));
    K_SetConfig(-1, K_IntValue(5));
    EXPECT_STREQ(K_ConfigText(K_CFG_APP_NAME), "RunTest");
    EXPECT_EQ(K_ConfigInt(K_CFG_SCREEN_W), 800);
}

TEST_F(EngineRunTest, BrokenEngineDataFailsTheOpenWithoutWritingScreenFile) {
    // Replaces the file from SetUp with a chunk Lua can't compile, since an assignment needs a
    // right side.
    testutil::WriteFile(dir_ + "/k_engine_data.lua", "broken = ");
    EXPECT_NE(Run(), 0);
    EXPECT_TRUE(LogHas("[ ERROR :( ] LUA_INI.INI_Init: can't dofile k_engine_data.lua"));
    EXPECT_FALSE(testutil::Exists(UserDir() + "/screen.lua"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"shutdown 1"})) << "close runs after a failed open";
    EXPECT_EQ(double_.calls.size(), 1u);  // only the shutdown: no window was made or run
}

TEST_F(EngineRunTest, InitiateFailureAndInitFailureEndTheRun) {
    // The window fails before OnInit has its turn, so the shutdown is the only callback recorded.
    double_.failInitiate = true;
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"shutdown 1"}));

    double_.failInitiate = false;
    g_calls.clear();
    // This OnInit records nothing and returns 0, the failure value. The list is the same as above,
    // but now the window did open and the game refused to start.
    g_gameCallbacks.OnInit = [] { return 0; };
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"shutdown 1"}));
}

TEST_F(EngineRunTest, SecondCopyEndsSilently) {
    os::InstanceLock held;
    // Takes the lock under the name set as K_CFG_APP_NAME, so the run finds it held although both
    // are in one process.
    ASSERT_TRUE(held.Acquire("RunTest"));
    // A second copy is not an error: it returns 0 and leaves before it logs, calls the game or
    // touches the service.
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(double_.logLines.empty());
    EXPECT_TRUE(double_.calls.empty());
}

TEST(EngineProcess, SecondProcessExitsAtOnceWithoutLog) {
    std::string home = testutil::MakeTempDir("proc");
    testutil::ScopedEnv data("XDG_DATA_HOME", home + "/share");
    os::InstanceLock held;
    // Must be held before the fork, or the child could win the lock and start the game for real.
    ASSERT_TRUE(held.Acquire("Glimmerhold"));
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child takes over the environment, and with it the changed XDG_DATA_HOME. If execl fails,
    // _exit keeps the child from running on through the test program, and its 127 fails the status
    // check below.
    if (pid == 0) {
        ::execl(GLIMMER_EXE, GLIMMER_EXE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit, so a child killed by a signal has to
    // stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(testutil::Exists(home + "/share/KorvaneGames/Glimmerhold/Glimmerhold.log"));
}

}  // namespace
