// Basic layers: flat fills, gradients, glows, plain shapes, scattered stars, light rays.
#include <cmath>

#include "recipes.h"

namespace media {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The layer's own clip shape: "shape" names one (with its radius etc.), else the whole box.
void LayerPath(cairo_t* cr, const Box& box, const Value& layer) {
    std::string shape = layer.Str("shape", "rect");
    ShapePath(cr, shape, box, layer);
}

// Gradient stops from a list of {position, colour}, or the from/to pair.
void Stops(cairo_pattern_t* p, const Value& layer, const Colour& from, const Colour& to) {
    const Value& stops = layer.Get("stops");
    if (stops.IsNil()) {
        AddStop(p, 0, ColourField(layer, "from", from));
        AddStop(p, 1, ColourField(layer, "to", to));
        return;
    }
    if (!stops.IsTable()) throw MediaError("'stops' must be a list of {position, colour}");
    for (size_t i = 0; i < stops.Size(); ++i) {
        const Value& s = stops[i];
        if (!s.IsTable() || s.Size() != 2) throw MediaError("each stop is {position, colour}");
        AddStop(p, s[0].AsNumber(), ParseColour(s[1]));
    }
}

}  // namespace

void DrawGlow(cairo_t* cr, double x, double y, double radius, const Colour& c) {
    // A falloff close to a Gaussian reads as light rather than as a disc.
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    const double stops[][2] = {{0, 1}, {0.18, 0.78}, {0.38, 0.46}, {0.6, 0.2}, {0.8, 0.06}, {1, 0}};
    for (const auto& s : stops) AddStop(p, s[0], WithAlpha(c, c.a * s[1]));
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// { "fill", color, shape? }
void RecipeFill(cairo_t* cr, const Box& box, const Value& layer) {
    LayerPath(cr, box, layer);
    SetColour(cr, ColourField(layer, "color", {1, 1, 1, 1}));
    cairo_fill(cr);
}

// { "gradient", from, to | stops, dir = "down" | "right" | "diagonal", shape? }
void RecipeGradient(cairo_t* cr, const Box& box, const Value& layer) {
    std::string dir = layer.Str("dir", "down");
    double x1 = box.x, y1 = box.y + box.h;
    if (dir == "right") {
        x1 = box.x + box.w;
        y1 = box.y;
    } else if (dir == "diagonal") {
        x1 = box.x + box.w;
    } else if (dir != "down") {
        throw MediaError("dir must be down, right or diagonal");
    }
    cairo_pattern_t* p = cairo_pattern_create_linear(box.x, box.y, x1, y1);
    Stops(p, layer, {1, 1, 1, 1}, {0, 0, 0, 1});
    LayerPath(cr, box, layer);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// { "radial", inner, outer | stops, cx = 0.5, cy = 0.5 (fractions of the box), r = 0.5 (of the
//   box's larger side), shape? }
void RecipeRadial(cairo_t* cr, const Box& box, const Value& layer) {
    double cx = box.x + box.w * layer.Num("cx", 0.5), cy = box.y + box.h * layer.Num("cy", 0.5);
    double r = std::max(box.w, box.h) * layer.Num("r", 0.5);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    const Value& stops = layer.Get("stops");
    if (stops.IsNil()) {
        AddStop(p, 0, ColourField(layer, "inner", {1, 1, 1, 1}));
        AddStop(p, 1, ColourField(layer, "outer", {0, 0, 0, 1}));
    } else {
        Stops(p, layer, {}, {});
    }
    LayerPath(cr, box, layer);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// { "glow", color, size = 1 (diameter as a fraction of the box's smaller side), cx, cy }
void RecipeGlow(cairo_t* cr, const Box& box, const Value& layer) {
    double cx = box.x + box.w * layer.Num("cx", 0.5), cy = box.y + box.h * layer.Num("cy", 0.5);
    DrawGlow(cr, cx, cy, box.minSide() / 2 * layer.Num("size", 1), ColourField(layer, "color", {1, 0.9, 0.6, 1}));
}

// { "shape", shape, fill, fill2? (lit top-left to fill2 bottom-right), outline?, outline_width = 1.5,
//   shadow = false, glint = false, inset = 0 (fraction), points?, inner?, radius?, turn? }
void RecipeShape(cairo_t* cr, const Box& box, const Value& layer) {
    std::string shape = layer.Str("shape");
    Box b = box.Inset(box.minSide() * layer.Num("inset", 0));
    Colour fill = ColourField(layer, "fill", {1, 1, 1, 1});
    bool hasFill2 = layer.Has("fill2");
    Colour fill2 = ColourField(layer, "fill2", fill);
    bool hasOutline = layer.Has("outline");
    Colour outline = ColourField(layer, "outline", {0, 0, 0, 1});
    double width = hasOutline ? layer.Num("outline_width", 1.5) : 0;
    auto path = [&] { ShapePath(cr, shape, b, layer); };
    if (layer.Bool("shadow", false)) {
        double u = b.minSide() / 40;
        Colour sc = ColourField(layer, "shadow_color", {0.08, 0.03, 0.06, 0.55});
        SoftLayer(cr, b.Inset(-width), 2.2 * u + 1, 1.2 * u + 0.6, 1.8 * u + 0.6, sc.a, [&](cairo_t* c) {
            ShapePath(c, shape, b, layer);
            cairo_set_source_rgb(c, sc.r, sc.g, sc.b);
            cairo_fill(c);
        });
    }
    OutlinedFill(cr, path, outline, width, [&] {
        if (hasFill2) {
            cairo_pattern_t* p = cairo_pattern_create_linear(b.x, b.y, b.x + b.w * 0.6, b.y + b.h);
            AddStop(p, 0, fill);
            AddStop(p, 1, fill2);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        } else {
            SetColour(cr, fill);
            cairo_fill(cr);
        }
    });
    if (layer.Bool("glint", false)) {
        cairo_save(cr);
        path();
        cairo_clip(cr);
        cairo_translate(cr, b.x + b.w * 0.32, b.y + b.h * 0.26);
        cairo_rotate(cr, -0.6);
        cairo_scale(cr, b.w * 0.16, b.h * 0.09);
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        AddStop(p, 0, {1, 1, 1, 0.85});
        AddStop(p, 1, {1, 1, 1, 0});
        cairo_set_source(cr, p);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
}

// { "group", layers = {...} }: several layers sharing one box, alpha and rotation.
void RecipeGroup(cairo_t* cr, const Box& box, const Value& layer) { DrawLayers(cr, box, layer.Get("layers")); }

// { "vignette", color = dark, strength = 0.5 }: darkens towards the corners.
void RecipeVignette(cairo_t* cr, const Box& box, const Value& layer) {
    Colour c = ColourField(layer, "color", {0.06, 0.02, 0.05, 1});
    double strength = layer.Num("strength", 0.5);
    double r = std::hypot(box.w, box.h) / 2;
    cairo_pattern_t* p = cairo_pattern_create_radial(box.cx(), box.cy(), r * 0.45, box.cx(), box.cy(), r);
    AddStop(p, 0, WithAlpha(c, 0));
    AddStop(p, 0.6, WithAlpha(c, strength * 0.45));
    AddStop(p, 1, WithAlpha(c, strength));
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// { "stars", count = 30, seed = 1, color, size = 1.5 }: twinkles scattered over the box.
void RecipeStars(cairo_t* cr, const Box& box, const Value& layer) {
    Rng rng(static_cast<unsigned>(layer.Int("seed", 1)));
    int count = layer.Int("count", 30);
    Colour c = ColourField(layer, "color", {1, 0.97, 0.85, 1});
    double size = layer.Num("size", 1.5);
    for (int i = 0; i < count; ++i) {
        double x = rng.Range(box.x, box.x + box.w), y = rng.Range(box.y, box.y + box.h);
        double s = size * rng.Range(0.5, 1.2);
        double a = rng.Range(0.45, 1);
        DrawGlow(cr, x, y, s * 2.6, WithAlpha(c, a * 0.5));
        if (s > size * 0.95) {
            // The brightest get four little points.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_move_to(cr, 0, -s * 2.2);
            cairo_line_to(cr, s * 0.4, 0);
            cairo_line_to(cr, 0, s * 2.2);
            cairo_line_to(cr, -s * 0.4, 0);
            cairo_close_path(cr);
            cairo_move_to(cr, -s * 2.2, 0);
            cairo_line_to(cr, 0, -s * 0.4);
            cairo_line_to(cr, s * 2.2, 0);
            cairo_line_to(cr, 0, s * 0.4);
            cairo_close_path(cr);
            SetColour(cr, WithAlpha(c, a));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_arc(cr, x, y, s * 0.55, 0, 2 * kPi);
        SetColour(cr, WithAlpha(Lighter(c, 0.5), a));
        cairo_fill(cr);
    }
}

// { "rays", color, count = 7, spread = 40 (degrees), angle = 35 (direction, degrees from the
//   right, clockwise), length = 1 (of the box diagonal), cx = 0, cy = 0 }: soft beams from a point.
void RecipeRays(cairo_t* cr, const Box& box, const Value& layer) {
    Colour c = ColourField(layer, "color", {1, 0.9, 0.6, 0.18});
    int count = layer.Int("count", 7);
    double spread = layer.Num("spread", 40) * kPi / 180, angle = layer.Num("angle", 35) * kPi / 180;
    double len = std::hypot(box.w, box.h) * layer.Num("length", 1);
    double ox = box.x + box.w * layer.Num("cx", 0), oy = box.y + box.h * layer.Num("cy", 0);
    Rng rng(static_cast<unsigned>(layer.Int("seed", 3)));
    SoftLayer(cr, box, 6, 0, 0, 1, [&](cairo_t* c2) {
        for (int i = 0; i < count; ++i) {
            double a = angle - spread / 2 + spread * (count == 1 ? 0.5 : i / (count - 1.0)) + rng.Range(-0.03, 0.03);
            double half = rng.Range(0.02, 0.05);
            cairo_pattern_t* p = cairo_pattern_create_linear(ox, oy, ox + std::cos(a) * len, oy + std::sin(a) * len);
            AddStop(p, 0, WithAlpha(c, c.a * rng.Range(0.6, 1)));
            AddStop(p, 1, WithAlpha(c, 0));
            cairo_move_to(c2, ox, oy);
            cairo_line_to(c2, ox + std::cos(a - half) * len, oy + std::sin(a - half) * len);
            cairo_line_to(c2, ox + std::cos(a + half) * len, oy + std::sin(a + half) * len);
            cairo_close_path(c2);
            cairo_set_source(c2, p);
            cairo_fill(c2);
            cairo_pattern_destroy(p);
        }
    });
}

}  // namespace media
