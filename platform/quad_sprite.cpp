/*
 * Keeps one hgeQuad ready to draw: texture coordinates are recomputed when the texture, rectangle,
 * flip or frame changes, while corner positions and colours are written at each draw. Corners run
 * clockwise from the top left, so positions, colours and texture coordinates share one index. The
 * animation reuses the sprite by moving its texture rectangle: Layout counts the frames that fit
 * in a row and PlaceFrame turns the frame number into a pixel position.
 */
#include "platform/quad_sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Frames that fit in a span; the small slack keeps 64 / 16 from becoming 3.999.
int FramesInSpan(float span, float frameW) {
    // The result is at least 1, for an empty frame and for one wider than the span alike, because
    // PlaceFrame divides by it.
    if (frameW <= 0) return 1;
    return std::max(1, static_cast<int>(std::floor(span / frameW + 1e-4f)));
}

}  // namespace

QuadSprite::QuadSprite(HTEXTURE tex, int texW, int texH, float x, float y, float w, float h) {
    quad_.tex = tex;
    quad_.blend = BLEND_DEFAULT;
    // A size of 0 or less becomes 1, which keeps the divisions in PlaceTextureCoords defined.
    texW_ = texW > 0 ? static_cast<float>(texW) : 1.0f;
    texH_ = texH > 0 ? static_cast<float>(texH) : 1.0f;
    // While the base part is being built, QuadAnimation's override can't be reached; the qualified
    // name spells that out.
    QuadSprite::SetTextureRect(x, y, w, h);
}

void QuadSprite::SetTexture(HTEXTURE tex, int texW, int texH) {
    quad_.tex = tex;
    texW_ = texW > 0 ? static_cast<float>(texW) : 1.0f;
    texH_ = texH > 0 ? static_cast<float>(texH) : 1.0f;
    PlaceTextureCoords(rectX_, rectY_);
}

void QuadSprite::SetTextureRect(float x, float y, float w, float h) {
    // The size has to be stored first: PlaceTextureCoords reads it for the right and bottom edges.
    w_ = w;
    h_ = h;
    PlaceTextureCoords(x, y);
}

// Stores the unflipped top left so SetTexture can redo the division later. With a 64 wide texture,
// x 16 and width 16 give 0.25 to 0.5; flipX_ exchanges the two.
void QuadSprite::PlaceTextureCoords(float x, float y) {
    rectX_ = x;
    rectY_ = y;
    float left = x / texW_, top = y / texH_;
    float right = (x + w_) / texW_, bottom = (y + h_) / texH_;
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    quad_.v[0].tx = left;
    quad_.v[0].ty = top;
    quad_.v[1].tx = right;
    quad_.v[1].ty = top;
    quad_.v[2].tx = right;
    quad_.v[2].ty = bottom;
    quad_.v[3].tx = left;
    quad_.v[3].ty = bottom;
}

void QuadSprite::SetFlip(bool horizontal, bool vertical) {
    // Swapping only on a change makes repeated calls harmless, and the flag must follow the swap
    // because PlaceTextureCoords applies it again.
    if (horizontal != flipX_) {
        std::swap(quad_.v[0].tx, quad_.v[1].tx);
        std::swap(quad_.v[3].tx, quad_.v[2].tx);
        flipX_ = horizontal;
    }
    if (vertical != flipY_) {
        std::swap(quad_.v[0].ty, quad_.v[3].ty);
        std::swap(quad_.v[1].ty, quad_.v[2].ty);
        flipY_ = vertical;
    }
}

void QuadSprite::SetHotSpot(float x, float y) {
    hotX_ = x;
    hotY_ = y;
}

void QuadSprite::EmitQuad(HgeService& hge, const std::uint32_t* colors) {
    const std::uint32_t* source = colors ? colors : colors_;
    for (int i = 0; i < 4; ++i) quad_.v[i].col = source[i];
    hge.Gfx_RenderQuad(&quad_);
}

void QuadSprite::Render(HgeService& hge, float x, float y, const std::uint32_t* colors) {
    float left = x - hotX_, top = y - hotY_;
    float right = left + w_, bottom = top + h_;
    quad_.v[0].x = left;
    quad_.v[0].y = top;
    quad_.v[1].x = right;
    quad_.v[1].y = top;
    quad_.v[2].x = right;
    quad_.v[2].y = bottom;
    quad_.v[3].x = left;
    quad_.v[3].y = bottom;
    EmitQuad(hge, colors);
}

void QuadSprite::RenderEx(HgeService& hge, float x, float y, float rot, float hscale, float vscale,
                          const std::uint32_t* colors) {
    // Callers pass a vertical scale of 0 to mean "as the horizontal one".
    if (vscale == 0.0f) vscale = hscale;
    // Corners are taken relative to the hot spot, so scaling and rotation leave it in place: width
    // 32, hot spot 16 and scale 2 give -32 to 32.
    float left = -hotX_ * hscale, top = -hotY_ * vscale;
    float right = (w_ - hotX_) * hscale, bottom = (h_ - hotY_) * vscale;
    const float cornerX[4] = {left, right, right, left};
    const float cornerY[4] = {top, top, bottom, bottom};
    if (rot != 0.0f) {
        float c = std::cos(rot), s = std::sin(rot);
        for (int i = 0; i < 4; ++i) {
            quad_.v[i].x = cornerX[i] * c - cornerY[i] * s + x;
            quad_.v[i].y = cornerX[i] * s + cornerY[i] * c + y;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            quad_.v[i].x = cornerX[i] + x;
            quad_.v[i].y = cornerY[i] + y;
        }
    }
    EmitQuad(hge, colors);
}

QuadAnimation::QuadAnimation(HTEXTURE tex, int texW, int texH, int frames, float x, float y, float w, float h)
    : QuadSprite(tex, texW, texH, x, y, w, h), frames_(std::max(1, frames)), originX_(x), originY_(y) {
    Layout();
}

void QuadAnimation::SetTexture(HTEXTURE tex, int texW, int texH) {
    QuadSprite::SetTexture(tex, texW, texH);
    // The base call only rescales the old position. Row lengths depend on the texture's width, so
    // they are counted again before the frame is placed.
    Layout();
    PlaceFrame();
}

void QuadAnimation::SetTextureRect(float x, float y, float w, float h) {
    w_ = w;
    h_ = h;
    originX_ = x;
    originY_ = y;
    Layout();
    PlaceFrame();
}

void QuadAnimation::SetFrame(int frame) {
    frame = std::clamp(frame, 0, frames_ - 1);
    if (frame == frame_) return;
    frame_ = frame;
    PlaceFrame();
}

void QuadAnimation::Layout() {
    framesInFirstRow_ = FramesInSpan(texW_ - originX_, w_);
    framesPerRow_ = FramesInSpan(texW_, w_);
}

// With a 64 wide texture, 16x16 frames and originX_ 32, the first row holds 2 frames and later
// rows 4. Frame 7 is then the fifth index past the first row, giving row 2, column 1: x 16, y
// originY_ + 32.
void QuadAnimation::PlaceFrame() {
    if (frame_ < framesInFirstRow_) {
        PlaceTextureCoords(originX_ + static_cast<float>(frame_) * w_, originY_);
        return;
    }
    int later = frame_ - framesInFirstRow_;
    int row = 1 + later / framesPerRow_;
    int column = later % framesPerRow_;
    PlaceTextureCoords(static_cast<float>(column) * w_, originY_ + static_cast<float>(row) * h_);
}
