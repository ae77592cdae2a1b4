/*
 * Tests points against rectangles and circles in 64-bit arithmetic, so extreme int coordinates
 * can't overflow, and rounds doubles to int with clamping.
 */
#include "engine/geometry.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/log.h"

namespace {

constexpr const char* kTag = "K_CAL";
constexpr std::int64_t kCircleLimit = 1999;

bool InCircleRange(std::int64_t value) { return value >= 0 && value <= kCircleLimit; }

}  // namespace

bool CAL_IsPointInRect(int x, int y, int left, int top, int w, int h) {
    // Both far edges count as inside: left 10 and w 5 accept x from 10 to 15. A negative size
    // accepts nothing.
    std::int64_t right = static_cast<std::int64_t>(left) + w, bottom = static_cast<std::int64_t>(top) + h;
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool CAL_IsPointInCircle(int x, int y, int cx, int cy, int r) {
    std::int64_t dx = std::llabs(static_cast<std::int64_t>(x) - cx);
    std::int64_t dy = std::llabs(static_cast<std::int64_t>(y) - cy);
    if (!InCircleRange(dx) || !InCircleRange(dy) || !InCircleRange(r)) {
        LOG_Print(LOG_WARNING, kTag, "CAL_IsPointInCircle", "invalid parameter: x=%i, y=%i, x1=%i, y1=%i, r=%i", x, y,
                  cx, cy, r);
        return false;
    }
    return dx * dx + dy * dy < static_cast<std::int64_t>(r) * r;
}

int CAL_Round(double x) {
    if (std::isnan(x)) return 0;
    double whole = std::floor(x);
    double result = x - whole > 0.5 ? whole + 1 : whole;
    // Clamped before the cast, because converting an out-of-range double to int is undefined. An
    // infinity keeps its sign through the floor and ends here too.
    if (result >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (result <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(result);
}
