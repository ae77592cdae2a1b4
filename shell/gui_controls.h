// The game's control kinds. The engine-backed kinds wrap an engine control set up from a local
// description of the engine data's "gui_ld" table and placed on the screen without a window; the
// image and the text are drawn by the game from the "gui" table's "IMAGES" and "TEXTS". Each is
// made from its description's name and owned through a TGuiControl pointer. A description or key
// that is missing leaves the member at its initial value.
#pragma once

#include <memory>
#include <string>

#include "shell/gui_control.h"

class TSprite;

// A sprite object with its own position, rotation, scales and colour, and a hover test of the
// sprite's rectangle at the own position (whatever position the image is drawn at).
class TGuiImage : public TGuiControl {
public:
    explicit TGuiImage(const std::string& name);
    ~TGuiImage() override;

    bool Update() override;
    void SetPos(float x, float y) override;
    void SetAnchorLeftTop() override {}
    void SetAnchorCenter() override {}
    void Reset() override {}
    float GetX() const override { return x_; }
    float GetY() const override { return y_; }
    void Draw(float x, float y, float angle, float hscale, float vscale) override;
    // The colour is read when drawing.
    void ApplyColor(int, int, int, int) override {}

    // An empty name leaves the image without a sprite.
    void SetSprite(const std::string& spriteName);
    void SetHScale(float scale) { hscale_ = scale; }
    void SetVScale(float scale) { vscale_ = scale; }

private:
    std::unique_ptr<TSprite> sprite_;
    float x_ = 0;
    float y_ = 0;
    float rotation_ = 0;  // degrees
    float hscale_ = 1.0f;
    float vscale_ = 1.0f;
};
