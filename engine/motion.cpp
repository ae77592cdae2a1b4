/*
 * Moves a point for an effect along a line, a curving walk, or a spline. FxMotionFactory picks the
 * kind from a Lua table; SetParams then places the start and end, and Update advances by time and
 * velocity. The position, angle and progress are read from the state that Update left. Both spline
 * kinds only build a list of points and leave the walking to FxMotionPath.
 */
#include "engine/motion.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "engine/config.h"
#include "engine/ini.h"
#include "platform/hge_service.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kStepsPerSegmentLength = 10.0f;  // first guess of t's increment: a tenth of the step
constexpr float kAngleLookAhead = 0.01f;
constexpr int kLuaSlotsNeeded = 4;

// Without a service the lower bound is returned, so the result is then fixed.
float RandomBetween(float a, float b) { return g_hge ? g_hge->Random_Float(a, b) : a; }

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend. For evenly
// spaced 0, 10, 20, 30 and t = 0.5 it gives 15.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - 3 * p2 + p3 - p0) * t3);
}

std::unique_ptr<FxMotion> CreateLine(lua_State*) { return std::make_unique<FxMotionLine>(); }

std::unique_ptr<FxMotion> CreateDirection(lua_State* L) {
    return std::make_unique<FxMotionDirection>(FX_LoadCurve(L).func);
}

// The offsets are a flat list, so {10, 5, 20, 0} means the two points (10, 5) and (20, 0). No list
// leaves just the start and the end.
std::unique_ptr<FxMotion> CreatePathPoints(lua_State* L) {
    std::vector<float> offsets;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "start_path");
        if (lua_istable(L, -1)) {
            int n = static_cast<int>(lua_objlen(L, -1));
            for (int i = 1; i <= n; ++i) offsets.push_back(INI_ItemFloat(L, i));
        }
        lua_pop(L, 1);
    }
    return std::make_unique<FxMotionPathPoints>(offsets);
}

std::unique_ptr<FxMotion> CreateArc(lua_State* L) {
    return std::make_unique<FxMotionArc>(INI_FieldFloat(L, "rmin"), INI_FieldFloat(L, "rmax"),
                                         INI_FieldFloat(L, "angle_dir"), INI_FieldFloat(L, "angle_spread"));
}

}  // namespace

// ---- line

void FxMotionLine::SetParams(float p1, float p2, float p3, float p4) {
    x0_ = p1;
    y0_ = p2;
    float dx = p3 - p1;
    float dy = p4 - p2;
    length_ = std::sqrt(dx * dx + dy * dy);
    // The guard avoids dividing by zero; with length 0 the line is inactive from the outset. From
    // (0, 0) to (3, 4) the length is 5 and the direction (0.6, 0.8).
    if (length_ > 0) {
        dirX_ = dx / length_;
        dirY_ = dy / length_;
        angle_ = std::atan2(dx, dy);
    } else {
        dirX_ = dirY_ = angle_ = 0;
    }
    distance_ = 0;
}

// Clamped so the point stops exactly on the end: 95 plus a step of 10 on a line of 100 gives 100.
void FxMotionLine::Update(float dt, float velocity) { distance_ = std::min(distance_ + dt * velocity, length_); }

// ---- direction

void FxMotionDirection::SetParams(float p1, float p2, float, float) {
    x_ = p1;
    y_ = p2;
    time_ = 0;
}

void FxMotionDirection::Update(float dt, float velocity) {
    // Time moves first, so the step uses the heading at the end of the interval. At 90 degrees a
    // step of 10 adds 10 to y and practically nothing to x.
    time_ += dt;
    float heading = Heading() * kDegToRad;
    float step = dt * velocity;
    x_ += std::cos(heading) * step;
    y_ += std::sin(heading) * step;
}

// ---- paths

void FxMotionPath::SetUpPath(std::vector<Point> points) {
    points_ = std::move(points);
    lengthTo_.assign(points_.size(), 0);
    total_ = 0;
    for (size_t i = 1; i < points_.size(); ++i) {
        total_ += std::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
        // Lengths are straight distances between points, not measured along the curve: (0, 0), (3,
        // 4), (3, 10) give 0, 5, 11.
        lengthTo_[i] = total_;
    }
    segment_ = 0;
    t_ = 0;
    // A way of no length has nowhere to go: it is over before it starts.
    finished_ = !(total_ > 0);
}

float FxMotionPath::SegmentLength(size_t segment) const { return lengthTo_[segment + 1] - lengthTo_[segment]; }

// Needs a point after the segment. At the two ends the missing neighbour is replaced by the end
// point itself.
FxMotionPath::Point FxMotionPath::SplineAt(size_t segment, float t) const {
    size_t last = points_.size() - 1;
    const Point& p0 = points_[segment == 0 ? 0 : segment - 1];
    const Point& p1 = points_[segment];
    const Point& p2 = points_[segment + 1];
    const Point& p3 = points_[std::min(segment + 2, last)];
    return {CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CatmullRom(p0.y, p1.y, p2.y, p3.y, t)};
}

FxMotionPath::Point FxMotionPath::Current() const {
    if (points_.empty()) return {};
    if (finished_ || points_.size() < 2) return points_.back();
    return SplineAt(segment_, t_);
}

bool FxMotionPath::NextSegment() {
    // The last segment starts at the second-to-last point: with four points, segment 2 is the last
    // one.
    if (segment_ + 2 >= points_.size()) {
        finished_ = true;
        t_ = 1;  // the segment index stays on the last segment, so the angle can still be read
        return false;
    }
    segment_ += 1;
    t_ = 0;
    return true;
}

// Creeps along the spline in small increments of t until the straight distance from where this
// update began reaches the step. What t overshoots at a segment's end is dropped, and the next
// segment starts at 0.
void FxMotionPath::Update(float dt, float velocity) {
    if (finished_) return;
    float step = dt * velocity;
    if (!(step > 0)) return;
    Point from = Current();
    while (true) {
        float length = SegmentLength(segment_);
        if (!(length > 0)) {  // a segment of two equal points is passed over whole
            if (!NextSegment()) return;
            continue;
        }
        // For a step of 5 on a segment of 100, t grows by 0.005 a turn, about a tenth of the step
        // in distance.
        float h = step / (length * kStepsPerSegmentLength);
        float before = t_;
        t_ += h;
        if (t_ > 1) {
            if (!NextSegment()) return;
        } else if (t_ == before) {
            return;  // a step too small to move t in float: staying put beats spinning for ever
        }
        Point now = Current();
        if (std::hypot(now.x - from.x, now.y - from.y) >= step) return;
    }
}

float FxMotionPath::GetX() const { return Current().x; }
float FxMotionPath::GetY() const { return Current().y; }

float FxMotionPath::GetAngle() const {
    if (points_.size() < 2) return 0;
    Point here = SplineAt(segment_, t_);
    // On a finished path this reads the curve slightly past t = 1, where the cubic still has a
    // value, so the final direction is kept.
    Point ahead = SplineAt(segment_, t_ + kAngleLookAhead);
    return std::atan2(ahead.y - here.y, ahead.x - here.x);
}

float FxMotionPath::GetProgress() const {
    if (!(total_ > 0)) return 0;
    if (finished_) return 1;
    // With segments of 5 and 6, halfway through the second gives (5 + 3) / 11, about 0.73.
    return (lengthTo_[segment_] + SegmentLength(segment_) * t_) / total_;
}

FxMotionPathPoints::FxMotionPathPoints(const std::vector<float>& offsets) {
    for (size_t i = 0; i + 1 < offsets.size(); i += 2) offsets_.push_back({offsets[i], offsets[i + 1]});
}

void FxMotionPathPoints::SetParams(float p1, float p2, float p3, float p4) {
    std::vector<Point> points;
    points.reserve(offsets_.size() + 2);
    points.push_back({p1, p2});
    // Offsets count from the start, so they move with it while the end stays where it was asked.
    for (const Point& o : offsets_) points.push_back({p1 + o.x, p2 + o.y});
    points.push_back({p3, p4});
    SetUpPath(std::move(points));
}

FxMotionArc::FxMotionArc(float rmin, float rmax, float angleDir, float angleSpread) {
    r_ = RandomBetween(rmin, rmax);
    // The spread is centred on the direction: 90 with a spread of 20 draws between 80 and 100
    // degrees.
    angle_ = RandomBetween(angleDir - angleSpread / 2, angleDir + angleSpread / 2) * kDegToRad;
}

void FxMotionArc::SetParams(float p1, float p2, float p3, float p4) {
    float d = std::hypot(p3 - p1, p4 - p2);
    // The base direction points from the end back to the start, so an angle of 180 degrees leads
    // towards the end. From (0, 0) to (100, 0) with r_ = 0.5, that puts the control point at (50,
    // 0), and an angle of 0 puts it at (-50, 0).
    float a = std::atan2(p2 - p4, p1 - p3) + angle_;
    Point control{p1 + std::cos(a) * r_ * d, p2 + std::sin(a) * r_ * d};
    SetUpPath({{p1, p2}, control, {p3, p4}});
}

// ---- factory

const std::map<int, FxMotionFactory::Creator>& FxMotionFactory::Creators() {
    static const std::map<int, Creator> creators = {
        {kMotionLine, CreateLine},
        {kMotionDirection, CreateDirection},
        {kMotionPathPoints, CreatePathPoints},
        {kMotionArc, CreateArc},
    };
    return creators;
}

std::unique_ptr<FxMotion> FxMotionFactory::Create(lua_State* L) {
    if (!L || !lua_istable(L, -1) || !lua_checkstack(L, kLuaSlotsNeeded)) return nullptr;
    auto found = Creators().find(INI_FieldInt(L, "type"));
    if (found == Creators().end()) return nullptr;
    // The creators expect the data on top of the stack and must leave the stack as they found it,
    // or the pop below would remove the wrong value.
    lua_getfield(L, -1, "data");
    std::unique_ptr<FxMotion> motion = found->second(L);
    lua_pop(L, 1);
    return motion;
}
