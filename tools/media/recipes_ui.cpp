// Interface pieces: panels (window frames, counter plates) and buttons in their states.
#include <cmath>

#include "recipes.h"

namespace media {

namespace {

// The dark plum tint behind drop shadows; the panel and the button both use it, so their shadows
// match when combined.
const Colour kShadow{0.10, 0.03, 0.07, 1};

// Appends a closed rounded rectangle to the current path without painting it. The radius is
// clamped to half the shorter side and to at least 0, so r = 14 on a 40 by 20 box becomes 10. It
// starts a sub-path, not a new path, which lets InnerShadow combine it with a rectangle; elsewhere
// it relies on the previous fill or stroke having emptied the path.
void Rounded(cairo_t* cr, const Box& box, double r) {
    r = std::max(0.0, std::min({r, box.w / 2, box.h / 2}));
    cairo_new_sub_path(cr);
    const double pi = 3.14159265358979323846;
    cairo_arc(cr, box.x + box.w - r, box.y + r, r, -pi / 2, 0);
    cairo_arc(cr, box.x + box.w - r, box.y + box.h - r, r, 0, pi / 2);
    cairo_arc(cr, box.x + r, box.y + box.h - r, r, pi / 2, pi);
    cairo_arc(cr, box.x + r, box.y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Fills whatever path is current, so the caller must build one first, and the fill uses it up. The
// box only sets where the gradient starts and ends; the path sets the shape.
void VerticalFill(cairo_t* cr, const Box& b, const Colour& top, const Colour& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    AddStop(p, 0, top);
    AddStop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Lit along the top and left, dark along the bottom and right. `flat` keeps each edge's shade
// constant along it (split on the diagonal) so edge pieces cut from the picture tile.
void RimBevel(cairo_t* cr, const Box& b, double r, double width, double light, double dark, bool flat) {
    // The clip hides the outer half of the stroke, which is why the line width is doubled below: a
    // width of 3 is stroked as 6 and shows 3 inside the edge.
    cairo_save(cr);
    Rounded(cr, b, r);
    cairo_clip(cr);
    cairo_pattern_t* p = flat ? cairo_pattern_create_linear(b.x, b.y, b.x + b.w, b.y + b.h)
                              : cairo_pattern_create_linear(b.x, b.y, b.x + b.w * 0.3, b.y + b.h);
    // Two stops share 0.5. Flat mode jumps there from light to dark: in a 100 by 100 box the top
    // edge runs from 0 to 0.5 and stays light, while the right edge runs from 0.5 to 1 and stays
    // dark. Otherwise both middle stops are transparent, so the light fades out before the dark
    // fades in.
    AddStop(p, 0, {1, 1, 1, light});
    AddStop(p, 0.5, {1, 1, 1, flat ? light : 0});
    AddStop(p, 0.5, {0, 0, 0, flat ? dark : 0});
    AddStop(p, 1, {0, 0, 0, dark});
    Rounded(cr, b, r);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, width * 2);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// A recessed face: its top-left inner edge lies in the rim's shadow.
void InnerShadow(cairo_t* cr, const Box& b, double r, double size, double alpha) {
    // Clip first, because the shape drawn below reaches well outside the face.
    cairo_save(cr);
    Rounded(cr, b, r);
    cairo_clip(cr);
    SoftLayer(cr, b, size, 0, 0, 1, [&](cairo_t* c) {
        // A large rectangle with a shifted copy of the face as its hole. With size = 4 the hole
        // moves 2.4 right and 3.6 down, which leaves a dark band inside the top and left edges
        // only.
        cairo_rectangle(c, b.x - 3 * size, b.y - 3 * size, b.w + 6 * size, b.h + 6 * size);
        Rounded(c, Box{b.x + size * 0.6, b.y + size * 0.9, b.w, b.h}, r);
        // Both outlines run the same way round, so the default winding rule would fill the hole as
        // well; even-odd keeps it open.
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(c, 0, 0, 0, alpha);
        cairo_fill(c);
    });
    cairo_restore(cr);
}

}  // namespace

// { "panel", fill, fill2 (bottom; flat without), border, border_width = 8, radius = 14,
//   trim? (a fine inner line), trim_inset = 4, shadow = true, corners? (colour of corner studs),
//   grain = 0, margin (room left for the shadow; 7 with a shadow, else 0), flat = false (every
//   edge shaded the same along its length, for frames cut into tiling pieces) }
void RecipePanel(cairo_t* cr, const Box& box, const Value& layer) {
    // Paints from back to front: shadow, border plate, body, grain, inner shadow, then trim and
    // studs. Each step covers part of the last, so their order matters.
    Colour fill = ColourField(layer, "fill", {0.96, 0.89, 0.74, 1});
    Colour fill2 = ColourField(layer, "fill2", fill);
    Colour border = ColourField(layer, "border", {0.45, 0.27, 0.16, 1});
    double bw = layer.Num("border_width", 8);
    double radius = layer.Num("radius", 14);
    bool shadow = layer.Bool("shadow", true);
    // The default margin follows the shadow setting, and an explicit one replaces it either way.
    double margin = layer.Num("margin", shadow ? 7 : 0);
    bool flat = layer.Bool("flat", false);
    Box outer = box.Inset(margin);
    if (shadow) {
        SoftLayer(cr, outer, 6, 2.5, 3.5, 0.6, [&](cairo_t* c) {
            Rounded(c, outer, radius);
            SetColour(c, kShadow);
            cairo_fill(c);
        });
    }
    // The border colour fills the whole outer shape. The body is painted over its middle later,
    // and what stays uncovered is the border.
    Rounded(cr, outer, radius);
    if (flat)
        VerticalFill(cr, outer, border, border);
    else
        VerticalFill(cr, outer, Lighter(border, 0.22), Darker(border, 0.35));
    // The bevel takes at most half the border's width: 3 for a border of 8, 2 for a border of 4.
    RimBevel(cr, outer, radius, std::min(3.0, bw / 2), 0.45, 0.45, flat);
    Rounded(cr, outer, radius);
    SetColour(cr, Darker(border, 0.7));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    Box body = outer.Inset(bw);
    // The inner corner is tighter than the outer one: radius 14 with border 8 gives 14 - 5.6 =
    // 8.4. It never goes below 2.
    double br = std::max(2.0, radius - bw * 0.7);
    Rounded(cr, body, br);
    VerticalFill(cr, body, fill, fill2);
    double grain = layer.Num("grain", 0);
    if (grain > 0) {
        cairo_save(cr);
        Rounded(cr, body, br);
        cairo_clip(cr);
        // The seed depends only on the body's size, so panels of equal size start from the same
        // seed. Adding or reordering draws from `rng` changes every fibre and cloud after that
        // point.
        Rng rng(static_cast<unsigned>(body.w * 131 + body.h));
        // Paper: many faint fibres and a few soft clouds, lighter towards the top-left.
        int fibres = static_cast<int>(body.w * body.h / 40);
        // One fibre per 40 square units, so a 200 by 100 body gets 500. Each is a short stroke
        // within half a radian of horizontal.
        for (int i = 0; i < fibres; ++i) {
            double x = rng.Range(body.x, body.x + body.w), y = rng.Range(body.y, body.y + body.h);
            double a = rng.Range(-0.5, 0.5), len = rng.Range(2, 6);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + std::cos(a) * len, y + std::sin(a) * len);
            bool dark = rng.Next() < 0.55;
            cairo_set_source_rgba(cr, dark ? 0.45 : 1, dark ? 0.3 : 1, dark ? 0.15 : 0.95, 0.07 * grain);
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
        }
        // The added 1 gives even a small body one cloud; a 200 by 100 body gets 3 + 1 = 4.
        int clouds = static_cast<int>(body.w * body.h / 6000) + 1;
        for (int i = 0; i < clouds; ++i) {
            double x = rng.Range(body.x, body.x + body.w), y = rng.Range(body.y, body.y + body.h);
            DrawGlow(cr, x, y, rng.Range(20, 50), {0.6, 0.42, 0.2, 0.05 * grain});
        }
        cairo_pattern_t* lit = cairo_pattern_create_linear(body.x, body.y, body.x + body.w, body.y + body.h);
        AddStop(lit, 0, {1, 1, 0.95, 0.18 * grain});
        AddStop(lit, 0.5, {1, 1, 0.95, 0});
        AddStop(lit, 1, {0.4, 0.25, 0.1, 0.12 * grain});
        cairo_set_source(cr, lit);
        // Paint covers everything inside the clip, so this must come before the restore.
        cairo_paint(cr);
        cairo_pattern_destroy(lit);
        cairo_restore(cr);
    }
    // Drawn after the fill and grain so that it darkens both.
    InnerShadow(cr, body, br, std::max(2.0, bw * 0.5), 0.45);
    Rounded(cr, body, br);
    SetColour(cr, Darker(border, 0.75));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (layer.Has("trim")) {
        Colour trim = ColourField(layer, "trim", {0.91, 0.72, 0.29, 1});
        double ti = layer.Num("trim_inset", 4);
        Box t = body.Inset(ti);
        // A faint white copy, offset by 0.7, goes under the trim line and shows as a highlight
        // beside it. The line width set here also serves the trim stroke.
        Rounded(cr, Box{t.x + 0.7, t.y + 0.7, t.w, t.h}, std::max(1.0, br - ti));
        SetColour(cr, WithAlpha({1, 1, 1, 1}, 0.35));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        Rounded(cr, t, std::max(1.0, br - ti));
        SetColour(cr, trim);
        cairo_stroke(cr);
    }
    if (layer.Has("corners")) {
        Colour stud = ColourField(layer, "corners", {0.3, 0.75, 0.75, 1});
        // Centred on the border band where it turns the corner.
        double s = std::max(6.0, bw * 1.05);
        // Radius of the border's centre line round the corner. With radius 14 and border 8 it is
        // 10, and the stud's centre lies 14 - 10 / sqrt(2) = 6.93 in from both outer edges. The
        // other bound, s / 2 + 1, keeps the stud at least 1 inside those edges.
        double mid = std::max(0.0, radius - bw / 2);
        double off = std::max(s / 2 + 1, radius - mid / std::sqrt(2.0));
        Value none;
        // Even `i` is the left side, odd the right; the first two are at the top.
        for (int i = 0; i < 4; ++i) {
            double cx = (i % 2 == 0) ? outer.x + off : outer.x + outer.w - off;
            double cy = (i < 2) ? outer.y + off : outer.y + outer.h - off;
            DrawGem(cr, Box{cx - s / 2, cy - s / 2, s, s}, "diamond", stud, false, true, none);
        }
    }
}

// { "button", color, rim = gold, state = "idle" | "hover" | "press" | "disabled", glow (0..1,
//   the hover animation's progress; 1 for "hover"), radius (default 35% of the height), margin = 5 }
void RecipeButton(cairo_t* cr, const Box& box, const Value& layer) {
    Colour col = ColourField(layer, "color", {0.18, 0.5, 0.53, 1});
    Colour rim = ColourField(layer, "rim", {0.91, 0.72, 0.29, 1});
    std::string state = layer.Str("state", "idle");
    // Checked before anything is painted, since the tests below would treat an unknown state as
    // idle.
    if (state != "idle" && state != "hover" && state != "press" && state != "disabled")
        throw MediaError("state must be idle, hover, press or disabled");
    // An explicit glow overrides the state's default, so animation frames can pass values between
    // 0 and 1.
    double glow = layer.Num("glow", state == "hover" ? 1 : 0);
    double margin = layer.Num("margin", 5);
    bool pressed = state == "press";
    // Disabled changes only these two base colours; geometry and shading then follow the idle
    // path.
    if (state == "disabled") {
        col = Mix(col, Grey(col), 0.85);
        rim = Mix(rim, Grey(rim), 0.85);
    }
    Box outer = box.Inset(margin);
    // In a 50 high box at y = 0 with margin 5, the button spans 5 to 43 at rest and 7 to 45 when
    // pressed.
    outer.h -= 2;  // room below for the lift; the pressed face sinks into it
    if (pressed) outer.y += 2;
    double r = layer.Num("radius", outer.h * 0.35);
    SoftLayer(cr, outer, pressed ? 1.5 : 3, pressed ? 0.5 : 1, pressed ? 1 : 2.5, pressed ? 0.4 : 0.6, [&](cairo_t* c) {
        Rounded(c, outer, r);
        SetColour(c, kShadow);
        cairo_fill(c);
    });
    if (glow > 0) {
        Colour g = Lighter(rim, 0.35);
        // The halo is painted before the rim, which then covers its middle. Growing the box and
        // the radius both by 1.5 keeps its corners concentric with the rim's.
        SoftLayer(cr, outer.Inset(-2), 5, 0, 0, glow, [&](cairo_t* c) {
            Rounded(c, outer.Inset(-1.5), r + 1.5);
            SetColour(c, g);
            cairo_fill(c);
        });
    }
    Colour rimLit = Lighter(rim, 0.2 * glow);
    Rounded(cr, outer, r);
    VerticalFill(cr, outer, Lighter(rimLit, 0.45), Darker(rimLit, 0.4));
    Rounded(cr, outer, r);
    // Uses the plain rim colour, not the lit one, so the outline stays the same while the glow
    // animates.
    SetColour(cr, Darker(rim, 0.7));
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);

    Box face = outer.Inset(3.2);
    double fr = std::max(1.0, r - 3.2);
    Colour c = Lighter(col, 0.22 * glow);
    // Replaces the glow's brightening, so a pressed face is darker whatever the glow.
    if (pressed) c = Darker(col, 0.12);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, face.y, 0, face.y + face.h);
    AddStop(p, 0, Lighter(c, pressed ? 0.05 : 0.3));
    AddStop(p, 0.5, c);
    AddStop(p, 1, Darker(c, pressed ? 0.15 : 0.35));
    Rounded(cr, face, fr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    // Keeps the gloss and glint inside the face's rounded corners.
    cairo_save(cr);
    Rounded(cr, face, fr);
    cairo_clip(cr);
    // Gloss on the upper half, a reflected glint along the bottom.
    double gloss = pressed ? 0.1 : 0.3 + 0.08 * glow;
    cairo_pattern_t* gp = cairo_pattern_create_linear(0, face.y, 0, face.y + face.h * 0.5);
    AddStop(gp, 0, {1, 1, 1, gloss});
    AddStop(gp, 1, {1, 1, 1, gloss * 0.15});
    Rounded(cr, Box{face.x + 2, face.y + 1, face.w - 4, face.h * 0.5}, fr * 0.8);
    cairo_set_source(cr, gp);
    cairo_fill(cr);
    cairo_pattern_destroy(gp);
    // Starts and ends one corner radius in, so the glint follows only the straight part of the
    // bottom edge.
    cairo_move_to(cr, face.x + fr, face.y + face.h - 1.5);
    cairo_line_to(cr, face.x + face.w - fr, face.y + face.h - 1.5);
    SetColour(cr, WithAlpha(Lighter(c, 0.6), pressed ? 0.15 : 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Comes after the gloss so that the shadow falls across it too.
    if (pressed) InnerShadow(cr, face, fr, 3, 0.5);
    Rounded(cr, face, fr);
    SetColour(cr, WithAlpha(Darker(col, 0.6), 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace media
