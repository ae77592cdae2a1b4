/*
 * Tests the four motions that carry a point from a start to an end: line, direction, path through
 * points and arc. Create evaluates a Lua table and gives it to FxMotionFactory; the tests then
 * call SetParams to place and restart a motion and Update with seconds and pixels per second to
 * step it. Screen y grows downward, so "above" means a smaller y. The line and the path are also
 * built directly, without Lua.
 */
#include "engine/motion.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/config.h"
#include "platform/recording_hge.h"

namespace {

constexpr float kPi = 3.14159265f;

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        L_ = luaL_newstate();
        // A fixed seed makes draws from std::rand repeat from run to run.
        std::srand(11);
        g_hge = &hge_;
    }
    void TearDown() override {
        g_hge = nullptr;
        lua_close(L_);
    }
    // The factory reads the table from the top of the Lua stack and must leave the depth
    // unchanged. The table is popped before the motion is used, so Lua may collect it from then
    // on.
    std::unique_ptr<FxMotion> Create(const std::string& table) {
        std::string chunk = "return " + table;
        EXPECT_EQ(luaL_loadstring(L_, chunk.c_str()), 0);
        EXPECT_EQ(lua_pcall(L_, 0, 1, 0), 0);
        int top = lua_gettop(L_);
        std::unique_ptr<FxMotion> motion = FxMotionFactory::Create(L_);
        EXPECT_EQ(lua_gettop(L_), top) << "the stack is left as it was";
        lua_pop(L_, 1);
        return motion;
    }
    // Steps until the motion stops being active, or the step budget runs out.
    static int RunToEnd(FxMotion& m, float dt, float velocity, int budget = 100000) {
        int steps = 0;
        // The budget turns a motion that doesn't end into a large step count instead of a hang.
        while (m.IsActive() && steps < budget) {
            m.Update(dt, velocity);
            ++steps;
        }
        return steps;
    }

    lua_State* L_ = nullptr;
    RecordingHge hge_;
};

TEST_F(MotionTest, FactoryMakesTheFourKindsAndNothingElse) {
    EXPECT_NE(dynamic_cast<FxMotionLine*>(Create("{type = 1}").get()), nullptr);
    EXPECT_NE(dynamic_cast<FxMotionDirection*>(Create("{type = 2, data = {type = 1, param = 0, data = {0, 0, 0}}}").get()),
              nullptr);
    EXPECT_NE(dynamic_cast<FxMotionPathPoints*>(Create("{type = 3, data = {start_path = {10, 0}}}").get()), nullptr);
    EXPECT_NE(dynamic_cast<FxMotionArc*>(Create("{type = 4, data = {rmin = 0.1, rmax = 0.2}}").get()), nullptr);
    // An unknown type, a table without a type and a value that is no table all give null rather
    // than some default motion.
    EXPECT_EQ(Create("{type = 7}"), nullptr);
    EXPECT_EQ(Create("{}"), nullptr);
    EXPECT_EQ(Create("'line'"), nullptr);
}

TEST_F(MotionTest, LineReachesTheEndAtItsSpeedAndStays) {
    FxMotionLine line;
    line.SetParams(10, 20, 10, 70);  // 50 px straight down the screen
    EXPECT_TRUE(line.IsActive());
    EXPECT_NEAR(line.GetAngle(), 0, 1e-6);
    line.Update(0.25f, 100);
    // 0.25 s at 100 px/s is 25 px, from 20 to 45, half of the 50 px way.
    EXPECT_NEAR(line.GetY(), 45, 1e-4);
    EXPECT_NEAR(line.GetProgress(), 0.5f, 1e-6);
    line.Update(0.25f, 100);
    EXPECT_FALSE(line.IsActive());
    // A step after the end must neither overshoot nor change the progress.
    line.Update(1, 100);
    EXPECT_NEAR(line.GetX(), 10, 1e-4);
    EXPECT_NEAR(line.GetY(), 70, 1e-4);
    EXPECT_NEAR(line.GetProgress(), 1, 1e-6);

    line.SetParams(0, 0, 30, 0);
    EXPECT_NEAR(line.GetAngle(), kPi / 2, 1e-5) << "atan2(dx, dy): to the right is a quarter turn";
}

TEST_F(MotionTest, LineOfNoLengthIsNeverActive) {
    FxMotionLine line;
    // Start and end coincide. Dividing by the length would give NaN, so the progress has to stay
    // at a plain 0.
    line.SetParams(5, 6, 5, 6);
    line.Update(1, 100);
    EXPECT_FALSE(line.IsActive());
    EXPECT_EQ(line.GetX(), 5);
    EXPECT_EQ(line.GetY(), 6);
    EXPECT_EQ(line.GetProgress(), 0);
    EXPECT_EQ(line.GetAngle(), 0);
}

TEST_F(MotionTest, DirectionWalksAlongItsHeadingCurve) {
    // Heading 90 degrees (down the screen) for the first second, then 0 (to the right).
    auto m = Create("{type = 2, data = {type = 1, param = 0, data = {0, 90, 90, 1000, 90, 90, 1000, 0, 0}}}");
    ASSERT_NE(m, nullptr);
    m->SetParams(100, 100, 0, 0);
    m->Update(0.5f, 100);
    EXPECT_NEAR(m->GetX(), 100, 1e-3);
    EXPECT_NEAR(m->GetY(), 150, 1e-3);
    EXPECT_NEAR(m->GetAngle(), 90, 1e-4) << "degrees";
    m->Update(0.5f, 100);  // time 1.0: the heading has turned
    m->Update(0.5f, 100);
    // Two steps of 50 px went right, so the time moves on before the heading is read: the step
    // that reaches 1.0 s already uses 0 degrees.
    EXPECT_NEAR(m->GetX(), 200, 1e-2);
    EXPECT_NEAR(m->GetY(), 150, 1e-2);
    // This motion has no end to arrive at, so it reports inactive and progress 0 even while it
    // moves.
    EXPECT_FALSE(m->IsActive());
    EXPECT_EQ(m->GetProgress(), 0);
    m->SetParams(0, 0, 0, 0);
    EXPECT_NEAR(m->GetAngle(), 90, 1e-4) << "the walk's own time starts again";
}

TEST_F(MotionTest, PathWithOnlyEndsFollowsTheStraightSegment) {
    FxMotionPathPoints path({});
    path.SetParams(0, 0, 100, 0);
    float lastX = 0;
    while (path.IsActive()) {
        path.Update(1.0f / 60, 300);
        EXPECT_NEAR(path.GetY(), 0, 1e-4);
        EXPECT_GE(path.GetX(), lastX);
        lastX = path.GetX();
    }
    // Exact on purpose: the last step lands on the given end, not near it.
    EXPECT_EQ(path.GetX(), 100);
    EXPECT_EQ(path.GetProgress(), 1);
    // To the right is 0 here, while FxMotionLine gives a quarter turn for the same direction.
    EXPECT_NEAR(path.GetAngle(), 0, 1e-3) << "past the end the last segment gives the angle";
}

TEST_F(MotionTest, PathPassesThroughItsOffsetPoints) {
    FxMotionPathPoints path({100, 0, 100, 100, 0});  // an odd last number is ignored
    path.SetParams(0, 0, 0, 100);                   // start, (100, 0), (100, 100), end
    float nearestCorner = 1e9f;
    float lastProgress = 0;
    while (path.IsActive()) {
        // About 0.83 px a step, fine enough to come within the one pixel of the corner asked for
        // below.
        path.Update(1.0f / 240, 200);
        nearestCorner = std::min(nearestCorner, std::hypot(path.GetX() - 100, path.GetY() - 100));
        EXPECT_GE(path.GetProgress(), lastProgress);
        lastProgress = path.GetProgress();
    }
    EXPECT_LT(nearestCorner, 1.0f);
    EXPECT_EQ(path.GetX(), 0);
    EXPECT_EQ(path.GetY(), 100);
}

TEST_F(MotionTest, PathStepCoversAtLeastTheDistance) {
    FxMotionPathPoints path({});
    path.SetParams(0, 0, 1000, 0);
    // 0.5 s at 200 px/s asks for 100 px. The upper bound of 120 leaves room for the overshoot to
    // the next spline point.
    path.Update(0.5f, 200);
    // The walk stops at the first spline point a step's length away; the spline is not
    // parameterised by length, so progress (the spline parameter) runs ahead near the ends.
    EXPECT_GE(path.GetX(), 100);
    EXPECT_LT(path.GetX(), 120);
    EXPECT_GT(path.GetProgress(), 0.1f);
    EXPECT_LT(path.GetProgress(), 0.2f);
}

TEST_F(MotionTest, PathOfNoLengthIsInactiveWithProgressZero) {
    // The one middle point lies on the start, which is also the end, so every segment has zero
    // length and a direction can't come from dividing by it.
    FxMotionPathPoints path({0, 0});
    path.SetParams(40, 50, 40, 50);
    path.Update(0.1f, 100);
    EXPECT_FALSE(path.IsActive());
    EXPECT_EQ(path.GetProgress(), 0);
    EXPECT_EQ(path.GetX(), 40);
    EXPECT_EQ(path.GetY(), 50);
    EXPECT_FALSE(std::isnan(path.GetAngle()));
}

TEST_F(MotionTest, PathPassesOverRepeatedPoints) {
    FxMotionPathPoints path({0, 0, 50, 0, 50, 0});  // the start twice, a middle point twice
    path.SetParams(0, 0, 100, 0);
    // 600 px/s at 60 steps a second is 10 px a step, so the 100 px need about ten. The bound of
    // 100 catches a path that gets stuck on a segment of no length.
    int steps = RunToEnd(path, 1.0f / 60, 600);
    EXPECT_LT(steps, 100);
    EXPECT_EQ(path.GetX(), 100);
    EXPECT_FALSE(std::isnan(path.GetAngle()));
}

TEST_F(MotionTest, PathStepTooSmallToMoveReturns) {
    FxMotionPathPoints path({});
    path.SetParams(0, 0, 100000, 0);
    // The step is 5e-8 px on a way of 100000 px.
    path.Update(0.5f, 1e-7f);  // must come back, not spin
    EXPECT_TRUE(path.IsActive());
    path.Update(0.016f, 0);
    path.Update(0.016f, -50);
    // NaN compares false with everything, so a loop waiting for the travelled distance to reach it
    // would not end.
    path.Update(0.016f, std::nanf(""));
    EXPECT_LT(path.GetX(), 1e-3f);
}

TEST_F(MotionTest, ArcBendsThroughItsControlPoint) {
    // r 0.5 and a quarter turn from the end-to-start direction: the control point is 50 px above.
    auto arc = Create("{type = 4, data = {rmin = 0.5, rmax = 0.5, angle_dir = 90, angle_spread = 0}}");
    ASSERT_NE(arc, nullptr);
    // The control point lies r * distance = 0.5 * 100 = 50 px from the start, straight up at (0,
    // -50).
    arc->SetParams(0, 0, 100, 0);
    EXPECT_NEAR(arc->GetX(), 0, 1e-4);
    // Keeps the smallest y, which is the highest point on the screen.
    float highest = 0, nearestControl = 1e9f;
    while (arc->IsActive()) {
        arc->Update(1.0f / 240, 200);
        highest = std::min(highest, arc->GetY());
        nearestControl = std::min(nearestControl, std::hypot(arc->GetX() - 0, arc->GetY() + 50));
    }
    EXPECT_LT(nearestControl, 1.0f);
    EXPECT_NEAR(highest, -50, 2.0f);
    EXPECT_EQ(arc->GetX(), 100);
    EXPECT_EQ(arc->GetY(), 0);
}

TEST_F(MotionTest, ArcDrawsOnceAndClonesKeepTheDraw) {
    auto arc = Create("{type = 4, data = {rmin = 0.1, rmax = 0.9, angle_dir = 0, angle_spread = 180}}");
    ASSERT_NE(arc, nullptr);
    arc->SetParams(0, 0, 200, 0);
    arc->Update(0.2f, 300);
    // Cloned on the way, so the copy needs the place reached as well as the drawn bend. Equal
    // arithmetic on equal state allows an exact comparison.
    auto clone = arc->Clone();
    // 60 px and then five steps of 15 make about 135 px of a way of at least 200, so a shared end
    // point can't hide a difference.
    for (int i = 0; i < 5; ++i) {
        arc->Update(0.05f, 300);
        clone->Update(0.05f, 300);
        EXPECT_EQ(arc->GetX(), clone->GetX());
        EXPECT_EQ(arc->GetY(), clone->GetY());
    }
    // A restart keeps the drawn bend: the same way again.
    float x = arc->GetX(), y = arc->GetY();
    arc->SetParams(0, 0, 200, 0);
    arc->Update(0.2f, 300);
    for (int i = 0; i < 5; ++i) arc->Update(0.05f, 300);
    EXPECT_NEAR(arc->GetX(), x, 1e-3);
    EXPECT_NEAR(arc->GetY(), y, 1e-3);
}

TEST_F(MotionTest, ArcBendStaysInsideItsSpread) {
    // angle_dir 90 with spread 60: the bend goes above the line (negative y) for every draw.
    for (int seed = 1; seed <= 20; ++seed) {
        // A new seed for each round gives the arc another bend, and a failure names the seed that
        // showed it.
        std::srand(static_cast<unsigned>(seed));
        auto arc = Create("{type = 4, data = {rmin = 0.2, rmax = 0.6, angle_dir = 90, angle_spread = 60}}");
        arc->SetParams(0, 0, 100, 0);
        float highest = 0;
        while (arc->IsActive()) {
            arc->Update(1.0f / 120, 300);
            highest = std::min(highest, arc->GetY());
        }
        // The control point's height is r * d * sin(60..120 degrees): 0.2 * 100 * 0.866 at least.
        EXPECT_LT(highest, -15.0f) << seed;
        // The highest control point is 0.6 * 100 * sin(90 degrees) = 60 px up; two more allow for
        // the curve bulging past it.
        EXPECT_GT(highest, -62.0f) << seed;
    }
}

}  // namespace
