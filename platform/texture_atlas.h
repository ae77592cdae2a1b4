// Small textures share pages of one larger texture. A software driver keeps a copy of its whole
// draw state, tens of kilobytes, for every change of texture within a frame until that frame is
// drawn: a frame that switches between small sheets cell by cell holds megabytes for each frame
// in flight. Each image sits in its page with a border of one texel copied from its edges, so that
// filtering at its edges reads what clamping a texture of its own would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A page's size. Images drawn by turns only share a batch when they share a page, so a page opened
// while none is holds what most screens load; one opened beside it takes what overflows, usually a
// few late images, and is smaller: a driver gives a texture all its memory at once, so the last page
// opened costs all of it however little it holds.
constexpr int kAtlasWidth = 1024, kAtlasHeight = 1024, kAtlasOverflowHeight = 256;
constexpr int kAtlasBorder = 1;
// Taller images keep a texture of their own: they would leave most of a shelf empty.
constexpr int kAtlasMaxImageHeight = kAtlasOverflowHeight - 2 * kAtlasBorder;

// A padded image's place: its page and the rectangle it owns there (border included), which may be
// larger than it needs when it took a freed place.
struct AtlasSlot {
    int page = -1;  // -1: not in the atlas
    int x = 0, y = 0, w = 0, h = 0;
};

// Shelf packing into pages `width` texels wide and `height` high, or `overflowHeight` when another
// page is open. Freed places are taken again by images that fit
// them, and a page whose images are all freed is emptied for the caller to delete.
class AtlasPacker {
public:
    AtlasPacker(int width = kAtlasWidth, int height = kAtlasHeight, int overflowHeight = kAtlasOverflowHeight)
        : width_(width), height_(height), overflowHeight_(std::min(overflowHeight, height)) {}

    // Whether an image of w x h texels goes into the atlas at all.
    bool Fits(int w, int h) const;
    // A place for an image of w x h texels; `opened` tells the caller that the page is new and
    // needs its texture, of PageHeight(page). Page -1 when the image doesn't fit.
    AtlasSlot Place(int w, int h, bool& opened);
    // Gives a place back; true when its page holds nothing any more.
    bool Release(const AtlasSlot& slot);
    int Width() const { return width_; }
    int PageHeight(int page) const;

private:
    struct Rect {
        int x, y, w, h;
    };
    struct Shelf {
        int y, h, used;
    };
    struct Page {
        bool open = false;
        int height = 0;
        int live = 0;
        int bottom = 0;
        std::vector<Shelf> shelves;
        std::vector<Rect> freed;
    };
    bool TakeFreed(int w, int h, AtlasSlot& slot);
    bool TakeShelf(int page, int w, int h, AtlasSlot& slot);

    int width_, height_, overflowHeight_;
    std::vector<Page> pages_;
};

// The image of w x h RGBA texels (rows `pitch` bytes apart) with a border of kAtlasBorder texels
// that repeats its edges, rows packed.
void CopyWithBorder(const std::uint8_t* pixels, int pitch, int w, int h, std::vector<std::uint32_t>& out);
