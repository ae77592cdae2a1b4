// Motion modules: what moves an effect's point. Each module belongs to one effect and is cloned
// with it. Angles differ by kind, as the effects that read them expect: the line and the paths
// answer radians, the direction walk answers degrees.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/curves.h"

struct lua_State;

class FxMotion {
public:
    virtual ~FxMotion() = default;
    virtual std::unique_ptr<FxMotion> Clone() const = 0;
    // Takes over the state of a module of the same kind in place; false, unchanged, for another
    // kind. Lets a copied effect reuse its module instead of allocating a clone.
    virtual bool AssignFrom(const FxMotion& other) = 0;
    // A new start from (p1, p2), towards (p3, p4) for the kinds that have an end.
    virtual void SetParams(float p1, float p2, float p3, float p4) = 0;
    virtual void Update(float dt, float velocity) = 0;
    virtual bool IsActive() const = 0;
    virtual float GetX() const = 0;
    virtual float GetY() const = 0;
    virtual float GetAngle() const = 0;
    virtual float GetProgress() const = 0;  // 0 to 1
};

// AssignFrom for a kind that is copied as a whole.
template <class Kind>
bool FX_AssignSameKind(Kind& self, const FxMotion& other) {
    if (typeid(other) != typeid(Kind)) return false;
    self = static_cast<const Kind&>(other);
    return true;
}

constexpr int kMotionLine = 1;
constexpr int kMotionDirection = 2;
constexpr int kMotionPathPoints = 3;
constexpr int kMotionArc = 4;

// Straight from (p1, p2) to (p3, p4). The angle is atan2(dx, dy): 0 points down the screen.
class FxMotionLine : public FxMotion {
public:
    std::unique_ptr<FxMotion> Clone() const override { return std::make_unique<FxMotionLine>(*this); }
    bool AssignFrom(const FxMotion& other) override { return FX_AssignSameKind(*this, other); }
    void SetParams(float p1, float p2, float p3, float p4) override;
    void Update(float dt, float velocity) override;
    bool IsActive() const override { return distance_ < length_; }
    float GetX() const override { return x0_ + distance_ * dirX_; }
    float GetY() const override { return y0_ + distance_ * dirY_; }
    float GetAngle() const override { return angle_; }
    float GetProgress() const override { return length_ > 0 ? distance_ / length_ : 0; }

private:
    float x0_ = 0, y0_ = 0;
    float dirX_ = 0, dirY_ = 0;
    float angle_ = 0;
    float length_ = 0;
    float distance_ = 0;
};

// An endless walk from (p1, p2) whose heading (degrees) is a curve of the module's own time.
// Never active, so an effect that ends with its motion ends at once.
class FxMotionDirection : public FxMotion {
public:
    explicit FxMotionDirection(FxCurveFunc heading) : heading_(std::move(heading)) {}
    std::unique_ptr<FxMotion> Clone() const override { return std::make_unique<FxMotionDirection>(*this); }
    bool AssignFrom(const FxMotion& other) override { return FX_AssignSameKind(*this, other); }
    void SetParams(float p1, float p2, float p3, float p4) override;
    void Update(float dt, float velocity) override;
    bool IsActive() const override { return false; }
    float GetX() const override { return x_; }
    float GetY() const override { return y_; }
    float GetAngle() const override { return Heading(); }
    float GetProgress() const override { return 0; }

private:
    float Heading() const { return heading_ ? heading_(time_) : 0; }
    FxCurveFunc heading_;
    float x_ = 0, y_ = 0;
    float time_ = 0;
};

// A Catmull-Rom spline through a list of points, walked at a speed in pixels per second.
class FxMotionPath : public FxMotion {
public:
    void Update(float dt, float velocity) override;
    bool IsActive() const override { return !finished_; }
    float GetX() const override;
    float GetY() const override;
    float GetAngle() const override;
    float GetProgress() const override;

protected:
    struct Point {
        float x = 0, y = 0;
    };
    void SetUpPath(std::vector<Point> points);

private:
    Point SplineAt(size_t segment, float t) const;
    Point Current() const;
    float SegmentLength(size_t segment) const;
    bool NextSegment();  // false when there is none: the path is finished

    std::vector<Point> points_;
    std::vector<float> lengthTo_;  // cumulative length up to each point
    float total_ = 0;
    size_t segment_ = 0;
    float t_ = 0;
    bool finished_ = true;
};

// Through the start, the start plus each offset, and the end.
class FxMotionPathPoints : public FxMotionPath {
public:
    // Pairs of offsets; an odd last number is ignored.
    explicit FxMotionPathPoints(const std::vector<float>& offsets);
    std::unique_ptr<FxMotion> Clone() const override { return std::make_unique<FxMotionPathPoints>(*this); }
    bool AssignFrom(const FxMotion& other) override { return FX_AssignSameKind(*this, other); }
    void SetParams(float p1, float p2, float p3, float p4) override;

private:
    std::vector<Point> offsets_;
};

// Start, one control point off the line, end. The control point's distance (r times the length
// of the way) and its angle are drawn once, at creation; clones and restarts keep them.
class FxMotionArc : public FxMotionPath {
public:
    FxMotionArc(float rmin, float rmax, float angleDir, float angleSpread);
    std::unique_ptr<FxMotion> Clone() const override { return std::make_unique<FxMotionArc>(*this); }
    bool AssignFrom(const FxMotion& other) override { return FX_AssignSameKind(*this, other); }
    void SetParams(float p1, float p2, float p3, float p4) override;

private:
    float r_ = 0;
    float angle_ = 0;  // radians
};

class FxMotionFactory {
public:
    using Creator = std::function<std::unique_ptr<FxMotion>(lua_State* L)>;
    // The motion table {type, data} at the top of the stack (left as it was); an unknown type,
    // or no table, gives none.
    static std::unique_ptr<FxMotion> Create(lua_State* L);

private:
    static const std::map<int, Creator>& Creators();
};
