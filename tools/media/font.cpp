/*
 * Rasterises a font face into an atlas PNG and writes the matching metrics as a Lua fragment.
 * MakeFont turns each code point into coverage pictures of its fill and outline, measures what
 * they paint, and derives one cell size for all symbols before it composites any pixel. Coverage,
 * extents and compositing all use pen-relative coordinates with y downwards, and only the final
 * write adds the cell's position. Symbol numbers tie the stages together, as they index the
 * glyphs, extents, advances and offsets alike. Bad settings and failed output are reported by
 * throwing MediaError.
 */
#include "font.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "canvas.h"

namespace media {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// A coverage picture relative to the pen origin: x to the right, y downwards.
struct Coverage {
    // The top is negative for a glyph that rises above the baseline, and left is negative for one
    // that reaches back behind the pen.
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<unsigned char> pixels;
    unsigned char At(int x, int y) const {  // pen-relative
        int cx = x - left, cy = y - top;
        // Zero outside the picture lets the compositor sample outline and shifted shadow anywhere,
        // even from an empty coverage.
        if (cx < 0 || cy < 0 || cx >= width || cy >= height) return 0;
        return pixels[static_cast<size_t>(cy) * width + cx];
    }
    bool Empty() const { return width == 0 || height == 0; }
};

// The advance is in whole pixels and already includes the extra spacing. The outline stays empty
// when no stroke is asked for.
struct Glyph {
    unsigned code = 0;
    int advance = 0;
    Coverage fill, outline;
};

struct FtLibrary {
    FT_Library lib = nullptr;
    FtLibrary() {
        if (FT_Init_FreeType(&lib) != 0) throw MediaError("FreeType won't start");
    }
    ~FtLibrary() { FT_Done_FreeType(lib); }
};

struct FtFace {
    FT_Face face = nullptr;
    ~FtFace() {
        if (face) FT_Done_Face(face);
    }
};

Coverage ToCoverage(FT_Glyph glyph) {
    FT_Glyph copy = glyph;
    // The 0 keeps the source glyph alive for the caller, who still strokes it and frees it; only
    // the new bitmap glyph is released here.
    if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 0) != 0) throw MediaError("FreeType can't render a glyph");
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(copy);
    Coverage c;
    c.left = bg->left;
    // FreeType counts the top upwards from the baseline, so the sign is flipped.
    c.top = -bg->top;
    c.width = static_cast<int>(bg->bitmap.width);
    c.height = static_cast<int>(bg->bitmap.rows);
    c.pixels.resize(static_cast<size_t>(c.width) * c.height);
    // Copies pixel by pixel because the bitmap's pitch may be larger than its width.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            c.pixels[static_cast<size_t>(y) * c.width + x] = bg->bitmap.buffer[y * bg->bitmap.pitch + x];
    FT_Done_Glyph(copy);
    return c;
}

std::string Join(const std::vector<int>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += (i % 32 == 0) ? ",\n      " : ", ";
        out += std::to_string(v[i]);
    }
    return out;
}

}  // namespace

std::vector<unsigned> FontCodePoints(const Value& entry) {
    std::vector<unsigned> cps;
    // Both ranges leave out their blank, 0x20 and 0xa0, because MakeFont maps those to symbol 0
    // itself.
    for (unsigned c = 0x21; c <= 0x7e; ++c) cps.push_back(c);
    for (unsigned c = 0xa1; c <= 0xff; ++c) cps.push_back(c);
    const unsigned extra[] = {0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017d, 0x017e, 0x0192, 0x02c6, 0x02dc,
                              0x2013, 0x2014, 0x2018, 0x2019, 0x201a, 0x201c, 0x201d, 0x201e, 0x2020, 0x2021,
                              0x2022, 0x2026, 0x2030, 0x2039, 0x203a, 0x20ac, 0x2122,
                              // Signs for the game's own texts: arrows, star, heart, note, check, infinity.
                              0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x266a, 0x2713, 0x221e};
    cps.insert(cps.end(), std::begin(extra), std::end(extra));
    const Value& more = entry.Get("extra");
    if (!more.IsNil()) {
        if (!more.IsTable()) throw MediaError("'extra' must be a list of code points");
        for (size_t i = 0; i < more.Size(); ++i) {
            double v = more[i].AsNumber();
            // The lower bound keeps out control characters and the space; the upper one keeps each
            // code within 16 bits.
            if (v < 0x21 || v > 0xfffe) throw MediaError("'extra' code points lie in 0x21..0xfffe");
            unsigned c = static_cast<unsigned>(v);
            // A code already in the list is skipped, so it keeps its first symbol and uses no
            // second cell.
            if (std::find(cps.begin(), cps.end(), c) == cps.end()) cps.push_back(c);
        }
    }
    // Symbols 0 and 255 are reserved. The built-in list takes 94 + 95 + 36 = 225 places, which
    // leaves 29 for 'extra'.
    if (cps.size() > kFallbackSymbol - 1) throw MediaError("more characters than symbols 1 to 254");
    return cps;
}

void MakeFont(const std::string& name, const Value& entry, const std::string& pngPath, const std::string& fragmentPath,
              const std::string& texturePath) {
    std::string faceFile = entry.Str("face", "DejaVuSans.ttf");
    // A bare file name is looked up in the font folder; anything with a slash is taken as a path.
    if (faceFile.find('/') == std::string::npos) faceFile = kFontFolder + faceFile;
    int size = entry.Int("size", 16);
    double outlineWidth = entry.Num("outline", 0);
    int shadow = entry.Int("shadow", 0);
    // By default the letters are spread by the rounded outline width, so an outline of 1.5 adds 2
    // pixels to each advance.
    int spacing = entry.Int("spacing", static_cast<int>(std::lround(outlineWidth)));
    int lineGap = entry.Int("line_gap", 0);
    Colour fillTop = ColourField(entry, "fill", {1, 1, 1, 1});
    // Without a second colour the gradient runs between equal ends and the fill is flat.
    Colour fillBottom = ColourField(entry, "fill2", fillTop);
    Colour outlineColour = ColourField(entry, "outline_color", {0.12, 0.06, 0.1, 1});
    Colour shadowColour = ColourField(entry, "shadow_color", {0.05, 0.02, 0.04, 0.6});
    if (size < 6 || size > 96) throw MediaError("font size must lie in 6..96");
    std::vector<unsigned> codes = FontCodePoints(entry);

    // The declaration order matters: the stroker guard and the face are destroyed before the
    // library they belong to.
    FtLibrary ft;
    FtFace face;
    if (FT_New_Face(ft.lib, faceFile.c_str(), 0, &face.face) != 0) throw MediaError("can't open font " + faceFile);
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(size)) != 0) throw MediaError("font size refused");
    FT_Stroker stroker = nullptr;
    if (outlineWidth > 0) {
        FT_Stroker_New(ft.lib, &stroker);
        // FreeType takes the radius in 64ths of a pixel, so 1.5 becomes 96.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outlineWidth * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    std::unique_ptr<FT_StrokerRec_, void (*)(FT_Stroker)> strokerGuard(stroker, [](FT_Stroker s) {
        if (s) FT_Stroker_Done(s);
    });

    // Returns false when the face lacks the character or FreeType can't load it, which lets the
    // caller skip it or try another. A failure to render throws instead.
    auto load = [&](unsigned code, Glyph& out) {
        FT_UInt index = FT_Get_Char_Index(face.face, code);
        if (index == 0) return false;
        if (FT_Load_Glyph(face.face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return false;
        out.code = code;
        // Rounds 64ths to the nearest pixel: 600 gives 632 >> 6 = 9, and 620 gives 652 >> 6 = 10.
        out.advance = static_cast<int>((face.face->glyph->advance.x + 32) >> 6) + spacing;
        FT_Glyph g = nullptr;
        if (FT_Get_Glyph(face.face->glyph, &g) != 0) return false;
        out.fill = ToCoverage(g);
        if (stroker) {
            FT_Glyph border = g;
            // The stroker replaces the glyph it is given, so it works on a copy. The outside
            // border renders as a grown silhouette, which the fill later covers; if stroking fails
            // the glyph simply has no outline.
            FT_Glyph_Copy(g, &border);
            if (FT_Glyph_StrokeBorder(&border, stroker, 0, 1) == 0) out.outline = ToCoverage(border);
            FT_Done_Glyph(border);
        }
        FT_Done_Glyph(g);
        return true;
    };

    std::vector<Glyph> symbols(kFontSymbols);
    std::vector<bool> present(kFontSymbols, false);
    Glyph space;
    if (!load(0x20, space)) throw MediaError("the font has no space");
    symbols[0] = space;
    present[0] = true;
    std::vector<std::pair<unsigned, int>> charMap = {{0x20, 0}, {0xa0, 0}};
    int next = 1;
    // The number advances only after a successful load, so symbols stay contiguous. A character
    // missing from the face shifts the later ones down, and only char_map tells where a code ended
    // up.
    for (unsigned code : codes) {
        Glyph g;
        if (!load(code, g)) continue;  // the face lacks it: it falls back to symbol 255
        symbols[static_cast<size_t>(next)] = g;
        present[static_cast<size_t>(next)] = true;
        charMap.emplace_back(code, next);
        ++next;
    }
    Glyph fallback;
    if (!load(0xfffd, fallback) && !load(0x25a1, fallback) && !load('?', fallback))
        throw MediaError("the font has no fallback glyph");
    symbols[kFallbackSymbol] = fallback;
    present[kFallbackSymbol] = true;

    // Extents of what each glyph paints, pen-relative, with outline and shadow.
    struct Extent {
        // The upper bounds are exclusive, and the box means nothing until any is set.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        void Add(const Coverage& c, int dx, int dy) {
            // An empty picture must not pull the box towards the pen origin.
            if (c.Empty()) return;
            int ax0 = c.left + dx, ay0 = c.top + dy, ax1 = c.left + c.width + dx, ay1 = c.top + c.height + dy;
            if (!any) {
                x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1;
                any = true;
            } else {
                x0 = std::min(x0, ax0), y0 = std::min(y0, ay0), x1 = std::max(x1, ax1), y1 = std::max(y1, ay1);
            }
        }
    };
    const int pad = 1;
    int ascent = static_cast<int>(std::ceil(face.face->size->metrics.ascender / 64.0));
    int descent = static_cast<int>(std::ceil(-face.face->size->metrics.descender / 64.0));
    int lineHeight = static_cast<int>(std::lround(face.face->size->metrics.height / 64.0));
    int grow = static_cast<int>(std::ceil(outlineWidth));
    // The face's own metrics set the minimum, and the loop below raises it for glyphs that paint
    // beyond them.
    int top = ascent + grow, bottom = descent + grow + shadow;
    std::vector<Extent> extents(kFontSymbols);
    for (int s = 1; s < kFontSymbols; ++s) {
        if (!present[static_cast<size_t>(s)]) continue;
        Extent& e = extents[static_cast<size_t>(s)];
        const Glyph& g = symbols[static_cast<size_t>(s)];
        e.Add(g.fill, 0, 0);
        e.Add(g.outline, 0, 0);
        if (shadow) {
            e.Add(g.fill, shadow, shadow);
            e.Add(g.outline, shadow, shadow);
        }
        if (e.any) {
            top = std::max(top, -e.y0);
            bottom = std::max(bottom, e.y1);
        }
    }
    std::vector<int> w(kFontSymbols, 0), k(kFontSymbols, 0);
    int fw = 1;
    for (int s = 0; s < kFontSymbols; ++s) {
        if (!present[static_cast<size_t>(s)]) continue;
        const Extent& e = extents[static_cast<size_t>(s)];
        // Moves the pen origin right so that paint behind the pen stays inside the cell. With x0 =
        // -2 the offset is 3 and the paint starts in column 1, leaving column 0 clear.
        int left = (s == 0 || !e.any) ? 0 : pad + std::max(0, -e.x0);
        k[static_cast<size_t>(s)] = left;
        // The offset is added back here, so moving left by k and then right by w nets the plain
        // advance.
        w[static_cast<size_t>(s)] = symbols[static_cast<size_t>(s)].advance + left;
        // All cells share the widest need: an offset of 3 with x1 = 10 asks for 3 + 10 + 1 = 14
        // pixels.
        if (e.any) fw = std::max(fw, left + e.x1 + pad);
    }
    const int baseline = pad + top;
    // With top 17 and bottom 5 the baseline is row 18 and the cell 24 high, so paint fills rows 1
    // to 22 at most and the edge rows stay clear.
    const int fh = baseline + bottom + pad;
    const int dh = lineHeight + 2 * grow + lineGap;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fw * kFontColumns, fh * (kFontSymbols / kFontColumns));
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Fill gradient bands follow the face's ascent, so every glyph shares them.
    auto fillAt = [&](int penY) {
        // Runs from 0 at the ascent to 1 at the descent. With ascent 15 and descent 5, a row 5
        // above the baseline gives 10 / 20 = 0.5.
        double t = std::clamp((penY + ascent) / static_cast<double>(ascent + descent), 0.0, 1.0);
        return Mix(fillTop, fillBottom, t);
    };
    for (int s = 1; s < kFontSymbols; ++s) {
        if (!present[static_cast<size_t>(s)] || !extents[static_cast<size_t>(s)].any) continue;
        const Glyph& g = symbols[static_cast<size_t>(s)];
        // Pen origin of this symbol in the atlas; pen-relative pixels are added to it directly.
        int ox = (s % kFontColumns) * fw + k[static_cast<size_t>(s)];
        int oy = (s / kFontColumns) * fh + baseline;
        const Extent& e = extents[static_cast<size_t>(s)];
        for (int py = e.y0; py < e.y1; ++py) {
            for (int px = e.x0; px < e.x1; ++px) {
                // Premultiplied "over" of shadow, outline and fill, in that order.
                double r = 0, gr = 0, b = 0, a = 0;
                auto over = [&](const Colour& c, double cover) {
                    // Coverage scales the colour's alpha, so a shadow of alpha 0.6 at half
                    // coverage contributes 0.3.
                    double ca = c.a * cover;
                    r = c.r * ca + r * (1 - ca);
                    gr = c.g * ca + gr * (1 - ca);
                    b = c.b * ca + b * (1 - ca);
                    a = ca + a * (1 - ca);
                };
                if (shadow) {
                    // Looks back by the shadow offset and takes the stronger of fill and outline,
                    // so their overlap does not darken the shadow twice.
                    double sc = std::max(g.fill.At(px - shadow, py - shadow), g.outline.At(px - shadow, py - shadow)) / 255.0;
                    if (sc > 0) over(shadowColour, sc);
                }
                double oc = g.outline.At(px, py) / 255.0;
                if (oc > 0) over(outlineColour, oc);
                double fc = g.fill.At(px, py) / 255.0;
                if (fc > 0) over(fillAt(py), fc);
                // Untouched pixels can be skipped because a new image surface starts fully
                // transparent.
                if (a <= 0) continue;
                int x = ox + px, y = oy + py;
                auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                // Cairo's ARGB32 is a native-endian word with alpha in the top byte and colours
                // already multiplied by it, which is the form built above.
                uint32_t pixel = byte(a) << 24 | byte(r) << 16 | byte(gr) << 8 | byte(b);
                *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = pixel;
            }
        }
    }
    // Cairo must be told about pixels written behind its back before it uses the surface again.
    cairo_surface_mark_dirty(surface);
    cairo_status_t st = cairo_surface_write_to_png(surface, pngPath.c_str());
    // The surface is released before the status is tested, so the throw doesn't leak it.
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) throw MediaError("can't write " + pngPath);

    // The no-break space was entered ahead of the other codes; sorting puts the table in code
    // point order.
    std::sort(charMap.begin(), charMap.end());
    std::ostringstream lua;
    lua << "{\n  texture = \"" << texturePath << "\",\n";
    lua << "  sprite = { \"" << name << "\", 0, 0, " << fw << ", " << fh << ", " << kFontSymbols
        << ", \"\", 0, 0, 0, \"\", -1000, -1000 },\n";
    lua << "  font = {\n    num_symbols = " << kFontSymbols << ", fw = " << fw << ", fh = " << fh << ", dh = " << dh
        << ",\n    filename = \"" << name << "\",\n";
    // Both lists hold all 256 entries, with 0 for symbols not present, as LoadFontData demands.
    lua << "    w = { " << Join(w) << " },\n";
    lua << "    k = { " << Join(k) << " },\n";
    lua << "    char_map = {";
    for (size_t i = 0; i < charMap.size(); ++i) {
        lua << ((i % 12 == 0) ? "\n      " : " ") << "[" << charMap[i].first << "] = " << charMap[i].second << ",";
    }
    lua << "\n    },\n  },\n}\n";
    std::ofstream out(fragmentPath, std::ios::binary | std::ios::trunc);
    out << lua.str();
    // The atlas has already been written at this point, so a failure here leaves a PNG without its
    // matching fragment.
    if (!out) throw MediaError("can't write " + fragmentPath);
}

}  // namespace media
