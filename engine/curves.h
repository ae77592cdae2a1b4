// Keyframe curves for effects: a piecewise linear function of time and its running integral.
// Keyframes are drawn (their random values rolled) once, when the curve is loaded from Lua, and
// kept sorted by position, so an evaluation is a binary search.
#pragma once

#include <functional>
#include <vector>

struct lua_State;

struct FxCurvePoint {
    float x = 0;
    float y = 0;
};

class PieceLinearFuntion {
public:
    // Keeps the points sorted; a point at an existing position goes after those already there.
    void AddPoint(float x, float y);
    float operator()(float x) const;

private:
    std::vector<FxCurvePoint> points_;
};

// The integral of the piecewise linear function from its first position, plus the start value;
// past the last point the last value goes on as a slope.
class PieceLinearDerivateFuntion {
public:
    explicit PieceLinearDerivateFuntion(float startValue = 0) : startValue_(startValue) {}
    void AddPoint(float x, float y);
    float operator()(float x) const;

private:
    float startValue_;
    std::vector<FxCurvePoint> points_;
    std::vector<float> sums_;  // the integral at each point
};

using FxCurveFunc = std::function<float(float)>;

// A curve as an effect channel takes it: the time source (0 the effect time, 1 the motion's
// progress), the period in that source's units (above 0: the channel repeats), the function.
struct FxCurve {
    int timeSource = 0;
    float period = 0;
    FxCurveFunc func;  // empty: the channel has no function
};

constexpr int kCurveLinear = 1;
constexpr int kCurveIntegral = 2;
// A keyframe value of this in any triple but the first repeats the previous keyframe's value.
constexpr float kCurveRepeatValue = -10000.0f;

// Reads the curve table at the top of the stack (left as it was): type, param, period, data,
// start_value. Not a table, or an unknown type: no function.
FxCurve FX_LoadCurve(lua_State* L);
