// A composite picture: sprites with offsets, angles and scales read from a Lua list of the game
// data, drawn as one under one tint (pushed on the colour stack for the draw).
#pragma once

#include <memory>
#include <vector>

#include "shell/color.h"

class LuaValue;
class TSprite;

class TPicture {
public:
    struct Item {
        std::shared_ptr<TSprite> sprite;  // may be empty
        float x = 0;
        float y = 0;
        float angle = 0;  // degrees
        float hscale = 0;
        float vscale = 0;
    };

    void SetColor(int alpha, int red, int green, int blue) { color_ = TColor(alpha, red, green, blue); }
    void Clear() { items_.clear(); }
    // Entries {image = sprite name, x, y, angle, hscale, vscale}, all required: a missing or
    // mistyped field throws the Lua access error and keeps the entries read before it.
    void Load(const LuaValue& list);
    void Render(float x, float y);

    const std::vector<Item>& GetItems() const { return items_; }

private:
    std::vector<Item> items_;
    TColor color_{255, 255, 255, 255};
};
