// Colours, the colour stack and packed colours. The engine has one global tint; the stack lets
// nested objects share it: the tint in force is always the top entry, and a push keeps the more
// transparent of the new colour and the current top (the new one on a tie). Prefer ScopedColor,
// which pops on every way out of the scope, so an early return or an error can't leave a tint on.
#pragma once

#include <cstdint>

struct TColor {
    TColor() = default;
    TColor(int alpha, int red, int green, int blue) : a(alpha), r(red), g(green), b(blue) {}
    bool operator==(const TColor&) const = default;

    // Each 0..255; -1000 handed to an engine call means not given.
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

void ColorStack_Push(int a, int r, int g, int b);
void ColorStack_Pop();
// Entries on the stack; drawing code leaves it as it found it.
int ColorStack_Depth();

class ScopedColor {
public:
    ScopedColor(int a, int r, int g, int b) { ColorStack_Push(a, r, g, b); }
    explicit ScopedColor(const TColor& c) : ScopedColor(c.a, c.r, c.g, c.b) {}
    ~ScopedColor() { ColorStack_Pop(); }
    ScopedColor(const ScopedColor&) = delete;
    ScopedColor& operator=(const ScopedColor&) = delete;
};

// A packed ARGB colour as four floats 0..1, where colours are mixed (the main menu's sky).
struct hgeColorRGB {
    hgeColorRGB() = default;
    hgeColorRGB(float alpha, float red, float green, float blue) : a(alpha), r(red), g(green), b(blue) {}
    explicit hgeColorRGB(std::uint32_t argb);
    // Each channel times 255, truncated, kept to 0..255 so a mix that overshoots can't spill into
    // its neighbour.
    std::uint32_t ToArgb() const;

    float a = 0;
    float r = 0;
    float g = 0;
    float b = 0;
};
