// Bitmap fonts: one engine sprite per font whose frame n is symbol n, with per-symbol advances and
// kernings and a map from UTF-16 code units to symbols, all from the engine data's FONTS table.
// Fonts load by name on first use and stay loaded. Texts come in as printf-style formats: outside
// text (names, typed text, data texts) goes in as an argument of "%s", never as the format.
#pragma once

#include <cstdint>

class CFX;

constexpr int kFntMaxSymbols = 300;
constexpr int kFntCodeUnits = 65535;    // code units 0..65534 have a symbol; 0xFFFF is symbol 0
constexpr int kFntTextBytes = 2000;     // formatted text, terminator included
constexpr int kFntTextUnits = 2000;     // UTF-16 text, terminator included
constexpr int kFntMaxMeasuredLines = 100;
constexpr int kFntUnmapped = 255;       // the symbol of a code unit the font doesn't name

enum FntAlign : int {
    FNT_ALIGN_LEFT_TOP = 1,      // (x, y) is the first line's top-left corner
    FNT_ALIGN_CENTER = 2,        // the first line's centre
    FNT_ALIGN_RIGHT_TOP = 3,     // the first line's top-right corner
    FNT_ALIGN_RIGHT_CENTER = 4,  // the first line's right end, vertically centred
};

struct KFont {
    int fw = 0;
    int fh = 0;
    int dh = 0;  // line step
    int num_symbols = 0;
    int w[kFntMaxSymbols] = {};
    int k[kFntMaxSymbols] = {};  // the pen moves left by it before the symbol is drawn
    int sprite = -1;
    bool has_color = false;
    int color_a[4] = {255, 255, 255, 255};  // per sprite corner
    int color_r[4] = {255, 255, 255, 255};
    int color_g[4] = {255, 255, 255, 255};
    int color_b[4] = {255, 255, 255, 255};
    std::uint8_t char_map[kFntCodeUnits];
};

struct FntRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Every open starts without fonts or effect: the sprites that fonts held went with the video
// module's last close.
void FNT_Init();
void FNT_Close();

// 1 when the font is loaded (also when it already was), 0 when it can't be.
int FNT_Load(const char* font);

int FNT_Print(float x, float y, const char* font, int align, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// Fills the text's rectangle with a flat plate of (red, green, blue, alpha), each 0..1, first.
int FNT_Print(float x, float y, float red, float green, float blue, float alpha, const char* font, int align,
              const char* format, ...) __attribute__((format(printf, 9, 10)));
// Formats once and prints the result as literal text.
int FNT_PrintInt(int x, int y, const char* font, int align, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// The widest line of the formatted text, in pixels.
int FNT_GetWidth(const char* font, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The font's own colour on all four corners; a, r, g, b all -1000 switch it off, any single -1000
// is 255.
void FNT_SetColor(const char* font, int a, int r, int g, int b);
// An effect over the next prints (rotation, scales, colour); the caller clears it after them.
void FNT_SetFx(const CFX* fx);

// The width of the text up to its first line feed; `count` gets that line's code units.
int FNT_GetLineWidth(const KFont& font, const char16_t* text, int* count = nullptr);
FntRect FNT_GetTextRect(float x, float y, int align, const KFont& font, const char16_t* text);

// Where to cut a UTF-8 text of at least maxBytes bytes so that it keeps at most maxBytes and
// doesn't end inside a character.
int FNT_Utf8CutLength(const char* text, int maxBytes);
// UTF-8 to UTF-16, at most `capacity` units with the terminator. A malformed sequence becomes
// U+FFFD; the result is cut before a character that would not fit whole. Returns the units written.
int FNT_Utf8ToUtf16(const char* text, char16_t* out, int capacity);
