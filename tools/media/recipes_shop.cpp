// The shop interior: a warm wall, an arched night window at the top left (the scene's key light),
// shelves of bottles, books and orbs, hanging lanterns and the counter along the bottom. Laid out
// for 800x600 and scaled to the box.
#include <cmath>
#include <vector>

#include "recipes.h"

namespace media {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Positions follow each axis on its own, while sizes use the smaller of the two ratios so that
// circles stay round. In a 1600x600 box X(400) lies 800 from the left edge, yet S(10) is still 10.
// S never exceeds either axis ratio, so stretching opens gaps between items rather than making
// them collide.
struct Scale {
    Box b;
    double X(double v) const { return b.x + v * b.w / 800; }
    double Y(double v) const { return b.y + v * b.h / 600; }
    double S(double v) const { return v * std::min(b.w / 800, b.h / 600); }
};

// Consumes the current path: cairo_fill clears it, so a shape that is also to be stroked or
// clipped must be built again.
void Fill(cairo_t* cr, const Colour& c) {
    SetColour(cr, c);
    cairo_fill(cr);
}

// Fills the path the caller has already built. y0 and y1 are scaled coordinates, not layout units,
// and they fix where stops 0 and 1 fall whatever the height of the path.
void Vertical(cairo_t* cr, double y0, double y1, const std::vector<std::pair<double, Colour>>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    for (const auto& [at, c] : stops) AddStop(p, at, c);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // Drops only this function's reference; the context keeps its own for as long as the pattern
    // is its source.
    cairo_pattern_destroy(p);
}

// y is the surface that items stand on. Below it come a 5 unit top face and an 11 unit front, then
// brackets that reach 38 units down.
void Plank(cairo_t* cr, const Scale& s, double x0, double x1, double y, const Colour& wood) {
    // The top face catches the window light; the front is in half shade; the wall below gets
    // the plank's shadow.
    SoftLayer(cr, Box{s.X(x0), s.Y(y), s.X(x1) - s.X(x0), s.S(16)}, s.S(6), s.S(3), s.S(6), 0.55, [&](cairo_t* c) {
        cairo_rectangle(c, s.X(x0), s.Y(y), s.X(x1) - s.X(x0), s.S(16));
        SetColour(c, {0.08, 0.02, 0.04, 1});
        cairo_fill(c);
    });
    cairo_rectangle(cr, s.X(x0), s.Y(y), s.X(x1) - s.X(x0), s.S(5));
    Fill(cr, Lighter(wood, 0.3));
    cairo_rectangle(cr, s.X(x0), s.Y(y) + s.S(5), s.X(x1) - s.X(x0), s.S(11));
    Vertical(cr, s.Y(y) + s.S(5), s.Y(y) + s.S(16), {{0, wood}, {1, Darker(wood, 0.4)}});
    // The 1 unit stroke is centred half a unit down, so it covers exactly the first unit of the
    // top face.
    cairo_move_to(cr, s.X(x0), s.Y(y) + s.S(0.5));
    cairo_line_to(cr, s.X(x1), s.Y(y) + s.S(0.5));
    SetColour(cr, WithAlpha(Lighter(wood, 0.6), 0.7));
    cairo_set_line_width(cr, s.S(1));
    cairo_stroke(cr);
    for (double bx : {x0 + 18, x1 - 18}) {
        cairo_move_to(cr, s.X(bx - 8), s.Y(y) + s.S(16));
        cairo_line_to(cr, s.X(bx + 8), s.Y(y) + s.S(16));
        cairo_line_to(cr, s.X(bx), s.Y(y) + s.S(38));
        cairo_close_path(cr);
        Fill(cr, Darker(wood, 0.35));
    }
}

// Objects standing on a shelf, scattered by the seed.
void ShelfItems(cairo_t* cr, const Scale& s, double x0, double x1, double y, Rng& rng, const std::vector<Colour>& liquids,
                const std::vector<Colour>& covers, const Colour& gold) {
    // x runs in layout units and is scaled only when drawing. The generator is the caller's, so
    // its sequence carries on from shelf to shelf, and adding or removing a single draw here
    // changes every item after it.
    double x = x0 + rng.Range(8, 22);
    static const char* kBottles[] = {"flask", "vial", "bottle", "jar"};
    bool lastWasCandle = false;
    while (x < x1 - 30) {
        double pick = rng.Next();
        // Candles are rare and never side by side.
        if (pick >= 0.92 && lastWasCandle) pick = rng.Next() * 0.92;
        // Scaling the second draw by 0.92 squeezes it into the bottle and book ranges: 0.5 becomes
        // 0.46, a bottle. The flag is set after that, from the final choice.
        lastWasCandle = pick >= 0.92;
        if (pick < 0.64) {
            PotionLook look;
            look.shape = kBottles[rng.Pick(4)];
            // Both colour lists must hold at least one entry, since their size bounds the index;
            // ColourList refuses an empty one.
            look.liquid = liquids[static_cast<size_t>(rng.Pick(static_cast<int>(liquids.size())))];
            look.level = rng.Range(0.35, 0.85);
            look.glow = rng.Next() < 0.35;
            double size = rng.Range(34, 52);
            if (look.shape == std::string("jar")) size *= 0.85;
            // The box ends at the shelf surface, so the bottle stands on it whatever its size.
            DrawPotion(cr, Box{s.X(x), s.Y(y) - s.S(size), s.S(size), s.S(size)}, look);
            // The step is a little less than the box width: a size of 40 moves x by 34 plus a gap
            // of 4 to 14, so neighbouring boxes may slightly overlap.
            x += size * 0.85 + rng.Range(4, 14);
        } else if (pick < 0.92) {
            int books = 2 + rng.Pick(3);
            // The width test can end the run early. No book then counts as the last one, so none
            // of them leans.
            for (int i = 0; i < books && x < x1 - 20; ++i) {
                double w = rng.Range(9, 15), h = rng.Range(38, 58);
                bool last = i == books - 1;
                // The lean draw happens only for the last book, because the test on its left
                // short-circuits for the others.
                double lean = (last && rng.Next() < 0.5) ? -14 : 0;
                Colour cover = covers[static_cast<size_t>(rng.Pick(static_cast<int>(covers.size())))];
                DrawBook(cr, Box{s.X(x), s.Y(y) - s.S(h), s.S(w), s.S(h)}, cover, gold, lean);
                // A leaning book takes 10 extra units so that its tilt has room; upright ones
                // stand half a unit apart.
                x += w + (lean != 0 ? 10 : 0.5);
            }
            x += rng.Range(8, 16);
        } else {
            // A candle: its flame is a small warm light of its own.
            double h = rng.Range(18, 30);
            cairo_rectangle(cr, s.X(x + 4), s.Y(y) - s.S(h), s.S(8), s.S(h));
            cairo_pattern_t* p = cairo_pattern_create_linear(s.X(x + 4), 0, s.X(x + 12), 0);
            AddStop(p, 0, {1, 0.97, 0.88, 1});
            AddStop(p, 1, {0.82, 0.72, 0.6, 1});
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            DrawGlow(cr, s.X(x + 8), s.Y(y) - s.S(h + 6), s.S(26), {1, 0.75, 0.35, 0.55});
            cairo_save(cr);
            cairo_translate(cr, s.X(x + 8), s.Y(y) - s.S(h + 5));
            // The unit circle becomes a tall ellipse. The path keeps its shape after the restore,
            // so the fill below runs with the normal transform back in place.
            cairo_scale(cr, s.S(2.6), s.S(5.5));
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            Fill(cr, {1, 0.9, 0.55, 1});
            x += 22 + rng.Range(6, 14);
        }
    }
}

void Window(cairo_t* cr, const Scale& s, const Colour& wood, const Colour& skyTop, const Colour& skyBottom) {
    const double x0 = 70, x1 = 250, top = 46, bottom = 262;
    // Gives a centre of 160, a radius of 90 and an arch that springs from y 136.
    const double cx = (x0 + x1) / 2, r = (x1 - x0) / 2, archY = top + r;
    // Builds the outline pushed outwards by grow units. It is called again before each use,
    // because filling, clipping and stroking all consume the path.
    auto opening = [&](cairo_t* c, double grow) {
        cairo_move_to(c, s.X(x0 - grow), s.Y(bottom + grow));
        cairo_line_to(c, s.X(x0 - grow), s.Y(archY));
        // In cairo's downward y axis, going from pi to 2 pi passes over the top. The arc is joined
        // to the left side by a straight line from the current point.
        cairo_arc(c, s.X(cx), s.Y(archY), s.S(r + grow), kPi, 2 * kPi);
        cairo_line_to(c, s.X(x1 + grow), s.Y(bottom + grow));
        cairo_close_path(c);
    };
    // Moonlight spills down and right into the room.
    cairo_save(cr);
    // Screen can only lighten what is below it; the restore returns to normal painting for the
    // sky.
    cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
    DrawGlow(cr, s.X(cx), s.Y(archY + 40), s.S(260), {0.45, 0.55, 0.85, 0.28});
    cairo_restore(cr);
    opening(cr, 0);
    Vertical(cr, s.Y(top), s.Y(bottom), {{0, skyTop}, {1, skyBottom}});
    cairo_save(cr);
    opening(cr, 0);
    // Stars, moon and roofs are placed by plain rectangles of coordinates, so the clip is what
    // keeps them inside the arch.
    cairo_clip(cr);
    // A fixed seed of its own keeps the stars the same for every scene seed and leaves the shelf
    // sequence untouched.
    Rng rng(7);
    for (int i = 0; i < 26; ++i) {
        double x = rng.Range(x0, x1), y = rng.Range(top, bottom - 30), sz = rng.Range(0.6, 1.6);
        DrawGlow(cr, s.X(x), s.Y(y), s.S(sz * 3), {1, 0.97, 0.85, 0.5});
        cairo_arc(cr, s.X(x), s.Y(y), s.S(sz * 0.6), 0, 2 * kPi);
        Fill(cr, {1, 1, 0.92, 0.9});
    }
    DrawGlow(cr, s.X(196), s.Y(108), s.S(46), {0.95, 0.92, 0.7, 0.45});
    Value none;
    DrawGem(cr, Box{s.X(180), s.Y(92), s.S(32), s.S(32)}, "moon", {0.98, 0.94, 0.76, 1}, true, false, none);
    // Distant rooftops under the sky.
    cairo_move_to(cr, s.X(x0), s.Y(bottom));
    // The skyline runs left to right from the bottom left corner. Stars may fall as low as y 232,
    // so the roofs are painted after them to hide those behind.
    const double roof[][2] = {{70, 226}, {92, 226}, {104, 208}, {116, 226}, {140, 226}, {140, 214}, {168, 214},
                              {168, 232}, {186, 232}, {200, 200}, {214, 232}, {250, 232}};
    for (const auto& p : roof) cairo_line_to(cr, s.X(p[0]), s.Y(p[1]));
    cairo_line_to(cr, s.X(x1), s.Y(bottom));
    cairo_close_path(cr);
    Fill(cr, Darker(skyTop, 0.45));
    // Both lights lie inside the roof shapes: the first in the flat block from x 140 to 168, the
    // second under the gable that peaks at x 200.
    for (const auto& w : {std::pair<double, double>{150, 220}, {200, 222}})
        DrawGlow(cr, s.X(w.first), s.Y(w.second), s.S(5), {1, 0.8, 0.4, 0.9});
    // Lifts the clip; the frame lies mostly outside the opening and would otherwise be cut away.
    cairo_restore(cr);
    // Mullions and the frame.
    cairo_move_to(cr, s.X(cx), s.Y(top));
    cairo_line_to(cr, s.X(cx), s.Y(bottom));
    cairo_move_to(cr, s.X(x0), s.Y(archY + 24));
    cairo_line_to(cr, s.X(x1), s.Y(archY + 24));
    SetColour(cr, Darker(wood, 0.35));
    cairo_set_line_width(cr, s.S(6));
    cairo_stroke(cr);
    // The frame is two strokes on one outline: 12 units of dark wood, then 8 of plain wood, which
    // leaves a 2 unit dark rim on each side. The wider stroke also covers the ends of the
    // mullions.
    opening(cr, 5);
    SetColour(cr, Darker(wood, 0.5));
    cairo_set_line_width(cr, s.S(12));
    cairo_stroke(cr);
    opening(cr, 5);
    SetColour(cr, wood);
    cairo_set_line_width(cr, s.S(8));
    cairo_stroke(cr);
    cairo_save(cr);
    // The shift up and left puts the highlight on the outer edge of the left and top wood, but
    // near the middle of the right side, as if lit from the upper left.
    cairo_translate(cr, -s.S(1.5), -s.S(1.5));
    opening(cr, 7);
    SetColour(cr, WithAlpha(Lighter(wood, 0.5), 0.5));
    cairo_set_line_width(cr, s.S(1.5));
    cairo_stroke(cr);
    cairo_restore(cr);
    // Sill.
    SoftLayer(cr, Box{s.X(x0 - 20), s.Y(bottom + 4), s.S(x1 - x0 + 40), s.S(14)}, s.S(5), s.S(2), s.S(5), 0.5, [&](cairo_t* c) {
        cairo_rectangle(c, s.X(x0 - 20), s.Y(bottom + 4), s.S(x1 - x0 + 40), s.S(14));
        SetColour(c, {0.08, 0.02, 0.04, 1});
        cairo_fill(c);
    });
    // Starts at y 266, over the frame's bottom rail, so it must be painted after the frame.
    cairo_rectangle(cr, s.X(x0 - 20), s.Y(bottom + 4), s.S(x1 - x0 + 40), s.S(14));
    Vertical(cr, s.Y(bottom + 4), s.Y(bottom + 18), {{0, Lighter(wood, 0.3)}, {0.3, wood}, {1, Darker(wood, 0.4)}});
}

// y is a reference height near the top of the glass, which runs from y - 6 to y + 24. The cord
// hangs from the top of the box.
void Lantern(cairo_t* cr, const Scale& s, double x, double y, const Colour& gold) {
    cairo_move_to(cr, s.X(x), s.Y(0));
    cairo_line_to(cr, s.X(x), s.Y(y - 16));
    SetColour(cr, {0.12, 0.07, 0.06, 1});
    cairo_set_line_width(cr, s.S(2));
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
    // Painted before the body so that the glass and metal stay crisp on top of the halo.
    DrawGlow(cr, s.X(x), s.Y(y + 8), s.S(150), {1, 0.62, 0.25, 0.38});
    cairo_restore(cr);
    cairo_move_to(cr, s.X(x - 12), s.Y(y - 6));
    cairo_line_to(cr, s.X(x + 12), s.Y(y - 6));
    cairo_line_to(cr, s.X(x + 9), s.Y(y + 24));
    cairo_line_to(cr, s.X(x - 9), s.Y(y + 24));
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(s.X(x), s.Y(y + 10), 0, s.X(x), s.Y(y + 10), s.S(16));
    AddStop(p, 0, {1, 0.97, 0.8, 1});
    AddStop(p, 1, {1, 0.62, 0.2, 1});
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, s.X(x), s.Y(y - 6));
    cairo_line_to(cr, s.X(x), s.Y(y + 24));
    SetColour(cr, Darker(gold, 0.55));
    cairo_set_line_width(cr, s.S(1.5));
    cairo_stroke(cr);
    cairo_move_to(cr, s.X(x - 15), s.Y(y - 6));
    // The cap's tip is 2 units above the end of the cord, which hides the join.
    cairo_line_to(cr, s.X(x), s.Y(y - 18));
    cairo_line_to(cr, s.X(x + 15), s.Y(y - 6));
    cairo_close_path(cr);
    // Added to the same path as the cap, so one fill colours both.
    cairo_rectangle(cr, s.X(x - 11), s.Y(y + 24), s.S(22), s.S(5));
    SetColour(cr, Darker(gold, 0.35));
    cairo_fill(cr);
}

void Counter(cairo_t* cr, const Scale& s, const Colour& wood, const Colour& gold) {
    const double top = 474;
    // The front starts 14 units down while the top slab is 18 deep, so the slab painted later
    // overlaps the join.
    cairo_rectangle(cr, s.X(0), s.Y(top + 14), s.X(800) - s.X(0), s.Y(600) - s.Y(top + 14));
    Vertical(cr, s.Y(top + 14), s.Y(600), {{0, Darker(wood, 0.25)}, {1, Darker(wood, 0.6)}});
    // Eight panels, each 72 wide with 14 units of margin on either side.
    for (double x = 0; x < 800; x += 100) {
        Box panel{s.X(x + 14), s.Y(top + 34), s.S(72), s.Y(590) - s.Y(top + 34)};
        cairo_rectangle(cr, panel.x, panel.y, panel.w, panel.h);
        Vertical(cr, panel.y, panel.y + panel.h, {{0, Darker(wood, 0.32)}, {1, Darker(wood, 0.62)}});
        // Grain running down the panel.
        Rng grain(static_cast<unsigned>(x) + 11);
        // The grain generator is seeded from the panel's x, giving 11, 111, 211 and so on, so
        // panels differ from each other but not from one render to the next, and the shelf
        // sequence is not disturbed.
        for (int i = 0; i < 9; ++i) {
            double gx = panel.x + grain.Range(3, panel.w - 3);
            cairo_move_to(cr, gx, panel.y + 2);
            cairo_curve_to(cr, gx + grain.Range(-3, 3), panel.y + panel.h * 0.4, gx + grain.Range(-3, 3),
                           panel.y + panel.h * 0.7, gx + grain.Range(-2, 2), panel.y + panel.h - 2);
            SetColour(cr, grain.Next() < 0.5 ? Colour{0, 0, 0, 0.12} : WithAlpha(Lighter(wood, 0.3), 0.1));
            cairo_set_line_width(cr, s.S(grain.Range(0.6, 1.4)));
            cairo_stroke(cr);
        }
        cairo_rectangle(cr, panel.x + 0.5, panel.y + 0.5, panel.w - 1, panel.h - 1);
        SetColour(cr, WithAlpha(Lighter(wood, 0.25), 0.35));
        cairo_set_line_width(cr, s.S(1.2));
        cairo_stroke(cr);
        // Only the left and top edges are darkened, over the lighter outline, which makes the
        // panel look sunken. The stroke reuses the line width set above.
        cairo_move_to(cr, panel.x, panel.y + panel.h);
        cairo_line_to(cr, panel.x, panel.y);
        cairo_line_to(cr, panel.x + panel.w, panel.y);
        SetColour(cr, {0, 0, 0, 0.4});
        cairo_stroke(cr);
        Value none;
        DrawGem(cr, Box{panel.cx() - s.S(7), panel.y + s.S(18), s.S(14), s.S(14)}, "diamond", gold, false, true, none);
    }
    // Comes after the panels so that the slab's shadow falls on them.
    SoftLayer(cr, Box{s.X(0), s.Y(top), s.X(800) - s.X(0), s.S(18)}, s.S(6), 0, s.S(6), 0.6, [&](cairo_t* c) {
        cairo_rectangle(c, s.X(0), s.Y(top), s.X(800) - s.X(0), s.S(18));
        SetColour(c, {0.06, 0.02, 0.03, 1});
        cairo_fill(c);
    });
    cairo_rectangle(cr, s.X(0), s.Y(top), s.X(800) - s.X(0), s.S(18));
    Vertical(cr, s.Y(top), s.Y(top) + s.S(18), {{0, Lighter(wood, 0.45)}, {0.25, Lighter(wood, 0.1)}, {1, Darker(wood, 0.3)}});
    cairo_rectangle(cr, s.X(0), s.Y(top) + s.S(18), s.X(800) - s.X(0), s.S(3));
    Fill(cr, gold);
}

// A missing key gives the fallback, but a value that is not a table, or is an empty one, throws
// instead. With a non-empty fallback the result therefore has at least one colour, which
// ShelfItems relies on.
std::vector<Colour> ColourList(const Value& layer, const std::string& key, std::vector<Colour> fallback) {
    const Value& v = layer.Get(key);
    if (v.IsNil()) return fallback;
    if (!v.IsTable() || v.Size() == 0) throw MediaError("'" + key + "' must be a list of colours");
    std::vector<Colour> out;
    for (size_t i = 0; i < v.Size(); ++i) out.push_back(ParseColour(v[i]));
    return out;
}

}  // namespace

// { "shop", wall_top, wall_bottom, wood, gold, sky_top, sky_bottom, liquids = {...},
//   covers = {...}, seed = 1, stock = true }: without stock the three wall shelves stand bare, for
// a screen that puts its own goods on them.
void RecipeShop(cairo_t* cr, const Box& box, const Value& layer) {
    Scale s{box};
    Colour wallTop = ColourField(layer, "wall_top", {0.17, 0.10, 0.19, 1});
    Colour wallBottom = ColourField(layer, "wall_bottom", {0.42, 0.25, 0.18, 1});
    Colour wood = ColourField(layer, "wood", {0.48, 0.29, 0.16, 1});
    Colour gold = ColourField(layer, "gold", {0.91, 0.72, 0.29, 1});
    Colour skyTop = ColourField(layer, "sky_top", {0.08, 0.1, 0.26, 1});
    Colour skyBottom = ColourField(layer, "sky_bottom", {0.24, 0.3, 0.56, 1});
    std::vector<Colour> liquids = ColourList(layer, "liquids", {{0.85, 0.2, 0.3, 1}, {0.3, 0.6, 0.95, 1}, {0.45, 0.8, 0.3, 1}});
    std::vector<Colour> covers = ColourList(layer, "covers", {{0.5, 0.18, 0.2, 1}, {0.2, 0.3, 0.45, 1}, {0.3, 0.4, 0.22, 1}});
    // Drives the shelf contents only. A negative seed wraps to a large unsigned value.
    Rng rng(static_cast<unsigned>(layer.Int("seed", 1)));
    const bool stock = layer.Bool("stock", true);

    // Painting goes from back to front from here on, so moving a step changes what covers what.
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    Vertical(cr, box.y, box.y + box.h, {{0, wallTop}, {0.75, wallBottom}, {1, Darker(wallBottom, 0.3)}});
    // Wallpaper: soft stripes with a row of small diamonds between them.
    for (double x = 0; x < 800; x += 48) {
        // Stripes fill 22 of every 48 units, and the diamonds span 30 to 40, centred in the gap.
        cairo_rectangle(cr, s.X(x), box.y, s.S(22), box.h);
        Fill(cr, {1, 0.9, 0.8, 0.035});
        for (double y = 30; y < 600; y += 60) {
            cairo_move_to(cr, s.X(x + 35), s.Y(y - 6));
            cairo_line_to(cr, s.X(x + 40), s.Y(y));
            cairo_line_to(cr, s.X(x + 35), s.Y(y + 6));
            cairo_line_to(cr, s.X(x + 30), s.Y(y));
            cairo_close_path(cr);
            Fill(cr, WithAlpha(gold, 0.07));
        }
    }
    // The room's warm lamp light, centred where the play happens.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
    // Falls on the bare wall only, because everything else is painted later.
    DrawGlow(cr, s.X(470), s.Y(300), s.S(430), {0.75, 0.45, 0.22, 0.35});
    cairo_restore(cr);

    Window(cr, s, wood, skyTop, skyBottom);
    Lantern(cr, s, 350, 70, gold);
    Lantern(cr, s, 690, 56, gold);

    // Shelves: three along the right wall, one low under the window holding the crystal ball.
    const double shelves[][3] = {{300, 775, 168}, {300, 775, 288}, {300, 775, 408}};
    for (const auto& sh : shelves) {
        // Without stock these shelves take no draws, so the low shelf starts at the beginning of
        // the sequence and holds different items than it does with stock on.
        if (stock) ShelfItems(cr, s, sh[0], sh[1], sh[2], rng, liquids, covers, gold);
        // Painted after the goods so that its edge lies over their feet, and 6 units longer at
        // each end.
        Plank(cr, s, sh[0] - 6, sh[1] + 6, sh[2], wood);
    }
    // This shelf is filled whatever stock says. No new item starts at x 120 or beyond, but a wide
    // bottle can still reach past 160, where the orb, drawn next, covers it.
    ShelfItems(cr, s, 40, 150, 400, rng, liquids, covers, gold);
    Value orb;
    RecipeOrb(cr, Box{s.X(160), s.Y(314), s.S(84), s.S(84)}, orb);
    Plank(cr, s, 34, 276, 400, wood);

    Counter(cr, s, wood, gold);
    Value vignette;
    // Must come last, as it is meant to act on the finished picture, counter included.
    RecipeVignette(cr, box, vignette);
}

}  // namespace media
