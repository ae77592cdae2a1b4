/*
 * Turns UTF-8 printf-style text into rows of sprite frames. A call finds its font by name, reading
 * it from the engine data on first use, formats into one shared byte buffer, converts that to
 * UTF-16 in a second one, and then measures or draws from there. Both buffers hold just the latest
 * text, so the order is format, convert, use, with no other text call in between. The symbol
 * tables that measure a line also move the pen, so alignment can be worked out before anything is
 * drawn. An effect set beforehand adds rotation, scale and colour until it is cleared.
 */
#include "engine/font.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/config.h"
#include "engine/desc_reader.h"
#include "engine/fx.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/hge_service.h"

namespace {

constexpr const char* kTag = "K_FNT";
constexpr const char* kFontsTable = "FONTS";
constexpr char16_t kLineFeed = 10;
constexpr char16_t kNoSymbolUnit = 0xFFFF;
constexpr char16_t kReplacement = 0xFFFD;
constexpr float kDegreesToRadians = 0.017453292f;

struct FontState {
    std::map<std::string, std::unique_ptr<KFont>, std::less<>> fonts;
    // Names that failed: data doesn't change while the game runs, so trying again every frame
    // would only repeat the same lines in the log.
    std::set<std::string, std::less<>> failed;
    // Borrowed, not owned: DrawText reads it on later prints, so the effect must outlive them or
    // be cleared first.
    const CFX* fx = nullptr;
    // Scratch space for the latest call. DrawText walks units while it draws, so nothing on that
    // path may format another text.
    char text[kFntTextBytes] = {};
    char16_t units[kFntTextUnits] = {};
} g_fnt;

struct Plate {
    float red, green, blue, alpha;
};

// Builds the record from FONTS[name]; nullptr when the entry or its sprite is missing.
std::unique_ptr<KFont> ReadFont(const char* name) {
    KDescReader entry({kFontsTable, name});
    if (!entry.Found()) return nullptr;
    auto font = std::make_unique<KFont>();
    // KFont leaves this array uninitialised, and the table below names just the units it has, so
    // all the others must be marked as unmapped first.
    std::memset(font->char_map, kFntUnmapped, sizeof font->char_map);
    entry.Read("num_symbols", font->num_symbols);
    // The count comes from data and decides how many entries of w and k are filled, so it must
    // stay within those arrays. Entries past it keep 0.
    font->num_symbols = std::clamp(font->num_symbols, 0, kFntMaxSymbols);
    entry.Read("fw", font->fw);
    entry.Read("fh", font->fh);
    entry.Read("dh", font->dh);
    std::string sprite;
    entry.Read("filename", sprite);
    font->sprite = VID_LoadSprite(sprite.c_str());
    if (font->sprite < 0) return nullptr;
    entry.ReadList("w", font->w, font->num_symbols);
    entry.ReadList("k", font->k, font->num_symbols);
    if (entry.Enter("char_map")) {
        for (int unit = 0; unit < kFntCodeUnits; ++unit) {
            int symbol = 0;
            // A symbol is kept in one byte, so a lookup gives at most 255 and can index the 300
            // entries of w and k without a range check.
            if (entry.Read(unit, symbol)) font->char_map[unit] = static_cast<std::uint8_t>(symbol);
        }
        entry.Leave();
    }
    return font;
}

KFont* Loaded(const char* name) {
    auto it = g_fnt.fonts.find(name);
    return it == g_fnt.fonts.end() ? nullptr : it->second.get();
}

// Loads on first use; a name that failed before fails quietly.
KFont* LoadQuietly(const char* name, bool& firstFailure) {
    // Set just on the call that tried to read the font and failed, which lets callers log a bad
    // name once however often it is printed.
    firstFailure = false;
    if (KFont* font = Loaded(name)) return font;
    if (g_fnt.failed.find(name) != g_fnt.failed.end()) return nullptr;
    std::unique_ptr<KFont> font = ReadFont(name);
    if (!font) {
        g_fnt.failed.emplace(name);
        firstFailure = true;
        return nullptr;
    }
    // The map holds a pointer to the font, so this address stays good while other fonts are added,
    // until FNT_Init empties the map.
    KFont* kept = font.get();
    g_fnt.fonts.emplace(name, std::move(font));
    return kept;
}

void ReportNotLoaded(const char* name) { LOG_Print(LOG_ERROR, kTag, "FNT_Load", "font \"%s\" was not loaded", name); }

// Lookup for the calls that need a font to work with. Null counts as an empty name, and func tells
// the log which call met the failure.
KFont* Find(const char* name, const char* func) {
    if (!name) name = "";
    bool firstFailure = false;
    KFont* font = LoadQuietly(name, firstFailure);
    if (firstFailure) {
        ReportNotLoaded(name);
        LOG_Print(LOG_ERROR, kTag, func, "font not found [%s]", name);
    }
    return font;
}

__attribute__((format(printf, 1, 0))) void FormatText(const char* format, va_list args) {
    if (!format) {
        g_fnt.text[0] = '\0';
        return;
    }
    // vsnprintf returns the length the whole text would have had. From 2000 up, the buffer holds
    // the first 1999 bytes, and the cut drops a last character that lost some of its bytes: if a
    // three-byte character starts at index 1998, 1998 bytes are kept.
    int written = std::vsnprintf(g_fnt.text, sizeof g_fnt.text, format, args);
    if (written < 0)
        g_fnt.text[0] = '\0';
    else if (written >= kFntTextBytes)
        g_fnt.text[FNT_Utf8CutLength(g_fnt.text, kFntTextBytes - 1)] = '\0';
}

// Nothing is cut here: no sequence gives more units than it has bytes (four bytes make two units),
// so at most 1999 bytes fit into 1999 units and the terminator.
int ConvertText() { return FNT_Utf8ToUtf16(g_fnt.text, g_fnt.units, kFntTextUnits); }

// char_map has 65535 entries, so unit 0xFFFF would index one past its end and is answered here
// instead.
int SymbolOf(const KFont& font, char16_t unit) { return unit == kNoSymbolUnit ? 0 : font.char_map[unit]; }

// Net pen movement of a drawn symbol: with w 12 and k 2 the pen goes back 2, then forward 12, so
// the line grows by 10. DrawText makes the same two moves separately.
int Advance(const KFont& font, int symbol) { return font.w[symbol] - font.k[symbol]; }

// Packs alpha, red, green and blue from the top byte down. The base is an alpha of 0..255 scaled
// by the plate's own: base 255, alpha 0.5 and pure red give 0x7FFF0000, since 127.5 is truncated.
std::uint32_t PlateColour(float base, const Plate& plate) {
    auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(value), 0, 255));
    };
    return channel(base * plate.alpha) << 24 | channel(plate.red * 255) << 16 | channel(plate.green * 255) << 8 |
           channel(plate.blue * 255);
}

void DrawPlate(const FntRect& r, std::uint32_t colour) {
    if (!g_hge) return;
    hgeQuad quad;
    quad.tex = 0;
    quad.blend = BLEND_DEFAULT;
    // The corners go round the edge, clockwise from the top left. Listing them row by row would
    // make the quad cross itself.
    const float corners[4][2] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (int i = 0; i < 4; ++i) {
        quad.v[i].x = corners[i][0];
        quad.v[i].y = corners[i][1];
        quad.v[i].col = colour;
    }
    g_hge->Gfx_RenderQuad(&quad);
}

// Lays out and draws the converted text in the shared buffer.
int DrawText(const KFont& font, float x, float y, int align, const Plate* plate) {
    const char16_t* text = g_fnt.units;
    // Covers the first line alone. Each later line is measured when its line feed is reached.
    const float lineWidth = static_cast<float>(FNT_GetLineWidth(font, text));
    const float halfCell = static_cast<float>(font.fh / 2);
    // (x0, y0) is where the first line starts, (cx, cy) its middle, which an effect turns and
    // scales the text around. An alignment that already centres an axis keeps x or y as the
    // middle. With a plate the pivot is (x, y) itself.
    float x0 = x, y0 = y, cx = x, cy = y;
    switch (align) {
    case FNT_ALIGN_LEFT_TOP: cx = x + lineWidth * 0.5f, cy = y + halfCell; break;
    case FNT_ALIGN_CENTER: x0 = x - lineWidth * 0.5f, y0 = y - halfCell; break;
    case FNT_ALIGN_RIGHT_TOP: x0 = x - lineWidth, cx = x - lineWidth * 0.5f, cy = y + halfCell; break;
    case FNT_ALIGN_RIGHT_CENTER: x0 = x - lineWidth, y0 = y - halfCell, cx = x - lineWidth * 0.5f; break;
    default: break;
    }

    // The font's own colour takes precedence: when it is set, the effect's colour is not applied
    // below, though its rotation and scale still are.
    if (font.has_color)
        VID_SetSpriteColor(font.sprite, font.color_a[0], font.color_r[0], font.color_g[0], font.color_b[0],
                           font.color_a[1], font.color_r[1], font.color_g[1], font.color_b[1], font.color_a[2],
                           font.color_r[2], font.color_g[2], font.color_b[2], font.color_a[3], font.color_r[3],
                           font.color_g[3], font.color_b[3]);
    const CFX* fx = g_fnt.fx;
    if (fx) {
        if (!font.has_color)
            VID_SetSpriteColor(font.sprite, fx->GetColorA(), fx->GetColorR(), fx->GetColorG(), fx->GetColorB());
        // The effect's angle is in degrees, like every draw's; the transform takes radians.
        VID_SetTransform(plate ? x : cx, plate ? y : cy, 0, 0, fx->GetAngle() * kDegreesToRadians, fx->GetHScale(),
                         fx->GetVScale());
    }
    // The plate is drawn before the symbols so that they land on top of it. Its alpha follows the
    // text's, taken from the font's first corner, else the effect, else opaque, so plate and text
    // fade together.
    if (plate) {
        float base = font.has_color ? static_cast<float>(font.color_a[0])
                     : fx           ? static_cast<float>(fx->GetColorA())
                                    : 255.0f;
        DrawPlate(FNT_GetTextRect(x, y, align, font, text), PlateColour(base, *plate));
    }

    float px = x0, py = y0;
    int line = 0;
    for (int i = 0; text[i] != 0; ++i) {
        char16_t unit = text[i];
        if (unit == kLineFeed) {
            line += 1;
            // Counted from the first line rather than added up, so y0 50 with a step of 20 puts
            // the third line at 90.
            py = y0 + static_cast<float>(font.dh * line);
            // Each line is aligned by its own width, so the next one is measured before the pen is
            // placed. A feed at the very end measures 0.
            int next = FNT_GetLineWidth(font, text + i + 1);
            switch (align) {
            case FNT_ALIGN_LEFT_TOP: px = x0; break;
            case FNT_ALIGN_CENTER: px = x - static_cast<float>(next / 2); break;
            case FNT_ALIGN_RIGHT_TOP:
            case FNT_ALIGN_RIGHT_CENTER: px = x - static_cast<float>(next); break;
            default: break;
            }
            continue;
        }
        int symbol = SymbolOf(font, unit);
        // Symbol 0 works as a blank: the pen moves by its width and no frame is drawn.
        if (symbol == 0) {
            px += static_cast<float>(font.w[0]);
            continue;
        }
        px -= static_cast<float>(font.k[symbol]);
        // Only the drawn position is rounded down to whole pixels. The pen keeps its fraction, so
        // rounding doesn't add up along the line.
        VID_Draw(font.sprite, std::floor(px), std::floor(py), symbol);
        px += static_cast<float>(font.w[symbol]);
    }

    if (fx) {
        // The sprite colour is reset only if the effect set it above. A font's own colour stays on
        // the sprite until FNT_SetColor switches it off.
        if (!font.has_color) VID_ResetSpriteColor(font.sprite);
        VID_SetTransform(kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven, kVidNotGiven,
                         kVidNotGiven);
    }
    return 1;
}

}  // namespace

void FNT_Init() {
    // Clearing the map destroys the fonts, so no KFont pointer may be kept across this call.
    // Clearing the failed names gives them another try.
    g_fnt.fx = nullptr;
    g_fnt.fonts.clear();
    g_fnt.failed.clear();
}

// Drops just the borrowed effect. The font records stay until the next FNT_Init.
void FNT_Close() { g_fnt.fx = nullptr; }

int FNT_Load(const char* font) {
    if (!font) font = "";
    bool firstFailure = false;
    if (LoadQuietly(font, firstFailure)) return 1;
    if (firstFailure) ReportNotLoaded(font);
    return 0;
}

int FNT_Print(float x, float y, const char* font, int align, const char* format, ...) {
    KFont* f = Find(font, "FNT_Print");
    if (!f) return 0;
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ConvertText();
    return DrawText(*f, x, y, align, nullptr);
}

int FNT_Print(float x, float y, float red, float green, float blue, float alpha, const char* font, int align,
              const char* format, ...) {
    // The font is looked up before formatting, so a missing one returns 0 and leaves the shared
    // text as it was.
    KFont* f = Find(font, "FNT_Print");
    if (!f) return 0;
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ConvertText();
    Plate plate{red, green, blue, alpha};
    return DrawText(*f, x, y, align, &plate);
}

int FNT_PrintInt(int x, int y, const char* font, int align, const char* format, ...) {
    // Formats before the font lookup, so the shared text is replaced even when the font turns out
    // to be missing.
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    KFont* f = Find(font, "FNT_Print");
    if (!f) return 0;
    ConvertText();
    return DrawText(*f, static_cast<float>(x), static_cast<float>(y), align, nullptr);
}

int FNT_GetWidth(const char* font, const char* format, ...) {
    KFont* f = Find(font, "FNT_GetWidth");
    if (!f) return 0;
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ConvertText();
    int sums[kFntMaxMeasuredLines] = {};
    int line = 0;
    for (int i = 0; i < kFntTextUnits && g_fnt.units[i] != 0; ++i) {
        if (g_fnt.units[i] == kLineFeed) {
            if (line < kFntMaxMeasuredLines - 1) line += 1;
            continue;
        }
        sums[line] += Advance(*f, SymbolOf(*f, g_fnt.units[i]));
    }
    // The range takes in the line being summed when the text ended, so a text without line feeds
    // is measured too, and an empty one gives 0.
    return *std::max_element(sums, sums + line + 1);
}

void FNT_SetColor(const char* font, int a, int r, int g, int b) {
    KFont* f = Find(font, "FNT_SetColor");
    if (!f) return;
    // Four missing values mean no colour, while one given value is enough to switch it on: alpha
    // 128 alone gives half-transparent white, as the rest become 255.
    f->has_color = !(a == kVidNotGiven && r == kVidNotGiven && g == kVidNotGiven && b == kVidNotGiven);
    auto given = [](int v) { return v == kVidNotGiven ? 255 : v; };
    for (int corner = 0; corner < 4; ++corner) {
        f->color_a[corner] = given(a);
        f->color_r[corner] = given(r);
        f->color_g[corner] = given(g);
        f->color_b[corner] = given(b);
    }
    // Switching on needs no sprite call, because DrawText applies the stored colour at each print.
    // Switching off does, or the last colour would stay.
    if (!f->has_color) VID_ResetSpriteColor(f->sprite);
}

void FNT_SetFx(const CFX* fx) { g_fnt.fx = fx; }

int FNT_GetLineWidth(const KFont& font, const char16_t* text, int* count) {
    int width = 0;
    int units = 0;
    // Stops on the feed or the terminator without counting it, so text[count] tells the caller
    // whether another line follows.
    for (; text[units] != 0 && text[units] != kLineFeed; ++units) width += Advance(font, SymbolOf(font, text[units]));
    if (count) *count = units;
    return width;
}

FntRect FNT_GetTextRect(float x, float y, int align, const KFont& font, const char16_t* text) {
    int widest = 0;
    int lines = 1;
    for (const char16_t* line = text;;) {
        int units = 0;
        widest = std::max(widest, FNT_GetLineWidth(font, line, &units));
        if (line[units] != kLineFeed) break;
        lines += 1;
        line += units + 1;
    }
    // Half a cell is added on all sides as a margin. With fh 20, dh 24 and two lines, the wider
    // 100, left-top text at (0, 0) gives -10, -10, 110, 54; centred, it moves by 50 and 10 to -60,
    // -20, 60, 44.
    const float half = static_cast<float>(font.fh / 2);
    const float w = static_cast<float>(widest);
    FntRect r;
    r.left = x - half;
    r.top = y - half;
    r.right = x + w + half;
    r.bottom = y + static_cast<float>(font.fh + (lines - 1) * font.dh) + half;
    float shiftX = 0, shiftY = 0;
    switch (align) {
    case FNT_ALIGN_CENTER: shiftX = w * 0.5f, shiftY = static_cast<float>(font.fh) * 0.5f; break;
    case FNT_ALIGN_RIGHT_TOP: shiftX = w; break;
    case FNT_ALIGN_RIGHT_CENTER: shiftX = w, shiftY = static_cast<float>(font.fh) * 0.5f; break;
    default: break;
    }
    r.left -= shiftX;
    r.right -= shiftX;
    r.top -= shiftY;
    r.bottom -= shiftY;
    return r;
}

int FNT_Utf8CutLength(const char* text, int maxBytes) {
    if (maxBytes <= 0) return 0;
    // Back from the cut over continuation bytes to the last character's first byte.
    int lead = maxBytes - 1;
    while (lead > 0 && maxBytes - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    unsigned char c = static_cast<unsigned char>(text[lead]);
    int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The last character stays only if all its bytes fit. For three letters and a three-byte
    // character cut at 5, the lead is at 3 and 3 + 3 passes 5, so 3 is returned; cut at 6, it fits
    // and 6 is returned.
    return lead + need > maxBytes ? lead : maxBytes;
}

int FNT_Utf8ToUtf16(const char* text, char16_t* out, int capacity) {
    // Without room for even a terminator, out is left untouched.
    if (capacity <= 0) return 0;
    int written = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (*s) {
        unsigned char c = s[0];
        char32_t point = kReplacement;
        // By default one bad byte is skipped and becomes one U+FFFD. This covers stray
        // continuation bytes and leads that no branch below accepts, such as C0 or F5.
        int length = 1;
        if (c < 0x80) {
            point = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            if (continuation(s[1])) {
                point = (c & 0x1Fu) << 6 | (s[1] & 0x3Fu);
                length = 2;
            }
        } else if (c >= 0xE0 && c <= 0xEF) {
            // Second-byte ranges shut out overlong forms (E0) and UTF-16 surrogates (ED).
            unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
            // Bytes are tested in order, and the terminator fails each test, so a text cut short
            // is never read past its end. A broken sequence skips just its good prefix: E2 82 41
            // gives one U+FFFD, then the letter A.
            if (s[1] >= low && s[1] <= high) {
                length = 2;
                if (continuation(s[2])) {
                    point = (c & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
                    length = 3;
                }
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            // Likewise overlong forms (F0) and points above U+10FFFF (F4).
            unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
            if (s[1] >= low && s[1] <= high) {
                length = 2;
                if (continuation(s[2])) {
                    length = 3;
                    if (continuation(s[3])) {
                        point = (c & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
                        length = 4;
                    }
                }
            }
        }
        int units = point > 0xFFFF ? 2 : 1;
        // One unit is held back for the terminator, and a pair is written whole or not at all.
        if (written + units > capacity - 1) break;
        if (units == 2) {
            // Surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten
            // bits 0x200 give DE00.
            char32_t v = point - 0x10000;
            out[written++] = static_cast<char16_t>(0xD800 + (v >> 10));
            out[written++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out[written++] = static_cast<char16_t>(point);
        }
        s += length;
    }
    out[written] = 0;
    return written;
}
