// The sprite and animation helpers the video module draws with. A sprite is one quad: a rectangle
// of a texture (or no texture) with per-corner colours, a hot spot that lands on the draw position,
// flips and a blend mode; an animation lays its frames out over the texture from a first rectangle.
// Texture coordinates are normalised by the texture size given at construction.
#pragma once

#include <cstdint>

#include "platform/hge_service.h"

class QuadSprite {
public:
    // tex 0 makes a plain coloured quad; texW, texH are the texture's size in pixels.
    QuadSprite(HTEXTURE tex, int texW, int texH, float x, float y, float w, float h);
    virtual ~QuadSprite() = default;

    // The hot spot lands on (x, y). `colors`, when given, are the four corners' colours for this
    // draw only; the sprite's own stay as they are.
    void Render(HgeService& hge, float x, float y, const std::uint32_t* colors = nullptr);
    // Scaled and then rotated (radians, clockwise on screen) about the hot spot; vscale 0 is hscale.
    void RenderEx(HgeService& hge, float x, float y, float rot, float hscale, float vscale,
                  const std::uint32_t* colors = nullptr);

    // The rectangle keeps its place in pixels.
    virtual void SetTexture(HTEXTURE tex, int texW, int texH);
    virtual void SetTextureRect(float x, float y, float w, float h);
    void SetColor(std::uint32_t argb) {  // all four corners
        for (auto& c : colors_) c = argb;
    }
    void SetColor(std::uint32_t argb, int corner) {  // corner 0..3 clockwise from top left
        if (corner >= 0 && corner < 4) colors_[corner] = argb;
    }
    std::uint32_t GetColor(int corner) const { return corner >= 0 && corner < 4 ? colors_[corner] : 0; }
    void SetBlendMode(int blend) { quad_.blend = blend; }
    int GetBlendMode() const { return quad_.blend; }
    void SetHotSpot(float x, float y);
    float GetHotSpotX() const { return hotX_; }
    float GetHotSpotY() const { return hotY_; }
    // Mirrors the picture inside the quad; the hot spot stays where it is.
    void SetFlip(bool horizontal, bool vertical);
    float GetWidth() const { return w_; }
    float GetHeight() const { return h_; }
    HTEXTURE GetTexture() const { return quad_.tex; }

protected:
    void PlaceTextureCoords(float x, float y);
    void EmitQuad(HgeService& hge, const std::uint32_t* colors);

    hgeQuad quad_;
    std::uint32_t colors_[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    float texW_ = 1, texH_ = 1;
    float rectX_ = 0, rectY_ = 0;  // the rectangle's top left in pixels
    float w_ = 0, h_ = 0;
    float hotX_ = 0, hotY_ = 0;
    bool flipX_ = false, flipY_ = false;
};

// Frames are laid out left to right from the first rectangle and wrap to the texture's left edge,
// one frame height lower, where the texture's right edge comes.
class QuadAnimation : public QuadSprite {
public:
    QuadAnimation(HTEXTURE tex, int texW, int texH, int frames, float x, float y, float w, float h);

    // A frame outside 0..frames-1 is clamped into it.
    void SetFrame(int frame);
    int GetFrame() const { return frame_; }
    int GetFrames() const { return frames_; }
    void SetTexture(HTEXTURE tex, int texW, int texH) override;
    // A new first frame and frame size; the current frame is laid out again from it.
    void SetTextureRect(float x, float y, float w, float h) override;

private:
    void Layout();
    void PlaceFrame();

    int frames_ = 1;
    int frame_ = 0;
    float originX_ = 0, originY_ = 0;
    int framesInFirstRow_ = 1;
    int framesPerRow_ = 1;
};
