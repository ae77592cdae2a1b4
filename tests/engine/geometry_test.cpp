/*
 * Checks the integer hit tests and the comparison and rounding helpers with tables of edge cases,
 * many of them points on a border or values near the int limits. The circle test also collects log
 * lines through Capture, since a rejected argument shows there as a warning and not just as a
 * false result.
 */
#include "engine/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

// Width 10 from left 0 takes in 0 to 10, eleven values. The INT_MAX case has a right edge beyond
// the int range, so the sum must not wrap.
TEST(Geometry, PointInRectIncludesBothEdges) {
    struct Case {
        int x, y, left, top, w, h;
        bool inside;
    } cases[] = {
        {10, 10, 0, 0, 10, 10, true},  {0, 0, 0, 0, 10, 10, true},     {11, 5, 0, 0, 10, 10, false},
        {5, -1, 0, 0, 10, 10, false},  {-5, -5, -10, -10, 0, 0, false}, {-10, -10, -10, -10, 0, 0, true},
        {INT_MAX, 0, INT_MAX - 1, 0, INT_MAX, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAL_IsPointInRect(c.x, c.y, c.left, c.top, c.w, c.h), c.inside) << c.x << "," << c.y;
}

// The point 6, 7 gives 36 + 49 = 85, below 100, and is inside; 10, 0 gives exactly 100 and is out.
// 1999 passes the range check, 2000 does not.
TEST(Geometry, PointInCircleExcludesTheRimAndRejectsLargeValues) {
    g_lines.clear();
    LOG_SetSink(Capture);
    struct Case {
        int x, y, cx, cy, r;
        bool inside, warned;
    } cases[] = {
        {10, 0, 0, 0, 10, false, false},   {9, 0, 0, 0, 10, true, false},     {6, 7, 0, 0, 10, true, false},
        {7, 8, 0, 0, 10, false, false},    {0, 0, 0, 0, 0, false, false},     {1999, 0, 0, 0, 1999, false, false},
        {2000, 0, 0, 0, 1999, false, true}, {0, 0, 0, 0, 2000, false, true},  {0, 0, 0, 0, -1, false, true},
        {INT_MIN, 0, INT_MAX, 0, 5, false, true},
    };
    for (const auto& c : cases) {
        g_lines.clear();
        EXPECT_EQ(CAL_IsPointInCircle(c.x, c.y, c.cx, c.cy, c.r), c.inside) << c.x << "," << c.y << " r " << c.r;
        EXPECT_EQ(!g_lines.empty(), c.warned) << c.x << "," << c.y << " r " << c.r;
    }
    CAL_IsPointInCircle(2500, 1, 2, 3, 4);
    EXPECT_EQ(g_lines.back(),
              "{00:00:00:000} [ WARNING :| ] K_CAL.CAL_IsPointInCircle: invalid parameter: x=2500, y=1, x1=2, y1=3, r=4");
    LOG_SetSink(nullptr);
}

TEST(Geometry, IsEqualAndRoundHalvesDown) {
    EXPECT_TRUE(CAL_IsEqual(-1000.0f, -1000.00001f));
    EXPECT_FALSE(CAL_IsEqual(-1000.0f, -999.99f));
    struct Case {
        double x;
        int rounded;
    } cases[] = {{2.5, 2}, {2.51, 3}, {-0.5, -1}, {-0.49, 0}, {-1.6, -2}, {0, 0}, {7, 7}, {1e30, INT_MAX}, {-1e30, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(CAL_Round(c.x), c.rounded) << c.x;
}

}  // namespace
