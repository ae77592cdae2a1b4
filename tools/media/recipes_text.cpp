// Text as a picture layer: a few glyphs drawn as paths from the DejaVu faces, so they take the
// same outlines and gradients as shapes (the multipliers' "x2" badges).
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "recipes.h"

namespace media {

namespace {

constexpr const char* kFaceFolder = "/usr/share/fonts/truetype/dejavu/";

// The face and its library live as long as cairo's font face, which may outlast the layer in
// cairo's caches; its user data frees them when cairo lets the font face go.
struct FtHolder {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};
const cairo_user_data_key_t kHolderKey{};

void FreeHolder(void* data) {
    auto* holder = static_cast<FtHolder*>(data);
    if (holder->face) FT_Done_Face(holder->face);
    if (holder->lib) FT_Done_FreeType(holder->lib);
    delete holder;
}

cairo_font_face_t* OpenFace(const std::string& faceName) {
    std::string file = faceName.find('/') == std::string::npos ? kFaceFolder + faceName : faceName;
    auto* holder = new FtHolder;
    if (FT_Init_FreeType(&holder->lib) != 0 || FT_New_Face(holder->lib, file.c_str(), 0, &holder->face) != 0) {
        FreeHolder(holder);
        throw MediaError("can't open font " + file);
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(holder->face, 0);
    if (cairo_font_face_set_user_data(face, &kHolderKey, holder, FreeHolder) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FreeHolder(holder);
        throw MediaError("can't keep font " + file);
    }
    return face;
}

}  // namespace

// { "text", text, face = "DejaVuSans-Bold.ttf", size = 16 (pixels), fill, fill2? (top to bottom),
//   outline?, outline_width = 1.5, cx = 0.5, cy = 0.5 (where the ink's centre goes, fractions of
//   the box), shadow = false }
void RecipeText(cairo_t* cr, const Box& box, const Value& layer) {
    std::string text = layer.Str("text");
    cairo_font_face_t* face = OpenFace(layer.Str("face", "DejaVuSans-Bold.ttf"));
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, layer.Num("size", 16));
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text.c_str(), &ink);
    double x = box.x + box.w * layer.Num("cx", 0.5) - (ink.x_bearing + ink.width / 2);
    double y = box.y + box.h * layer.Num("cy", 0.5) - (ink.y_bearing + ink.height / 2);
    Box inkBox{x + ink.x_bearing, y + ink.y_bearing, ink.width, ink.height};

    Colour fill = ColourField(layer, "fill", {1, 1, 1, 1});
    bool hasFill2 = layer.Has("fill2");
    Colour fill2 = ColourField(layer, "fill2", fill);
    bool hasOutline = layer.Has("outline");
    Colour outline = ColourField(layer, "outline", {0, 0, 0, 1});
    double width = hasOutline ? layer.Num("outline_width", 1.5) : 0;
    auto pathOn = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_set_font_face(c, face);
        cairo_set_font_size(c, layer.Num("size", 16));
        cairo_move_to(c, x, y);
        cairo_text_path(c, text.c_str());
    };
    if (layer.Bool("shadow", false)) {
        SoftLayer(cr, inkBox.Inset(-width - 2), 1.2, 0.8, 1.2, 0.55, [&](cairo_t* c) {
            pathOn(c);
            cairo_set_source_rgb(c, 0.08, 0.03, 0.06);
            cairo_fill(c);
        });
    }
    OutlinedFill(cr, [&] { pathOn(cr); }, outline, width, [&] {
        if (hasFill2) {
            cairo_pattern_t* p = cairo_pattern_create_linear(0, inkBox.y, 0, inkBox.y + inkBox.h);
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
    cairo_restore(cr);
    cairo_font_face_destroy(face);
}

}  // namespace media
