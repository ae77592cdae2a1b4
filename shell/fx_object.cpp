/*
 * Steps an engine effect by a time of the object's own choosing, though the effect reads the
 * global g_frameDelta. Each Update goes through StepEffect, which picks the step, swaps it into
 * the global and lets a scope guard restore the old value. The getters then read position, colour
 * and scale from the effect's current state, while the counter kind returns fixed values for all
 * but its frame.
 */
#include "shell/fx_object.h"

#include "engine/timing.h"
#include "engine/video.h"

TTimeSource g_defaultTimeSource(1.0f);

namespace {

// Puts the frame's delta back however the effect's step ends.
class FrameDeltaSwap {
public:
    // The initializer saves the old delta before the body overwrites it.
    explicit FrameDeltaSwap(int ms) : saved_(g_frameDelta) { g_frameDelta = ms; }
    ~FrameDeltaSwap() { g_frameDelta = saved_; }
    FrameDeltaSwap(const FrameDeltaSwap&) = delete;
    FrameDeltaSwap& operator=(const FrameDeltaSwap&) = delete;

private:
    int saved_;
};

// 12.9 becomes 12 and -3.7 becomes -3; the value must fit in an int.
float Truncated(float value) { return static_cast<float>(static_cast<int>(value)); }

}  // namespace

int TTimeSource::GetDelta() { return static_cast<int>(static_cast<float>(g_frameDelta) * speed_); }

void TFxObject::Start(const std::string& effectName) {
    fx_.StartByName(effectName, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
}

void TFxObject::StartAt(float p1, float p2, float p3, float p4) {
    constexpr int kStartFromTable = 1;
    fx_.Relaunch(Truncated(p1), Truncated(p2), Truncated(p3), Truncated(p4), kStartFromTable);
}

bool TFxObject::StepEffect(int ms) {
    // The step is worked out before the swap because GetDelta reads g_frameDelta itself. With ms
    // 0, a frame delta of 15 and speed 0.5 it is 7, the fraction being dropped at each call rather
    // than carried over.
    if (ms <= 0) ms = (timeSource_ ? timeSource_ : &g_defaultTimeSource)->GetDelta();
    FrameDeltaSwap swap(ms);
    return fx_.Update(-1.0f);
}

TPointF TFxCounter::GetPos() const {
    return {static_cast<float>(kVidOwnPosition), static_cast<float>(kVidOwnPosition)};
}
int TFxCounter::GetCounter() const { return fx_.GetFrame(); }
TColor TFxCounter::GetColor() const { return TColor(255, 255, 255, 255); }
float TFxCounter::GetAngle() const { return 0.0f; }
float TFxCounter::GetScale() const { return 1.0f; }

TFxEffect::TFxEffect(const std::string& effectName, TTimeSource* source) : TFxObject(source) { Start(effectName); }

TPointF TFxEffect::GetPos() const { return {fx_.GetX(), fx_.GetY()}; }
int TFxEffect::GetCounter() const { return fx_.GetFrame(); }
TColor TFxEffect::GetColor() const { return TColor(fx_.GetColorA(), fx_.GetColorR(), fx_.GetColorG(), fx_.GetColorB()); }
float TFxEffect::GetAngle() const { return fx_.GetAngle(); }
float TFxEffect::GetScale() const { return fx_.GetHScale(); }
float TFxEffect::GetHScale() const { return fx_.GetHScale(); }
float TFxEffect::GetVScale() const { return fx_.GetVScale(); }

std::unique_ptr<TFxEffect> CreateFxEffect(const std::string& effectName) {
    return std::make_unique<TFxEffect>(effectName, &g_defaultTimeSource);
}

std::unique_ptr<TFxEffect> CreateFxEffectFromCfx(const CFX& fx) {
    return std::make_unique<TFxEffect>(fx, &g_defaultTimeSource);
}
