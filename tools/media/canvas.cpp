/*
 * Turns script values into colours, blurs and outlines drawings, and builds named shapes as cairo
 * paths. Colours become channels from 0 to 1 in ParseColour, and the mixing helpers, SetColour and
 * AddStop work on that form. ShapePath adds geometry to the context's current path and leaves
 * filling or stroking to the caller; the outline helpers take such path building as a callback,
 * because they need the same path twice. SoftLayer paints into an image of its own, blurs it with
 * BlurSurface and composites the result. Unusable colours and unknown shape names end in a
 * MediaError.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace media {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gives -1 for a character that is no hex digit; ParseColour collects these results first and
// rejects the whole string if one is negative.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamps before scaling, so 300 gives 1.0 and -5 gives 0 instead of an error.
double Channel(const Value& v) {
    double n = v.AsNumber();
    return std::clamp(n, 0.0, 255.0) / 255.0;
}

}  // namespace

Colour ParseColour(const Value& v) {
    if (v.IsTable()) {
        if (v.Size() < 3) throw MediaError("a colour table needs {r, g, b[, a]}");
        // Table channels run from 0 to 255, alpha included; without a fourth entry the colour is
        // opaque, and entries after the fourth are ignored.
        Colour c{Channel(v[0]), Channel(v[1]), Channel(v[2]), 1};
        if (v.Size() > 3) c.a = Channel(v[3]);
        return c;
    }
    if (!v.IsString()) throw MediaError("a colour must be \"#rrggbb\" or {r, g, b}");
    const std::string& s = v.AsString();
    std::vector<int> d;
    // Starts at 1 to step over the '#', which is checked below; for an empty string the loop does
    // not run at all.
    for (size_t i = 1; i < s.size(); ++i) d.push_back(HexDigit(s[i]));
    bool digits = std::all_of(d.begin(), d.end(), [](int x) { return x >= 0; });
    // The empty test has to come before s[0] is read. Lengths 3, 6 and 8 stand for rgb, rrggbb and
    // rrggbbaa.
    if (s.empty() || s[0] != '#' || !digits || (d.size() != 3 && d.size() != 6 && d.size() != 8))
        throw MediaError("bad colour \"" + s + "\"");
    // Dividing one digit by 15 equals doubling it: 8 gives 8/15 = 0.533, the same as 0x88 =
    // 136/255.
    if (d.size() == 3) return {d[0] / 15.0, d[1] / 15.0, d[2] / 15.0, 1};
    // Takes the index of the first digit of a pair. In "#ff8000" byte(2) reads 8 and 0, giving
    // 128/255, about 0.502. The length check above keeps i + 1 in range.
    auto byte = [&](size_t i) { return (d[i] * 16 + d[i + 1]) / 255.0; };
    return {byte(0), byte(2), byte(4), d.size() == 8 ? byte(6) : 1.0};
}

// An absent field yields the fallback, but a present and malformed one still throws, with the key
// put in front of the message so the user can find it.
Colour ColourField(const Value& layer, const std::string& key, const Colour& fallback) {
    const Value& v = layer.Get(key);
    if (v.IsNil()) return fallback;
    try {
        return ParseColour(v);
    } catch (const MediaError& e) {
        throw MediaError("field '" + key + "': " + e.what());
    }
}

// Linear in all four channels: t = 0 gives a and t = 1 gives b. t is not clamped, so values
// outside that range extrapolate past the two colours.
Colour Mix(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The white end carries c's own alpha, so mixing towards it leaves the opacity unchanged.
Colour Lighter(const Colour& c, double t) { return Mix(c, {1, 1, 1, c.a}, t); }

Colour Darker(const Colour& c, double t) {
    // Plain multiplication greys saturated colours out; a squared factor on the weaker channels
    // keeps shadows of a ruby red rather than brown.
    double k = 1 - t;
    // The floor of 1e-6 avoids dividing zero by zero for black.
    double mx = std::max({c.r, c.g, c.b, 1e-6});
    // The strongest channel is scaled by exactly k, weaker ones by down to 0.85 k. With t = 0.5,
    // (0.8, 0.2, 0) becomes (0.4, 0.089, 0): green gets 0.2 * 0.5 * (0.85 + 0.15 * 0.25).
    auto ch = [&](double v) { return v * k * (0.85 + 0.15 * v / mx); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// Replaces the alpha; it does not multiply it with the one c already has.
Colour WithAlpha(const Colour& c, double a) { return {c.r, c.g, c.b, a}; }

// The weights reflect how bright each primary looks and add up to 1, so white stays white and
// greys keep their level.
Colour Grey(const Colour& c) {
    double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return {l, l, l, c.a};
}

void SetColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void AddStop(cairo_pattern_t* p, double offset, const Colour& c) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// The largest square sharing the box's centre: a 100 by 40 box at (10, 20) gives a 40 by 40 one at
// (40, 20).
Box Box::Square() const {
    double s = minSide();
    return {cx() - s / 2, cy() - s / 2, s, s};
}

// An xorshift step, so the sequence is fixed by the starting state. That state must not be zero:
// shifting and xoring zero gives zero again, and each draw would be 0.
double Rng::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The remainder is at most 1000002, so the result stays below 1.
    return (state_ % 1000003) / 1000003.0;
}

// ---- Blur -------------------------------------------------------------------------------------

namespace {

// Blurs in one direction with a running sum, so the cost does not depend on r. step leads to the
// next pixel of a line and lineStep to the next line: (1, w) walks rows, (w, 1) walks columns. src
// and dst must be different buffers, since the window still reads source pixels behind the one
// being written.
void BoxPass(const std::vector<uint32_t>& src, std::vector<uint32_t>& dst, int len, int lines, int step,
             int lineStep, int r) {
    // One box of width 2r + 1 along each line; outside the picture counts as transparent.
    double norm = 1.0 / (2 * r + 1);
    for (int line = 0; line < lines; ++line) {
        int base = line * lineStep;
        int sum[4] = {0, 0, 0, 0};
        auto at = [&](int i) -> uint32_t { return (i < 0 || i >= len) ? 0u : src[base + i * step]; };
        // Fills the window centred on pixel 0, which the loop below then slides along. With r = 1
        // and values 30, 60, 90 the sums are 90, 180, 150 and the outputs 30, 60, 50.
        for (int i = -r; i <= r; ++i) {
            uint32_t p = at(i);
            // The four bytes are averaged alike, so their channel order does not matter.
            for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
        }
        for (int i = 0; i < len; ++i) {
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                int v = static_cast<int>(sum[c] * norm + 0.5);
                out |= static_cast<uint32_t>(std::min(v, 255)) << (8 * c);
            }
            dst[base + i * step] = out;
            // Moves the window on for pixel i + 1: i + r + 1 enters and i - r leaves. This must
            // follow the output, which needs the window centred on i.
            uint32_t add = at(i + r + 1), sub = at(i - r);
            for (int c = 0; c < 4; ++c) sum[c] += static_cast<int>((add >> (8 * c)) & 0xff) - static_cast<int>((sub >> (8 * c)) & 0xff);
        }
    }
}

}  // namespace

// Blurs an image surface in place. It treats each pixel as 32 bits, as in the ARGB32 surfaces
// SoftLayer creates; their colours are premultiplied by alpha, so averaging with transparent
// pixels does not darken the edges.
void BlurSurface(cairo_surface_t* s, double radius) {
    if (radius < 0.5) return;
    // Cairo requires a flush before the pixels are accessed directly, and the mark_dirty call at
    // the end once they have changed.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Tightly packed copies with w pixels per row. The surface's stride is in bytes and may
    // include padding, hence the copying row by row in both directions.
    std::vector<uint32_t> a(static_cast<size_t>(w) * h), b(a.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<uint32_t*>(data + y * stride), w, a.begin() + static_cast<ptrdiff_t>(y) * w);
    // Three boxes approximate a Gaussian of sigma = radius / 2.
    double sigma = radius / 2;
    // Picks two neighbouring odd widths, wl and wu, and uses wl for the first m passes. For radius
    // 8, sigma is 4 and sqrt(65) floors to 8, which drops to 7; so wu is 9, m is lround(1.5) = 2
    // and the boxes are 7, 7 and 9 wide. Odd widths keep each box centred on its pixel.
    int wl = static_cast<int>(std::floor(std::sqrt(12 * sigma * sigma / 3 + 1)));
    if (wl % 2 == 0) --wl;
    int wu = wl + 2;
    int m = static_cast<int>(std::lround((12 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4)));
    for (int pass = 0; pass < 3; ++pass) {
        int r = ((pass < m ? wl : wu) - 1) / 2;
        // A box one pixel wide changes nothing.
        if (r < 1) continue;
        BoxPass(a, b, w, h, 1, w, r);
        // Rows go from a to b and columns back from b to a, so the current picture is in a after
        // each pass, skipped or not.
        BoxPass(b, a, h, w, w, 1, r);
    }
    for (int y = 0; y < h; ++y)
        std::copy_n(a.begin() + static_cast<ptrdiff_t>(y) * w, w, reinterpret_cast<uint32_t*>(data + y * stride));
    cairo_surface_mark_dirty(s);
}

// Draws paint's output blurred and shifted onto cr. radius, dx and dy count in device pixels and
// do not follow cr's scale, while area is in user units. The callback must draw on the context it
// is given, which shares cr's transformation but not its source colour, line width or clip.
// Whatever it draws well outside area is cut off at the edge of the temporary image.
void SoftLayer(cairo_t* cr, const Box& area, double radius, double dx, double dy, double opacity,
               const std::function<void(cairo_t*)>& paint) {
    // All four corners are transformed, because under a rotation any of them may be the extreme
    // one.
    double xs[4] = {area.x, area.x + area.w, area.x, area.x + area.w};
    double ys[4] = {area.y, area.y, area.y + area.h, area.y + area.h};
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    // Leaves room for the blur to fade out. For radius 8 the margin is 14 pixels, while boxes of
    // 7, 7 and 9 reach 3 + 3 + 4 = 10.
    double margin = std::ceil(radius * 1.5) + 2;
    int x0 = static_cast<int>(std::floor(minX - margin)), y0 = static_cast<int>(std::floor(minY - margin));
    int w = static_cast<int>(std::ceil(maxX + margin)) - x0, h = static_cast<int>(std::ceil(maxY + margin)) - y0;
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* c = cairo_create(s);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The shift has to be set before the matrix: points then pass through cr's transformation
    // first and move by whole pixels after it, so device pixel (x0, y0) lands on (0, 0). The other
    // way round the shift would itself be scaled and rotated.
    cairo_translate(c, -x0, -y0);
    cairo_transform(c, &m);
    paint(c);
    cairo_destroy(c);
    BlurSurface(s, radius);
    cairo_save(cr);
    // The layer is already in device pixels, so it is placed without cr's transformation, which
    // would otherwise apply twice.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, s, x0 + dx, y0 + dy);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// Strokes first and fills on top. The path callback runs twice since cairo_stroke consumes the
// path, and the fill callback is expected to consume the second one.
void OutlinedFill(cairo_t* cr, const std::function<void()>& path, const Colour& outline, double width,
                  const std::function<void()>& fill) {
    if (width > 0) {
        cairo_save(cr);
        path();
        SetColour(cr, outline);
        // A stroke is centred on the path, so half of it falls inside, where an opaque fill covers
        // it; doubling leaves width visible outside.
        cairo_set_line_width(cr, 2 * width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    path();
    fill();
}

// Draws just the part of the outline outside the path, so nothing shows through a translucent or
// absent fill. The work happens in a group, so clearing the inside erases the stroke there and not
// the picture underneath.
void OuterOutline(cairo_t* cr, const std::function<void()>& path, const Colour& outline, double width) {
    cairo_save(cr);
    cairo_push_group(cr);
    path();
    // Stroked opaque; the outline's own alpha is applied once, when the finished group is painted.
    SetColour(cr, WithAlpha(outline, 1));
    cairo_set_line_width(cr, 2 * width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    path();
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    // Popping the group also restores the state from before the push, so the CLEAR operator does
    // not affect the paint that follows.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, outline.a);
    cairo_restore(cr);
}

// ---- Shapes -----------------------------------------------------------------------------------

namespace {

struct Pt {
    double x, y;
};

// Every polygon runs clockwise on screen, like cairo_arc, so unions of sub-paths fill solid.
void Polygon(cairo_t* cr, std::vector<Pt> pts) {
    // Twice the signed area. With y pointing down, a positive sum means clockwise: (0,0), (1,0),
    // (1,1) gives 1. Under cairo's default winding rule, overlapping parts of opposite direction
    // would cancel out and leave a hole. pts must not be empty.
    double area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Pt& a = pts[i];
        const Pt& b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(pts.begin(), pts.end());
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side: asking for 100 in a 40 by 20 box gives 10.
    // Larger values would make the corner arcs overlap.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the arc. The straight sides come from that same joining line between the four arcs.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Circle(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

// Alternates outer and inner corners, starting at the top when turn is 0. inner is a fraction of
// outer and turn is in radians; five points give ten corners, 36 degrees apart.
std::vector<Pt> StarPoints(int points, double inner, double outer, double turn) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        double a = -kPi / 2 + turn + i * kPi / points;
        double r = (i % 2 == 0) ? outer : outer * inner;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

// An arc of the circle (cx, cy, r) from angle a to angle b, the way round that passes `through`.
void ArcThrough(cairo_t* cr, double cx, double cy, double r, double a, double b, double through) {
    auto norm = [](double v, double base) {
        while (v < base) v += 2 * kPi;
        while (v >= base + 2 * kPi) v -= 2 * kPi;
        return v;
    };
    // Both angles are brought into the full turn that starts at a, so they compare directly. With
    // a = 0, b = 90 and through = 180 degrees, the forward arc would stop before reaching through,
    // so the negative one is drawn.
    double bb = norm(b, a), tt = norm(through, a);
    if (tt <= bb)
        cairo_arc(cr, cx, cy, r, a, bb);
    else
        cairo_arc_negative(cr, cx, cy, r, a, b);
}

void Crescent(cairo_t* cr) {
    // Outer disc minus a smaller disc up and to the right: horns open to the right.
    const double R = 1.0, ix = 0.48, iy = -0.22, ir = 0.86;
    double d = std::hypot(ix, iy);
    // Distance from the big disc's centre, along the line joining both centres, to the chord
    // through the two crossing points; half is half that chord. Here they are about 0.51 and 0.86.
    double along = (d * d + R * R - ir * ir) / (2 * d);
    double half = std::sqrt(std::max(0.0, R * R - along * along));
    double ux = ix / d, uy = iy / d;
    // The horn tips: p1 is the lower right one, near (0.82, 0.57), and p2 the upper one, near
    // (0.11, -0.99).
    Pt p1{ux * along - uy * half, uy * along + ux * half};
    Pt p2{ux * along + uy * half, uy * along - ux * half};
    // Points from the small disc's centre to the big one's, away from the opening. Both arcs pass
    // on this side: the outer edge from p1 to p2, then the inner edge back, which closes the
    // outline.
    double away = std::atan2(-iy, -ix);
    cairo_new_sub_path(cr);
    ArcThrough(cr, 0, 0, R, std::atan2(p1.y, p1.x), std::atan2(p2.y, p2.x), away);
    ArcThrough(cr, ix, iy, ir, std::atan2(p2.y - iy, p2.x - ix), std::atan2(p1.y - iy, p1.x - ix), away);
    cairo_close_path(cr);
}

// Like the other unit shapes, laid out between -1 and 1 with y pointing down and traced clockwise.
// The halves mirror each other, so a changed control point needs its counterpart changed too.
void Heart(cairo_t* cr) {
    cairo_move_to(cr, 0, 0.92);
    cairo_curve_to(cr, -0.55, 0.5, -1.0, 0.12, -1.0, -0.33);
    cairo_curve_to(cr, -1.0, -0.74, -0.7, -0.95, -0.47, -0.95);
    cairo_curve_to(cr, -0.22, -0.95, -0.05, -0.78, 0, -0.56);
    cairo_curve_to(cr, 0.05, -0.78, 0.22, -0.95, 0.47, -0.95);
    cairo_curve_to(cr, 0.7, -0.95, 1.0, -0.74, 1.0, -0.33);
    cairo_curve_to(cr, 1.0, 0.12, 0.55, 0.5, 0, 0.92);
    cairo_close_path(cr);
}

void Leaf(cairo_t* cr) {
    cairo_move_to(cr, -0.78, 0.78);
    cairo_curve_to(cr, -1.0, -0.15, -0.25, -0.95, 0.92, -0.92);
    cairo_curve_to(cr, 0.95, 0.25, 0.15, 1.0, -0.78, 0.78);
    cairo_close_path(cr);
}

void Drop(cairo_t* cr) {
    cairo_move_to(cr, 0, -1.0);
    cairo_curve_to(cr, 0.18, -0.62, 0.76, -0.16, 0.76, 0.32);
    cairo_curve_to(cr, 0.76, 0.74, 0.42, 1.0, 0, 1.0);
    cairo_curve_to(cr, -0.42, 1.0, -0.76, 0.74, -0.76, 0.32);
    cairo_curve_to(cr, -0.76, -0.16, -0.18, -0.62, 0, -1.0);
    cairo_close_path(cr);
}

void Shield(cairo_t* cr) {
    cairo_move_to(cr, 0, -1);
    cairo_curve_to(cr, 0.35, -0.8, 0.62, -0.78, 0.86, -0.8);
    cairo_line_to(cr, 0.86, -0.1);
    cairo_curve_to(cr, 0.86, 0.45, 0.45, 0.8, 0, 1);
    cairo_curve_to(cr, -0.45, 0.8, -0.86, 0.45, -0.86, -0.1);
    cairo_line_to(cr, -0.86, -0.8);
    cairo_curve_to(cr, -0.62, -0.78, -0.35, -0.8, 0, -1);
    cairo_close_path(cr);
}

// With y pointing down a positive angle turns clockwise: (0, -1) turned by 90 degrees becomes (1,
// 0).
std::vector<Pt> Rotated(std::vector<Pt> pts, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    for (Pt& p : pts) p = {p.x * c - p.y * s, p.x * s + p.y * c};
    return pts;
}

void Snowflake(cairo_t* cr) {
    for (int arm = 0; arm < 6; ++arm) {
        double a = arm * kPi / 3;
        Polygon(cr, Rotated({{-0.09, 0}, {0.09, 0}, {0.09, -0.98}, {-0.09, -0.98}}, a));
        for (int side = -1; side <= 1; side += 2) {
            std::vector<Pt> twig = {{-0.07, 0}, {0.07, 0}, {0.07, -0.36}, {-0.07, -0.36}};
            // The order matters: the twig is tilted about its root at the origin, moved 0.55 out
            // along the upright arm, and then turned together with that arm.
            twig = Rotated(twig, side * kPi / 4);
            for (Pt& p : twig) p.y -= 0.55;
            Polygon(cr, Rotated(twig, a));
        }
    }
}

// Body, neck and stopper are separate overlapping sub-paths. The neck reaches down to -0.3, past
// the circle's top at -0.38, so no gap shows; since all run clockwise, the fill merges them.
void Flask(cairo_t* cr) {
    Circle(cr, 0, 0.3, 0.68);
    Polygon(cr, {{-0.2, -0.84}, {0.2, -0.84}, {0.2, -0.3}, {-0.2, -0.3}});
    RoundedRect(cr, -0.3, -0.98, 0.6, 0.18, 0.06);
}

void Vial(cairo_t* cr) {
    RoundedRect(cr, -0.4, -0.55, 0.8, 1.53, 0.32);
    Polygon(cr, {{-0.17, -0.86}, {0.17, -0.86}, {0.17, -0.45}, {-0.17, -0.45}});
    RoundedRect(cr, -0.26, -0.98, 0.52, 0.16, 0.05);
}

void Bottle(cairo_t* cr) {
    cairo_move_to(cr, -0.2, -0.86);
    cairo_line_to(cr, 0.2, -0.86);
    cairo_line_to(cr, 0.2, -0.55);
    cairo_curve_to(cr, 0.62, -0.45, 0.66, -0.3, 0.66, -0.1);
    cairo_line_to(cr, 0.66, 0.86);
    cairo_curve_to(cr, 0.66, 0.95, 0.6, 0.98, 0.5, 0.98);
    cairo_line_to(cr, -0.5, 0.98);
    cairo_curve_to(cr, -0.6, 0.98, -0.66, 0.95, -0.66, 0.86);
    cairo_line_to(cr, -0.66, -0.1);
    cairo_curve_to(cr, -0.66, -0.3, -0.62, -0.45, -0.2, -0.55);
    cairo_close_path(cr);
    RoundedRect(cr, -0.27, -0.98, 0.54, 0.16, 0.05);
}

void Jar(cairo_t* cr) {
    RoundedRect(cr, -0.8, -0.55, 1.6, 1.5, 0.35);
    RoundedRect(cr, -0.62, -0.8, 1.24, 0.3, 0.08);
}

using UnitShape = void (*)(cairo_t*, const Value&);

// Each entry adds a path inside the square from -1 to 1 around the origin; ShapePath does the
// placing and scaling. The entries are plain function pointers, so a lambda here cannot capture
// anything.
const std::map<std::string, UnitShape>& UnitShapes() {
    static const std::map<std::string, UnitShape> shapes = {
        {"circle", [](cairo_t* cr, const Value&) { Circle(cr, 0, 0, 1); }},
        {"heart", [](cairo_t* cr, const Value&) { Heart(cr); }},
        {"star",
         [](cairo_t* cr, const Value& p) {
             int n = std::max(3, p.Int("points", 5));
             auto pts = StarPoints(n, p.Num("inner", 0.46), 1.0, 0);
             // A five-point star is shorter below its centre; lower it to sit centred.
             double low = 0;
             for (const Pt& q : pts) low = std::max(low, q.y);
             // Five points reach down to 0.809 only, so the star moves by 0.095 and spans about
             // -0.905 to 0.905. An even number of points has one at the very bottom, low is 1 and
             // nothing moves.
             for (Pt& q : pts) q.y += (1 - low) / 2;
             Polygon(cr, pts);
         }},
        {"sun", [](cairo_t* cr, const Value& p) {
             Polygon(cr, StarPoints(std::max(6, p.Int("points", 12)), p.Num("inner", 0.74), 1.0, 0));
         }},
        {"leaf", [](cairo_t* cr, const Value&) { Leaf(cr); }},
        {"drop", [](cairo_t* cr, const Value&) { Drop(cr); }},
        {"moon",
         [](cairo_t* cr, const Value&) {
             cairo_save(cr);
             // The crescent spans x from -1 to about 0.82, so this shift roughly centres it. The
             // points are transformed as they are added, so the restore does not move them back.
             cairo_translate(cr, 0.12, 0.04);
             Crescent(cr);
             cairo_restore(cr);
         }},
        {"diamond", [](cairo_t* cr, const Value&) { Polygon(cr, {{0, -1}, {0.78, 0}, {0, 1}, {-0.78, 0}}); }},
        {"hexagon",
         [](cairo_t* cr, const Value&) {
             std::vector<Pt> pts;
             for (int i = 0; i < 6; ++i) pts.push_back({std::cos(-kPi / 2 + i * kPi / 3), std::sin(-kPi / 2 + i * kPi / 3)});
             Polygon(cr, pts);
         }},
        {"octagon",
         [](cairo_t* cr, const Value&) {
             std::vector<Pt> pts;
             // Starting at an eighth of pi puts flat sides at the top, bottom, left and right
             // instead of corners.
             for (int i = 0; i < 8; ++i) pts.push_back({std::cos(kPi / 8 + i * kPi / 4), std::sin(kPi / 8 + i * kPi / 4)});
             Polygon(cr, pts);
         }},
        {"triangle", [](cairo_t* cr, const Value&) { Polygon(cr, {{0, -0.92}, {1, 0.82}, {-1, 0.82}}); }},
        {"cut_gem",
         [](cairo_t* cr, const Value&) {
             Polygon(cr, {{-0.55, -0.78}, {0.55, -0.78}, {1, -0.28}, {0, 0.92}, {-1, -0.28}});
         }},
        {"shield", [](cairo_t* cr, const Value&) { Shield(cr); }},
        {"lightning",
         [](cairo_t* cr, const Value&) {
             Polygon(cr, {{0.08, -1}, {0.68, -1}, {0.24, -0.22}, {0.64, -0.22}, {-0.38, 1}, {-0.06, 0.1}, {-0.48, 0.1}});
         }},
        {"plus",
         [](cairo_t* cr, const Value&) {
             Polygon(cr, {{-0.28, -0.9}, {0.28, -0.9}, {0.28, -0.28}, {0.9, -0.28}, {0.9, 0.28}, {0.28, 0.28},
                          {0.28, 0.9}, {-0.28, 0.9}, {-0.28, 0.28}, {-0.9, 0.28}, {-0.9, -0.28}, {-0.28, -0.28}});
         }},
        {"hourglass",
         [](cairo_t* cr, const Value&) {
             Polygon(cr, {{-0.68, -1}, {0.68, -1}, {0.68, -0.84}, {0.12, 0}, {0.68, 0.84}, {0.68, 1},
                          {-0.68, 1}, {-0.68, 0.84}, {-0.12, 0}, {-0.68, -0.84}});
         }},
        {"snowflake", [](cairo_t* cr, const Value&) { Snowflake(cr); }},
        {"crown",
         [](cairo_t* cr, const Value&) {
             Polygon(cr, {{-1, 0.7}, {-1, -0.55}, {-0.5, 0.0}, {0, -0.85}, {0.5, 0.0}, {1, -0.55}, {1, 0.7}});
         }},
        {"flask", [](cairo_t* cr, const Value&) { Flask(cr); }},
        {"vial", [](cairo_t* cr, const Value&) { Vial(cr); }},
        {"bottle", [](cairo_t* cr, const Value&) { Bottle(cr); }},
        {"jar", [](cairo_t* cr, const Value&) { Jar(cr); }},
    };
    return shapes;
}

}  // namespace

// Corner points in unit coordinates, before the box scaling and "turn" that ShapePath applies. The
// defaults, minimum counts and lowering repeat those of the "sun" and "star" entries in UnitShapes
// and must change with them. Any name other than "sun" is treated as a star.
std::vector<std::pair<double, double>> StarShapePoints(const std::string& shape, const Value& params) {
    std::vector<Pt> pts;
    if (shape == "sun") {
        pts = StarPoints(std::max(6, params.Int("points", 12)), params.Num("inner", 0.74), 1.0, 0);
    } else {
        pts = StarPoints(std::max(3, params.Int("points", 5)), params.Num("inner", 0.46), 1.0, 0);
        double low = 0;
        for (const Pt& q : pts) low = std::max(low, q.y);
        for (Pt& q : pts) q.y += (1 - low) / 2;
    }
    std::vector<std::pair<double, double>> out;
    for (const Pt& q : pts) out.emplace_back(q.x, q.y);
    return out;
}

// Adds the shape to the current path without drawing it. The names handled first use the box's own
// proportions or height; the rest are unit shapes fitted into its centred square, and "turn"
// affects those alone.
void ShapePath(cairo_t* cr, const std::string& shape, const Box& box, const Value& params) {
    if (shape == "rect") {
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        return;
    }
    if (shape == "rounded" || shape == "pill") {
        // For a 100 by 40 box a pill gets radius 20 and a rounded box 8 by default; RoundedRect
        // limits a larger request.
        double r = shape == "pill" ? box.minSide() / 2 : params.Num("radius", box.minSide() * 0.2);
        RoundedRect(cr, box.x, box.y, box.w, box.h, r);
        return;
    }
    if (shape == "gable") {
        // A roof: a triangle over the whole box, not fitted into a square as the unit shapes are.
        cairo_move_to(cr, box.x, box.y + box.h);
        cairo_line_to(cr, box.cx(), box.y);
        cairo_line_to(cr, box.x + box.w, box.y + box.h);
        cairo_close_path(cr);
        return;
    }
    if (shape == "ellipse") {
        cairo_save(cr);
        cairo_translate(cr, box.cx(), box.cy());
        cairo_scale(cr, box.w / 2, box.h / 2);
        Circle(cr, 0, 0, 1);
        // Restoring before anything is stroked keeps the line width even; under the uneven scale
        // the pen would be stretched too. The path itself survives the restore.
        cairo_restore(cr);
        return;
    }
    if (shape == "arrow") {
        // A pointer with its tip at the box's top-left corner, as tall as the box.
        double s = box.h;
        cairo_save(cr);
        cairo_translate(cr, box.x, box.y);
        cairo_scale(cr, s, s);
        Polygon(cr, {{0, 0}, {0, 0.8}, {0.2, 0.63}, {0.33, 0.93}, {0.47, 0.87}, {0.34, 0.58}, {0.6, 0.58}});
        cairo_restore(cr);
        return;
    }
    auto it = UnitShapes().find(shape);
    // Thrown before cairo_save, so an unknown name leaves the context's state stack balanced.
    if (it == UnitShapes().end()) throw MediaError("unknown shape \"" + shape + "\"");
    Box sq = box.Square();
    cairo_save(cr);
    cairo_translate(cr, sq.cx(), sq.cy());
    cairo_scale(cr, sq.w / 2, sq.h / 2);
    double turn = params.Num("turn", 0);
    // Degrees, clockwise, about the centre of the square.
    if (turn != 0) cairo_rotate(cr, turn * kPi / 180);
    it->second(cr, params);
    cairo_restore(cr);
}

}  // namespace media
