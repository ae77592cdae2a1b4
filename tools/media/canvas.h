// Drawing helpers shared by the picture recipes: colours, boxes, soft (blurred) layers and the
// shape paths. Coordinates are pixels of the cell being drawn; light always comes from the top
// left, so highlights sit up-left and shadows fall down-right.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "value.h"

namespace media {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

// "#rgb", "#rrggbb", "#rrggbbaa" or {r, g, b[, a]} with 0..255 channels.
Colour ParseColour(const Value& v);
Colour ColourField(const Value& layer, const std::string& key, const Colour& fallback);
Colour Mix(const Colour& a, const Colour& b, double t);
Colour Lighter(const Colour& c, double t);  // towards white
Colour Darker(const Colour& c, double t);   // towards black, keeping the hue rich
Colour WithAlpha(const Colour& c, double a);
Colour Grey(const Colour& c);  // the same lightness without hue (disabled looks)
void SetColour(cairo_t* cr, const Colour& c);
void AddStop(cairo_pattern_t* p, double offset, const Colour& c);

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double minSide() const { return w < h ? w : h; }
    Box Inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    Box Square() const;  // the largest centred square inside
};

// Draws `paint` into a scratch surface covering `area` (user space of cr, grown by the blur),
// blurs it by `radius` pixels and composites it onto cr moved by (dx, dy) device pixels.
void SoftLayer(cairo_t* cr, const Box& area, double radius, double dx, double dy, double opacity,
               const std::function<void(cairo_t*)>& paint);

// Gaussian-like blur of a whole ARGB32 surface (three box passes each way).
void BlurSurface(cairo_surface_t* s, double radius);

// Named shape as a path filling `box` (the shape keeps its own proportions inside the square
// of the box unless it is a stretchy one such as "rect"). `params` may give points, inner, radius.
void ShapePath(cairo_t* cr, const std::string& shape, const Box& box, const Value& params);

// Outline drawn outside the fill only: a wide stroke underneath, then the fill covers the inner
// half, so unions of overlapping sub-paths don't show seams.
void OutlinedFill(cairo_t* cr, const std::function<void()>& path, const Colour& outline, double width,
                  const std::function<void()>& fill);

// An outline only outside the shape, for translucent fills (glass): stroked in a group whose
// inside is then cleared.
void OuterOutline(cairo_t* cr, const std::function<void()>& path, const Colour& outline, double width);

// The points of the "star" and "sun" shapes in unit space ([-1, 1], centred as ShapePath does).
std::vector<std::pair<double, double>> StarShapePoints(const std::string& shape, const Value& params);

// Small deterministic generator for scattered details.
class Rng {
public:
    explicit Rng(unsigned seed) : state_(seed * 2654435761u + 1) {}
    double Next();  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }
    int Pick(int n) { return static_cast<int>(Next() * n) % n; }

private:
    unsigned state_;
};

}  // namespace media
