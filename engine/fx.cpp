/*
 * Plays timed effects described in a Lua table and gives their owner position, angle, scales and
 * colours to read. Starting one by name stores the name and parameters, loads the entry and
 * rewinds the clocks; Update then moves time on, and the getters work out their values from the
 * current state without changing it. There are two clocks: a raw one that drives the pause curve,
 * and an effect clock scaled by that curve, which drives the lifetime and time-based channels.
 * Names with the counter prefix skip the table and run just the frame counter, which keeps its own
 * time from the global frame delta.
 */
#include "engine/fx.h"

#include <lua.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "platform/hge_service.h"

namespace {

constexpr const char* kTag = "CFX";
constexpr const char* kFxTable = "FX";
constexpr float kMillisToSeconds = 0.001f;
constexpr int kCounterEndIndex = 1000;  // a frame index this high ends the per-frame entries
constexpr int kDefaultSpeed = 100;
constexpr int kMinFrameDuration = 1;    // a frame of 0 ms would make the catch-up loop spin
// Stack room asked for before pushing, because the Lua C API doesn't grow the stack by itself.
constexpr int kLuaSlotsNeeded = 8;
constexpr float kDefaultColor = 255;

// The order must match the channel indices: LoadEntry stores the curve of key i in channels[i],
// and the getters read it back by Channel.
const char* const kChannelKeys[] = {"velocity", "angle", "hscale", "vscale",
                                    "color_a", "color_r", "color_g", "color_b"};

struct FxModule {
    std::function<float()> deltaSource;
    std::function<void(std::string&, int, int)> spriteNameSource;
} g_fx;

float FrameSeconds() {
    // A source set from outside replaces the engine timer. With neither, time stands still at 0.
    if (g_fx.deltaSource) return g_fx.deltaSource();
    return g_hge ? g_hge->Timer_GetDelta() : 0.0f;
}

// Reads item n of the table on top of the stack and leaves the stack as it was. The exact type
// test turns away numeric strings, which lua_isnumber would accept, and out keeps its value on
// failure.
bool NumberAt(lua_State* L, int n, double& out) {
    lua_rawgeti(L, -1, n);
    bool ok = lua_type(L, -1) == LUA_TNUMBER;
    if (ok) out = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return ok;
}

// Never throws: text without leading digits, or a number too large for int, gives 0, and "12ab"
// gives 12.
int ParseInt(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The text from `pos` up to the next '_' (or the end); `pos` moves past the '_'.
std::string NextField(const std::string& text, size_t& pos) {
    // For "40_12" the first call returns "40" and moves pos to 3, the second returns "12" and
    // leaves pos at the end, where further calls return empty text.
    size_t end = text.find('_', pos);
    if (end == std::string::npos) end = text.size();
    std::string field = text.substr(pos, end - pos);
    pos = end < text.size() ? end + 1 : end;
    return field;
}

// Pushes FX[name] (whatever it is); false when the store or the FX table is missing.
bool PushEntry(lua_State* L, const std::string& name) {
    // Values stay on the stack in both outcomes: the table slot, and on success the entry above
    // it. Callers note the top beforehand and restore it with lua_settop.
    lua_getglobal(L, kFxTable);
    if (!lua_istable(L, -1)) return false;
    lua_getfield(L, -1, name.c_str());
    return true;
}

}  // namespace

// An empty function brings the engine timer back.
void FX_SetDeltaSource(std::function<float()> source) { g_fx.deltaSource = std::move(source); }

void FX_SetSpriteNameSource(std::function<void(std::string&, int, int)> source) {
    g_fx.spriteNameSource = std::move(source);
}

// ---- frame counter

void FxFrameCounter::Load(lua_State* L) {
    // Expects the counter's table on top of the stack. Without one the counter is left as it was.
    if (!L || !lua_istable(L, -1)) return;
    mode_ = INI_ItemInt(L, 1);
    direction_ = INI_ItemInt(L, 2);
    first_ = INI_ItemInt(L, 3);
    last_ = INI_ItemInt(L, 4);
    initial_ = INI_ItemInt(L, 5);
    stopFrame_ = INI_ItemInt(L, 6);
    stopCount_ = INI_ItemInt(L, 7);
    step_ = INI_ItemInt(L, 8);
    bool withMaximum = INI_ItemBool(L, 9);
    defaultMin_ = INI_ItemInt(L, 10);
    int pos = 11;
    // The optional maximum takes a slot of its own, so the per-frame entries start at item 12 with
    // it and at 11 without. Without it both limits are equal.
    defaultMax_ = withMaximum ? INI_ItemInt(L, pos++) : defaultMin_;
    std::fill(std::begin(minDuration_), std::end(minDuration_), defaultMin_);
    std::fill(std::begin(maxDuration_), std::end(maxDuration_), defaultMax_);

    for (int entry = 0; entry < kFxCounterFrames; ++entry) {
        double index = 0, minimum = 0, maximum = 0;
        // Entries are (index, minimum) or (index, minimum, maximum) until an index of 1000 or
        // more. With items 11 to 14 being 3, 80, 1000, 150, frame 3 lasts 80, the list ends at
        // item 13, and the speed after it is 150.
        if (!NumberAt(L, pos, index) || index >= kCounterEndIndex) break;
        if (!NumberAt(L, pos + 1, minimum)) break;
        maximum = minimum;
        if (withMaximum && !NumberAt(L, pos + 2, maximum)) break;
        pos += withMaximum ? 3 : 2;
        int frame = static_cast<int>(index);
        if (frame < 0 || frame >= kFxCounterFrames) continue;  // no such frame: the entry is dropped
        minDuration_[frame] = static_cast<int>(minimum);
        maxDuration_[frame] = static_cast<int>(maximum);
    }
    double speed = 0;
    speed_ = NumberAt(L, pos + 1, speed) ? static_cast<int>(speed) : kDefaultSpeed;

    // Restart leaves current_ alone, so the starting frame has to be set here.
    current_ = initial_;
    Restart();
}

FxFrameCounter& FxFrameCounter::operator=(const FxFrameCounter& other) {
    if (this == &other) return *this;
    // The large duration arrays are copied only from a counter in use. An inactive one never reads
    // them, and Load and Set fill them again before activating it.
    if (other.active_) {
        std::copy(std::begin(other.minDuration_), std::end(other.minDuration_), minDuration_);
        std::copy(std::begin(other.maxDuration_), std::end(other.maxDuration_), maxDuration_);
        std::copy(std::begin(other.rolled_), std::end(other.rolled_), rolled_);
    }
    active_ = other.active_;
    over_ = other.over_;
    defaultMin_ = other.defaultMin_;
    defaultMax_ = other.defaultMax_;
    mode_ = other.mode_;
    direction_ = other.direction_;
    first_ = other.first_;
    last_ = other.last_;
    initial_ = other.initial_;
    current_ = other.current_;
    stopFrame_ = other.stopFrame_;
    stopCount_ = other.stopCount_;
    step_ = other.step_;
    speed_ = other.speed_;
    time_ = other.time_;
    stopPasses_ = other.stopPasses_;
    loops_ = other.loops_;
    return *this;
}

// A plain forward loop over frames 0 to frames - 1, all of equal length. With no stop frame it
// never becomes over.
void FxFrameCounter::Set(int frames, int durationMs) {
    mode_ = kLoop;
    direction_ = kForward;
    first_ = 0;
    last_ = frames - 1;
    initial_ = current_ = 0;
    stopFrame_ = kFxNoStopFrame;
    stopCount_ = 0;
    step_ = 1;
    speed_ = kDefaultSpeed;
    defaultMin_ = defaultMax_ = durationMs;
    std::fill(std::begin(minDuration_), std::end(minDuration_), durationMs);
    std::fill(std::begin(maxDuration_), std::end(maxDuration_), durationMs);
    Restart();
}

void FxFrameCounter::Start(int mode, int direction, int firstFrame, int durationMs, int initialFrame, int stopFrame,
                           int stopCount, int frames, int step) {
    // Set resets every field to the plain loop, so it must come first and the caller's choices
    // after it. An initial or stop frame outside the range is ignored, leaving frame 0 and no
    // stop.
    Set(frames, durationMs + 1);
    if (initialFrame >= 0 && initialFrame < frames) initial_ = current_ = initialFrame;
    if (stopFrame >= 0 && stopFrame < frames) {
        stopFrame_ = stopFrame;
        stopCount_ = stopCount;
    }
    direction_ = direction;
    mode_ = mode;
    first_ = firstFrame;
    step_ = step;
}

// Clears time and progress and draws new durations, but keeps the current frame and direction.
void FxFrameCounter::Restart() {
    time_ = 0;
    stopPasses_ = 0;
    loops_ = 0;
    over_ = false;
    active_ = true;
    RollDurations();
}

void FxFrameCounter::RollDurations() {
    for (int i = 0; i < kFxCounterFrames; ++i) {
        int d = RND_Range(minDuration_[i], maxDuration_[i] + 1);
        // Speed is a percentage of the duration and applies to backward play only: at 50, a frame
        // of 80 lasts 40 on the way back. Advance therefore turns the direction before it rolls
        // again.
        if (direction_ == kBackward && speed_ != kDefaultSpeed) d = d * speed_ / 100;
        rolled_[i] = std::max(d, kMinFrameDuration);
    }
}

int FxFrameCounter::Duration(int frame) const {
    // Frames outside the table use the duration of frame 0, so current_ may leave the array's
    // range without a bad read.
    return rolled_[frame >= 0 && frame < kFxCounterFrames ? frame : 0];
}

bool FxFrameCounter::Advance() {
    // One step in the current direction. A loop jumps to the other end; ping-pong turns round
    // without showing the end frame twice, so frames 0 to 3 run 0 1 2 3 2 1 0 1. In other modes
    // current_ runs on past the range.
    if (direction_ == kForward) {
        current_ += 1;
        if (current_ > last_) {
            loops_ += 1;
            if (mode_ == kLoop) {
                current_ = first_;
                RollDurations();
            } else if (mode_ == kPingPong) {
                direction_ = kBackward;
                current_ = std::max(last_ - 1, first_);  // a single frame range stays on it
                RollDurations();
            }
        }
    } else {
        current_ -= 1;
        if (current_ < first_) {
            loops_ += 1;
            if (mode_ == kLoop) {
                current_ = last_;
                RollDurations();
            } else if (mode_ == kPingPong) {
                direction_ = kForward;
                current_ = std::min(first_ + 1, last_);
                RollDurations();
            }
        }
    }
    // Checked after wrapping, so the frame a loop returns to can also be the stop. Arrivals count,
    // not the start: with a stop count of 2, play ends on the second arrival. A count of 0 is
    // never matched.
    if (stopFrame_ != kFxNoStopFrame && current_ == stopFrame_) {
        stopPasses_ += 1;
        if (stopPasses_ == stopCount_) return true;
    }
    return false;
}

void FxFrameCounter::Update() {
    if (!active_ || over_) return;
    // Uses the global frame delta, not the time given to CFX::Update, so an effect's pause doesn't
    // slow its counter. With frames of 40 and 100 collected, two frames pass and 20 carries over.
    time_ += g_frameDelta;
    // Catch up as many frames as the time holds, each at the duration of the frame it leaves.
    while (Duration(current_) < time_) {
        time_ -= Duration(current_);
        for (int s = 0; s < step_; ++s) {
            if (Advance()) {
                // Leaves at once, even with steps still to take, so that the counter rests on the
                // stop frame.
                over_ = true;
                return;
            }
        }
    }
}

// ---- effect

CFX::CFX(const std::string& name, float p1, float p2, float p3, float p4) { StartByName(name, p1, p2, p3, p4); }

void CFX::SetParams(float p1, float p2, float p3, float p4) {
    params_[0] = p1;
    params_[1] = p2;
    params_[2] = p3;
    params_[3] = p4;
    // Lua is consulted only when a parameter is missing. The entry is found through name_, so the
    // name must be set before this call.
    if (std::none_of(std::begin(params_), std::end(params_), [](float p) { return p == kFxParamNotGiven; })) return;
    lua_State* L = INI_GetState();
    if (!L || !lua_checkstack(L, kLuaSlotsNeeded)) return;
    int top = lua_gettop(L);
    if (PushEntry(L, name_) && lua_istable(L, -1)) {
        lua_getfield(L, -1, "pos");
        if (lua_istable(L, -1)) {
            for (int i = 0; i < 4; ++i) {
                double value = 0;
                // Only the gaps are filled, and a value from the table loses its fraction: 12.7
                // becomes 12. A gap with no number in "pos" keeps the marker.
                if (params_[i] == kFxParamNotGiven && NumberAt(L, i + 1, value))
                    params_[i] = static_cast<float>(static_cast<int>(value));
            }
        }
    }
    lua_settop(L, top);
}

void CFX::Clear() {
    // The name and parameters stay, because Start clears first and then loads again from them.
    counter_.Deactivate();
    // Motion goes too: an entry without one must not inherit the previous effect's way.
    motion_.module.reset();
    pause_.reset();
    curves_.reset();
    stopFlags_ = 0;
    restarts_ = restartsLeft_ = 0;
    lifetime_ = 0;
}

void CFX::Start() {
    Clear();
    // The whole effect is in the name: after the prefix, "40_12" means 12 frames of 40 each. No
    // Restart is needed, since an active counter decides the end instead of stopped_.
    if (name_.rfind(kFxCounterPrefix, 0) == 0) {
        size_t pos = std::char_traits<char>::length(kFxCounterPrefix);
        int durationMs = ParseInt(NextField(name_, pos));
        int frames = ParseInt(NextField(name_, pos));
        counter_.Set(frames, durationMs);
        return;
    }
    lua_State* L = INI_GetState();
    bool found = false;
    if (L && lua_checkstack(L, kLuaSlotsNeeded)) {
        int top = lua_gettop(L);
        found = PushEntry(L, name_) && lua_istable(L, -1);
        if (found) LoadEntry(L);
        lua_settop(L, top);
    }
    if (!found) {
        LOG_Print(LOG_ERROR, kTag, "Start", "fx not found: %s", name_.c_str());
        // Nothing can ever end an effect that doesn't exist: over at once, so no owner waits on it.
        stopped_ = true;
        return;
    }
    // Must follow loading: it takes the restart count from the entry and hands the parameters to
    // the new motion.
    Restart();
}

// Expects the entry on top of the stack. Each field is popped before the next is fetched, so that
// -1 means the entry again.
void CFX::LoadEntry(lua_State* L) {
    stopFlags_ = INI_FieldInt(L, "stopflags");
    restarts_ = INI_FieldInt(L, "restarts");
    lifetime_ = INI_FieldFloat(L, "lifetime") * kMillisToSeconds;

    lua_getfield(L, -1, "motion");
    if (lua_istable(L, -1)) {
        motion_.module = FxMotionFactory::Create(L);
        if (motion_.module) motion_.module->SetParams(params_[0], params_[1], params_[2], params_[3]);
    }
    lua_pop(L, 1);

    lua_getfield(L, -1, "pause");
    if (lua_istable(L, -1)) {
        FxCurveFunc pause = FX_LoadCurve(L).func;
        if (pause) pause_ = std::make_shared<const FxCurveFunc>(std::move(pause));
    }
    lua_pop(L, 1);

    auto curves = std::make_shared<Curves>();
    for (int i = 0; i < kChannels; ++i) {
        lua_getfield(L, -1, kChannelKeys[i]);
        // A channel without a table keeps an empty function, which makes its getter return the
        // default.
        if (lua_istable(L, -1)) {
            FxCurve curve = FX_LoadCurve(L);
            curves->channels[i] = ChannelState{curve.timeSource, curve.period, std::move(curve.func)};
        }
        lua_pop(L, 1);
    }

    lua_getfield(L, -1, "additional_modules");
    if (lua_istable(L, -1)) {
        int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_istable(L, -1)) {
                std::string name;
                INI_FieldStr(name, L, "name");
                lua_getfield(L, -1, "func");
                curves->additionalModules.emplace_back(std::move(name), FX_LoadCurve(L));
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    curves_ = std::move(curves);

    lua_getfield(L, -1, "counter");
    if (lua_istable(L, -1)) counter_.Load(L);
    lua_pop(L, 1);
}

void CFX::StartByName(const std::string& name, float p1, float p2, float p3, float p4) {
    // The order matters: SetParams looks up "pos" under the new name, and Start passes the
    // completed parameters to the motion.
    name_ = name;
    SetParams(p1, p2, p3, p4);
    Start();
}

void CFX::StartSpriteFx(int sprite, int mode) {
    std::string name;
    if (g_fx.spriteNameSource) g_fx.spriteNameSource(name, sprite, mode);
    // All four parameters are left open so that the entry's "pos" can supply them.
    StartByName(name, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
}

void CFX::Relaunch(float p1, float p2, float p3, float p4, int kind) {
    // Kind 1 reloads the entry and 2 only rewinds it. With any other kind just the stored
    // parameters change: an effect without motion moves at once, one with motion takes them at its
    // next restart.
    SetParams(p1, p2, p3, p4);
    if (kind == 1)
        Start();
    else if (kind == 2)
        Restart();
}

void CFX::Replay() { Start(); }

void CFX::Restart() {
    // Rewinds without reading the table again, so curves, pause and flags stay. The frame counter
    // is not touched.
    effectTime_ = 0;
    rawTime_ = 0;
    restartsLeft_ = restarts_;
    if (motion_.module) motion_.module->SetParams(params_[0], params_[1], params_[2], params_[3]);
    stopped_ = false;
}

void CFX::SetPause(int ms, float rate) {
    float end = static_cast<float>(ms) * kMillisToSeconds;
    PieceLinearFuntion f;
    f.AddPoint(0, rate);
    // Two points at the same time make the rate jump to 1 instead of sloping. The curve is read by
    // raw time, so the length counts from the effect's start, not from this call.
    f.AddPoint(end, rate);
    f.AddPoint(end, 1);
    pause_ = std::make_shared<const FxCurveFunc>(std::move(f));
}

bool CFX::Update(float dt) {
    if (dt == -1.0f) dt = FrameSeconds();
    // Runs before the stopped_ test, because a counter effect doesn't depend on that flag and must
    // keep moving.
    counter_.Update();
    if (stopped_) return IsOver();
    if (restartsLeft_ == 0 && IsOver()) return true;
    // Raw time takes the unscaled step. If the pause slowed its own clock, a rate of 0 would never
    // end.
    rawTime_ += dt;
    if (pause_) dt *= (*pause_)(rawTime_);
    effectTime_ += dt;
    if (motion_.module) motion_.module->Update(dt, GetVelocity());
    // Restarting inside the same update keeps the owner from seeing an end between rounds. Restart
    // refills the count, so the old one is saved and lowered: 2 restarts give three plays, and a
    // negative count repeats forever.
    if (restartsLeft_ != 0 && IsOver()) {
        int had = restartsLeft_;
        Restart();
        restartsLeft_ = had > 0 ? had - 1 : had;
    }
    return IsOver();
}

bool CFX::IsOver() const {
    bool over = counter_.IsActive() ? counter_.IsOver() : stopped_;
    // The lifetime is compared with effect time, so a pause stretches it.
    if ((stopFlags_ & kStopAtLifetime) && effectTime_ >= lifetime_) over = true;
    if (stopFlags_ & kStopWithMotion) {
        // A full pause holds off the end for an effect with no motion, which lets SetPause(500, 0)
        // keep it going for half a second.
        if (motion_.module) {
            if (!motion_.module->IsActive()) over = true;
        } else if (!(stopFlags_ & kStopAtLifetime) && !IsPaused()) {
            // Asked to end with a motion it hasn't got: it would never end and block its owner.
            over = true;
        }
    }
    return over;
}

// Only a rate of exactly 0 counts. An effect that is merely slowed is not paused.
bool CFX::IsPaused() const { return pause_ && (*pause_)(rawTime_) == 0; }

// Without a motion the first two parameters are the position itself.
float CFX::GetX() const { return motion_.module ? motion_.module->GetX() : params_[0]; }
float CFX::GetY() const { return motion_.module ? motion_.module->GetY() : params_[1]; }

float CFX::Value(Channel channel, float fallback) const {
    if (!curves_) return fallback;
    const ChannelState& c = curves_->channels[channel];
    // With no curve the fallback is returned. A time source other than the two below evaluates the
    // curve at 0.
    if (!c.func) return fallback;
    float t = 0;
    if (c.timeSource == kEffectTime)
        t = effectTime_;
    else if (c.timeSource == kMotionProgress)
        t = motion_.module ? motion_.module->GetProgress() : 0;
    // A period makes the curve repeat: time 2.5 with period 1 reads it at 0.5.
    if (c.period > 0) t = std::fmod(t, c.period);
    return c.func(t);
}

int CFX::ColorValue(Channel channel) const {
    float v = Value(channel, kDefaultColor);
    if (std::isnan(v)) return 0;
    // Converting a float that doesn't fit into int is undefined, so the ends and NaN are caught
    // first. INT_MAX rounds up to 2^31 as a float, which is why the test is >=. Values are not
    // limited to 0..255 here.
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

float CFX::GetVelocity() const { return Value(kVelocity, 0); }
float CFX::GetAngle() const { return Value(kAngle, 0); }
float CFX::GetHScale() const { return Value(kHScale, 1); }
float CFX::GetVScale() const {
    // Without its own curve the vertical scale follows the horizontal one, so a single curve
    // scales evenly.
    return curves_ && curves_->channels[kVScale].func ? Value(kVScale, 1) : GetHScale();
}
int CFX::GetColorA() const { return ColorValue(kColorA); }
int CFX::GetColorR() const { return ColorValue(kColorR); }
int CFX::GetColorG() const { return ColorValue(kColorG); }
int CFX::GetColorB() const { return ColorValue(kColorB); }
