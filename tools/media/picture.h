// Pictures: one PNG per entry, a single cell or a sheet of frames laid out row by row from the
// top-left corner (the layout the engine's animated sprites read frames in).
#pragma once

#include <string>

#include "value.h"

namespace media {

struct SheetGeometry {
    int cellW = 0, cellH = 0, frames = 1, cols = 1, rows = 1;
    int width() const { return cellW * cols; }
    int height() const { return cellH * rows; }
};

SheetGeometry PictureGeometry(const Value& entry);
void MakePicture(const Value& entry, const std::string& outPath);

}  // namespace media
