// A sprite drawn at its own position from the engine data, animated by two effects: one for
// colour, angle and scales (the line effect) and one for the frame (the counter effect). Both
// start from the sprite's own effect names; SetFx replaces the line effect by name.
#pragma once

#include <string>

#include "engine/fx.h"

constexpr int kStaticImageNoWindow = -1000;

class KStaticImage {
public:
    // 0 when the video module reports an error for the sprite, else 1.
    int Load(const char* spriteName);
    // An empty name switches both effects off ("no_fx").
    void SetFx(const std::string& effectName);
    // Steps both effects by the frame time, then draws.
    void Draw();

    int GetSprite() const { return sprite_; }

private:
    CFX lineFx_;
    CFX counterFx_;
    bool hasCounter_ = false;
    bool hasLine_ = false;
    int sprite_ = -1;
    // An engine window whose start point the position is relative to. Nothing sets one yet (the
    // screen fades' halos never do), so images draw at the sprite's own position.
    int window_ = kStaticImageNoWindow;
};
