/*
 * Loads effect curves from Lua tables and checks the functions built from them. Load runs a table
 * constructor as a chunk, hands the value on the stack to FX_LoadCurve and returns the curve,
 * whose func is then evaluated at chosen positions. Keyframes are triples of position, lowest and
 * highest value; the positions are milliseconds or percent in the table, but seconds or fractions
 * when evaluated. The last test feeds the piecewise linear function directly, without Lua.
 */
#include "engine/curves.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>

#include "engine/config.h"
#include "platform/recording_hge.h"

namespace {

class CurveTest : public ::testing::Test {
protected:
    void SetUp() override {
        L_ = luaL_newstate();
        // Makes values drawn with std::rand the same on each run.
        std::srand(7);
        g_hge = &hge_;
    }
    void TearDown() override {
        g_hge = nullptr;
        lua_close(L_);
    }
    // Loads the curve written as a Lua table constructor.
    FxCurve Load(const std::string& table) {
        // The prefix turns the bare constructor into a chunk that returns it, so the call leaves
        // the table on top of the stack, where FX_LoadCurve reads it.
        std::string chunk = "return " + table;
        EXPECT_EQ(luaL_loadstring(L_, chunk.c_str()), 0);
        EXPECT_EQ(lua_pcall(L_, 0, 1, 0), 0);
        int top = lua_gettop(L_);
        FxCurve curve = FX_LoadCurve(L_);
        EXPECT_EQ(lua_gettop(L_), top) << "the stack is left as it was";
        // The curve is evaluated after its table has left the stack, so it must carry its own
        // data.
        lua_pop(L_, 1);
        return curve;
    }

    lua_State* L_ = nullptr;
    RecordingHge hge_;
};

// Type 1 holds its end values outside the keyframes, while type 2 sums the area from start_value
// and goes on with the last slope. For the ramp at 2 s that is 1 + 2 * 1 = 3. With three keyframes
// at 1.5 s, the first second adds 1 and the next half second, rising from 1 to 2, adds 0.75,
// giving 1.75.
TEST_F(CurveTest, LinearAndIntegralValues) {
    struct Case {
        const char* table;
        float x;
        float expected;
    } cases[] = {
        // Linear through (0 ms, 10) and (1000 ms, 20).
        {"{type = 1, param = 0, data = {0, 10, 10, 1000, 20, 20}}", -1.0f, 10},
        {"{type = 1, param = 0, data = {0, 10, 10, 1000, 20, 20}}", 0.0f, 10},
        {"{type = 1, param = 0, data = {0, 10, 10, 1000, 20, 20}}", 0.5f, 15},
        {"{type = 1, param = 0, data = {0, 10, 10, 1000, 20, 20}}", 1.0f, 20},
        {"{type = 1, param = 0, data = {0, 10, 10, 1000, 20, 20}}", 7.0f, 20},
        // Percent positions with param 1.
        {"{type = 1, param = 1, data = {0, 0, 0, 100, 1, 1}}", 0.25f, 0.25f},
        // Integral of a constant 2 from 5: 5 up to the first keyframe, then 5 + 2t, also past the last.
        {"{type = 2, param = 0, start_value = 5, data = {0, 2, 2, 1000, 2, 2}}", -3.0f, 5},
        {"{type = 2, param = 0, start_value = 5, data = {0, 2, 2, 1000, 2, 2}}", 0.0f, 5},
        {"{type = 2, param = 0, start_value = 5, data = {0, 2, 2, 1000, 2, 2}}", 0.5f, 6},
        {"{type = 2, param = 0, start_value = 5, data = {0, 2, 2, 1000, 2, 2}}", 1.0f, 7},
        {"{type = 2, param = 0, start_value = 5, data = {0, 2, 2, 1000, 2, 2}}", 3.0f, 11},
        // Integral of a ramp 0 -> 2 over a second: t squared inside, then the slope 2 goes on.
        {"{type = 2, param = 0, data = {0, 0, 0, 1000, 2, 2}}", 0.5f, 0.25f},
        {"{type = 2, param = 0, data = {0, 0, 0, 1000, 2, 2}}", 1.0f, 1.0f},
        {"{type = 2, param = 0, data = {0, 0, 0, 1000, 2, 2}}", 2.0f, 3.0f},
        // Integral over three keyframes: the sums carry from segment to segment.
        {"{type = 2, param = 0, data = {0, 1, 1, 1000, 1, 1, 2000, 3, 3}}", 1.5f, 1.0f + 0.5f * (1 + 2) * 0.5f},
        // No keyframes.
        {"{type = 1, param = 0}", 0.5f, 0},
        {"{type = 2, param = 0, start_value = 4}", 0.5f, 4},
    };
    for (const Case& c : cases) {
        FxCurve curve = Load(c.table);
        // Even a curve without keyframes must have a function: it gives 0 for type 1 and
        // start_value for type 2.
        ASSERT_TRUE(curve.func) << c.table;
        EXPECT_NEAR(curve.func(c.x), c.expected, 1e-4) << c.table << " at " << c.x;
    }
}

TEST_F(CurveTest, KeyframesAreSortedStably) {
    // Given out of order, with two keyframes at 500 ms: 5 comes before 9 as written.
    FxCurve curve = Load("{type = 1, param = 0, data = {500, 5, 5, 1000, 9, 9, 0, 1, 1, 500, 9, 9}}");
    // Halfway from 1 at 0 ms to 5 at 500 ms. Had the two 500 ms keyframes changed places, the rise
    // would go to 9 and give 5 here.
    EXPECT_NEAR(curve.func(0.25f), 3, 1e-4);
    EXPECT_NEAR(curve.func(0.499f), 4.992f, 1e-3);  // still rising towards the first 500 ms value
    EXPECT_NEAR(curve.func(0.5f), 9, 1e-4);         // the later one holds from 500 ms on
    EXPECT_NEAR(curve.func(0.75f), 9, 1e-4);
}

// param chooses both the time source and the scale, and the period is scaled like the positions:
// 800 / 1000 = 0.8 for param 0, 50 / 100 = 0.5 for param 1.
TEST_F(CurveTest, TimeSourceAndPeriodAreScaledWithThePositions) {
    FxCurve timed = Load("{type = 1, param = 0, period = 800, data = {0, 0, 0, 800, 1, 1}}");
    EXPECT_EQ(timed.timeSource, 0);
    EXPECT_NEAR(timed.period, 0.8f, 1e-6);
    FxCurve progress = Load("{type = 1, param = 1, period = 50, data = {0, 0, 0, 100, 1, 1}}");
    EXPECT_EQ(progress.timeSource, 1);
    EXPECT_NEAR(progress.period, 0.5f, 1e-6);
}

TEST_F(CurveTest, ValuesAreDrawnOnceWithinTheirRange) {
    for (int seed = 1; seed <= 20; ++seed) {
        // Another seed gives another draw, so the bounds are tried on twenty loads and not on one
        // lucky value.
        std::srand(static_cast<unsigned>(seed));
        FxCurve curve = Load("{type = 1, param = 0, data = {0, 10, 20, 1000, 30, 40}}");
        float start = curve.func(0);
        EXPECT_GE(start, 10);
        EXPECT_LE(start, 20);
        EXPECT_EQ(curve.func(0), start) << "drawn at load, not per evaluation";
        EXPECT_GE(curve.func(1), 30);
        EXPECT_LE(curve.func(1), 40);
    }
}

// As both bounds, -10000 repeats the value drawn before; as the lower bound alone, it makes that
// value the minimum. If 14 is drawn at 0 ms, the curve is 14 at 500 ms and between 14 and 50 at
// 1000 ms.
TEST_F(CurveTest, RepeatMarkerTakesThePreviousDrawnValue) {
    FxCurve curve = Load("{type = 1, param = 0, data = {0, 10, 20, 500, -10000, -10000, 1000, -10000, 50}}");
    float start = curve.func(0);
    EXPECT_EQ(curve.func(0.5f), start);
    float end = curve.func(1);
    EXPECT_GE(end, start);
    EXPECT_LE(end, 50);
}

// Covers an unknown type, a missing type and a value that is no table. Load also checks that these
// failures leave the stack as it was.
TEST_F(CurveTest, UnknownTypeOrNoTableGivesNoFunction) {
    EXPECT_FALSE(Load("{type = 3, param = 0, data = {0, 1, 1}}").func);
    EXPECT_FALSE(Load("{param = 0, data = {0, 1, 1}}").func);
    EXPECT_FALSE(Load("12").func);
}

// Two points at 0.3 make a jump: the earlier one ends the piece before it, the later one counts
// from exactly 0.3 on. Past the last point its value holds.
TEST(PieceLinearFuntion, PointsAtOnePositionMakeAStep) {
    PieceLinearFuntion f;
    f.AddPoint(0, 0);
    f.AddPoint(0.3f, 0);
    f.AddPoint(0.3f, 1);
    EXPECT_EQ(f(0.29f), 0);
    EXPECT_EQ(f(0.3f), 1);
    EXPECT_EQ(f(5), 1);
}

}  // namespace
