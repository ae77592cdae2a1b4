/*
 * Turns the media list into one labelled PNG in three passes. The first measures a tile for each
 * readable entry, the second assigns row positions, and the third draws, because the sheet's
 * height is known only once the rows are laid out. Tiles and positions live in two parallel
 * vectors joined by index, so nothing may be reordered between the passes. A font adds a second
 * tile with sample text, laid out from glyph data read back through Lua.
 */
#include "contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <lua.hpp>

namespace media {

namespace {

constexpr double kSheetWidth = 1800;
constexpr double kGap = 16;
// Height of the strip under each tile that holds its caption.
constexpr double kLabel = 18;

// With neither flag set the tile is a plain picture. w and h are sizes on the sheet with the scale
// already applied; scale itself matters only when a picture is painted.
struct Tile {
    std::string label, path;
    bool wave = false, text = false;
    double w = 0, h = 0, scale = 1;
};

// The literals are split after some escapes because a hex escape swallows every hex digit that
// follows it. The final omega is not in the built-in list of FontCodePoints, so it shows the
// fallback symbol unless the font's 'extra' adds it.
const char* kSample = "Glimmerhold: the magic shop, \xe2\x80\x9c" "0123456789\xe2\x80\x9d\n"
                      "\xc3\x87" "a d\xc3\xa9j\xc3\xa0 vu? \xe2\x82\xac" "42\xe2\x80\xa6 \xe2\x98\x85\xe2\x99\xa5 "
                      "unmapped: \xce\xa9";

// UTF-8 to code points (the game's texts are UTF-8; everything it maps lies below U+FFFF).
std::vector<unsigned> Decode(const char* s) {
    std::vector<unsigned> out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
        unsigned c = *p++;
        // The lead byte tells how many continuation bytes follow, and the mask strips its length
        // bits. For e2 82 ac, more is 2 and c becomes 2, then 0x82, then 0x20ac.
        int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
        if (more) c &= 0x3f >> more;
        // Testing *p stops a truncated sequence at the terminator instead of reading past it.
        for (; more > 0 && *p; --more) c = (c << 6) | (*p++ & 0x3f);
        out.push_back(c);
    }
    return out;
}

struct FontData {
    int fw = 0, fh = 0, dh = 0;
    std::vector<int> w, k;
    // Starts with every code at the fallback symbol, so only the codes listed in char_map need to
    // be set.
    std::vector<int> map = std::vector<int>(65536, 255);
};

// Expects the table on top of the stack and leaves the stack as it found it. A missing or
// non-numeric field reads as 0.
int Field(lua_State* L, const char* key) {
    lua_getfield(L, -1, key);
    int v = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return v;
}

std::vector<int> List(lua_State* L, const char* key) {
    std::vector<int> out;
    lua_getfield(L, -1, key);
    // A field that is no table ends the loop at once and gives an empty list, which LoadFontData
    // then rejects by its size.
    for (int i = 1; lua_istable(L, -1) && i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        out.push_back(static_cast<int>(lua_tointeger(L, -1)));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

// Reads one font's glyph data back from the generated fonts.lua, as the engine will.
bool LoadFontData(const std::string& fontsLua, const std::string& name, FontData& f) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    bool ok = luaL_dofile(L, fontsLua.c_str()) == 0 && lua_istable(L, -1);
    if (ok) {
        lua_getfield(L, -1, "FONTS");
        lua_getfield(L, -1, name.c_str());
        ok = lua_istable(L, -1);
        if (ok) {
            f.fw = Field(L, "fw");
            f.fh = Field(L, "fh");
            f.dh = Field(L, "dh");
            f.w = List(L, "w");
            f.k = List(L, "k");
            lua_getfield(L, -1, "char_map");
            lua_pushnil(L);
            // lua_next needs the previous key on the stack, so each round pops only the value.
            while (lua_next(L, -2)) {
                int code = static_cast<int>(lua_tointeger(L, -2));
                if (code >= 0 && code < 65536) f.map[static_cast<size_t>(code)] = static_cast<int>(lua_tointeger(L, -1));
                lua_pop(L, 1);
            }
        }
    }
    lua_close(L);
    // DrawSample indexes w and k by symbol without checking, so both must cover all 256 symbols.
    return ok && f.w.size() == 256 && f.k.size() == 256;
}

// Lays the sample out the way the font module does: the pen moves left by k, the glyph's cell is
// drawn, the pen moves right by w; symbol 0 only advances.
void DrawSample(cairo_t* cr, double x, double y, const std::string& atlasPath, const FontData& f) {
    cairo_surface_t* atlas = cairo_image_surface_create_from_png(atlasPath.c_str());
    double px = x, py = y;
    int line = 0;
    for (unsigned c : Decode(kSample)) {
        if (c == '\n') {
            py = y + f.dh * ++line;
            px = x;
            continue;
        }
        int s = c < 65536 ? f.map[c] : 255;
        if (s == 0) {
            px += f.w[0];
            continue;
        }
        px -= f.k[static_cast<size_t>(s)];
        // Whole-pixel cell origins keep the unscaled atlas sharp even when the tile's own x is
        // fractional.
        double cx = std::floor(px), cy = std::floor(py);
        cairo_save(cr);
        cairo_rectangle(cr, cx, cy, f.fw, f.fh);
        cairo_clip(cr);
        // Shifts the atlas so that the symbol's cell lands on (cx, cy), while the clip hides its
        // neighbours. Symbol 37 sits in column 5, row 2; with 20 x 24 cells the atlas moves by
        // -100 and -48.
        cairo_set_source_surface(cr, atlas, cx - (s % 16) * f.fw, cy - (s / 16) * f.fh);
        cairo_paint(cr);
        cairo_restore(cr);
        px += f.w[static_cast<size_t>(s)];
    }
    cairo_surface_destroy(atlas);
}

// Reads our own WAV files (16-bit stereo PCM after a 44-byte header).
std::vector<int16_t> ReadPcm(const std::string& path, size_t& frames) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm;
    // A missing file or one with no more than the header yields no samples and 0 frames. A 52-byte
    // file gives 4 samples, which are 2 stereo frames.
    if (bytes.size() > 44) {
        pcm.resize((bytes.size() - 44) / 2);
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[44 + 2 * i]) | (static_cast<uint8_t>(bytes[45 + 2 * i]) << 8));
    }
    frames = pcm.size() / 2;
    return pcm;
}

void Checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The 8-pixel squares may overrun the right and bottom edges, so the clip trims them.
    cairo_clip(cr);
    for (double yy = y; yy < y + h; yy += 8)
        for (double xx = x; xx < x + w; xx += 8) {
            bool odd = (static_cast<int>((xx - x) / 8) + static_cast<int>((yy - y) / 8)) % 2;
            cairo_rectangle(cr, xx, yy, 8, 8);
            cairo_set_source_rgb(cr, odd ? 0.24 : 0.3, odd ? 0.18 : 0.22, odd ? 0.24 : 0.28);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

}  // namespace

void DrawContactSheet(const std::vector<Entry>& entries, const std::string& dataDir, const std::string& outPath) {
    std::vector<Tile> tiles;
    for (const Entry& e : entries) {
        Tile t;
        t.label = e.name;
        t.path = dataDir + "/" + e.file;
        if (e.kind == "sound" || e.kind == "music") {
            t.wave = true;
            t.w = e.kind == "music" ? 860 : 420;
            t.h = 70;
        } else {
            cairo_surface_t* s = cairo_image_surface_create_from_png(t.path.c_str());
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                continue;
            }
            double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
            cairo_surface_destroy(s);
            // Small pictures are shown twice as large, big ones fitted to half the sheet.
            t.scale = std::max(w, h) <= 64 ? 2 : std::min(1.0, std::min(860 / w, 620 / h));
            // For example, a 1720 x 620 picture gets min(0.5, 1) = 0.5 and is shown at 860 x 310,
            // while a 64 x 64 one becomes 128 x 128.
            t.w = w * t.scale;
            t.h = h * t.scale;
        }
        tiles.push_back(t);
        if (e.kind == "font") {
            Tile sample = t;
            sample.text = true;
            sample.label = e.name + " sample";
            FontData f;
            if (LoadFontData(dataDir + "/media/fonts.lua", e.name, f)) {
                sample.w = 860;
                // Room for the sample's two lines: the second starts dh below the first and is fh
                // high, with a margin of 4 pixels above and below.
                sample.h = f.fh + f.dh + 8;
                tiles.push_back(sample);
            }
        }
    }
    // Lay the tiles out in rows.
    std::vector<std::pair<double, double>> at;
    double x = kGap, y = kGap, rowH = 0;
    for (const Tile& t : tiles) {
        // The second condition lets an overwide tile stay at the start of a row instead of leaving
        // an empty row before it.
        if (x + t.w > kSheetWidth - kGap && x > kGap) {
            x = kGap;
            y += rowH + kLabel + kGap;
            rowH = 0;
        }
        at.emplace_back(x, y);
        // Narrow tiles still take 90 pixels, to leave some room for their captions.
        x += std::max(t.w, 90.0) + kGap;
        rowH = std::max(rowH, t.h);
    }
    double height = y + rowH + kLabel + kGap;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kSheetWidth), static_cast<int>(height));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.12, 0.09, 0.12);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        double tx = at[i].first, ty = at[i].second;
        char label[200];
        if (t.text) {
            FontData f;
            // The font's name is cut back out of the caption, so the caption must start with the
            // name followed by a space.
            LoadFontData(dataDir + "/media/fonts.lua", t.label.substr(0, t.label.find(' ')), f);
            cairo_rectangle(cr, tx, ty, t.w, t.h);
            cairo_set_source_rgb(cr, 0.3, 0.2, 0.26);
            cairo_fill(cr);
            DrawSample(cr, tx + 4, ty + 4, t.path, f);
            std::snprintf(label, sizeof label, "%s", t.label.c_str());
        } else if (t.wave) {
            size_t frames = 0;
            std::vector<int16_t> pcm = ReadPcm(t.path, frames);
            cairo_rectangle(cr, tx, ty, t.w, t.h);
            cairo_set_source_rgb(cr, 0.08, 0.1, 0.14);
            cairo_fill(cr);
            for (int px = 0; px < static_cast<int>(t.w) && frames; ++px) {
                // Each pixel column covers its own run of frames: with 42000 frames over 420
                // pixels, column 10 takes 1000 to 1099. The a + 1 gives a column at least one
                // frame when the sound has fewer frames than pixels.
                size_t a = frames * px / static_cast<size_t>(t.w), b = std::max(a + 1, frames * (px + 1) / static_cast<size_t>(t.w));
                // Starting both at 0 ties every bar to the middle line.
                int lo = 0, hi = 0;
                for (size_t f = a; f < b && f < frames; ++f) {
                    int v = (pcm[2 * f] + pcm[2 * f + 1]) / 2;
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                double mid = ty + t.h / 2, k = t.h / 2 / 32768.0;
                cairo_move_to(cr, tx + px + 0.5, mid - hi * k);
                // The extra half pixel keeps silence visible, since a line of zero length would
                // draw nothing.
                cairo_line_to(cr, tx + px + 0.5, mid - lo * k + 0.5);
            }
            cairo_set_source_rgb(cr, 0.5, 0.85, 0.8);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The duration assumes 44100 frames per second; the rate in the header is not read.
            std::snprintf(label, sizeof label, "%s  %.2f s", t.label.c_str(), frames / 44100.0);
        } else {
            cairo_surface_t* s = cairo_image_surface_create_from_png(t.path.c_str());
            Checker(cr, tx, ty, t.w, t.h);
            cairo_save(cr);
            cairo_translate(cr, tx, ty);
            // Scaling comes after the translation, so the tile's position stays in sheet pixels.
            cairo_scale(cr, t.scale, t.scale);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(s);
            std::snprintf(label, sizeof label, "%s", t.label.c_str());
        }
        cairo_set_source_rgb(cr, 0.95, 0.88, 0.7);
        cairo_move_to(cr, tx, ty + t.h + 13);
        cairo_show_text(cr, label);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, outPath.c_str());
    cairo_surface_destroy(sheet);
    std::printf("media: contact sheet %s\n", outPath.c_str());
}

}  // namespace media
