// Landscape layers: rolling hills for the main menu's countryside.
#include <cmath>

#include "recipes.h"

namespace media {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The ridge's height above the box's bottom at x: two waves of unrelated lengths, so the line
// never repeats within the box and reads as land rather than as a wave.
double Ridge(double u, double waves, double phase1, double phase2) {
    return 0.65 * std::sin(2 * kPi * waves * u + phase1) + 0.35 * std::sin(2 * kPi * waves * 2.7 * u + phase2);
}

}  // namespace

// { "hills", fill, fill2? (top to bottom), rim? (a lit edge along the ridge), rim_width = 2,
//   base = 0.5 (the ridge's mean line, a fraction of the box height from its top),
//   amplitude = 0.15 (fraction of the box height), waves = 2 (across the box), seed = 1 }
void RecipeHills(cairo_t* cr, const Box& box, const Value& layer) {
    Rng rng(static_cast<unsigned>(layer.Int("seed", 1)));
    double phase1 = rng.Range(0, 2 * kPi), phase2 = rng.Range(0, 2 * kPi);
    double base = box.y + box.h * layer.Num("base", 0.5);
    double amplitude = box.h * layer.Num("amplitude", 0.15);
    double waves = layer.Num("waves", 2);
    auto ridge = [&](double x) { return base - amplitude * Ridge((x - box.x) / box.w, waves, phase1, phase2); };

    auto edge = [&] {
        cairo_move_to(cr, box.x, ridge(box.x));
        for (double x = box.x + 4; x < box.x + box.w; x += 4) cairo_line_to(cr, x, ridge(x));
        cairo_line_to(cr, box.x + box.w, ridge(box.x + box.w));
    };
    edge();
    cairo_line_to(cr, box.x + box.w, box.y + box.h);
    cairo_line_to(cr, box.x, box.y + box.h);
    cairo_close_path(cr);
    Colour fill = ColourField(layer, "fill", {0.2, 0.3, 0.2, 1});
    cairo_pattern_t* p = cairo_pattern_create_linear(0, base - amplitude, 0, box.y + box.h);
    AddStop(p, 0, fill);
    AddStop(p, 1, ColourField(layer, "fill2", fill));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    if (!layer.Has("rim")) return;
    edge();
    SetColour(cr, ColourField(layer, "rim", {1, 1, 1, 0.3}));
    cairo_set_line_width(cr, layer.Num("rim_width", 2));
    cairo_stroke(cr);
}

}  // namespace media
