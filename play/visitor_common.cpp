/*
 * Starts effects, draws sprites at their own place and checks saved values. A check that refuses a
 * value logs it, fails the reader and answers false, so a caller can return the result directly.
 */
#include "play/visitor_common.h"

#include <cmath>

#include "engine/fx.h"
#include "engine/log.h"
#include "engine/video.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"

void StartFx(CFX& fx, const char* name) {
    fx.StartByName(name, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
}

void DrawOwn(TSprite* sprite) {
    constexpr float kOwn = static_cast<float>(kVidOwnPosition);
    if (sprite) sprite->Draw(kOwn, kOwn, 0.0f, 1.0f, 1.0f);
}

bool SaveCheck::Reject(TBinaryReader& in, const char* why, long long value) const {
    LOG_Print(LOG_ERROR, tag_, function_, "saved %s rejected: %s (%lld)", part_, why, value);
    in.Fail();
    return false;
}

bool SaveCheck::CutShort() const {
    LOG_Print(LOG_ERROR, tag_, function_, "saved %s rejected: cut short", part_);
    return false;
}

bool SaveCheck::Within(TBinaryReader& in, const char* why, long long value, long long lo, long long hi) const {
    // Reject answers false, so the `||` both logs and gives the result: 3 passes in 0..3, while 4
    // is logged and refused.
    return (value >= lo && value <= hi) || Reject(in, why, value);
}

bool SaveCheck::FloatWithin(TBinaryReader& in, const char* why, float value, float lo, float hi) const {
    // Both bounds are inclusive. A NaN fails the comparisons too, and isfinite stops an infinity
    // whatever the bounds are.
    if (std::isfinite(value) && value >= lo && value <= hi) return true;
    // Printed as read: a NaN or an infinity has no int to show.
    LOG_Print(LOG_ERROR, tag_, function_, "saved %s rejected: %s (%g)", part_, why, static_cast<double>(value));
    in.Fail();
    return false;
}
