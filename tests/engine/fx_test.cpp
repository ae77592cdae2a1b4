/*
 * Plays effects from small Lua entries and compares what the getters return after hand-made time
 * steps. SetUp writes kFixture to a folder, opens it as the engine data store and points g_hge at
 * a recording platform; a test then starts a CFX by entry name, steps it with Update and reads its
 * values. Two clocks are in play: the seconds passed to Update drive lifetimes, motion and
 * colours, while g_frameDelta in milliseconds drives the frame counters. TearDown puts the shared
 * globals back, and the last test swaps the fixture for the game's own data.
 */
#include "engine/fx.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "platform/recording_hge.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

// Engine data for the effect tests: one entry per behaviour under test.
constexpr const char* kFixture = R"(
FX = {
  thrice = {stopflags = 1, lifetime = 500, restarts = 2,
            color_a = {type = 1, param = 0, data = {0, 0, 0, 500, 250, 250}}},
  forever = {stopflags = 1, lifetime = 500, restarts = -1},
  endless = {color_a = {type = 1, param = 0, data = {0, 0, 0, 1000, 200, 200}}},
  line = {stopflags = 2, motion = {type = 1}, velocity = {type = 1, param = 0, data = {0, 100, 100}}},
  line_or_time = {stopflags = 3, lifetime = 250, motion = {type = 1},
                  velocity = {type = 1, param = 0, data = {0, 100, 100}}},
  line_no_flags = {motion = {type = 1}, velocity = {type = 1, param = 0, data = {0, 100, 100}}},
  speed_only = {velocity = {type = 1, param = 0, data = {0, 100, 100}}},
  with_motion_flag = {stopflags = 2},
  with_both_flags = {stopflags = 3, lifetime = 500},
  placed = {pos = {100, 200}, motion = {type = 1}},
  wide = {hscale = {type = 1, param = 0, data = {0, 2, 2, 1000, 4, 4}}},
  tall = {hscale = {type = 1, param = 0, data = {0, 2, 2}}, vscale = {type = 1, param = 0, data = {0, 3, 3}}},
  looped = {angle = {type = 1, param = 0, period = 1000, data = {0, 0, 0, 1000, 360, 360}}},
  by_progress = {stopflags = 2, motion = {type = 1}, velocity = {type = 1, param = 0, data = {0, 100, 100}},
                 color_r = {type = 1, param = 1, data = {0, 0, 0, 100, 100, 100}}},
  colours = {color_g = {type = 1, param = 0, data = {0, 1e30, 1e30}},
             color_b = {type = 1, param = 0, data = {0, 12.9, 12.9}}},
  extras = {additional_modules = {{name = "glow", func = {type = 1, param = 0, data = {0, 1, 1}}}, 5, {name = "x"}},
            pause = 3, motion = "none"},
  counted = {counter = {0, 0, 0, 3, 0, -10000, 0, 1, false, 100, 2, 300, 1000, 50}},
  counted_back = {counter = {0, 1, 0, 3, 3, -10000, 0, 1, false, 100, 2, 300, 1000, 50}},
  counted_minmax = {counter = {0, 0, 0, 3, 0, -10000, 0, 1, true, 100, 100, 1, 200, 200, 1000}},
  counted_outside = {counter = {0, 0, 0, 3, 0, -10000, 0, 1, false, 100, 150, 999, -1, 999, 2, 300, 1000}},
  counted_stop = {counter = {0, 0, 0, 3, 0, 2, 2, 1, false, 100, 1000}},
  counted_pingpong = {counter = {1, 0, 0, 3, 0, -10000, 0, 1, false, 100, 1000}},
  counted_step = {counter = {0, 0, 0, 3, 0, -10000, 0, 2, false, 100, 1000}},
  counted_fast_back = {counter = {0, 1, 0, 3, 3, -10000, 0, 1, false, 100, 1000, 0}},
}
)";

class FxTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        LOG_SetSink(Capture);
        std::srand(3);
        g_hge = &hge_;
        g_frameDelta = 0;
        FX_SetDeltaSource(nullptr);
        FX_SetSpriteNameSource(nullptr);
        LoadEngineData(kFixture);
    }
    void TearDown() override {
        INI_Close();
        // hge_ is destroyed with the fixture, so the global pointer must not outlive it. The store
        // is closed first, while a platform is still in place.
        g_hge = nullptr;
        g_frameDelta = 0;
        FX_SetDeltaSource(nullptr);
        FX_SetSpriteNameSource(nullptr);
        LOG_SetSink(nullptr);
    }
    // Writes the engine data into a folder of this test's own and opens the store from there.
    static void LoadEngineData(const std::string& text) {
        const char* home = std::getenv("GLIMMER_TEST_HOME");
        fs::path dir = fs::path(home ? home : fs::temp_directory_path().string()) /
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // INI_Init reads the file.
        std::ofstream(dir / kEngineDataFile) << text;
        // INI_Init takes no path, so the process moves to the folder and back. Going back comes
        // before the assertion, which leaves the function on failure and would strand later tests
        // in this folder.
        fs::path old = fs::current_path();
        fs::current_path(dir);
        INI_Init();
        fs::current_path(old);
        // A fatal assertion leaves just this helper. GoogleTest skips the test body when that
        // happens under SetUp, but a body that calls the helper itself carries on.
        ASSERT_FALSE(INI_IsError());
    }
    static bool Logged(const std::string& text) {
        for (const std::string& line : g_lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Steps of `dt` until over; -1 when still running after `budget` steps.
    static int StepsToOver(CFX& fx, float dt, int budget) {
        // Counts from 1, so the result is the number of Update calls made, including the one that
        // reported the end.
        for (int i = 1; i <= budget; ++i)
            if (fx.Update(dt)) return i;
        return -1;
    }

    RecordingHge hge_;
};

TEST_F(FxTest, DefaultEffectIsStoppedWithNeutralValues) {
    CFX fx;
    EXPECT_TRUE(fx.IsOver());
    EXPECT_EQ(fx.GetFrame(), 0);
    EXPECT_EQ(fx.GetX(), 0);
    EXPECT_EQ(fx.GetHScale(), 1);
    EXPECT_EQ(fx.GetVScale(), 1);
    EXPECT_EQ(fx.GetAngle(), 0);
    EXPECT_EQ(fx.GetVelocity(), 0);
    EXPECT_EQ(fx.GetColorA(), 255);
    EXPECT_EQ(fx.GetColorB(), 255);
}

// One play lasts 500 ms while alpha climbs from 0 to 250, so 0.375 s gives 187.5, cut to 187.
// Steps of 0.125 s are exact in binary, and four of them land on 0.5 s without rounding drift.
TEST_F(FxTest, LifetimeWithRestartsPlaysThreeTimes) {
    CFX fx("thrice", 0, 0, 0, 0);
    for (int i = 1; i <= 3; ++i) fx.Update(0.125f);
    EXPECT_EQ(fx.GetColorA(), 187);
    EXPECT_FALSE(fx.Update(0.125f)) << "over at 0.5 s, so it starts again";
    EXPECT_EQ(fx.GetColorA(), 0);
    fx.Update(0.125f);
    EXPECT_EQ(fx.GetColorA(), 62);
    // Two restarts: twelve steps of an eighth of a second in all.
    CFX counted("thrice", 0, 0, 0, 0);
    EXPECT_EQ(StepsToOver(counted, 0.125f, 100), 12);
    counted.Update(0.125f);
    EXPECT_TRUE(counted.IsOver()) << "stays over";
    EXPECT_EQ(counted.GetColorA(), 250) << "and keeps its last values";
}

TEST_F(FxTest, EndlessRestartsNeverEnd) {
    CFX fx("forever", 0, 0, 0, 0);
    EXPECT_EQ(StepsToOver(fx, 0.1f, 500), -1);
}

// The value 1 in stopflags lets the lifetime end an effect and 2 lets the motion end it; with 3,
// whichever comes first wins. p3 is the x the line runs to from 0, so it sets how long the motion
// takes.
TEST_F(FxTest, StopFlagsDecideTheEnd) {
    struct Case {
        const char* name;
        float p3;
        int steps;  // of 0.125 s until over; -1 never
    } cases[] = {
        {"line", 50, 4},           // 50 px at 100 px/s
        {"line_or_time", 50, 2},   // the lifetime comes first
        {"line_or_time", 10, 1},   // the motion comes first
        {"line_no_flags", 50, -1}, // nothing ends it
        {"endless", 0, -1},
    };
    // Ends are noticed at whole steps: 10 px takes 0.1 s and is reported by the first step of
    // 0.125 s, the 250 ms lifetime by the second.
    for (const Case& c : cases) {
        CFX fx(c.name, 0, 0, c.p3, 0);
        EXPECT_EQ(StepsToOver(fx, 0.125f, 100), c.steps) << c.name << " to " << c.p3;
    }
}

// Alpha climbs by 200 a second, so 0.5 s gives 100. The step after Stop would bring it to 200 if
// time still ran. Replay shows the time zero value without waiting for an Update.
TEST_F(FxTest, StopFreezesTheEffect) {
    CFX fx("endless", 0, 0, 0, 0);
    fx.Update(0.5f);
    EXPECT_FALSE(fx.IsOver());
    fx.Stop();
    EXPECT_TRUE(fx.IsOver());
    fx.Update(0.5f);
    EXPECT_EQ(fx.GetColorA(), 100);
    fx.Replay();
    EXPECT_FALSE(fx.IsOver());
    EXPECT_EQ(fx.GetColorA(), 0);
}

TEST_F(FxTest, PauseHoldsTheTimeZeroValues) {
    CFX fx("endless", 0, 0, 0, 0);
    fx.SetPause(300, 0);
    EXPECT_TRUE(fx.IsPaused());
    fx.Update(0.125f);
    fx.Update(0.125f);
    EXPECT_TRUE(fx.IsPaused());
    EXPECT_EQ(fx.GetColorA(), 0);
    fx.Update(0.125f);  // raw 0.375: running again at rate 1
    EXPECT_FALSE(fx.IsPaused());
    // The step that crosses the end of the pause counts in full: 0.125 s at 200 a second is 25,
    // where the 75 ms beyond 300 alone would give 15.
    EXPECT_EQ(fx.GetColorA(), 25);

    CFX half("endless", 0, 0, 0, 0);
    half.SetPause(500, 0.5f);
    half.Update(0.25f);
    EXPECT_FALSE(half.IsPaused()) << "a slow rate is not a pause";
    EXPECT_EQ(half.GetColorA(), 25);
}

TEST_F(FxTest, EffectWithoutItsMotionEndsUnlessHeld) {
    // Asked to end with a motion it has not got: over at once...
    CFX bare("with_motion_flag", 0, 0, 0, 0);
    EXPECT_TRUE(bare.IsOver());
    // ...unless a pause holds it, then when the pause ends...
    CFX paused("with_motion_flag", 0, 0, 0, 0);
    paused.SetPause(300, 0);
    EXPECT_FALSE(paused.IsOver());
    EXPECT_EQ(StepsToOver(paused, 0.125f, 100), 3);
    // ...or a lifetime holds it, then the lifetime ends it.
    CFX timed("with_both_flags", 0, 0, 0, 0);
    EXPECT_EQ(StepsToOver(timed, 0.125f, 100), 4);
}

TEST_F(FxTest, UnknownNameLogsAndStartsOverWithoutMotion) {
    CFX fx("line", 0, 0, 100, 0);
    fx.Update(0.5f);
    EXPECT_FALSE(fx.IsOver());
    // The failed start still replaces the running line: the position comes from the arguments and
    // the other values go back to neutral. With the old motion kept, x would not stay at 5.
    fx.StartByName("nosuch", 5, 6, 7, 8);
    EXPECT_TRUE(Logged("[ ERROR :( ] CFX.Start: fx not found: nosuch"));
    EXPECT_TRUE(fx.IsOver()) << "nothing can end it, so it must not keep its owner waiting";
    fx.Update(0.5f);
    EXPECT_EQ(fx.GetX(), 5);
    EXPECT_EQ(fx.GetY(), 6);
    EXPECT_EQ(fx.GetVelocity(), 0);
    EXPECT_EQ(fx.GetHScale(), 1);
    EXPECT_EQ(fx.GetColorA(), 255);
}

TEST_F(FxTest, EntryWithoutMotionDropsThePreviousOne) {
    CFX fx("line", 0, 0, 100, 0);
    fx.Update(0.5f);
    EXPECT_NEAR(fx.GetX(), 50, 1e-3);
    fx.StartByName("speed_only", 3, 4, 100, 4);
    fx.Update(0.5f);
    EXPECT_EQ(fx.GetX(), 3);
    EXPECT_EQ(fx.GetY(), 4);
    EXPECT_FALSE(fx.IsOver());
}

TEST_F(FxTest, MalformedPartsAreSkipped) {
    CFX fx("extras", 1, 2, 0, 0);  // a number for pause, a text for motion, odd module entries
    EXPECT_FALSE(fx.IsPaused());
    fx.Update(0.5f);
    EXPECT_EQ(fx.GetX(), 1);
    EXPECT_FALSE(fx.IsOver());
}

TEST_F(FxTest, ParamsNotGivenTakeTheEntryPositions) {
    CFX fx;
    // -1000 stands for a parameter not given, so x and y come from the entry's pos list. 10 and 20
    // are given and become the end of the line.
    fx.StartByName("placed", -1000, -1000, 10, 20);
    EXPECT_EQ(fx.GetX(), 100);
    EXPECT_EQ(fx.GetY(), 200);
    fx.Update(1);  // no velocity: the line stays at its start
    EXPECT_EQ(fx.GetX(), 100);
    // The end (p3, p4) is the given one: a restart in place moves the start only.
    fx.Relaunch(-1000, 0, -1000, -1000, 2);
    EXPECT_EQ(fx.GetX(), 100);
    EXPECT_EQ(fx.GetY(), 0);
    // No pos list: -1000 stays.
    fx.StartByName("endless", -1000, -1000, 0, 0);
    EXPECT_EQ(fx.GetX(), -1000);
}

// Kind 0 swaps the parameters and leaves the time alone, so alpha keeps the 100 it reached. Kind 2
// takes the running effect back to time zero. Kind 1 starts from the entry again and gets a
// stopped effect going too.
TEST_F(FxTest, RelaunchKinds) {
    CFX fx("endless", 0, 0, 0, 0);
    fx.Update(0.5f);
    fx.Relaunch(9, 9, 0, 0, 0);  // parameters only
    EXPECT_EQ(fx.GetColorA(), 100);
    EXPECT_EQ(fx.GetX(), 9);
    fx.Relaunch(1, 1, 0, 0, 2);  // restart in place
    EXPECT_EQ(fx.GetColorA(), 0);
    fx.Stop();
    fx.Relaunch(2, 2, 0, 0, 1);  // start again from the table
    EXPECT_FALSE(fx.IsOver());
    EXPECT_EQ(fx.GetX(), 2);
}

TEST_F(FxTest, VScaleFollowsHScaleWhenMissing) {
    CFX wide("wide", 0, 0, 0, 0);
    wide.Update(0.5f);
    EXPECT_NEAR(wide.GetHScale(), 3, 1e-5);
    EXPECT_NEAR(wide.GetVScale(), 3, 1e-5);
    CFX tall("tall", 0, 0, 0, 0);
    // Read before any Update: starting an effect already works out its channels for time zero.
    EXPECT_EQ(tall.GetHScale(), 2);
    EXPECT_EQ(tall.GetVScale(), 3);
}

TEST_F(FxTest, ChannelTimeSourcesAndPeriods) {
    CFX looped("looped", 0, 0, 0, 0);
    looped.Update(1.25f);
    EXPECT_NEAR(looped.GetAngle(), 90, 1e-3) << "1.25 s in a 1 s period";
    // param 1 feeds the channel with the motion's progress in percent instead of the time: 12.5 of
    // 40 px is 31.25, cut to 31.
    CFX progress("by_progress", 0, 0, 40, 0);
    progress.Update(0.125f);  // 12.5 of 40 px
    EXPECT_EQ(progress.GetColorR(), 31);
}

TEST_F(FxTest, ColoursAreTruncatedToInts) {
    CFX fx("colours", 0, 0, 0, 0);
    EXPECT_EQ(fx.GetColorB(), 12);
    // Converting 1e30 straight to int is undefined in C++, so the value has to be limited first.
    // The check doesn't fix the exact limit.
    EXPECT_GT(fx.GetColorG(), 1000000) << "a huge value is cut to the int range, not wrapped";
}

TEST_F(FxTest, UpdateByThePlatformDeltaAndTheFrameDelta) {
    CFX fx("endless", 0, 0, 0, 0);
    hge_.frameSeconds = 0.25f;
    // A negative step asks the delta source for the time. The platform's 0.25 s gives 50, and 0.5
    // s from the replacement source makes 0.75 s in all, hence 150.
    fx.Update(-1);
    EXPECT_EQ(fx.GetColorA(), 50) << "the platform's timer by default";
    FX_SetDeltaSource([] { return 0.5f; });
    fx.Update(-1);
    EXPECT_EQ(fx.GetColorA(), 150);

    // The name itself describes the counter: 80 ms a frame and 4 frames. Two deltas of 50 ms make
    // 100 ms, beyond the first 80, so frame 1 shows.
    CFX counter("___SCNT_80_4_", 0, 0, 0, 0);
    g_frameDelta = 50;
    counter.Update(0.0f);  // the frame counter counts the frame delta whatever dt says
    counter.Update(0.0f);
    EXPECT_EQ(counter.GetFrame(), 1);
}

TEST_F(FxTest, InlineCounterShowsEachFrameForItsDuration) {
    CFX fx("___SCNT_80_4_", 0, 0, 0, 0);
    g_frameDelta = 16;
    std::vector<int> frames;
    // 25 steps of 16 ms make 400 ms. At 80 ms the formula gives 79 / 80 = 0, still the first
    // frame; at 96 ms, 95 / 80 = 1; at 400 ms, 399 / 80 = 4, which wraps to 0.
    for (int i = 1; i <= 25; ++i) {
        fx.Update(-1);
        int shown = fx.GetFrame();
        // A frame stays while the time is not beyond its 80 ms.
        EXPECT_EQ(shown, ((16 * i - 1) / 80) % 4) << "at " << 16 * i << " ms";
        if (frames.empty() || frames.back() != shown) frames.push_back(shown);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_FALSE(fx.IsOver()) << "a looping counter never ends its effect";
}

TEST_F(FxTest, ZeroFrameDurationsDoNotSpin) {
    g_frameDelta = 16;
    // A duration of 0, one that is not a number, and a speed of 0 that shrinks backward durations
    // to nothing. A counter that moves on while time is left would loop for ever on frames of no
    // length.
    for (const char* name : {"___SCNT_0_4_", "___SCNT_x_4_", "counted_fast_back"}) {
        CFX fx(name, 0, 0, 0, 0);
        fx.Update(-1);  // must come back
        EXPECT_GE(fx.GetFrame(), 0) << name;
        EXPECT_LE(fx.GetFrame(), 3) << name;
    }
    CFX fx("___SCNT_0_4_", 0, 0, 0, 0);
    fx.Update(-1);
    EXPECT_EQ(fx.GetFrame(), 15 % 4) << "frames of 1 ms: 15 advances leave 1 ms";
}

// Milliseconds each frame is shown for, in the order shown, stepping the counter by 50 ms.
std::vector<std::pair<int, int>> FrameTimes(CFX& fx, int steps) {
    std::vector<std::pair<int, int>> shown;
    g_frameDelta = 50;
    for (int i = 0; i < steps; ++i) {
        fx.Update(0);
        int frame = fx.GetFrame();
        if (shown.empty() || shown.back().first != frame)
            shown.emplace_back(frame, 50);
        else
            shown.back().second += 50;
    }
    return shown;
}

// The counter lists hold, in this order: ping-pong, backward, first and last frame, initial frame,
// stop frame, arrivals needed there, step, whether durations come as minimum and maximum, and the
// default duration. Entries for single frames follow; 1000 ends them, with an optional speed after
// it.
TEST_F(FxTest, CounterListDurationsAndSpeed) {
    using Shown = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        Shown expected;
    } cases[] = {
        // Frame 2 lasts 300 ms, the others the default 100; the speed 50 does nothing forward.
        {"counted", {{0, 100}, {1, 100}, {2, 300}, {3, 100}, {0, 100}}},
        // Backward the speed halves every duration.
        {"counted_back", {{3, 50}, {2, 150}, {1, 50}, {0, 50}, {3, 50}, {2, 150}}},
        // With minimum and maximum per frame; no speed given.
        {"counted_minmax", {{0, 100}, {1, 200}, {2, 100}, {3, 100}, {0, 100}}},
        // Frames 150 and -1 don't exist: their entries are dropped, the next one still counts.
        {"counted_outside", {{0, 100}, {1, 100}, {2, 300}, {3, 100}, {0, 100}}},
        {"counted_pingpong", {{0, 100}, {1, 100}, {2, 100}, {3, 100}, {2, 100}, {1, 100}, {0, 100}, {1, 100}}},
        {"counted_step", {{0, 100}, {2, 100}, {0, 100}, {2, 100}}},
    };
    // Time equal to a duration doesn't advance the counter, so a 100 ms frame shows for two steps
    // of 50 ms: 50 and 100 ms show frame 0, 150 ms shows frame 1.
    for (const Case& c : cases) {
        CFX fx(c.name, 0, 0, 0, 0);
        int total = 0;
        for (const auto& [frame, ms] : c.expected) total += ms;
        EXPECT_EQ(FrameTimes(fx, total / 50), c.expected) << c.name;
    }
}

TEST_F(FxTest, StopFrameEndsTheCounterAndTheEffect) {
    CFX fx("counted_stop", 0, 0, 0, 0);
    g_frameDelta = 50;
    // Frame 2 is reached at 250 ms and again at 650 ms (four frames of 100 ms later).
    int steps = StepsToOver(fx, 0.05f, 100);
    // 650 ms is the thirteenth step of 50 ms. The list asks for two arrivals at frame 2, so the
    // first is passed by. The entry has no stopflags: the counter alone ends the effect.
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(fx.GetFrame(), 2);
    fx.Update(0.05f);
    EXPECT_EQ(fx.GetFrame(), 2) << "an ended counter stays";
    fx.Stop();
    EXPECT_TRUE(fx.IsOver());
}

TEST_F(FxTest, StoppedEffectWithCounterIsOverOnlyWithItsCounter) {
    CFX fx("counted", 0, 0, 0, 0);
    // Stop ends the effect's own time, but its looping counter has not ended. 150 ms of frame
    // delta then carry it past the first 100 ms frame.
    fx.Stop();
    EXPECT_FALSE(fx.IsOver());
    g_frameDelta = 50;
    fx.Update(0);
    fx.Update(0);
    fx.Update(0);
    EXPECT_EQ(fx.GetFrame(), 1) << "the counter runs on";
}

TEST(FxFrameCounter, StartSetsTheRangeCheckedValues) {
    g_frameDelta = 50;
    FxFrameCounter counter;
    counter.Start(0, 0, 0, 99, 1, 3, 1, 4, 1);  // frames of 100 ms from 1, over on reaching 3
    EXPECT_TRUE(counter.IsActive());
    EXPECT_EQ(counter.GetFrame(), 1);
    // A frame is left on the first step beyond its length: frame 2 comes at the third step (150
    // ms) and frame 3 at the fifth (250 ms), so four are not enough.
    for (int i = 0; i < 4; ++i) counter.Update();
    EXPECT_FALSE(counter.IsOver());
    counter.Update();
    EXPECT_TRUE(counter.IsOver());
    EXPECT_EQ(counter.GetFrame(), 3);

    FxFrameCounter outside;
    outside.Start(0, 0, 0, 99, 9, 8, 1, 4, 1);  // initial and stop frame outside 0..3: ignored
    EXPECT_EQ(outside.GetFrame(), 0);
    for (int i = 0; i < 40; ++i) outside.Update();
    EXPECT_FALSE(outside.IsOver());
    g_frameDelta = 0;
}

TEST_F(FxTest, CopiesRunOnTheirOwn) {
    CFX fx("line", 0, 0, 100, 0);
    fx.Update(0.25f);
    CFX copy(fx);
    copy.Update(0.25f);
    EXPECT_NEAR(fx.GetX(), 25, 1e-3) << "the copy has its own motion";
    EXPECT_NEAR(copy.GetX(), 50, 1e-3);
    CFX assigned;
    assigned = copy;
    assigned.Update(0.25f);
    EXPECT_NEAR(copy.GetX(), 50, 1e-3);
    EXPECT_NEAR(assigned.GetX(), 75, 1e-3);
    // Assigning an effect to itself must not drop the motion it is about to copy from.
    assigned = assigned;
    EXPECT_NEAR(assigned.GetX(), 75, 1e-3);
}

// Assigning over an effect that ran before (with the same kind of motion, another, none, or a
// counter) gives the same effect as a fresh copy, and leaves the source alone.
TEST_F(FxTest, AssignedOverAnotherEffectRunsAsAFreshCopy) {
    struct Case {
        const char* target;
        const char* source;
    };
    const Case cases[] = {{"line", "line"}, {"counted", "line"}, {"line", "counted"},
                          {"wide", "by_progress"}, {"by_progress", "wide"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " <- " + c.source);
        g_frameDelta = 150;
        CFX target(c.target, 0, 0, 100, 0);
        target.Update(0.5f);
        // The target runs along x and the source along y, so anything left of the target's old
        // motion shows up as a wrong position.
        CFX source(c.source, 0, 0, 0, 100);
        source.Update(0.25f);
        CFX fresh(source);
        target = source;
        for (int step = 0; step < 3; ++step) {
            target.Update(0.1f);
            fresh.Update(0.1f);
            EXPECT_EQ(target.GetX(), fresh.GetX());
            EXPECT_EQ(target.GetY(), fresh.GetY());
            EXPECT_EQ(target.GetHScale(), fresh.GetHScale());
            EXPECT_EQ(target.GetColorR(), fresh.GetColorR());
            EXPECT_EQ(target.GetFrame(), fresh.GetFrame());
            EXPECT_EQ(target.IsOver(), fresh.IsOver());
        }
        // Stepped like the source but not copied from. If the target shared the source's motion or
        // counter, its three extra steps would make these two differ.
        CFX untouched(c.source, 0, 0, 0, 100);
        untouched.Update(0.25f);
        EXPECT_EQ(source.GetY(), untouched.GetY());
        EXPECT_EQ(source.GetFrame(), untouched.GetFrame());
    }
    g_frameDelta = 0;
}

TEST_F(FxTest, SpriteEffectsTakeTheSpritesName) {
    int askedSprite = 0, askedMode = 0;
    FX_SetSpriteNameSource([&](std::string& out, int sprite, int mode) {
        askedSprite = sprite;
        askedMode = mode;
        out = "placed";
    });
    CFX fx;
    fx.StartSpriteFx(42, -1000);
    EXPECT_EQ(askedSprite, 42);
    EXPECT_EQ(askedMode, -1000);
    EXPECT_EQ(fx.GetX(), 100) << "parameters not given come from the entry";
    EXPECT_EQ(fx.GetY(), 200);
}

// The game's own engine data: every effect loads, and each that has a way to end ends soon.
TEST_F(FxTest, EngineDataEffectsLoadAndEnd) {
    std::ifstream in(std::string(GLIMMER_SOURCE_DIR) + "/data/" + kEngineDataFile);
    // The extra parentheses keep this from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    INI_Close();
    LoadEngineData(text);
    for (const char* needed : {"no_fx", "window_open", "window_close", "win_ps_appear", "win_medium_ps_appear",
                               "win_big_ps_appear", "SCRCONV_FADING_DARK", "SCRCONV_FADING_LIGHT"}) {
        lua_State* L = INI_GetState();
        lua_getglobal(L, "FX");
        lua_getfield(L, -1, needed);
        EXPECT_TRUE(lua_istable(L, -1)) << needed;
        lua_pop(L, 2);
    }
    std::string name;
    // false asks for the first key of FX, true for the one after name. Running out of keys raises
    // the store's error flag, which ends the loop.
    INI_NextKey(name, "FX", false);
    int count = 0;
    while (!INI_IsError()) {
        ++count;
        g_lines.clear();
        CFX fx(name, 100, 100, 500, 400);
        EXPECT_TRUE(g_lines.empty()) << name;
        int flags = INI_GetInt("FX", name.c_str(), "stopflags");
        int steps = StepsToOver(fx, 1.0f / 60, 600);
        if (flags != 0)
            EXPECT_NE(steps, -1) << name << " should end within ten seconds";
        else
            EXPECT_EQ(steps, -1) << name << " has no end of its own";
        EXPECT_FALSE(std::isnan(fx.GetX()) || std::isnan(fx.GetY())) << name;
        INI_NextKey(name, "FX", true);
    }
    // Guards against a loop that found no keys and so checked nothing. Eight is the number of
    // names looked up above.
    EXPECT_GE(count, 8);

    // No parameter is given here. A finished effect keeps its last values, so the alpha read below
    // is where the fade came to rest.
    CFX dark("SCRCONV_FADING_DARK", -1000, -1000, -1000, -1000);
    StepsToOver(dark, 1.0f / 60, 600);
    EXPECT_EQ(dark.GetColorA(), 255);
    CFX light("SCRCONV_FADING_LIGHT", -1000, -1000, -1000, -1000);
    StepsToOver(light, 1.0f / 60, 600);
    EXPECT_EQ(light.GetColorA(), 0);
}

}  // namespace
