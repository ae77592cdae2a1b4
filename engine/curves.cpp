/*
 * Evaluates keyframe curves and builds them from Lua tables. Both curve classes keep their points
 * sorted and find the segment around x by binary search; the integral class also stores the area
 * up to each point, so an evaluation adds just one partial segment. FX_LoadCurve picks the class
 * by type, feeds it through ReadKeyframes and wraps it as a function.
 */
#include "engine/curves.h"

#include <lua.hpp>

#include <algorithm>

#include "engine/config.h"
#include "engine/ini.h"
#include "platform/hge_service.h"

namespace {

constexpr float kMillisToSeconds = 0.001f;
constexpr float kPercentToFraction = 0.01f;
constexpr int kLuaSlotsNeeded = 4;

// Index of the first point whose position is above x.
size_t FirstAbove(const std::vector<FxCurvePoint>& points, float x) {
    // The result is also the number of points at or before x: 0 means x lies before the first
    // point, and the full size means at or past the last.
    auto it = std::upper_bound(points.begin(), points.end(), x,
                               [](float value, const FxCurvePoint& p) { return value < p.x; });
    return static_cast<size_t>(it - points.begin());
}

void InsertSorted(std::vector<FxCurvePoint>& points, float x, float y) {
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(FirstAbove(points, x)), FxCurvePoint{x, y});
}

// Without the engine service the lower argument is used, so loading still works but nothing is
// random.
float RandomBetween(float a, float b) { return g_hge ? g_hge->Random_Float(a, b) : a; }

bool NumberAt(lua_State* L, int n, float& out) {
    lua_rawgeti(L, -1, n);
    bool ok = lua_type(L, -1) == LUA_TNUMBER;
    if (ok) out = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return ok;
}

// The data list's keyframes: x scaled, the value drawn between y and y2.
template <class Curve>
void ReadKeyframes(lua_State* L, float scale, Curve& curve) {
    // Integer division drops an incomplete triple at the end: 8 numbers give 2 keyframes.
    int triples = static_cast<int>(lua_objlen(L, -1)) / 3;
    float previous = 0;
    for (int k = 0; k < triples; ++k) {
        float x = 0, y = 0, y2 = 0;
        NumberAt(L, k * 3 + 1, x);
        NumberAt(L, k * 3 + 2, y);
        NumberAt(L, k * 3 + 3, y2);
        // What repeats is the value drawn for the previous keyframe, not its range: if that drew
        // 14, a repeated y with y2 = 20 draws between 14 and 20. The first triple has nothing to
        // repeat, so the marker is taken there as a plain value.
        if (k > 0) {
            if (y == kCurveRepeatValue) y = previous;
            if (y2 == kCurveRepeatValue) y2 = previous;
        }
        previous = RandomBetween(y, y2);
        curve.AddPoint(x * scale, previous);
    }
}

}  // namespace

void PieceLinearFuntion::AddPoint(float x, float y) { InsertSorted(points_, x, y); }

float PieceLinearFuntion::operator()(float x) const {
    if (points_.empty()) return 0;
    size_t above = FirstAbove(points_, x);
    if (above == 0) return points_.front().y;
    if (above == points_.size()) return points_.back().y;
    const FxCurvePoint& a = points_[above - 1];
    const FxCurvePoint& b = points_[above];
    // The divisor is above 0 even with duplicate positions, because a.x <= x < b.x. Points (0, 10)
    // and (2, 20) give 12.5 at x = 0.5.
    return a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
}

void PieceLinearDerivateFuntion::AddPoint(float x, float y) {
    InsertSorted(points_, x, y);
    // A point may land in the middle and shift every later area, so all sums are rebuilt. Points
    // (0, 10) and (2, 20) with start value 0 give sums 0 and 30.
    sums_.assign(points_.size(), startValue_);
    for (size_t i = 1; i < points_.size(); ++i)
        sums_[i] = sums_[i - 1] + (points_[i - 1].y + points_[i].y) * (points_[i].x - points_[i - 1].x) * 0.5f;
}

float PieceLinearDerivateFuntion::operator()(float x) const {
    if (points_.empty()) return startValue_;
    size_t above = FirstAbove(points_, x);
    if (above == 0) return startValue_;
    // With those points, x = 3 gives 30 + 1 * 20 = 50.
    if (above == points_.size()) return sums_.back() + (x - points_.back().x) * points_.back().y;
    const FxCurvePoint& a = points_[above - 1];
    const FxCurvePoint& b = points_[above];
    float run = x - a.x;
    float valueAtX = a.y + run / (b.x - a.x) * (b.y - a.y);
    // The partial trapezoid from a to x: at x = 1 the value is 15, so the area is 1 * (10 + 15) *
    // 0.5 = 12.5.
    return sums_[above - 1] + run * (a.y + valueAtX) * 0.5f;
}

FxCurve FX_LoadCurve(lua_State* L) {
    FxCurve curve;
    if (!L || !lua_istable(L, -1) || !lua_checkstack(L, kLuaSlotsNeeded)) return curve;
    int type = INI_FieldInt(L, "type");
    curve.timeSource = INI_FieldInt(L, "param");
    float scale = curve.timeSource == 1 ? kPercentToFraction : kMillisToSeconds;
    curve.period = INI_FieldFloat(L, "period") * scale;

    lua_getfield(L, -1, "data");
    bool haveData = lua_istable(L, -1);
    if (type == kCurveLinear) {
        PieceLinearFuntion f;
        if (haveData) ReadKeyframes(L, scale, f);
        curve.func = std::move(f);
    } else if (type == kCurveIntegral) {
        // The data value now lies on top, so the curve table is copied above it for the field
        // read, then popped to bring data back on top for ReadKeyframes.
        lua_pushvalue(L, -2);
        PieceLinearDerivateFuntion f(INI_FieldFloat(L, "start_value"));
        lua_pop(L, 1);
        if (haveData) ReadKeyframes(L, scale, f);
        curve.func = std::move(f);
    }
    // Pops the data value, which lua_getfield pushed even if it was nil.
    lua_pop(L, 1);
    return curve;
}
