/*
 * Connects one sprite of the video module with two running effects and feeds their values into
 * each draw. Load must succeed first, as it sets the sprite id and starts both effects; until then
 * SetFx and Draw do nothing. The two flags decide whether Draw uses the effects or draws frame 0
 * plainly.
 */
#include "engine/static_image.h"

#include "engine/video.h"

namespace {

// A sprite made without a description has no effect names at all; it animates as "no_fx".
std::string EffectOrNone(const std::string& name) { return name.empty() ? kNoFx : name; }

}  // namespace

int KStaticImage::Load(const char* spriteName) {
    sprite_ = VID_LoadSprite(spriteName);
    if (VID_IsError()) return 0;
    if (sprite_ >= 0) {
        std::string name;
        VID_GetLineName(sprite_, name);
        lineFx_.StartByName(EffectOrNone(name), kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven,
                            kFxParamNotGiven);
        VID_GetCntName(sprite_, name);
        counterFx_.StartByName(EffectOrNone(name), kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven,
                               kFxParamNotGiven);
        // Read from the sprite's description, not from the effects just started.
        hasCounter_ = VID_IsCnt(sprite_);
        hasLine_ = VID_IsLine(sprite_);
    }
    window_ = kStaticImageNoWindow;
    return 1;
}

void KStaticImage::SetFx(const std::string& effectName) {
    if (sprite_ < 0) return;
    if (effectName.empty()) {
        lineFx_.StartByName(kNoFx, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
        counterFx_.StartByName(kNoFx, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
        hasCounter_ = false;
        hasLine_ = false;
        return;
    }
    // The counter effect keeps running, so a new line effect does not restart the frame animation.
    lineFx_.StartByName(effectName, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
    hasLine_ = true;
}

void KStaticImage::Draw() {
    if (sprite_ < 0) return;
    lineFx_.Update(-1.0f);
    counterFx_.Update(-1.0f);
    // Without a window the sprite draws at its own position.
    float x = kVidNotGiven, y = kVidNotGiven;
    if (hasLine_ || hasCounter_) {
        // The counter effect supplies the frame when there is one; colour, scales and angle come
        // from the line effect in either case.
        int frame = hasCounter_ ? counterFx_.GetFrame() : lineFx_.GetFrame();
        VID_DrawEx(sprite_, x, y, frame, lineFx_.GetHScale(), lineFx_.GetVScale(), lineFx_.GetAngle(),
                   lineFx_.GetColorA(), lineFx_.GetColorR(), lineFx_.GetColorG(), lineFx_.GetColorB());
    } else {
        VID_Draw(sprite_, x, y, 0);
    }
}
