// What owners draw once a frame without knowing what it is: dialog windows, and screens that are
// drawn the same way. The arguments are those every drawn object takes (position, angle in
// degrees, two scales); an implementation may ignore them.
#pragma once

class TRenderable {
public:
    virtual ~TRenderable() = default;
    virtual void Render(float x, float y, float angle, float hscale, float vscale) = 0;
};
