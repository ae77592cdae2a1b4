/*
 * Draws a picture entry with Cairo and writes it as one PNG, either a single image or a sheet of
 * animation frames. PictureGeometry settles the grid, MakePicture clips to one cell after another,
 * and DrawLayers paints that cell's layers in list order, looking each recipe up by name. Errors
 * travel as MediaError and gain the frame and layer they came from on the way out.
 */
#include "picture.h"

#include <cairo.h>

#include <cmath>
#include <map>

#include "recipes.h"

namespace media {

namespace {

constexpr int kMaxSide = 4096;
constexpr double kPi = 3.14159265358979323846;

// Built on the first call, which C++ guarantees happens once even when several workers arrive
// together; afterwards the map is only read, so it needs no lock.
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        {"fill", RecipeFill},         {"gradient", RecipeGradient}, {"radial", RecipeRadial},
        {"glow", RecipeGlow},         {"shape", RecipeShape},       {"group", RecipeGroup},
        {"vignette", RecipeVignette}, {"stars", RecipeStars},       {"rays", RecipeRays},
        {"gem", RecipeGem},           {"potion", RecipePotion},     {"icon", RecipeIcon},
        {"sparkle", RecipeSparkle},   {"orb", RecipeOrb},           {"portrait", RecipePortrait},
        {"cursor", RecipeCursor},     {"wand", RecipeWand},         {"book", RecipeBook},
        {"panel", RecipePanel},       {"button", RecipeButton},     {"shop", RecipeShop},
        {"text", RecipeText},         {"hills", RecipeHills},
    };
    return recipes;
}

cairo_operator_t BlendOperator(const std::string& blend) {
    if (blend == "over") return CAIRO_OPERATOR_OVER;
    if (blend == "add") return CAIRO_OPERATOR_ADD;
    if (blend == "screen") return CAIRO_OPERATOR_SCREEN;
    if (blend == "multiply") return CAIRO_OPERATOR_MULTIPLY;
    throw MediaError("unknown blend \"" + blend + "\"");
}

// Nil for a single picture given by 'layers'.
const Value& FramesOf(const Value& entry) {
    const Value& frames = entry.Get("frames");
    // An empty list is refused here because it would make the frame count, and with it the default
    // column count, zero.
    if (!frames.IsNil() && (!frames.IsTable() || frames.Size() == 0))
        throw MediaError("'frames' must be a list of layer lists");
    return frames;
}

}  // namespace

Recipe FindRecipe(const std::string& name) {
    auto it = Recipes().find(name);
    return it == Recipes().end() ? nullptr : it->second;
}

void DrawLayers(cairo_t* cr, const Box& cell, const Value& layers) {
    if (!layers.IsTable()) throw MediaError("layers must be a list");
    for (size_t i = 0; i < layers.Size(); ++i) {
        const Value& layer = layers[i];
        std::string where = "layer " + std::to_string(i + 1);
        if (!layer.IsTable() || !layer[0].IsString()) throw MediaError(where + " must start with a recipe name");
        const std::string& name = layer[0].AsString();
        Recipe recipe = FindRecipe(name);
        if (!recipe) throw MediaError(where + ": unknown recipe \"" + name + "\"");
        try {
            // Positions are relative to the cell, and a missing size reaches to the cell's far
            // edge: x = 20 in a cell 100 wide gives w = 80.
            Box box{cell.x + layer.Num("x", 0), cell.y + layer.Num("y", 0), layer.Num("w", cell.w - layer.Num("x", 0)),
                    layer.Num("h", cell.h - layer.Num("y", 0))};
            double alpha = layer.Num("alpha", 1);
            double rotate = layer.Num("rotate", 0);
            cairo_operator_t op = BlendOperator(layer.Str("blend", "over"));
            cairo_save(cr);
            // Moving the box's centre to the origin and back makes the layer turn about its own
            // middle. Angles are in degrees, clockwise on screen since y points down.
            if (rotate != 0) {
                cairo_translate(cr, box.cx(), box.cy());
                cairo_rotate(cr, rotate * kPi / 180);
                cairo_translate(cr, -box.cx(), -box.cy());
            }
            // A faded or blended layer is drawn on a transparent surface first and laid down once.
            // Applied shape by shape, the alpha would let overlapping parts of the layer show
            // through each other.
            bool grouped = alpha < 1 || op != CAIRO_OPERATOR_OVER;
            if (grouped) cairo_push_group(cr);
            recipe(cr, box, layer);
            if (grouped) {
                cairo_pop_group_to_source(cr);
                // Set after the pop, because popping a group brings back the graphics state from
                // before the push.
                cairo_set_operator(cr, op);
                cairo_paint_with_alpha(cr, alpha);
            }
            cairo_restore(cr);
            layer.CheckAllUsed(where + " (" + name + ")");
        } catch (const MediaError& e) {
            std::string msg = e.what();
            // A message that already begins with a layer, such as one from a DrawLayers call
            // nested in a recipe, passes unchanged, so it names the innermost layer.
            if (msg.rfind("layer ", 0) == 0) throw;
            throw MediaError(where + " (" + name + "): " + msg);
        }
    }
}

SheetGeometry PictureGeometry(const Value& entry) {
    SheetGeometry g;
    g.cellW = entry.Int("w", 0);
    g.cellH = entry.Int("h", 0);
    if (g.cellW <= 0 || g.cellH <= 0) throw MediaError("a picture needs w and h above 0");
    const Value& frames = FramesOf(entry);
    g.frames = frames.IsNil() ? 1 : static_cast<int>(frames.Size());
    g.cols = entry.Int("cols", g.frames);
    if (g.cols <= 0) throw MediaError("'cols' must be above 0");
    // Rounds up so a partly filled last row still gets its space: 7 frames in 3 columns need (7 +
    // 2) / 3 = 3 rows.
    g.rows = (g.frames + g.cols - 1) / g.cols;
    if (g.width() > kMaxSide || g.height() > kMaxSide) throw MediaError("picture larger than 4096 pixels");
    return g;
}

void MakePicture(const Value& entry, const std::string& outPath) {
    SheetGeometry g = PictureGeometry(entry);
    const Value& frames = FramesOf(entry);
    const Value& single = entry.Get("layers");
    // Equal means both are missing or both are given, and either is an error.
    if (frames.IsNil() == single.IsNil()) throw MediaError("a picture gives either 'layers' or 'frames'");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, g.width(), g.height());
    cairo_t* cr = cairo_create(surface);
    try {
        for (int f = 0; f < g.frames; ++f) {
            // Frames fill the sheet row by row: with 3 columns, frame 4, counted from 0, lands in
            // column 1 of row 1.
            Box cell{static_cast<double>((f % g.cols) * g.cellW), static_cast<double>((f / g.cols) * g.cellH),
                     static_cast<double>(g.cellW), static_cast<double>(g.cellH)};
            cairo_save(cr);
            // Each frame stays inside its own cell: glows never leak into a neighbour.
            cairo_rectangle(cr, cell.x, cell.y, cell.w, cell.h);
            // A clip can only shrink, so the save and restore around each frame are essential;
            // without them the second cell would be cut against the first and nothing would show.
            cairo_clip(cr);
            try {
                DrawLayers(cr, cell, frames.IsNil() ? single : frames[f]);
            } catch (const MediaError& e) {
                if (frames.IsNil()) throw;
                throw MediaError("frame " + std::to_string(f + 1) + ", " + e.what());
            }
            cairo_restore(cr);
        }
        // Cairo keeps the first error in the context and ignores later drawing, so one check after
        // the loop covers the frames' drawing calls.
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
            throw MediaError(std::string("cairo: ") + cairo_status_to_string(cairo_status(cr)));
        cairo_surface_flush(surface);
        cairo_status_t st = cairo_surface_write_to_png(surface, outPath.c_str());
        if (st != CAIRO_STATUS_SUCCESS) throw MediaError("can't write " + outPath + ": " + cairo_status_to_string(st));
    } catch (...) {
        // The Cairo objects have no owner that frees them on unwinding, so this path must release
        // them just as the normal exit does.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace media
