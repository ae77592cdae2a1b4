/*
 * Packs small images into shared pages and writes out their pixels with the edges repeated. Place
 * pads the size by the border, then tries a freed rectangle, then a shelf on an open page, and
 * opens a page when both fail. Release gives the rectangle back and empties the page once its live
 * count reaches zero. Slots name their page by index, so pages_ is never shortened: a closed page
 * keeps its index until Place opens it again.
 */
#include "platform/texture_atlas.h"

#include <algorithm>
#include <cstring>

bool AtlasPacker::Fits(int w, int h) const {
    return w > 0 && h > 0 && w + 2 * kAtlasBorder <= width_ && h <= kAtlasMaxImageHeight &&
           h + 2 * kAtlasBorder <= overflowHeight_;
}

// The smallest freed place the image fits, so that a screen's images loaded again after it was
// left find the places they had.
bool AtlasPacker::TakeFreed(int w, int h, AtlasSlot& slot) {
    // Sizes here already include the border. On equal areas the first place found stays, since a
    // later one must be strictly smaller.
    int bestPage = -1;
    std::size_t bestIndex = 0;
    long bestArea = 0;
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        const Page& page = pages_[p];
        for (std::size_t i = 0; i < page.freed.size(); ++i) {
            const Rect& r = page.freed[i];
            const long area = static_cast<long>(r.w) * r.h;
            if (r.w >= w && r.h >= h && (bestPage < 0 || area < bestArea)) {
                bestPage = static_cast<int>(p);
                bestIndex = i;
                bestArea = area;
            }
        }
    }
    if (bestPage < 0) return false;
    Page& page = pages_[static_cast<std::size_t>(bestPage)];
    const Rect r = page.freed[bestIndex];
    page.freed.erase(page.freed.begin() + static_cast<std::ptrdiff_t>(bestIndex));
    ++page.live;
    // The slot takes the whole freed rectangle, not just the part the image needs, so its later
    // Release gives back the full place.
    slot = {bestPage, r.x, r.y, r.w, r.h};
    return true;
}

// The lowest shelf the image fits without wasting more than its own height, else a new shelf.
bool AtlasPacker::TakeShelf(int p, int w, int h, AtlasSlot& slot) {
    Page& page = pages_[static_cast<std::size_t>(p)];
    Shelf* best = nullptr;
    // An image 20 high accepts shelves from 20 to 40 high and takes the lowest of them that still
    // has the width.
    for (Shelf& shelf : page.shelves)
        if (shelf.h >= h && shelf.h <= 2 * h && shelf.used + w <= width_ && (!best || shelf.h < best->h)) best = &shelf;
    if (!best) {
        if (page.bottom + h > page.height) return false;
        page.shelves.push_back({page.bottom, h, 0});
        page.bottom += h;
        best = &page.shelves.back();
    }
    // The slot is as high as its shelf, so once freed it can take a taller image than this one.
    slot = {p, best->used, best->y, w, best->h};
    best->used += w;
    ++page.live;
    return true;
}

AtlasSlot AtlasPacker::Place(int w, int h, bool& opened) {
    opened = false;
    AtlasSlot slot;
    if (!Fits(w, h)) return slot;
    const int pw = w + 2 * kAtlasBorder, ph = h + 2 * kAtlasBorder;
    if (TakeFreed(pw, ph, slot)) return slot;
    for (std::size_t p = 0; p < pages_.size(); ++p)
        if (pages_[p].open && TakeShelf(static_cast<int>(p), pw, ph, slot)) return slot;
    bool anyOpen = false;
    for (const Page& page : pages_) anyOpen = anyOpen || page.open;
    // The first closed index is used again before the list grows.
    std::size_t p = 0;
    while (p < pages_.size() && pages_[p].open) ++p;
    if (p == pages_.size()) pages_.emplace_back();
    pages_[p].open = true;
    pages_[p].height = anyOpen ? overflowHeight_ : height_;
    opened = true;
    // The result needs no check: Fits has bounded the padded size by the page width and by
    // overflowHeight_, which is at most height_, and the page is empty.
    TakeShelf(static_cast<int>(p), pw, ph, slot);
    return slot;
}

int AtlasPacker::PageHeight(int page) const {
    return page >= 0 && static_cast<std::size_t>(page) < pages_.size() ? pages_[static_cast<std::size_t>(page)].height : 0;
}

bool AtlasPacker::Release(const AtlasSlot& slot) {
    if (slot.page < 0 || static_cast<std::size_t>(slot.page) >= pages_.size()) return false;
    Page& page = pages_[static_cast<std::size_t>(slot.page)];
    if (!page.open || page.live == 0) return false;
    if (--page.live > 0) {
        page.freed.push_back({slot.x, slot.y, slot.w, slot.h});
        return false;
    }
    // A fresh Page drops shelves and freed places together and marks the index closed.
    page = Page();
    return true;
}

void CopyWithBorder(const std::uint8_t* pixels, int pitch, int w, int h, std::vector<std::uint32_t>& out) {
    const int pw = w + 2 * kAtlasBorder, ph = h + 2 * kAtlasBorder;
    out.resize(static_cast<std::size_t>(pw) * ph);
    for (int y = 0; y < ph; ++y) {
        // For an image 2 high the four output rows read source rows 0, 0, 1, 1. An empty image has
        // no edge to repeat, so w and h must be at least 1.
        const int sy = std::clamp(y - kAtlasBorder, 0, h - 1);
        const std::uint8_t* src = pixels + static_cast<std::size_t>(sy) * pitch;
        std::uint32_t* row = &out[static_cast<std::size_t>(y) * pw];
        std::memcpy(row + kAtlasBorder, src, static_cast<std::size_t>(w) * 4);
        // The top and bottom rows get this too, which fills the corners with the corner texels.
        for (int b = 0; b < kAtlasBorder; ++b) {
            row[b] = row[kAtlasBorder];
            row[pw - 1 - b] = row[pw - 1 - kAtlasBorder];
        }
    }
}
