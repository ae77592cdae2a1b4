/*
 * Checks the text of log lines: time stamp, level mark, source and message. The fixture swaps the
 * log's sink for Capture, which copies each line into g_lines, and resets the log clock so that
 * stamps start at zero. The sink and the clock are shared by the process, so TearDown takes the
 * sink out again.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/timing.h"

namespace {

std::vector<std::string> g_lines;
// Copies the text, so g_lines doesn't depend on how long the caller's buffer lives.
void Capture(const char* line) { g_lines.emplace_back(line); }

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lines.clear();
        LOG_SetSink(Capture);
        LOG_ResetClock();
    }
    void TearDown() override { LOG_SetSink(nullptr); }
};

TEST(LogTimeText, FormatsHoursMinutesSecondsMillis) {
    // 3723045 ms is 3600000 + 120000 + 3000 + 45, so 01:02:03:045. Hours don't wrap: 360000000 ms
    // gives 100 and a wider field.
    struct Case {
        int ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00:000"},      {10, "00:00:00:010"},    {999, "00:00:00:999"},
        {60000, "00:01:00:000"},  {3723045, "01:02:03:045"}, {5, "00:00:00:005"},
        {360000000, "100:00:00:000"},
    };
    for (const auto& c : cases) EXPECT_EQ(LOG_TimeText(c.ms), c.text) << c.ms;
}

TEST_F(LogTest, LevelsChooseTheirForms) {
    LOG_Print(LOG_ERROR, "LUA_INI", "INI_Init", "can't dofile %s", "k_engine_data.lua");
    LOG_Print(LOG_WARNING, "K_VID", "VID_Draw", "w");
    LOG_Print(LOG_INFO, "K_VID", "VID_Draw", "i");
    // A level outside the three known ones takes the info form.
    LOG_Print(3, "K_VID", "VID_Draw", "other");
    ASSERT_EQ(g_lines.size(), 4u);
    EXPECT_EQ(g_lines[0], "{00:00:00:000} [ ERROR :( ] LUA_INI.INI_Init: can't dofile k_engine_data.lua");
    EXPECT_EQ(g_lines[1], "{00:00:00:000} [ WARNING :| ] K_VID.VID_Draw: w");
    EXPECT_EQ(g_lines[2], "{00:00:00:000} [ :) ] K_VID.VID_Draw: i");
    EXPECT_EQ(g_lines[3], "{00:00:00:000} [ :) ] K_VID.VID_Draw: other");
}

TEST_F(LogTest, PercentInArgumentsIsWrittenUnchanged) {
    // Formatting must happen once only. A second pass would read the argument's %s and %n as
    // directives with no arguments behind them.
    LOG_Print(LOG_INFO, "T", "F", "%s", "100% %s %n");
    LOG_PrintTime("%s", "50%");
    LOG_PrintPlain("%s", "%d");
    EXPECT_EQ(g_lines[0], "{00:00:00:000} [ :) ] T.F: 100% %s %n");
    EXPECT_EQ(g_lines[1], "{00:00:00:000} 50%");
    EXPECT_EQ(g_lines[2], "%d");
}

TEST_F(LogTest, ClockAdvancesByFrameDelta) {
    g_frameDelta = 50;
    LOG_AddTime();
    LOG_AddTime();
    // The delta is global and goes back to zero for later tests; the two steps of 50 ms already
    // stand in the clock.
    g_frameDelta = 0;
    LOG_PrintTime("x");
    EXPECT_EQ(g_lines.back(), "{00:00:00:100} x");
}

TEST_F(LogTest, LongMessagesAreCutToTheBuffer) {
    std::string longText(1000, 'a');
    LOG_Print(LOG_INFO, "T", "F", "%s", longText.c_str());
    // The limit holds for the whole line, stamp and source included, with one byte kept for the
    // terminating zero.
    EXPECT_EQ(g_lines[0].size(), static_cast<size_t>(kLogBufferSize - 1));
}

}  // namespace
