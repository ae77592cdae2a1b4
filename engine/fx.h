// Effects: small animation programs named in the engine data's FX table. An effect yields a
// position (from its motion module), eight channel values, a sprite frame and whether it is over.
// Two clocks: the channels and the motion run in float seconds of the platform's unclamped timer
// delta (or the owner's step), the frame counter in milliseconds of g_frameDelta.
// A start reads the entry from Lua once; copies of a started effect share what it read (its curves,
// rolled at that start) and copy only their running state, so copying allocates nothing once the
// target has held an effect with the same kind of motion.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/curves.h"
#include "engine/motion.h"

struct lua_State;

constexpr int kFxCounterFrames = 100;
constexpr int kFxNoStopFrame = -10000;
constexpr float kFxParamNotGiven = -1000.0f;
constexpr const char* kFxCounterPrefix = "___SCNT_";

// Sprite-frame animation: frame durations are rolled from per-frame bounds, then the frames
// loop, ping-pong or run on, counting passes over an optional stop frame.
class FxFrameCounter {
public:
    enum Mode { kLoop = 0, kPingPong = 1 };  // any other mode runs on past the end
    enum Direction { kForward = 0, kBackward = 1 };

    // The counter list at the top of the stack (left as it was).
    void Load(lua_State* L);
    FxFrameCounter() = default;
    // An inactive counter's duration tables are refilled before they are read again, so copies of
    // one (most effects have no counter) leave them out.
    FxFrameCounter(const FxFrameCounter& other) { *this = other; }
    FxFrameCounter& operator=(const FxFrameCounter& other);
    void Set(int frames, int durationMs);
    void Start(int mode, int direction, int firstFrame, int durationMs, int initialFrame, int stopFrame,
               int stopCount, int frames, int step);
    void Update();  // by g_frameDelta
    void Deactivate() { active_ = false; }

    int GetFrame() const { return current_; }
    bool IsActive() const { return active_; }
    bool IsOver() const { return over_; }

private:
    // Runs from the current frame afresh: no time, stop passes or loops yet, durations rolled.
    void Restart();
    void RollDurations();
    int Duration(int frame) const;
    bool Advance();  // one frame; true when the stop count was reached

    bool active_ = false;
    bool over_ = false;
    int minDuration_[kFxCounterFrames] = {};
    int maxDuration_[kFxCounterFrames] = {};
    int rolled_[kFxCounterFrames] = {};
    int defaultMin_ = 0;
    int defaultMax_ = 0;
    int mode_ = kLoop;
    int direction_ = kForward;
    int first_ = 0;
    int last_ = 0;
    int initial_ = 0;
    int current_ = 0;
    int stopFrame_ = kFxNoStopFrame;
    int stopCount_ = 0;
    int step_ = 1;
    int speed_ = 100;
    int time_ = 0;
    int stopPasses_ = 0;
    int loops_ = 0;
};

class CFX {
public:
    enum StopFlags { kStopAtLifetime = 1, kStopWithMotion = 2 };
    enum TimeSource { kEffectTime = 0, kMotionProgress = 1 };

    CFX() = default;
    CFX(const std::string& name, float p1, float p2, float p3, float p4);
    // Copies own a clone of the motion module.
    CFX(const CFX& other) = default;
    CFX& operator=(const CFX& other) = default;
    ~CFX() = default;

    void SetParams(float p1, float p2, float p3, float p4);
    void Start();
    void StartByName(const std::string& name, float p1, float p2, float p3, float p4);
    // The name from the sprite's own effect names (see FX_SetSpriteNameSource).
    void StartSpriteFx(int sprite, int mode);
    // Kind 1 starts again from the table, kind 2 restarts in place, others only set the params.
    void Relaunch(float p1, float p2, float p3, float p4, int kind);
    void Replay();
    void Restart();
    void Stop() { stopped_ = true; }
    // Runs at `rate` until `ms` of raw time have passed, then at 1.
    void SetPause(int ms, float rate);

    // dt in seconds; -1 takes the platform's timer delta. Returns whether the effect is over.
    bool Update(float dt);
    bool IsOver() const;
    bool IsPaused() const;

    float GetX() const;
    float GetY() const;
    int GetFrame() const { return counter_.IsActive() ? counter_.GetFrame() : 0; }
    float GetVelocity() const;
    float GetAngle() const;
    float GetHScale() const;
    float GetVScale() const;
    int GetColorA() const;
    int GetColorR() const;
    int GetColorG() const;
    int GetColorB() const;

private:
    enum Channel { kVelocity, kAngle, kHScale, kVScale, kColorA, kColorR, kColorG, kColorB, kChannels };
    struct ChannelState {
        int timeSource = kEffectTime;
        float period = 0;
        FxCurveFunc func;
    };
    // What a start read from the entry, shared by the effect's copies and never changed.
    struct Curves {
        ChannelState channels[kChannels];
        std::vector<std::pair<std::string, FxCurve>> additionalModules;
    };

    // The motion module, cloned when the effect is copied.
    struct MotionSlot {
        std::unique_ptr<FxMotion> module;
        MotionSlot() = default;
        MotionSlot(const MotionSlot& other) : module(other.module ? other.module->Clone() : nullptr) {}
        MotionSlot& operator=(const MotionSlot& other) {
            if (this == &other) return *this;
            if (!other.module)
                module.reset();
            else if (!module || !module->AssignFrom(*other.module))
                module = other.module->Clone();
            return *this;
        }
        MotionSlot(MotionSlot&&) noexcept = default;
        MotionSlot& operator=(MotionSlot&&) noexcept = default;
    };

    void Clear();
    void LoadEntry(lua_State* L);  // the FX entry at the top of the stack
    float Value(Channel channel, float fallback) const;
    int ColorValue(Channel channel) const;

    FxFrameCounter counter_;
    MotionSlot motion_;
    std::shared_ptr<const FxCurveFunc> pause_;  // SetPause gives this effect its own
    std::shared_ptr<const Curves> curves_;      // none before the first start from the table
    std::string name_;
    float effectTime_ = 0;
    float rawTime_ = 0;
    float lifetime_ = 0;
    int restarts_ = 0;
    int restartsLeft_ = 0;
    float params_[4] = {};
    int stopFlags_ = 0;
    bool stopped_ = true;
};

// Where Update(-1) takes its seconds: the platform's timer delta unless replaced (tests).
void FX_SetDeltaSource(std::function<float()> source);
// How StartSpriteFx reads a sprite's effect name (out, sprite handle, mode); the video module
// provides it. Without one the name is empty.
void FX_SetSpriteNameSource(std::function<void(std::string& out, int sprite, int mode)> source);
