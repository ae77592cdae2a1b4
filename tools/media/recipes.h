// The picture recipes: each draws one layer into a box of the cell. A layer is a manifest table
// { "recipe", field = value, ... }; the fields each recipe reads are listed beside it in
// data/media.lua's header. Recipes are composed by listing layers, later ones on top.
#pragma once

#include <cairo.h>

#include <string>

#include "canvas.h"
#include "value.h"

namespace media {

using Recipe = void (*)(cairo_t* cr, const Box& box, const Value& layer);

// nullptr for an unknown name.
Recipe FindRecipe(const std::string& name);

// Draws every layer of `layers` (a list) into `cell`, applying the fields common to all layers:
// x, y, w, h (the layer's box inside the cell, pixels), alpha, rotate (degrees about the box's
// centre), blend ("over", "add", "screen", "multiply").
void DrawLayers(cairo_t* cr, const Box& cell, const Value& layers);

// Basic layers.
void RecipeFill(cairo_t* cr, const Box& box, const Value& layer);
void RecipeGradient(cairo_t* cr, const Box& box, const Value& layer);
void RecipeRadial(cairo_t* cr, const Box& box, const Value& layer);
void RecipeGlow(cairo_t* cr, const Box& box, const Value& layer);
void RecipeShape(cairo_t* cr, const Box& box, const Value& layer);
void RecipeGroup(cairo_t* cr, const Box& box, const Value& layer);
void RecipeVignette(cairo_t* cr, const Box& box, const Value& layer);
void RecipeStars(cairo_t* cr, const Box& box, const Value& layer);
void RecipeRays(cairo_t* cr, const Box& box, const Value& layer);
void RecipeText(cairo_t* cr, const Box& box, const Value& layer);

// Illustrated objects.
void RecipeGem(cairo_t* cr, const Box& box, const Value& layer);
void RecipePotion(cairo_t* cr, const Box& box, const Value& layer);
void RecipeIcon(cairo_t* cr, const Box& box, const Value& layer);
void RecipeSparkle(cairo_t* cr, const Box& box, const Value& layer);
void RecipeOrb(cairo_t* cr, const Box& box, const Value& layer);
void RecipePortrait(cairo_t* cr, const Box& box, const Value& layer);
void RecipeCursor(cairo_t* cr, const Box& box, const Value& layer);
void RecipeWand(cairo_t* cr, const Box& box, const Value& layer);
void RecipeBook(cairo_t* cr, const Box& box, const Value& layer);

// Interface pieces.
void RecipePanel(cairo_t* cr, const Box& box, const Value& layer);
void RecipeButton(cairo_t* cr, const Box& box, const Value& layer);

// Scenery.
void RecipeShop(cairo_t* cr, const Box& box, const Value& layer);
void RecipeHills(cairo_t* cr, const Box& box, const Value& layer);

// Shared drawing used by several recipes (the shop's shelves reuse the objects).
struct PotionLook {
    std::string shape = "flask";
    Colour liquid{0.8, 0.2, 0.4, 1};
    Colour glass{0.85, 0.92, 1.0, 0.30};
    Colour cork{0.55, 0.36, 0.22, 1};
    Colour outline{0.16, 0.10, 0.14, 1};
    double level = 0.62;
    bool glow = false;
    bool shadow = true;
    bool bubbles = true;
};
void DrawPotion(cairo_t* cr, const Box& box, const PotionLook& look);
void DrawBook(cairo_t* cr, const Box& box, const Colour& cover, const Colour& band, double lean);
void DrawGem(cairo_t* cr, const Box& box, const std::string& shape, const Colour& colour, bool detail,
             bool shadow, const Value& params);
void DrawGlow(cairo_t* cr, double x, double y, double radius, const Colour& colour);

}  // namespace media
