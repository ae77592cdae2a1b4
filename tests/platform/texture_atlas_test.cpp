#include "platform/texture_atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

bool Overlap(const AtlasSlot& a, const AtlasSlot& b) {
    return a.page == b.page && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(AtlasPacker, PlacesStayApartInsideTheirPagesAndOpenPagesAsNeeded) {
    AtlasPacker atlas(256, 128);
    std::vector<AtlasSlot> slots;
    int opened = 0;
    // Mixed sizes, more than one page holds.
    for (int i = 0; i < 40; ++i) {
        bool opens = false;
        const int w = 10 + (i * 37) % 90, h = 6 + (i * 13) % 40;
        AtlasSlot slot = atlas.Place(w, h, opens);
        ASSERT_GE(slot.page, 0) << i;
        opened += opens ? 1 : 0;
        EXPECT_GE(slot.w, w + 2 * kAtlasBorder);
        EXPECT_GE(slot.h, h + 2 * kAtlasBorder);
        EXPECT_TRUE(slot.x >= 0 && slot.y >= 0 && slot.x + slot.w <= 256 && slot.y + slot.h <= 128) << i;
        for (const AtlasSlot& other : slots) EXPECT_FALSE(Overlap(slot, other)) << i;
        slots.push_back(slot);
    }
    EXPECT_GT(opened, 1);
    int pages = 0;
    for (const AtlasSlot& slot : slots) pages = std::max(pages, slot.page + 1);
    EXPECT_EQ(opened, pages);
}

TEST(AtlasPacker, ImagesTooLargeForAPageKeepTheirOwnTexture) {
    AtlasPacker atlas(256, 256);
    struct Case {
        int w, h;
        bool fits;
    } cases[] = {{254, 10, true}, {255, 10, false}, {10, 254, true}, {10, 255, false}, {0, 10, false}, {10, 0, false}};
    AtlasPacker tall(1024, 1024);
    EXPECT_TRUE(tall.Fits(10, kAtlasMaxImageHeight));
    EXPECT_FALSE(tall.Fits(10, kAtlasMaxImageHeight + 1));
    for (const Case& c : cases) {
        bool opened = true;
        EXPECT_EQ(atlas.Fits(c.w, c.h), c.fits) << c.w << "x" << c.h;
        AtlasSlot slot = atlas.Place(c.w, c.h, opened);
        EXPECT_EQ(slot.page >= 0, c.fits) << c.w << "x" << c.h;
        if (c.fits) {
            atlas.Release(slot);
        } else {
            EXPECT_FALSE(opened);
        }
    }
    // A packer of no size (the driver's textures are too small for pages) takes nothing.
    bool opened = false;
    EXPECT_EQ(AtlasPacker(0, 0).Place(4, 4, opened).page, -1);
}

TEST(AtlasPacker, FreedPlacesAreTakenAgainAndAnEmptyPageIsGivenBack) {
    AtlasPacker atlas(256, 256);
    bool opened = false;
    AtlasSlot a = atlas.Place(60, 30, opened);
    EXPECT_TRUE(opened);
    AtlasSlot b = atlas.Place(60, 30, opened);
    EXPECT_FALSE(opened);
    AtlasSlot c = atlas.Place(100, 100, opened);
    EXPECT_FALSE(atlas.Release(a));
    // A smaller image takes the freed place rather than new room; a screen loaded again takes its old places.
    AtlasSlot d = atlas.Place(50, 20, opened);
    EXPECT_FALSE(opened);
    EXPECT_EQ(d.page, a.page);
    EXPECT_EQ(d.x, a.x);
    EXPECT_EQ(d.y, a.y);
    EXPECT_FALSE(atlas.Release(b));
    EXPECT_FALSE(atlas.Release(c));
    EXPECT_TRUE(atlas.Release(d));
    // Released twice, or never placed: nothing to give back.
    EXPECT_FALSE(atlas.Release(d));
    EXPECT_FALSE(atlas.Release(AtlasSlot{}));
    AtlasSlot e = atlas.Place(60, 30, opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(e.page, a.page);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
}

TEST(AtlasPacker, APageOpenedBesideAnotherIsTheShortOne) {
    AtlasPacker atlas(128, 256, 64);
    bool opened = false;
    AtlasSlot first = atlas.Place(100, 200, opened);  // taller than the short pages: not for the atlas
    EXPECT_EQ(first.page, -1);
    first = atlas.Place(100, 60, opened);
    EXPECT_EQ(atlas.PageHeight(first.page), 256);
    std::vector<AtlasSlot> more;
    while (true) {
        more.push_back(atlas.Place(100, 60, opened));
        if (opened) break;
    }
    const AtlasSlot& overflow = more.back();
    EXPECT_NE(overflow.page, first.page);
    EXPECT_EQ(atlas.PageHeight(overflow.page), 64);
    EXPECT_LE(overflow.y + overflow.h, 64);
    // With the tall page emptied, the next page opened beside the short one is short too; alone, tall.
    atlas.Release(first);
    for (std::size_t i = 0; i + 1 < more.size(); ++i) atlas.Release(more[i]);
    AtlasSlot next = atlas.Place(100, 60, opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(atlas.PageHeight(next.page), 64);
    atlas.Release(next);
    EXPECT_TRUE(atlas.Release(overflow));
    next = atlas.Place(100, 60, opened);
    EXPECT_EQ(atlas.PageHeight(next.page), 256);
}

TEST(CopyWithBorder, RepeatsTheEdgesAroundTheImageAndPacksTheRows) {
    // 3 x 2 texels in rows 16 bytes apart (4 bytes of padding each).
    const std::uint32_t t[2][4] = {{1, 2, 3, 0xDEAD}, {4, 5, 6, 0xDEAD}};
    std::vector<std::uint32_t> out;
    CopyWithBorder(reinterpret_cast<const std::uint8_t*>(t), 16, 3, 2, out);
    const std::vector<std::uint32_t> want = {1, 1, 2, 3, 3,  //
                                             1, 1, 2, 3, 3,  //
                                             4, 4, 5, 6, 6,  //
                                             4, 4, 5, 6, 6};
    EXPECT_EQ(out, want);
}

}  // namespace
