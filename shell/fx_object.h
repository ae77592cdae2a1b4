// Effect objects: an engine effect (CFX) behind a small interface, stepped by a time source.
// An effect's frame counter counts in g_frameDelta; Update swaps in the object's own step for the
// length of the effect's step and puts the frame's delta back. The game has one time source,
// g_defaultTimeSource (speed 1), which outlives every effect object.
#pragma once

#include <memory>
#include <string>

#include "engine/fx.h"
#include "shell/color.h"
#include "shell/drawable.h"

class TTimeSource {
public:
    explicit TTimeSource(float speed = 1.0f) : speed_(speed) {}
    virtual ~TTimeSource() = default;

    virtual void Tick(int) {}
    // The frame delta times the speed, truncated toward zero.
    virtual int GetDelta();

    float GetSpeed() const { return speed_; }

private:
    float speed_;
};

extern TTimeSource g_defaultTimeSource;

class TFxObject {
public:
    virtual ~TFxObject() = default;

    // ms 0 or less steps by the time source; returns whether the effect is over.
    virtual bool Update(int ms) = 0;
    // Starts again from the FX table under the effect's name.
    virtual void Restart() = 0;
    virtual void Stop() = 0;
    virtual bool IsOver() const = 0;

    // Not owned.
    void SetTimeSource(TTimeSource* source) { timeSource_ = source; }
    TTimeSource* GetTimeSource() const { return timeSource_; }
    void Start(const std::string& effectName);
    // Each parameter is truncated toward zero (callers pass the start position as p1, p2).
    void StartAt(float p1, float p2, float p3, float p4);
    const CFX& GetFx() const { return fx_; }

protected:
    explicit TFxObject(TTimeSource* source) : timeSource_(source) {}
    TFxObject(TTimeSource* source, const CFX& fx) : timeSource_(source), fx_(fx) {}
    TFxObject(const TFxObject&) = default;
    TFxObject& operator=(const TFxObject&) = default;

    // The one implementation every kind's operations use.
    bool StepEffect(int ms);
    void ReplayEffect() { fx_.Replay(); }
    void StopEffect() { fx_.Stop(); }
    bool IsEffectOver() const { return fx_.IsOver(); }

    TTimeSource* timeSource_;
    CFX fx_;
};

// Used for its frame counter and run time only: no position, white, no turn, scale 1.
class TFxCounter : public TFxObject {
public:
    explicit TFxCounter(TTimeSource* source = &g_defaultTimeSource) : TFxObject(source) {}
    TFxCounter(const TFxCounter&) = default;
    TFxCounter& operator=(const TFxCounter&) = default;

    bool Update(int ms) override { return StepEffect(ms); }
    void Restart() override { ReplayEffect(); }
    void Stop() override { StopEffect(); }
    bool IsOver() const override { return IsEffectOver(); }

    virtual TPointF GetPos() const;  // (-10000, -10000): no position
    virtual int GetCounter() const;
    virtual TColor GetColor() const;
    virtual float GetAngle() const;
    virtual float GetScale() const;
};

class TFxEffect : public TFxObject {
public:
    // Started by name with no start parameters given.
    explicit TFxEffect(const std::string& effectName, TTimeSource* source = &g_defaultTimeSource);
    // A copy of the effect in the state it is in, not started again.
    TFxEffect(const CFX& fx, TTimeSource* source) : TFxObject(source, fx) {}
    TFxEffect(const TFxEffect&) = default;
    TFxEffect& operator=(const TFxEffect&) = default;

    bool Update(int ms) override { return StepEffect(ms); }
    void Restart() override { ReplayEffect(); }
    void Stop() override { StopEffect(); }
    bool IsOver() const override { return IsEffectOver(); }

    virtual TPointF GetPos() const;
    virtual int GetCounter() const;
    virtual TColor GetColor() const;
    virtual float GetAngle() const;
    virtual float GetScale() const;  // the horizontal scale
    virtual float GetHScale() const;
    virtual float GetVScale() const;
};

std::unique_ptr<TFxEffect> CreateFxEffect(const std::string& effectName);
std::unique_ptr<TFxEffect> CreateFxEffectFromCfx(const CFX& fx);
