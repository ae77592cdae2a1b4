#include "play/countdown.h"

#include <gtest/gtest.h>

#include "engine/timing.h"

namespace {

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override { g_frameDelta = 16; }
    void TearDown() override { g_frameDelta = 0; }
};

// Calls until the first true; how many it took.
int CallsUntilDone(TCountdown& countdown, int limit = 100) {
    for (int call = 1; call <= limit; ++call)
        if (countdown.Step()) return call;
    return -1;
}

TEST_F(CountdownTest, EndsOneCallAfterTheCountRunsOut) {
    struct Case {
        int ms;
        int calls;
    } cases[] = {
        {100, 8},  // 84, 68, 52, 36, 20, 4, -12 (seven falses), then true
        {96, 7},   // reaches exactly 0 on the sixth call: true on the seventh
        {1, 2},
        {0, 1},    // already out: true at once, nothing subtracted
        {-40, 1},
    };
    for (const Case& c : cases) {
        TCountdown countdown(c.ms);
        EXPECT_EQ(CallsUntilDone(countdown), c.calls) << c.ms;
    }
}

TEST_F(CountdownTest, ADoneCountdownStaysWhereItIsAndSetStartsAgain) {
    TCountdown countdown(20);
    EXPECT_EQ(CallsUntilDone(countdown), 3);
    EXPECT_EQ(countdown.Left(), -12);
    EXPECT_TRUE(countdown.Step());
    EXPECT_EQ(countdown.Left(), -12) << "a finished countdown is not stepped further";
    countdown.Set(30);
    EXPECT_EQ(CallsUntilDone(countdown), 3);
}

}  // namespace
