/*
 * Plays the two effects of a collection, a tinted sprite and a tinted text, over one shared
 * scheme. Each UpdateAndDraw first advances the effect, then draws with its new alpha and state,
 * so what is seen and what IsFinished reports belong to the same step.
 */
#include "play/collect_effects.h"

#include "shell/action_queue.h"
#include "shell/gui_controls.h"
#include "shell/sprite_object.h"

namespace {
constexpr float kFrameTime = -1.0f;
}

FreeElementsEffect::FreeElementsEffect(const std::string& effectName, float x, float y, const TColor& colour)
    : sprite_(CreateSpriteObject("free_elements_collected_effect")),
      fx_(effectName, x, y, kFxParamNotGiven, kFxParamNotGiven),
      colour_(colour) {}

FreeElementsEffect::~FreeElementsEffect() = default;

void FreeElementsEffect::UpdateAndDraw() {
    fx_.Update(kFrameTime);
    // The effect has already advanced here, so without a sprite the object shows nothing but still
    // finishes.
    if (!sprite_) return;
    sprite_->SetColor(fx_.GetColorA(), colour_.r, colour_.g, colour_.b);
    DrawSpriteWithFx(*sprite_, fx_);
}

ComboTextEffect::ComboTextEffect(const std::string& effectName, float x, float y, const std::string& text,
                                 const TColor& colour)
    : text_(std::make_unique<TGuiText>("text_combo")),
      fx_(effectName, x, y, kFxParamNotGiven, kFxParamNotGiven),
      colour_(colour) {
    text_->SetText(text);
}

ComboTextEffect::~ComboTextEffect() = default;

void ComboTextEffect::UpdateAndDraw() {
    fx_.Update(kFrameTime);
    text_->SetColor(fx_.GetColorA(), colour_.r, colour_.g, colour_.b);
    DrawSpriteWithFx(*text_, fx_);
}
