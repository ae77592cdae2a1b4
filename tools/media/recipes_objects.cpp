// Illustrated objects: element gems, potions, spell icons, sparkles, devices, portraits, cursors.
// Sizes are worked out in units of the box's smaller side / 40 (the field's cell), so an object
// drawn bigger keeps its proportions of outline, bevel and shadow.
#include <cmath>
#include <map>

#include "recipes.h"

namespace media {

namespace {

// Paints the illustrated objects with cairo, in layers from back to front: soft shadow or glow
// first, then the filled body, then inner lighting under a clip, then details on top. The recipe
// functions read colours and options from a layer table. DrawGem, DrawPotion and DrawBook take
// ready values instead, so other drawing can reuse them, as the wand does for its star.
// Path-building helpers leave their path on the context, and the next fill, stroke or clip uses it
// up, so the order of calls matters. Clips and transforms sit between cairo_save and cairo_restore
// so they end with the step that needed them.
constexpr double kPi = 3.14159265358979323846;
// Opaque on purpose: the shadow's strength is passed to SoftLayer as a separate opacity, so an
// alpha below 1 here would weaken it twice.
const Colour kShadow{0.10, 0.03, 0.07, 1};
const Colour kWhite{1, 1, 1, 1};

// Maps unit coordinates ([-1, 1] over the box's square) to the box.
struct Unit {
    // Must be square. X and L scale by its width and Y by its height, so in an oblong box a circle
    // sized with L would not match points placed with X and Y.
    Box sq;
    // X and Y turn positions into pixels. For a 40-pixel square starting at 0, X(0) is 20, X(0.5)
    // is 30 and X(-1) is 0. Values beyond 1 are allowed and land outside the square, which the
    // potion's cork relies on.
    double X(double u) const { return sq.cx() + u * sq.w / 2; }
    double Y(double v) const { return sq.cy() + v * sq.h / 2; }
    // For lengths such as radii and widths, so the centre is not added: with a 40-pixel square
    // L(0.5) is 10. One stroke unit u, a fortieth of the side, equals L(0.05).
    double L(double d) const { return d * sq.w / 2; }
};

// Paints a soft elliptical highlight by drawing a unit circle in a moved, tilted and stretched
// space. The gradient is built and set inside that space too, so it stretches with the circle and
// fades to nothing exactly at the ellipse's edge. rx and ry must not be zero, because cairo
// rejects a scale it cannot invert and the context stays in an error state.
void Glint(cairo_t* cr, double x, double y, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Negative angles turn counter-clockwise on screen because y grows downwards, so the long side
    // of the highlight rises to the right, about 37 degrees.
    cairo_rotate(cr, -0.65);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    AddStop(p, 0, {1, 1, 1, alpha});
    AddStop(p, 0.55, {1, 1, 1, alpha * 0.7});
    AddStop(p, 1, {1, 1, 1, 0});
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// Only builds the path; the caller sets a source and fills. cairo stores path points already
// transformed, so the star survives the restore, while a gradient the caller sets afterwards is
// read in the caller's own coordinates.
void FourPointStar(cairo_t* cr, double x, double y, double r, double inner, double turn) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, turn);
    for (int i = 0; i < 8; ++i) {
        // Eight corners, 45 degrees apart, starting straight up. Even ones lie at r and odd ones
        // at r * inner, so with r = 10 and inner = 0.22 the notches sit 2.2 from the centre, and a
        // smaller inner gives thinner points.
        double a = -kPi / 2 + i * kPi / 4;
        double rr = (i % 2 == 0) ? r : r * inner;
        if (i == 0)
            cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
        else
            cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_restore(cr);
}

// A light bevel along the inside of the current clip's shape: light top-left, dark bottom-right.
void Bevel(cairo_t* cr, const std::function<void()>& path, const Box& b, double width, double light, double dark) {
    cairo_pattern_t* p = cairo_pattern_create_linear(b.x, b.y, b.x + b.w, b.y + b.h);
    AddStop(p, 0, {1, 1, 1, light});
    // White and black meet between two fully transparent stops, so the change of hue is invisible
    // and the middle of the diagonal stays untinted.
    AddStop(p, 0.45, {1, 1, 1, 0});
    AddStop(p, 0.55, {0, 0, 0, 0});
    AddStop(p, 1, {0, 0, 0, dark});
    path();
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
}

// The path callback must draw on the context it is handed and not on cr, because SoftLayer
// supplies its own surface to paint on. The distances grow with u but have a constant part, so a
// small object keeps a visible shadow: at u = 1 they are 2.6, 1.6 and 2.3.
void DropShadow(cairo_t* cr, const Box& b, double u, double opacity, const std::function<void(cairo_t*)>& path) {
    SoftLayer(cr, b, 2.0 * u + 0.6, 1.3 * u + 0.3, 2.0 * u + 0.3, opacity, [&](cairo_t* c) {
        path(c);
        SetColour(c, kShadow);
        cairo_fill(c);
    });
}

// Where each element shape catches the light.
struct GlintSpot {
    // Unit coordinates, to be passed through Unit::X and Unit::Y.
    double x, y;
};
GlintSpot GlintFor(const std::string& shape) {
    // Built once, on the first call, and only read after that.
    static const std::map<std::string, GlintSpot> spots = {
        {"heart", {-0.5, -0.52}}, {"star", {-0.2, -0.2}}, {"sun", {-0.3, -0.34}},  {"leaf", {-0.18, -0.34}},
        {"drop", {-0.3, 0.12}},   {"moon", {-0.5, -0.3}}, {"circle", {-0.36, -0.4}},
    };
    auto it = spots.find(shape);
    // A shape without an entry gets the circle's spot, so new shapes work before they have one of
    // their own.
    return it == spots.end() ? GlintSpot{-0.36, -0.4} : it->second;
}

// Adds the markings that belong to one shape, on top of the body and under the bevel. DrawGem has
// already clipped to the gem, so lines here may run past its edge. A shape with no branch, such as
// circle, gets nothing extra.
void GemDetail(cairo_t* cr, const Unit& un, const std::string& shape, const Colour& col, double u, const Value& params) {
    if (shape == "star" || shape == "sun") {
        // Facets: each edge's triangle to the centre is lit by how much it faces the light.
        auto pts = StarShapePoints(shape, params);
        // The facets meet at (0, 0) for the sun, but for the star at the mean height of its
        // points, because a star's points need not balance around the middle of the box. The x
        // stays 0, on the vertical axis.
        double cx = 0, cy = 0;
        if (shape == "star") {
            for (auto& p : pts) cy += p.second;
            cy /= static_cast<double>(pts.size());
        }
        for (size_t i = 0; i < pts.size(); ++i) {
            auto a = pts[i], b = pts[(i + 1) % pts.size()];
            // The edge turned by a quarter, which points outwards when the points run clockwise on
            // screen. Neighbouring points must differ, since len is used as a divisor below.
            double nx = b.second - a.second, ny = -(b.first - a.first);
            double len = std::hypot(nx, ny);
            // Cosine of the angle between the edge's normal and a light from the top-left, from -1
            // to 1. An edge from (-1, 0) to (0, -1) has the normal (-1, -1) and gives 1, so its
            // facet gets white at alpha 0.30; the opposite edge gives -1 and gets black at 0.22.
            double facing = (nx * -0.7071 + ny * -0.7071) / len;
            cairo_move_to(cr, un.X(cx), un.Y(cy));
            cairo_line_to(cr, un.X(a.first), un.Y(a.second));
            cairo_line_to(cr, un.X(b.first), un.Y(b.second));
            cairo_close_path(cr);
            if (facing > 0)
                cairo_set_source_rgba(cr, 1, 1, 1, 0.30 * facing);
            else
                cairo_set_source_rgba(cr, 0, 0, 0, 0.22 * -facing);
            cairo_fill(cr);
        }
        if (shape == "sun") {
            // The sun's face covers the inner ends of the facets, leaving their outer parts to
            // show as rays.
            double r = un.L(0.6);
            cairo_pattern_t* p = cairo_pattern_create_radial(un.X(-0.2), un.Y(-0.22), 0, un.X(0), un.Y(0), r);
            AddStop(p, 0, Lighter(col, 0.6));
            AddStop(p, 0.6, Lighter(col, 0.18));
            AddStop(p, 1, col);
            cairo_arc(cr, un.X(0), un.Y(0), r, 0, 2 * kPi);
            cairo_set_source(cr, p);
            // Keeps the circle on the context so the stroke below can outline the same disc.
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(p);
            SetColour(cr, WithAlpha(Darker(col, 0.45), 0.7));
            cairo_set_line_width(cr, 1.1 * u);
            cairo_stroke(cr);
        }
    } else if (shape == "leaf") {
        Colour vein = WithAlpha(Darker(col, 0.5), 0.75);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The midrib runs from the stem end at the lower left to the tip at the upper right.
        // DrawGem's stem covers (-0.97, 0.97) to (-0.7, 0.7), so the two lines meet at the leaf's
        // base.
        cairo_move_to(cr, un.X(-0.74), un.Y(0.74));
        cairo_curve_to(cr, un.X(-0.2), un.Y(0.05), un.X(0.2), un.Y(-0.4), un.X(0.8), un.Y(-0.8));
        SetColour(cr, vein);
        cairo_set_line_width(cr, 1.4 * u);
        cairo_stroke(cr);
        for (double t : {-0.42, -0.05, 0.32}) {
            for (int side = -1; side <= 1; side += 2) {
                // Branch roots lie close to the diagonal the midrib follows: t = -0.42 gives the
                // point (-0.42, 0.41).
                double x = t, y = -t * 0.98;
                cairo_move_to(cr, un.X(x), un.Y(y));
                // With the extra 0.12 added below, the two sides step by (0.48, -0.06) and (0.06,
                // -0.48). These mirror each other across the diagonal, so both branches lean
                // towards the tip.
                double dx = side > 0 ? 0.36 : -0.06, dy = side > 0 ? 0.06 : -0.36;
                cairo_line_to(cr, un.X(x + dx + 0.12), un.Y(y + dy - 0.12));
            }
        }
        cairo_set_line_width(cr, 1.0 * u);
        // The six branches are gathered into one path and stroked together, so the translucent
        // colour does not darken where they touch each other.
        cairo_stroke(cr);
    } else if (shape == "drop") {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Angles grow clockwise from the right, so 0.25 to 1.25 radians is the lower right of the
        // drop's belly, where light that has passed through would gather.
        cairo_arc(cr, un.X(0), un.Y(0.3), un.L(0.5), 0.25, 1.25);
        SetColour(cr, WithAlpha(Lighter(col, 0.6), 0.55));
        cairo_set_line_width(cr, 2.2 * u);
        cairo_stroke(cr);
    } else if (shape == "moon") {
        // Each row is x, y and radius in unit coordinates.
        const double craters[][3] = {{-0.5, 0.2, 0.17}, {-0.18, 0.62, 0.11}, {-0.62, -0.34, 0.1}};
        for (const auto& c : craters) {
            cairo_arc(cr, un.X(c[0]), un.Y(c[1]), un.L(c[2]), 0, 2 * kPi);
            SetColour(cr, WithAlpha(Darker(col, 0.3), 0.55));
            cairo_fill(cr);
            // The lit arc lies on the lower right of the crater, opposite to the gem's own
            // highlight: in a hollow it is the far wall that faces the light.
            cairo_arc(cr, un.X(c[0]), un.Y(c[1]), un.L(c[2]), 0.2, 1.9);
            SetColour(cr, WithAlpha(Lighter(col, 0.55), 0.6));
            cairo_set_line_width(cr, 0.9 * u);
            cairo_stroke(cr);
        }
    } else if (shape == "heart") {
        // A smaller heart inside reads as the table of a cut stone.
        cairo_save(cr);
        // Read from the last call up: move the box's centre to the origin, shrink to 0.55, move
        // back to a point slightly below the centre. A heart point at unit (0.8, 0) thus lands at
        // (0.44, 0.05).
        cairo_translate(cr, un.X(0), un.Y(0.05));
        cairo_scale(cr, 0.55, 0.55);
        cairo_translate(cr, -un.X(0), -un.Y(0));
        ShapePath(cr, "heart", un.sq, params);
        // Restored before the fill; the path keeps its shrunken points and the transform does not
        // leak into the later steps.
        cairo_restore(cr);
        SetColour(cr, WithAlpha(Lighter(col, 0.5), 0.28));
        cairo_fill(cr);
    }
}

}  // namespace

// Draws shadow, stem, body, markings, bevel and highlight in that order. params reaches ShapePath
// and StarShapePoints, so shadow, outline, clip and facets follow the same form; an empty Value
// leaves the shape at its defaults.
void DrawGem(cairo_t* cr, const Box& box, const std::string& shape, const Colour& col, bool detail, bool shadow,
             const Value& params) {
    Unit un{box.Square()};
    // A fortieth of the side, 1 for a 40-pixel gem. Line widths and shadow distances are multiples
    // of it, so they scale with the object.
    double u = un.sq.w / 40;
    auto pathOn = [&](cairo_t* c) { ShapePath(c, shape, un.sq, params); };
    auto path = [&] { pathOn(cr); };
    Colour rim = Darker(col, 0.62);
    if (shadow) DropShadow(cr, un.sq, u, 0.55, pathOn);
    // The stem is drawn before the body so that the leaf covers its inner end and the joint does
    // not show.
    if (shape == "leaf") {
        cairo_move_to(cr, un.X(-0.7), un.Y(0.7));
        cairo_line_to(cr, un.X(-0.97), un.Y(0.97));
        SetColour(cr, rim);
        cairo_set_line_width(cr, 3.0 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    OutlinedFill(cr, path, rim, 1.2 * u, [&] {
        // Centred on the lit side rather than on the gem, so the shading looks round. The point
        // (0.7, 0.7) is about 1.50 away, which is 0.86 of the radius and so about three fifths of
        // the way from the plain colour to the darkest one.
        cairo_pattern_t* p = cairo_pattern_create_radial(un.X(-0.32), un.Y(-0.4), 0, un.X(-0.32), un.Y(-0.4), un.L(1.75));
        AddStop(p, 0, Lighter(col, 0.55));
        AddStop(p, 0.28, Lighter(col, 0.12));
        AddStop(p, 0.62, col);
        AddStop(p, 1, Darker(col, 0.42));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    // Markings, bevel and glint share one clip to the gem. The clip also cuts off the outer half
    // of the bevel's stroke, which would otherwise paint over the outline.
    cairo_save(cr);
    path();
    cairo_clip(cr);
    if (detail) GemDetail(cr, un, shape, col, u, params);
    Bevel(cr, path, un.sq, 3.4 * u, 0.55, 0.35);
    GlintSpot g = GlintFor(shape);
    Glint(cr, un.X(g.x), un.Y(g.y), un.L(0.24), un.L(0.12), 0.85);
    cairo_restore(cr);
    // Drawn after the restore, so the star of light is not trimmed at the gem's edge.
    FourPointStar(cr, un.X(g.x - 0.02), un.Y(g.y - 0.02), un.L(0.14), 0.22, 0);
    SetColour(cr, {1, 1, 1, 0.9});
    cairo_fill(cr);
}

// { "gem", shape, color, inset = 0.08, detail = true, shadow = true, glow? (colour behind) }
void RecipeGem(cairo_t* cr, const Box& box, const Value& layer) {
    std::string shape = layer.Str("shape");
    Colour col = ColourField(layer, "color", {0.8, 0.2, 0.2, 1});
    // Leaves room around the gem for its outline and shadow. The glow below is sized from the full
    // box instead, so changing the inset does not change the glow.
    Box b = box.Inset(box.minSide() * layer.Num("inset", 0.08));
    // Here glow is a colour and its presence switches the effect on, unlike the potion's true or
    // false field.
    if (layer.Has("glow")) DrawGlow(cr, box.cx(), box.cy(), box.minSide() * 0.55, ColourField(layer, "glow", col));
    // The layer itself serves as params, so shape fields written beside the recipe name take
    // effect.
    DrawGem(cr, b, shape, col, layer.Bool("detail", true), layer.Bool("shadow", true), layer);
}

// Paints the glass as a translucent body, the liquid and reflections inside a clip to it, then the
// outline and the stopper. It does not check look.shape: names other than "jar" get a cork, so
// direct callers must pass a name that ShapePath knows.
void DrawPotion(cairo_t* cr, const Box& box, const PotionLook& look) {
    Unit un{box.Square().Inset(box.minSide() * 0.04)};
    double u = un.sq.w / 40;
    // An empty table, so the vessel and its stopper use the default parameters of their shapes.
    Value none;
    auto pathOn = [&](cairo_t* c) { ShapePath(c, look.shape, un.sq, none); };
    auto path = [&] { pathOn(cr); };
    if (look.glow) DrawGlow(cr, un.X(0), un.Y(0.25), un.L(1.35), WithAlpha(Lighter(look.liquid, 0.2), 0.55));
    if (look.shadow) DropShadow(cr, un.sq, u, 0.5, pathOn);
    path();
    SetColour(cr, look.glass);
    cairo_fill(cr);

    cairo_save(cr);
    path();
    cairo_clip(cr);
    // The height that counts as full, in unit coordinates. The flask's is lower than that of the
    // other vessels, so its liquid stays further down from the neck.
    double top = look.shape == "jar" ? -0.5 : (look.shape == "flask" ? -0.3 : -0.5);
    // Level 0 puts the surface at 0.98, near the bottom, and level 1 puts it at top. A flask at
    // 0.62 gives 0.98 - 1.28 * 0.62 = 0.19, a little below the middle. The value is not clamped
    // here.
    double levelY = un.Y(0.98 - (0.98 - top) * look.level);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, levelY, 0, un.Y(1));
    AddStop(p, 0, Lighter(look.liquid, 0.3));
    AddStop(p, 0.5, look.liquid);
    AddStop(p, 1, Darker(look.liquid, 0.4));
    // A plain rectangle across the whole square; the clip gives the liquid the form of the vessel.
    cairo_rectangle(cr, un.sq.x, levelY, un.sq.w, un.Y(1) - levelY);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The liquid glows from inside a little, and its surface catches light.
    DrawGlow(cr, un.X(-0.05), (levelY + un.Y(1)) / 2, un.L(0.55), WithAlpha(Lighter(look.liquid, 0.55), 0.45));
    // The surface is a circle squashed into a flat ellipse, wider than a narrow vessel, so the
    // clip trims it to the glass. Restoring before the fill keeps the path but drops the squash.
    cairo_save(cr);
    cairo_translate(cr, un.X(0), levelY);
    cairo_scale(cr, un.L(0.9), un.L(0.09));
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    SetColour(cr, WithAlpha(Lighter(look.liquid, 0.55), 0.7));
    cairo_fill(cr);
    if (look.bubbles) {
        const double bubbles[][3] = {{0.2, 0.45, 0.07}, {-0.12, 0.66, 0.05}, {0.32, 0.72, 0.04}};
        for (const auto& b : bubbles) {
            double y = un.Y(b[1]);
            // Skips bubbles that would poke through or float above the surface. A flask at level
            // 0.3 has its surface at 0.60, so only the bubble at 0.72 passes the limit of 0.70.
            if (y < levelY + un.L(0.1)) continue;
            cairo_arc(cr, un.X(b[0]), y, un.L(b[2]), 0, 2 * kPi);
            SetColour(cr, WithAlpha(Lighter(look.liquid, 0.7), 0.75));
            cairo_set_line_width(cr, 0.8 * u);
            cairo_stroke(cr);
        }
    }
    // Glass thickness and the window reflection on the lit side.
    path();
    // A wide stroke still under the clip, so only its inner half of 1.6 u shows and reads as the
    // thickness of the wall.
    SetColour(cr, WithAlpha(Darker(look.liquid, 0.5), 0.22));
    cairo_set_line_width(cr, 3.2 * u);
    cairo_stroke(cr);
    // The gradient spans -0.62 to -0.3, the same width as the rectangle it fills, and is clear at
    // both ends, so the reflection has no hard vertical edges.
    cairo_pattern_t* shine = cairo_pattern_create_linear(un.X(-0.62), 0, un.X(-0.3), 0);
    AddStop(shine, 0, {1, 1, 1, 0});
    AddStop(shine, 0.5, {1, 1, 1, 0.6});
    AddStop(shine, 1, {1, 1, 1, 0});
    cairo_rectangle(cr, un.X(-0.62), un.Y(look.shape == "flask" ? -0.2 : -0.4), un.L(0.32), un.L(1.1));
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
    Glint(cr, un.X(-0.3), un.Y(look.shape == "flask" ? 0.0 : -0.3), un.L(0.12), un.L(0.07), 0.9);
    cairo_restore(cr);

    // After the restore, because the clip to the vessel would cut away an outline lying outside
    // it.
    OuterOutline(cr, path, look.outline, 1.1 * u);
    if (look.shape != "jar") {
        double w = look.shape == "flask" ? 0.36 : 0.32;
        // Starts at -1.1, above the unit square, and reaches down to -0.86. It is drawn after the
        // outline, so it covers the line at the mouth of the vessel.
        Box cork{un.X(-w / 2), un.Y(-1.1), un.L(w), un.L(0.24)};
        cairo_pattern_t* cp = cairo_pattern_create_linear(cork.x, 0, cork.x + cork.w, 0);
        AddStop(cp, 0, Lighter(look.cork, 0.3));
        AddStop(cp, 1, Darker(look.cork, 0.3));
        ShapePath(cr, "rounded", cork, none);
        cairo_set_source(cr, cp);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(cp);
        SetColour(cr, look.outline);
        cairo_set_line_width(cr, 0.9 * u);
        cairo_stroke(cr);
    } else {
        // The lid spans -0.82 to -0.48, just past the full mark of -0.5, so it covers the surface
        // of a full jar.
        Box lid{un.X(-0.66), un.Y(-0.82), un.L(1.32), un.L(0.34)};
        cairo_pattern_t* lp = cairo_pattern_create_linear(0, lid.y, 0, lid.y + lid.h);
        AddStop(lp, 0, Lighter(look.cork, 0.3));
        AddStop(lp, 1, Darker(look.cork, 0.3));
        ShapePath(cr, "rounded", lid, none);
        cairo_set_source(cr, lp);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(lp);
        SetColour(cr, look.outline);
        cairo_set_line_width(cr, 0.9 * u);
        cairo_stroke(cr);
    }
}

// { "potion", shape = "flask" | "vial" | "bottle" | "jar", liquid, level = 0.62, glass, cork,
//   outline, glow = false, shadow = true, bubbles = true }
void RecipePotion(cairo_t* cr, const Box& box, const Value& layer) {
    PotionLook look;
    // The struct's own values serve as the fallbacks here and below, so the defaults are kept in
    // one place.
    look.shape = layer.Str("shape", look.shape);
    // Rejected before anything is painted, since DrawPotion would treat an unknown name as a
    // corked vessel.
    if (look.shape != "flask" && look.shape != "vial" && look.shape != "bottle" && look.shape != "jar")
        throw MediaError("potion shape must be flask, vial, bottle or jar");
    look.liquid = ColourField(layer, "liquid", look.liquid);
    look.glass = ColourField(layer, "glass", look.glass);
    look.cork = ColourField(layer, "cork", look.cork);
    look.outline = ColourField(layer, "outline", look.outline);
    look.level = layer.Num("level", look.level);
    look.glow = layer.Bool("glow", look.glow);
    look.shadow = layer.Bool("shadow", look.shadow);
    look.bubbles = layer.Bool("bubbles", look.bubbles);
    DrawPotion(cr, box, look);
}

// { "icon", symbol (a shape), color (the badge), fg (the symbol), rim = gold,
//   badge = "circle" | "rounded" | "none" }
void RecipeIcon(cairo_t* cr, const Box& box, const Value& layer) {
    std::string symbol = layer.Str("symbol");
    std::string badge = layer.Str("badge", "circle");
    Colour col = ColourField(layer, "color", {0.3, 0.25, 0.55, 1});
    Colour fg = ColourField(layer, "fg", {1, 0.93, 0.7, 1});
    Colour rim = ColourField(layer, "rim", {0.91, 0.72, 0.29, 1});
    // Outline, shadow and symbol are measured from this inset square, with or without a badge, so
    // the shadow has some room inside the box.
    Unit un{box.Square().Inset(box.minSide() * 0.06)};
    double u = un.sq.w / 40;
    Value none;
    if (badge != "none") {
        if (badge != "circle" && badge != "rounded") throw MediaError("badge must be circle, rounded or none");
        std::string bshape = badge == "circle" ? "circle" : "rounded";
        // The badge is built with an empty table, while the symbol further down gets the layer, so
        // fields meant for the symbol's shape do not alter the badge.
        auto pathOn = [&](cairo_t* c) { ShapePath(c, bshape, un.sq, none); };
        auto path = [&] { pathOn(cr); };
        DropShadow(cr, un.sq, u, 0.5, pathOn);
        // Fills the whole badge in the rim colour. The smaller face painted next leaves a ring of
        // it showing, so the ring needs no path of its own.
        OutlinedFill(cr, path, Darker(rim, 0.6), 0.8 * u, [&] {
            cairo_pattern_t* p = cairo_pattern_create_linear(un.sq.x, un.sq.y, un.sq.x + un.sq.w * 0.5, un.sq.y + un.sq.h);
            AddStop(p, 0, Lighter(rim, 0.5));
            AddStop(p, 0.5, rim);
            AddStop(p, 1, Darker(rim, 0.45));
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        });
        Box inner = un.sq.Inset(3.2 * u);
        // The bright centre sits up and left while the outer circle is centred on the face, so
        // light falls off unevenly as on a dome.
        cairo_pattern_t* p = cairo_pattern_create_radial(inner.x + inner.w * 0.35, inner.y + inner.h * 0.3, 0,
                                                         inner.cx(), inner.cy(), inner.w * 0.75);
        AddStop(p, 0, Lighter(col, 0.35));
        AddStop(p, 0.6, col);
        AddStop(p, 1, Darker(col, 0.45));
        ShapePath(cr, bshape, inner, none);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_save(cr);
        ShapePath(cr, bshape, inner, none);
        cairo_clip(cr);
        // Inner shadow under the rim: the badge face sits lower than its ring.
        cairo_set_line_width(cr, 4 * u);
        ShapePath(cr, bshape, inner.Inset(-1 * u), none);
        cairo_translate(cr, 0.6 * u, 1.0 * u);
        SetColour(cr, {0, 0, 0, 0.35});
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // On a badge the symbol is inset by a quarter of the square to stay clear of the ring; alone
    // it nearly fills the square.
    Box sym = un.sq.Inset(un.sq.w * (badge == "none" ? 0.08 : 0.25));
    auto spathOn = [&](cairo_t* c) { ShapePath(c, symbol, sym, layer); };
    auto spath = [&] { spathOn(cr); };
    // The symbol casts its own, smaller shadow onto the face, which makes it look raised.
    DropShadow(cr, sym, u * 0.7, 0.6, spathOn);
    OutlinedFill(cr, spath, Darker(col, 0.55), 0.9 * u, [&] {
        cairo_pattern_t* p = cairo_pattern_create_linear(sym.x, sym.y, sym.x + sym.w * 0.4, sym.y + sym.h);
        AddStop(p, 0, Lighter(fg, 0.6));
        AddStop(p, 1, Darker(fg, 0.15));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    // Drawn last, so the shine lies over both badge and symbol like a glaze.
    if (badge != "none") Glint(cr, un.X(-0.42), un.Y(-0.48), un.L(0.22), un.L(0.1), 0.55);
}

// { "sparkle", color, phase = 0 (0..1 through a twinkle), size = 1 }
void RecipeSparkle(cairo_t* cr, const Box& box, const Value& layer) {
    Colour col = ColourField(layer, "color", {1, 0.9, 0.55, 1});
    double phase = layer.Num("phase", 0);
    // Size swells and shrinks once per cycle: factor 0.45 at phase 0, 1.0 at 0.5 and back to 0.45
    // at 1, so a 40-pixel box gives a radius of 9, then 20, then 9. It does not reach zero, so the
    // sparkle stays visible throughout.
    double s = layer.Num("size", 1) * (0.45 + 0.55 * std::sin(kPi * std::fmod(phase, 1.0)));
    double r = box.minSide() / 2 * s;
    DrawGlow(cr, box.cx(), box.cy(), r * 1.05, WithAlpha(col, 0.75));
    // A smaller star set 45 degrees off the main one fills its gaps. Both turn by 90 degrees over
    // a cycle, and a four-pointed star looks the same after that, so frames from phase 0 to 1 loop
    // without a jump.
    FourPointStar(cr, box.cx(), box.cy(), r * 0.55, 0.3, kPi / 4 + phase * kPi / 2);
    SetColour(cr, WithAlpha(Lighter(col, 0.4), 0.6));
    cairo_fill(cr);
    FourPointStar(cr, box.cx(), box.cy(), r * 0.92, 0.16, phase * kPi / 2);
    cairo_pattern_t* p = cairo_pattern_create_radial(box.cx(), box.cy(), 0, box.cx(), box.cy(), r * 0.92);
    AddStop(p, 0, kWhite);
    AddStop(p, 0.5, Lighter(col, 0.5));
    AddStop(p, 1, col);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// { "orb", color, stand = gold }: a crystal ball on a brass stand (a device).
void RecipeOrb(cairo_t* cr, const Box& box, const Value& layer) {
    Colour col = ColourField(layer, "color", {0.45, 0.4, 0.95, 1});
    Colour stand = ColourField(layer, "stand", {0.85, 0.62, 0.25, 1});
    Unit un{box.Square().Inset(box.minSide() * 0.04)};
    double u = un.sq.w / 40;
    Value none;
    DrawGlow(cr, un.X(0), un.Y(-0.12), un.L(1.0), WithAlpha(col, 0.45));
    // A trapezoid from 0.55 to 0.86 and a rounded foot from 0.8 to 0.98 in one path. They overlap,
    // so under cairo's default winding rule both must run the same way round, or the shared strip
    // would be left unfilled.
    auto standPath = [&](cairo_t* c) {
        cairo_move_to(c, un.X(-0.45), un.Y(0.55));
        cairo_line_to(c, un.X(0.45), un.Y(0.55));
        cairo_line_to(c, un.X(0.62), un.Y(0.86));
        cairo_line_to(c, un.X(-0.62), un.Y(0.86));
        cairo_close_path(c);
        ShapePath(c, "rounded", Box{un.X(-0.78), un.Y(0.8), un.L(1.56), un.L(0.18)}, none);
    };
    // Stand and ball go into a single shadow; two separate ones would darken where they overlap
    // and fall onto each other's parts.
    DropShadow(cr, un.sq, u, 0.5, [&](cairo_t* c) {
        standPath(c);
        cairo_arc(c, un.X(0), un.Y(-0.12), un.L(0.62), 0, 2 * kPi);
    });
    OutlinedFill(cr, [&] { standPath(cr); }, Darker(stand, 0.65), 0.9 * u, [&] {
        cairo_pattern_t* p = cairo_pattern_create_linear(un.X(-0.78), 0, un.X(0.78), 0);
        AddStop(p, 0, Lighter(stand, 0.45));
        AddStop(p, 0.4, stand);
        AddStop(p, 1, Darker(stand, 0.45));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    auto ball = [&] { cairo_arc(cr, un.X(0), un.Y(-0.12), un.L(0.62), 0, 2 * kPi); };
    // Painted after the stand, so the ball rests in front of it.
    OutlinedFill(cr, ball, Darker(col, 0.65), 1.0 * u, [&] {
        cairo_pattern_t* p = cairo_pattern_create_radial(un.X(-0.2), un.Y(-0.32), 0, un.X(0), un.Y(-0.12), un.L(0.66));
        AddStop(p, 0, Lighter(col, 0.7));
        AddStop(p, 0.45, Lighter(col, 0.1));
        AddStop(p, 1, Darker(col, 0.5));
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    cairo_save(cr);
    ball();
    cairo_clip(cr);
    // Mist swirling inside the glass.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        // Each wisp covers 1.8 radians and starts 1.9 further round than the one before. The radii
        // are 0.22, 0.35 and 0.48, and the outer wisps are also fainter and thinner. They are
        // stroked one by one because colour and width change.
        cairo_arc(cr, un.X(0.05 * i), un.Y(-0.08), un.L(0.22 + 0.13 * i), 0.4 + i * 1.9, 2.2 + i * 1.9);
        SetColour(cr, WithAlpha(Lighter(col, 0.75), 0.5 - 0.1 * i));
        cairo_set_line_width(cr, (2.2 - 0.4 * i) * u);
        cairo_stroke(cr);
    }
    Glint(cr, un.X(-0.28), un.Y(-0.42), un.L(0.2), un.L(0.1), 0.9);
    cairo_restore(cr);
}

// { "portrait", skin, hair, clothes, hat = "none" | "wizard" | "hood" | "cap", hat_color, bg,
//   frame = gold, silhouette = false, long_hair = false }: a bust in an oval frame; long hair falls
//   to the shoulders (under a hood it stays hidden).
void RecipePortrait(cairo_t* cr, const Box& box, const Value& layer) {
    Colour skin = ColourField(layer, "skin", {0.95, 0.78, 0.62, 1});
    Colour hair = ColourField(layer, "hair", {0.4, 0.25, 0.15, 1});
    Colour clothes = ColourField(layer, "clothes", {0.3, 0.45, 0.7, 1});
    // Without a hat_color the hat is a darker shade of the clothes, so a portrait matches with
    // fewer fields.
    Colour hatColour = ColourField(layer, "hat_color", Darker(clothes, 0.2));
    Colour bg = ColourField(layer, "bg", {0.95, 0.86, 0.68, 1});
    Colour frame = ColourField(layer, "frame", {0.91, 0.72, 0.29, 1});
    std::string hat = layer.Str("hat", "none");
    if (hat != "none" && hat != "wizard" && hat != "hood" && hat != "cap") throw MediaError("hat must be none, wizard, hood or cap");
    bool silhouette = layer.Bool("silhouette", false);
    bool longHair = layer.Bool("long_hair", false);
    Colour dark{0.16, 0.09, 0.14, 1};
    // The figure is flattened to one dark colour here, once, so most of the drawing below needs no
    // special case. Background and frame keep their colours.
    if (silhouette) skin = hair = clothes = hatColour = dark;
    Box b = box.Inset(box.minSide() * 0.05);
    double u = b.minSide() / 40;
    // X and Y take fractions of the box, from 0 to 1, and scale separately, so the bust and its
    // frame stretch with an oblong box. This differs from the centred -1 to 1 units used by Unit.
    auto X = [&](double f) { return b.x + b.w * f; };
    auto Y = [&](double f) { return b.y + b.h * f; };
    auto ellipse = [&](cairo_t* c, double cx, double cy, double rx, double ry) {
        cairo_save(c);
        cairo_translate(c, X(cx), Y(cy));
        cairo_scale(c, b.w * rx, b.h * ry);
        // Starts the arc afresh; otherwise cairo would join it by a line to whatever point the
        // path ended on.
        cairo_new_sub_path(c);
        cairo_arc(c, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(c);
    };
    // Sets a gradient as the source and draws nothing, so the caller must fill afterwards.
    // Destroying the pattern at once is fine because the context holds its own reference.
    auto lit = [&](const Colour& c, double x0, double y0, double x1, double y1) {
        cairo_pattern_t* p = cairo_pattern_create_linear(X(x0), Y(y0), X(x1), Y(y1));
        // A silhouette is lightened only slightly, so it keeps a hint of roundness without its
        // parts becoming clear.
        AddStop(p, 0, Lighter(c, silhouette ? 0.05 : 0.3));
        AddStop(p, 1, Darker(c, 0.3));
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
    };
    DropShadow(cr, b, u, 0.5, [&](cairo_t* c) { ellipse(c, 0.5, 0.5, 0.5, 0.5); });
    // The frame starts as a full oval. What follows is clipped to an oval of 0.44, so the band
    // from there to 0.5 is left showing as the frame.
    ellipse(cr, 0.5, 0.5, 0.5, 0.5);
    lit(frame, 0, 0, 0.6, 1);
    cairo_fill(cr);
    cairo_save(cr);
    ellipse(cr, 0.5, 0.5, 0.44, 0.44);
    cairo_clip(cr);
    cairo_pattern_t* bgp = cairo_pattern_create_radial(X(0.4), Y(0.35), 0, X(0.5), Y(0.5), b.w * 0.5);
    AddStop(bgp, 0, Lighter(bg, 0.35));
    AddStop(bgp, 1, Darker(bg, 0.25));
    cairo_set_source(cr, bgp);
    // Paints the whole clip area, so the background needs no shape of its own.
    cairo_paint(cr);
    cairo_pattern_destroy(bgp);
    // What lies behind the head is painted first and the face covers its middle. A hood takes
    // precedence over long hair, and a cap without long hair gets nothing here.
    if (hat == "hood") {
        ellipse(cr, 0.5, 0.5, 0.3, 0.34);
        lit(hatColour, 0.2, 0.2, 0.8, 0.8);
        cairo_fill(cr);
    } else if (longHair) {
        ellipse(cr, 0.5, 0.58, 0.25, 0.32);  // hair behind the head, down to the shoulders
        lit(hair, 0.3, 0.2, 0.7, 0.9);
        cairo_fill(cr);
    } else if (hat != "cap") {
        ellipse(cr, 0.5, 0.48, 0.225, 0.25);  // hair behind the head
        lit(hair, 0.3, 0.2, 0.7, 0.8);
        cairo_fill(cr);
    }
    // The centre lies below the box. The top of the ellipse is at 0.74 and the clip ends at 0.94,
    // so just the upper curve shows as shoulders.
    ellipse(cr, 0.5, 1.06, 0.42, 0.32);  // shoulders
    lit(clothes, 0.1, 0.75, 0.9, 1);
    cairo_fill(cr);
    cairo_move_to(cr, X(0.42), Y(0.76));
    cairo_line_to(cr, X(0.5), Y(0.9));
    cairo_line_to(cr, X(0.58), Y(0.76));
    cairo_close_path(cr);
    SetColour(cr, silhouette ? dark : Lighter(clothes, 0.45));
    cairo_fill(cr);
    // Runs from 0.6 to 0.78: the face, painted next, reaches 0.715 and hides the top, while the
    // lower end overlaps the collar.
    cairo_rectangle(cr, X(0.44), Y(0.6), b.w * 0.12, b.h * 0.18);  // neck
    SetColour(cr, Darker(skin, 0.15));
    cairo_fill(cr);
    ellipse(cr, 0.5, 0.5, 0.18, 0.215);  // face
    lit(skin, 0.35, 0.3, 0.65, 0.75);
    cairo_fill(cr);
    // Eyes, cheeks and mouth would give the silhouette away, so it gets none of them.
    if (!silhouette) {
        for (double ex : {0.435, 0.565}) {
            ellipse(cr, ex, 0.5, 0.022, 0.03);
            SetColour(cr, {0.18, 0.1, 0.1, 1});
            cairo_fill(cr);
            ellipse(cr, ex + 0.006, 0.49, 0.007, 0.009);
            SetColour(cr, kWhite);
            cairo_fill(cr);
        }
        for (double cx : {0.4, 0.6}) DrawGlow(cr, X(cx), Y(0.575), b.w * 0.05, {1, 0.45, 0.45, 0.45});
        // Passes through the lowest point of the circle, since angles grow clockwise from the
        // right, which makes the mouth curve into a smile.
        cairo_arc(cr, X(0.5), Y(0.56), b.w * 0.06, 0.5, kPi - 0.5);
        SetColour(cr, Darker(skin, 0.55));
        cairo_set_line_width(cr, 1.2 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    if (hat == "none") {
        cairo_move_to(cr, X(0.31), Y(0.5));
        // Out along a high curve and back along a flatter one, which leaves a crescent of hair
        // above the brow.
        cairo_curve_to(cr, X(0.3), Y(0.25), X(0.7), Y(0.25), X(0.69), Y(0.5));
        cairo_curve_to(cr, X(0.6), Y(0.36), X(0.4), Y(0.36), X(0.31), Y(0.5));
        lit(hair, 0.3, 0.25, 0.7, 0.5);
        cairo_fill(cr);
    } else if (hat == "wizard") {
        cairo_move_to(cr, X(0.28), Y(0.4));
        // The tip at height 0.02 lies beyond the clip, whose edge is near 0.09 at that x, so the
        // frame cuts the hat's point off.
        cairo_curve_to(cr, X(0.42), Y(0.28), X(0.52), Y(0.1), X(0.66), Y(0.02));
        cairo_curve_to(cr, X(0.64), Y(0.16), X(0.7), Y(0.3), X(0.72), Y(0.4));
        cairo_close_path(cr);
        lit(hatColour, 0.3, 0.05, 0.75, 0.4);
        cairo_fill(cr);
        // The brim comes after the cone and covers its straight lower edge at 0.4.
        ellipse(cr, 0.5, 0.4, 0.28, 0.05);
        lit(hatColour, 0.2, 0.36, 0.8, 0.44);
        cairo_fill(cr);
        if (!silhouette) {
            FourPointStar(cr, X(0.52), Y(0.27), b.w * 0.05, 0.3, 0);
            SetColour(cr, {1, 0.9, 0.5, 1});
            cairo_fill(cr);
        }
    } else if (hat == "cap") {
        cairo_move_to(cr, X(0.3), Y(0.44));
        cairo_curve_to(cr, X(0.3), Y(0.22), X(0.7), Y(0.22), X(0.7), Y(0.44));
        cairo_close_path(cr);
        lit(hatColour, 0.3, 0.22, 0.7, 0.44);
        cairo_fill(cr);
        // Centred at 0.6 and not 0.5, so the peak points to one side.
        ellipse(cr, 0.6, 0.44, 0.17, 0.03);
        SetColour(cr, Darker(hatColour, 0.25));
        cairo_fill(cr);
    } else if (hat == "hood") {
        cairo_move_to(cr, X(0.27), Y(0.62));
        // The front edge of the hood, a crescent that laps over the face: halfway across, it
        // covers heights from about 0.305 to 0.425.
        cairo_curve_to(cr, X(0.25), Y(0.2), X(0.75), Y(0.2), X(0.73), Y(0.62));
        cairo_curve_to(cr, X(0.7), Y(0.36), X(0.3), Y(0.36), X(0.27), Y(0.62));
        lit(hatColour, 0.25, 0.2, 0.75, 0.6);
        cairo_fill(cr);
    }
    if (silhouette) {
        // Rim light on the lit side keeps an unknown visitor readable.
        cairo_save(cr);
        cairo_translate(cr, X(0.5), Y(0.5));
        cairo_scale(cr, b.w * 0.18, b.h * 0.215);
        cairo_arc(cr, 0, 0, 1, kPi * 1.05, kPi * 1.6);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, X(0.5), Y(1.06));
        cairo_scale(cr, b.w * 0.42, b.h * 0.32);
        cairo_arc(cr, 0, 0, 1, kPi * 1.1, kPi * 1.4);
        cairo_restore(cr);
        SetColour(cr, {1, 0.85, 0.6, 0.45});
        cairo_set_line_width(cr, 1.3 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Ends the clip to the inner oval. The edge line below is centred on that same oval, so under
    // the clip half of its width would be lost.
    cairo_restore(cr);
    ellipse(cr, 0.5, 0.5, 0.44, 0.44);
    SetColour(cr, Darker(frame, 0.6));
    cairo_set_line_width(cr, 1.2 * u);
    cairo_stroke(cr);
    cairo_save(cr);
    ellipse(cr, 0.5, 0.5, 0.5, 0.5);
    cairo_clip(cr);
    // Needs the clip to the outer oval set just above, which keeps the bevel's stroke from
    // spilling outside the frame.
    Bevel(cr, [&] { ellipse(cr, 0.5, 0.5, 0.5, 0.5); }, b, 2.4 * u, 0.6, 0.35);
    cairo_restore(cr);
}

// { "cursor", fill, fill2, outline }: an arrow pointer; its tip is 2 pixels in from the top-left.
void RecipeCursor(cairo_t* cr, const Box& box, const Value& layer) {
    Colour fill = ColourField(layer, "fill", {1, 0.93, 0.7, 1});
    Colour fill2 = ColourField(layer, "fill2", {0.91, 0.62, 0.22, 1});
    Colour outline = ColourField(layer, "outline", {0.16, 0.08, 0.1, 1});
    // Size follows the height alone: a 32-pixel box gives an arrow 26.9 tall and 16.1 wide,
    // leaving about 3 pixels below for outline and shadow. The width of the box is not consulted.
    double s = box.h * 0.84;
    // The offset is in plain pixels and not in u, so the pointing spot stays put when the
    // picture's size changes.
    Box arrow{box.x + 2, box.y + 2, s * 0.6, s};
    double u = box.h / 32;
    Value none;
    auto pathOn = [&](cairo_t* c) { ShapePath(c, "arrow", arrow, none); };
    auto path = [&] { pathOn(cr); };
    SoftLayer(cr, arrow, 1.8 * u, 1.6 * u, 2.2 * u, 0.55, [&](cairo_t* c) {
        pathOn(c);
        SetColour(c, kShadow);
        cairo_fill(c);
    });
    OutlinedFill(cr, path, outline, 1.3 * u, [&] {
        cairo_pattern_t* p = cairo_pattern_create_linear(arrow.x, arrow.y, arrow.x + arrow.w, arrow.y + arrow.h);
        AddStop(p, 0, fill);
        AddStop(p, 1, fill2);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    cairo_save(cr);
    path();
    cairo_clip(cr);
    Bevel(cr, path, arrow, 2.4 * u, 0.8, 0.3);
    cairo_restore(cr);
}

// { "wand", wood, tip (the star's colour), phase = 0 (0..1 of the twinkle) }: the bonus pointer,
// the star at the top-left is where it points.
void RecipeWand(cairo_t* cr, const Box& box, const Value& layer) {
    Colour wood = ColourField(layer, "wood", {0.42, 0.24, 0.14, 1});
    Colour tip = ColourField(layer, "tip", {1, 0.85, 0.35, 1});
    double phase = layer.Num("phase", 0);
    double u = box.minSide() / 32;
    auto X = [&](double f) { return box.x + box.w * f; };
    auto Y = [&](double f) { return box.y + box.h * f; };
    // Takes the context as a parameter because the same line is drawn on the shadow's surface and
    // on the picture. It must be called again before each stroke, as stroking uses up the path.
    auto stick = [&](cairo_t* c) {
        cairo_move_to(c, X(0.88), Y(0.88));
        cairo_line_to(c, X(0.3), Y(0.3));
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SoftLayer(cr, box, 1.6 * u, 1.4 * u, 2 * u, 0.5, [&](cairo_t* c) {
        stick(c);
        SetColour(c, kShadow);
        cairo_set_line_width(c, 4.2 * u);
        // Set again here because the shadow is drawn on a different context with its own line
        // state.
        cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(c);
    });
    stick(cr);
    SetColour(cr, {0.14, 0.07, 0.06, 1});
    cairo_set_line_width(cr, 5.0 * u);
    cairo_stroke(cr);
    // The two points lie on opposite sides of the diagonal, so the shading runs across the stick
    // and not along it.
    cairo_pattern_t* p = cairo_pattern_create_linear(X(0.56), Y(0.62), X(0.62), Y(0.56));
    AddStop(p, 0, Lighter(wood, 0.4));
    AddStop(p, 1, Darker(wood, 0.3));
    stick(cr);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 2.8 * u);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, X(0.37), Y(0.37));
    cairo_line_to(cr, X(0.42), Y(0.42));
    SetColour(cr, {0.95, 0.75, 0.3, 1});
    cairo_set_line_width(cr, 3.4 * u);
    // Square ends give the metal band clean edges; round caps would lengthen it in both
    // directions.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    // Ranges from 0.5 to 1.0: phase 0 gives 0.75, phase 0.25 gives 1.0 and phase 0.75 gives 0.5.
    // Phase 1 matches phase 0.
    double pulse = 0.75 + 0.25 * std::sin(2 * kPi * phase);
    DrawGlow(cr, X(0.22), Y(0.22), box.minSide() * 0.3 * pulse, WithAlpha(tip, 0.8));
    Value star;
    Box starBox{X(0.22) - box.w * 0.2, Y(0.22) - box.h * 0.2, box.w * 0.4, box.h * 0.4};
    cairo_save(cr);
    cairo_translate(cr, starBox.cx(), starBox.cy());
    // A fifth of a turn per cycle, about the star's own centre. A star with five points then looks
    // as it did at the start, so the animation can loop.
    cairo_rotate(cr, phase * 2 * kPi / 5);
    cairo_translate(cr, -starBox.cx(), -starBox.cy());
    DrawGem(cr, starBox, "star", tip, false, false, star);
    cairo_restore(cr);
    for (int i = 0; i < 3; ++i) {
        // Three sparks a third of a turn apart circle the star once per cycle, at 0.19 to 0.29 of
        // the smaller side.
        double a = 2 * kPi * (phase + i / 3.0);
        double r = box.minSide() * (0.24 + 0.05 * std::sin(a * 2));
        double x = X(0.22) + std::cos(a) * r, y = Y(0.22) + std::sin(a) * r;
        // The star sits close to the corner, so part of the orbit leaves the picture. In a
        // 32-pixel box a spark straight to the left falls at 7.04 - 7.68 = -0.64 and is skipped
        // instead of showing cut in half.
        if (x < box.x + 1 || y < box.y + 1) continue;
        FourPointStar(cr, x, y, 2.2 * u * (0.6 + 0.4 * std::sin(a + phase * 6)), 0.25, 0);
        SetColour(cr, WithAlpha(Lighter(tip, 0.6), 0.9));
        cairo_fill(cr);
    }
}

// Draws the spine upright in its box and tilts the whole by lean degrees. Positive values turn it
// clockwise, to the right.
void DrawBook(cairo_t* cr, const Box& box, const Colour& cover, const Colour& band, double lean) {
    cairo_save(cr);
    // The pivot is the bottom corner on the side it leans towards, so that corner stays where it
    // stands and the other one lifts. Pivoting on the opposite corner would push the book below
    // the bottom of its box.
    cairo_translate(cr, box.x + (lean > 0 ? box.w : 0), box.y + box.h);
    cairo_rotate(cr, lean * kPi / 180);
    cairo_translate(cr, -(box.x + (lean > 0 ? box.w : 0)), -(box.y + box.h));
    cairo_pattern_t* p = cairo_pattern_create_linear(box.x, 0, box.x + box.w, 0);
    AddStop(p, 0, Lighter(cover, 0.25));
    AddStop(p, 0.35, cover);
    AddStop(p, 1, Darker(cover, 0.45));
    ShapePath(cr, "rounded", box, Value());
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Darker(cover, 0.65));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (double f : {0.12, 0.84}) {
        // At least 1.5 pixels thick, so the bands stay visible on small books: a height of 20
        // would give just 0.9. They stop one pixel short at each side to leave the outline clear,
        // so the box must be wider than 2 pixels.
        cairo_rectangle(cr, box.x + 1, box.y + box.h * f, box.w - 2, std::max(1.5, box.h * 0.045));
        SetColour(cr, band);
        cairo_fill(cr);
    }
    // A pale title label from 0.36 to 0.56 of the height, clear of both bands.
    cairo_rectangle(cr, box.x + box.w * 0.25, box.y + box.h * 0.36, box.w * 0.5, box.h * 0.2);
    SetColour(cr, WithAlpha(Lighter(cover, 0.5), 0.5));
    cairo_fill(cr);
    cairo_restore(cr);
}

// { "book", cover, band = gold, lean = 0 (degrees) }: a book standing on its end, spine out.
void RecipeBook(cairo_t* cr, const Box& box, const Value& layer) {
    DrawBook(cr, box, ColourField(layer, "cover", {0.5, 0.18, 0.2, 1}), ColourField(layer, "band", {0.91, 0.72, 0.29, 1}),
             layer.Num("lean", 0));
}

}  // namespace media
