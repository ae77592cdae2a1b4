/*
 * Checks the countdown kept behind the Timer_ functions: a maximum, the time left, a shown time
 * that follows it, and a paused flag. There is no timer object, so the tests put this shared state
 * in place with the setters and read it back with the getters. Script definitions such as
 * SHOWN_SPEED and getManometrSprNum steer the update and the mood. Drawing is judged by the quads
 * recorded in hge, and saving runs through readers and writers in memory.
 */
#include "play/visitor_timer.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/play/visitor_fixture.h"

namespace {

using visitortest::Fields;
using visitortest::MemoryReader;
using visitortest::MemoryWriter;

class TimerTest : public visitortest::VisitorTest {
protected:
    // The maximum has to go first: left and shown are capped by the maximum in force when they are
    // set. After Set(10, 7, 3), setting left to 800 before raising the maximum would keep only 10.
    static void Set(int max, int left, int shown) {
        Timer_SetMax(max);
        Timer_SetLeft(left);
        Timer_SetShown(shown);
    }
};

TEST_F(TimerTest, SettersKeepTheValuesInsideTheMaximum) {
    Set(1000, 800, 900);
    // A maximum of 0 is raised to 1, and the 800 left and 900 shown are then cut to that 1.
    Timer_SetMax(0);
    EXPECT_EQ(Timer_GetMax(), 1) << "the maximum is never below 1";
    EXPECT_EQ(Timer_GetLeft(), 1);
    EXPECT_EQ(Timer_GetShown(), 1);

    Set(1000, 600, 700);
    Timer_SetMax(650);
    EXPECT_EQ(Timer_GetLeft(), 600) << "only values above the new maximum are lowered";
    EXPECT_EQ(Timer_GetShown(), 650);

    Timer_SetLeft(5000);
    EXPECT_EQ(Timer_GetLeft(), 650);
    Timer_SetLeft(-30);
    EXPECT_EQ(Timer_GetLeft(), -30) << "setting left has no lower bound";
    Timer_SetShown(9999);
    EXPECT_EQ(Timer_GetShown(), 650);
}

TEST_F(TimerTest, AddedTimeStaysBetweenEmptyAndFull) {
    struct Case {
        int left;
        int add;
        int expected;
    } cases[] = {
        {400, 300, 700},
        {400, 900, 1000},        // beyond the maximum: exactly full
        {400, -900, 0},          // more taken than left: empty
        {400, INT_MAX, 1000},    // no wrap-round
        {400, INT_MIN, 0},
        {-30, 10, 0},            // a negative left comes back to the range
    };
    for (const Case& c : cases) {
        // Every row starts from its own left, as the sum of the row before would otherwise carry
        // over. 400 + INT_MAX doesn't fit an int, so the limit has to hold without a plain int
        // sum.
        Set(1000, c.left, 0);
        Timer_AddTime(c.add);
        EXPECT_EQ(Timer_GetLeft(), c.expected) << c.left << " + " << c.add;
    }
}

TEST_F(TimerTest, FractionIsLeftOverMax) {
    Set(1000, 250, 0);
    EXPECT_FLOAT_EQ(Timer_GetFraction(), 0.25f);
    Set(3, 1, 0);
    EXPECT_FLOAT_EQ(Timer_GetFraction(), 1.0f / 3.0f) << "a float division, not an integer one";
}

TEST_F(TimerTest, LeftRunsDownUnlessPausedAndShownGlidesTowardIt) {
    RunLua("SHOWN_SPEED = 2");  // 32 ms of shown time per 16 ms frame
    // Left loses the 16 ms frame and becomes 484. Shown is then 16 away with a step of 32, so it
    // lands on 484 instead of overshooting to 468.
    Set(1000, 500, 500);
    Timer_Update();
    EXPECT_EQ(Timer_GetLeft(), 484);
    EXPECT_EQ(Timer_GetShown(), 484) << "a step at least the distance snaps";

    Timer_AddTime(400);  // left 884, shown 484
    Timer_Update();
    EXPECT_EQ(Timer_GetLeft(), 868);
    EXPECT_EQ(Timer_GetShown(), 516) << "moves up by one step";

    Timer_SetPaused(true);
    Timer_Update();
    EXPECT_EQ(Timer_GetLeft(), 868) << "paused: left stays";
    EXPECT_EQ(Timer_GetShown(), 548) << "paused: the shown time still follows";

    Timer_SetPaused(false);
    // 10 - 16 would be -6, so left stops at 0. Shown is 300 away from that, more than one step,
    // and goes to 300 - 32 = 268.
    Set(1000, 10, 300);
    Timer_Update();
    EXPECT_EQ(Timer_GetLeft(), 0) << "never below 0";
    EXPECT_EQ(Timer_GetShown(), 268) << "moves down by one step";
}

TEST_F(TimerTest, AtSpeedZeroTheShownTimeMovesOnlyWhenItIsAlreadyThere) {
    RunLua("SHOWN_SPEED = 0");
    // Pausing holds left at 500, so the distance to the shown time is just what the test sets: 200
    // at first, then 0.
    Timer_SetPaused(true);
    Set(1000, 500, 300);
    Timer_Update();
    EXPECT_EQ(Timer_GetShown(), 300);
    Timer_SetShown(500);
    Timer_Update();
    EXPECT_EQ(Timer_GetShown(), 500);
}

TEST_F(TimerTest, MoodComesFromTheShownTimeInPercent) {
    struct Case {
        int shown;
        int mood;
    } cases[] = {{1000, 0}, {800, 0}, {799, 1}, {600, 1}, {450, 2}, {200, 3}, {199, 4}, {0, 4}};
    for (const Case& c : cases) {
        // Left stays full in every row, so a mood other than 0 can only come from the shown time.
        // The rows sit on both sides of a limit: 800 of 1000 is 80 percent and mood 0, 799 gives
        // 79 and mood 1.
        Set(1000, 1000, c.shown);
        EXPECT_EQ(Timer_GetMoodIndex(), c.mood) << c.shown;
    }
    Set(3, 3, 2);  // 66 percent in integer arithmetic
    EXPECT_EQ(Timer_GetMoodIndex(), 1);
}

TEST_F(TimerTest, AMoodOutsideTheFiveIsKeptToThemWithOneWarning) {
    // Both ends fall outside 0 to 4: 100 percent gives 50, which is kept to 4, and 0 percent gives
    // -50, which is kept to 0.
    RunLua("function getManometrSprNum(p) return p - 50 end");
    Timer_Init();
    Set(100, 100, 100);
    EXPECT_EQ(Timer_GetMoodIndex(), 4);
    Timer_SetShown(0);
    EXPECT_EQ(Timer_GetMoodIndex(), 0);
    int warnings = 0;
    for (const std::string& line : visitortest::LogLines())
        if (line.find("getManometrSprNum") != std::string::npos) ++warnings;
    // Two bad results were asked for above, yet one line is expected. The two checks tell a
    // missing warning from a repeated one.
    EXPECT_GE(warnings, 1);
    EXPECT_LE(warnings, 1) << "the bad data is reported, not every frame";
}

TEST_F(TimerTest, GaugeFillsFromTheLeftAsFarAsTheShownTime) {
    Timer_Init();
    // 600, 200 the gauge; glass at -4, -5; tree at +150, -10. Liquids are 100 wide.
    struct Case {
        int shown;
        int liquidWidth;  // 0: no liquid and no flash drawn
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {500, 50}, {1000, 100}};
    for (const Case& c : cases) {
        Set(1000, 1000, c.shown);
        // Quads pile up from one render to the next, so the indexes below hold only after
        // clearing.
        hge.quads.clear();
        Timer_Render();
        // With liquid the order is liquid, flash, glass, tree; without it, glass and tree alone.
        // The width is cut to whole pixels: 9 of 1000 is 0.9 of a pixel and draws none, 10 gives
        // 1.
        size_t expected = c.liquidWidth > 0 ? 4u : 2u;
        ASSERT_EQ(hge.quads.size(), expected) << c.shown;
        size_t at = 0;
        if (c.liquidWidth > 0) {
            const hgeQuad& liquid = hge.quads[0];
            EXPECT_FLOAT_EQ(liquid.v[0].x, 600.0f);
            EXPECT_FLOAT_EQ(liquid.v[0].y, 200.0f);
            EXPECT_FLOAT_EQ(liquid.v[1].x - liquid.v[0].x, static_cast<float>(c.liquidWidth)) << c.shown;
            EXPECT_FLOAT_EQ(hge.quads[1].v[0].x, 600.0f + c.liquidWidth - 2.0f) << "the flash at the edge";
            at = 2;
        }
        EXPECT_FLOAT_EQ(hge.quads[at].v[0].x, 596.0f) << "glass";
        EXPECT_FLOAT_EQ(hge.quads[at].v[0].y, 195.0f);
        EXPECT_FLOAT_EQ(hge.quads[at + 1].v[0].x, 750.0f) << "tree";
        EXPECT_FLOAT_EQ(hge.quads[at + 1].v[0].y, 190.0f);
    }
}

TEST_F(TimerTest, SavedFieldsRoundTrip) {
    Set(5000, 1234, 2345);
    Timer_SetPaused(true);
    MemoryWriter out;
    Timer_Serialize(out);
    ASSERT_EQ(out.bytes.size(), 13u) << "three int32 and one byte";
    // Other values go in between, so that the checks can't pass on what was left from before. Both
    // saved times lie above this maximum of 10 and would come back as 10 if they were capped by
    // it.
    Set(10, 0, 0);
    Timer_SetPaused(false);
    MemoryReader in(out.bytes);
    TimerSave save;
    ASSERT_TRUE(Timer_Read(in, save));
    Timer_Apply(save);
    EXPECT_EQ(Timer_GetMax(), 5000);
    EXPECT_EQ(Timer_GetLeft(), 1234);
    EXPECT_EQ(Timer_GetShown(), 2345);
    EXPECT_TRUE(Timer_IsPaused());
}

TEST_F(TimerTest, AnUnusableSavedTimerChangesNothing) {
    struct Case {
        const char* what;
        int max, left, shown;
        bool complete;
    } cases[] = {
        {"max 0", 0, 0, 0, true},
        {"negative max", -5, 0, 0, true},
        {"left above max", 100, 101, 50, true},
        {"negative left", 100, -1, 50, true},
        {"shown above max", 100, 50, 101, true},
        {"negative shown", 100, 50, -1, true},
        {"cut short", 100, 50, 50, false},
    };
    for (const Case& c : cases) {
        Set(10, 7, 3);
        Fields fields;
        fields.Int(c.max).Int(c.left).Int(c.shown);
        // The last row leaves out the paused byte: its three numbers are good, but only 12 of the
        // 13 bytes are there.
        if (c.complete) fields.Byte(true);
        MemoryReader in = fields.Reader();
        visitortest::LogLines().clear();
        TimerSave save;
        EXPECT_FALSE(Timer_Read(in, save)) << c.what;
        // The reader has to be marked as failed even where all bytes were present and only a value
        // was out of range.
        EXPECT_TRUE(in.Failed()) << c.what;
        EXPECT_EQ(Timer_GetMax(), 10) << c.what;
        EXPECT_EQ(Timer_GetLeft(), 7) << c.what;
        EXPECT_EQ(Timer_GetShown(), 3) << c.what;
        // The complete rows carry a paused byte of true, so false here shows that it wasn't taken
        // over either.
        EXPECT_FALSE(Timer_IsPaused()) << c.what;
        EXPECT_TRUE(Logged("timer rejected")) << c.what;
    }
}

}  // namespace
