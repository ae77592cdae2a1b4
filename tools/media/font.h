// Bitmap fonts: a TrueType face rasterised with FreeType into a 16 x 16 grid of glyph cells
// (frame n is symbol n, row by row from the top-left), plus the glyph data the engine's font
// module reads: advances "w", left offsets "k" and the UTF-16 "char_map". Symbol 0 is the
// space and is never drawn; symbol 255 is the visible fallback for every unmapped character.
#pragma once

#include <string>
#include <vector>

#include "value.h"

namespace media {

constexpr int kFontSymbols = 256;
constexpr int kFontColumns = 16;
constexpr int kFallbackSymbol = 255;

// The code points every font maps, in symbol order from symbol 1: printable ASCII, Latin-1, the
// Windows-1252 punctuation and a few signs the game's texts use.
std::vector<unsigned> FontCodePoints(const Value& entry);

// Writes the atlas PNG and a Lua table constructor (the font's TEXTURES, SPRITES and FONTS
// entries) to `fragmentPath`. `texturePath` is the atlas's path relative to the data folder.
void MakeFont(const std::string& name, const Value& entry, const std::string& pngPath,
              const std::string& fragmentPath, const std::string& texturePath);

}  // namespace media
