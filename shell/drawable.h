// What the action queue and the flying lists draw: sprite objects and game controls alike, each
// through its own Draw at a position, an angle in degrees and two scales. A position of
// (-10000, -10000) means the object's own; a vertical scale of 0 means the horizontal one.
#pragma once

struct TPointF {
    float x = 0;
    float y = 0;
};

class TDrawable {
public:
    virtual ~TDrawable() = default;
    virtual void Draw(float x, float y, float angle, float hscale, float vscale) = 0;
};
