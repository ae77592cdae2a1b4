// The field effects of a collection that need no follow-up: the burst of free elements (those no
// visitor takes) and the combo text. Each runs its effect by the frame time, tinted with the
// collected kind's colour at the effect's alpha, and is finished when the effect is over.
#pragma once

#include <memory>
#include <string>

#include "engine/fx.h"
#include "shell/color.h"
#include "shell/fly_object.h"

class TGuiText;
class TSprite;

class FreeElementsEffect : public TFlyObject {
public:
    // The effect starts at (x, y).
    FreeElementsEffect(const std::string& effectName, float x, float y, const TColor& colour);
    ~FreeElementsEffect() override;
    void UpdateAndDraw() override;
    bool IsFinished() override { return fx_.IsOver(); }

private:
    std::unique_ptr<TSprite> sprite_;  // "free_elements_collected_effect"
    CFX fx_;
    TColor colour_;
};

class ComboTextEffect : public TFlyObject {
public:
    ComboTextEffect(const std::string& effectName, float x, float y, const std::string& text, const TColor& colour);
    ~ComboTextEffect() override;
    void UpdateAndDraw() override;
    bool IsFinished() override { return fx_.IsOver(); }

private:
    std::unique_ptr<TGuiText> text_;  // "text_combo"
    CFX fx_;
    TColor colour_;
};
