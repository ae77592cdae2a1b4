/*
 * Checks the engine's frame clock, its frame-rate log and the random helpers without waiting for
 * real time. The fixture swaps the clock for g_now and the log output for g_lines, and Step moves
 * g_now before TIME_Update reads it. The random tests use no fixture, so they seed std::rand and
 * set g_frameDelta themselves.
 */
#include "engine/timing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/log.h"

namespace {

std::uint32_t g_now = 0;
std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        g_lines.clear();
        LOG_SetSink(Capture);
        g_now = 1000;
        // The clock goes in before TIME_Init, so the first Step is measured from 1000.
        TIME_SetClock([] { return g_now; });
        TIME_Init();
    }
    void TearDown() override {
        TIME_SetClock(nullptr);
        LOG_SetSink(nullptr);
        K_ResetConfig();
    }
    int Step(std::uint32_t ms) {
        g_now += ms;
        TIME_Update();
        return g_frameDelta;
    }
};

TEST_F(TimingTest, FrameDeltaIsClampedAndStallsCountNothing) {
    // Gaps up to 500 ms are cut to 50, while 501 counts as a stall and adds nothing; the sum is
    // 166.
    struct Case {
        std::uint32_t raw;
        int delta;
    } cases[] = {{501, 0}, {500, 50}, {51, 50}, {50, 50}, {16, 16}, {0, 0}};
    int total = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(Step(c.raw), c.delta) << c.raw;
        total += c.delta;
    }
    EXPECT_EQ(g_engineTime, total);
}

TEST_F(TimingTest, BackwardsClockAndResetCountNothing) {
    g_now -= 10;
    TIME_Update();
    EXPECT_EQ(g_frameDelta, 0);
    g_now += 400;
    // Without the reset the next step would cover more than 400 ms and give 50.
    TIME_Reset();
    EXPECT_EQ(Step(20), 20) << "only the time since the reset counts";
}

TEST_F(TimingTest, RatesFromSixtyFrameWindowsSmoothTowardsTheRate) {
    K_SetConfig(K_CFG_LOG_FPS, K_BoolValue(true));
    // Each game second closes on its 60th counted frame: 40 x 16 + 19 x 18 + a last step that
    // passes 1000 ms (the first window starts at 0, the later ones with 1 ms left over).
    std::vector<int> rates;
    for (int second = 0; second < 3; ++second) {
        for (int f = 0; f < 40; ++f) Step(16);
        for (int f = 0; f < 19; ++f) Step(18);
        EXPECT_EQ(static_cast<int>(rates.size()), second) << "window closed early";
        Step(second == 0 ? 19 : 18);
        rates.push_back(TIME_GetFrameRate());
    }
    // Each rate is the mean of the previous one and 60, rounded down: 0 gives 30, 30 gives 45, 45
    // gives 52.
    EXPECT_EQ(rates, (std::vector<int>{30, 45, 52}));
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0], "{00:00:00:000} FPS=30");
    TIME_Done();
    // (30 + 45 + 52) / 3 is 42 in whole numbers.
    EXPECT_EQ(g_lines.back(), "\nAVERAGE FPS: 42 fps\n");
}

TEST_F(TimingTest, AverageWithNoCompletedSecondIsZero) {
    Step(16);
    TIME_Done();
    ASSERT_FALSE(g_lines.empty());
    EXPECT_EQ(g_lines.back(), "\nAVERAGE FPS: 0 fps\n");
}

TEST(Random, RangesDrawOnlyWhenThereIsAChoice) {
    std::srand(7);
    int first = std::rand();
    // The same seed again: a draw in the four calls below would shift the sequence away from
    // first.
    std::srand(7);
    EXPECT_EQ(RND_Range(5, 5), 5);
    EXPECT_EQ(RND_Range(9, 3), 9);
    EXPECT_EQ(RND_Int(0), 0);
    EXPECT_EQ(RND_Int(-4), 0);
    EXPECT_EQ(std::rand(), first) << "no number was drawn above";
    for (int i = 0; i < 200; ++i) {
        int r = RND_Range(-3, 4);
        EXPECT_GE(r, -3);
        EXPECT_LT(r, 4);
        int n = RND_Int(6);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 6);
    }
}

TEST(Random, ChanceOnlyInTickFrames) {
    RND_Init();
    g_frameDelta = 50;
    // At 50 ms a frame, the second of the three RND_Tick calls makes the tick frame.
    RND_Tick();
    EXPECT_FALSE(RND_IsTick());
    std::srand(3);
    int first = std::rand();
    std::srand(3);
    EXPECT_FALSE(RND_Chance(1, 0));
    EXPECT_EQ(std::rand(), first) << "no draw outside a tick frame";
    RND_Tick();
    EXPECT_TRUE(RND_IsTick());
    EXPECT_TRUE(RND_Chance(1, 0));
    EXPECT_TRUE(RND_Chance(0, 0));
    RND_Tick();
    EXPECT_FALSE(RND_IsTick());
    g_frameDelta = 0;
}

}  // namespace
