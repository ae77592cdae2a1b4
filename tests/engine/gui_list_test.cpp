/*
 * Drives a KGuiList through scripted pointer frames and checks its selection, its short-lived
 * events and the quads it draws. The Lua text in kData holds the shared looks and the local lists;
 * SetUp registers the texture sizes and opens that data, then a test calls Init by name, moves the
 * pointer with Step and reads the list's state. An event has to be read right after the Step that
 * raised it, because the next Step can clear it. Drawn quads pile up in hge.quads, so a test that
 * checks a second Draw clears them first.
 */
#include "engine/gui_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/gui_control_fixture.h"

namespace {

// Arrows 20 x 20 (3 hover frames, 2 press frames) at x 0 and x 100 of the list, the background
// between them, the item text centred at (60, 10). Each sprite has its own texture.
const char* kData = R"(
TEXTURES = { la = "la.png", lp = "lp.png", ra = "ra.png", rp = "rp.png", bg = "bg.png", glyphs = "glyphs.png" }
local function sprite(tex, w, frames) return { tex, 0, 0, w, 20, frames, "", 0, 0, 0, "", 0, 0 } end
SPRITES = { la = sprite("la", 20, 3), lp = sprite("lp", 20, 2), ra = sprite("ra", 20, 3), rp = sprite("rp", 20, 2),
            bg = sprite("bg", 80, 1), glyphs = { "glyphs", 0, 0, 8, 8, 4, "", 0, 0, 0, "", 0, 0 } }
FONTS = { f = { num_symbols = 4, fw = 8, fh = 8, dh = 10, filename = "glyphs", w = { 0, 8, 8, 8 },
                k = { 0, 0, 0, 0 }, char_map = { [65] = 1, [66] = 2, [67] = 3 } } }
local function list(period)
  return { 60, 10, 0, 0, 100, 0, 20, 0,
           period, period, period, period, period, period, period, period, 3, 2, 3, 2,
           0, 0, 20, 20, 100, 0, 20, 21, "la", "lp", "ra", "rp", "bg" }
end
gui = { LISTS = { std = list(1000), fast = list(5) } }
gui_ld = { LISTS = {
  abc = { "std", 100, 100, 1, "f", 3, 0, true, "A", "B", "C" },
  fast = { "fast", 100, 100, 1, "f", 3, 0, true, "A", "B", "C" },
  untitled = { "std", 100, 100, 1, "f", 3, 1, true, "", "B", "C" },
  many = { "std", 100, 100, 1, "f", 15, 12, true, "A", "A", "A", "A", "A", "A", "A", "A", "A", "A",
           "A", "A", "A", "A", "A" },
  centred = { "std", 100, 100, 0, "f", 1, 0, true, "A" },
  percent = { "std", 100, 100, 1, "f", 1, 0, true, "%s%n" },
} }
)";

// Centres of the arrows for a list placed at (100, 100): the left arrow covers x 100..119 and the
// right one, at list x 100, covers 200..219.
constexpr int kLeftX = 110, kRightX = 210, kArrowY = 110;

class ListTest : public guitest::ControlTest {
protected:
    void SetUp() override {
        // A texture is as wide as its frames side by side, 3 x 20 = 60 here and 2 x 20 = 40 below,
        // so texture coordinates fall on whole frames.
        for (const char* name : {"la.png", "ra.png"}) hge.textureSizes[name] = {60, 20};
        for (const char* name : {"lp.png", "rp.png"}) hge.textureSizes[name] = {40, 20};
        hge.textureSizes["bg.png"] = {80, 20};
        hge.textureSizes["glyphs.png"] = {32, 8};
        OpenControls(kData);
    }

    // A click takes three frames: the pointer arrives with the button up, presses, then releases
    // on the same spot. The click event is readable after the last of them.
    void Click(KGuiList& list, int x) {
        Step(list, x, kArrowY, false);
        Step(list, x, kArrowY, true);
        Step(list, x, kArrowY, false);
    }

    // The frame an arrow sprite of that texture was drawn at in the last Draw, or -1.
    int FrameOf(const std::string& file, int frames) {
        std::vector<hgeQuad> quads = QuadsOf(file);
        // The left edge of frame n lies at tx = n / frames, so 2/3 times 3 gives frame 2. Rounding
        // matters because the float product may land just under the whole number, which a plain
        // cast would cut to 1.
        return quads.empty() ? -1 : static_cast<int>(std::lround(quads[0].v[0].tx * frames));
    }
};

TEST_F(ListTest, ArrowsSelectThePreviousAndNextItemWrappingAround) {
    KGuiList list;
    list.Init("abc", kGuiNoWindow, 0, 0);
    Step(list, 300, 300, false);
    Click(list, kLeftX);
    EXPECT_TRUE(list.IsClicked());
    // The left arrow wraps from item 0 to the last of three; the right clicks below go from 2 to 0
    // and then to 1.
    EXPECT_EQ(list.GetIndex(), 2);
    Step(list, kLeftX, kArrowY, false);
    EXPECT_FALSE(list.IsClicked()) << "the event lasts one frame";
    Click(list, kRightX);
    EXPECT_TRUE(list.IsClicked());
    EXPECT_EQ(list.GetIndex(), 0);
    Click(list, kRightX);
    EXPECT_EQ(list.GetIndex(), 1);
}

TEST_F(ListTest, EventsOfEitherArrow) {
    KGuiList list;
    list.Init("abc", kGuiNoWindow, 0, 0);
    Step(list, 300, 300, false);
    Step(list, kRightX, kArrowY, false);
    EXPECT_TRUE(list.IsCoverBegin());
    EXPECT_TRUE(list.IsCovered());
    Step(list, kRightX, kArrowY, true);
    EXPECT_TRUE(list.IsPressBegin());
    EXPECT_TRUE(WIN_IsPressTaken());
    hge.quads.clear();
    list.Draw();
    EXPECT_EQ(QuadsOf("rp.png").size(), 1u) << "pressed look";
    EXPECT_EQ(QuadsOf("la.png").size(), 1u);
    Step(list, 160, kArrowY, true);  // off both arrows while held: dropped
    // Sliding off with the button held drops the press without a cover end, and the release that
    // follows selects nothing.
    EXPECT_FALSE(list.IsCoverEnd());
    EXPECT_FALSE(list.IsCovered());
    Step(list, 160, kArrowY, false);
    EXPECT_FALSE(list.IsClicked());
    EXPECT_EQ(list.GetIndex(), 0);
    Step(list, kLeftX, kArrowY, false);
    Step(list, 160, kArrowY, false);
    // With the button up, leaving the arrow does raise the cover end.
    EXPECT_TRUE(list.IsCoverEnd());
}

TEST_F(ListTest, SelectionLimits) {
    struct Case {
        const char* name;
        int set;
        int expected;
    } cases[] = {
        {"abc", 3, 0},      // the item count: unchanged
        {"abc", -1, 0},
        {"abc", 2, 2},
        {"many", -100, 0},  // L[6] 12 is past the ten kept
        {"many", 9, 9},
        {"many", 10, 0},
    };
    for (const Case& c : cases) {
        KGuiList list;
        list.Init(c.name, kGuiNoWindow, 0, 0);
        // The value -100 marks the case that checks the index as Init left it, so SetIndex is not
        // called.
        if (c.set != -100) list.SetIndex(c.set);
        EXPECT_EQ(list.GetIndex(), c.expected) << c.name << " " << c.set;
    }
}

TEST_F(ListTest, TheSelectedItemCentredBetweenTheArrows) {
    KGuiList list;
    list.Init("abc", kGuiNoWindow, 0, 0);
    list.SetIndex(1);
    list.Draw();
    std::vector<hgeQuad> glyphs = QuadsOf("glyphs.png");
    ASSERT_EQ(glyphs.size(), 1u);
    // B is symbol 2 of the 4 in the sheet, so its left edge is at 2/4.
    EXPECT_FLOAT_EQ(glyphs[0].v[0].tx, 0.5f) << "the glyph of B";
    // The text centre is 100 + 60 = 160 and the glyph is 8 wide, so it starts at 160 - 4.
    EXPECT_FLOAT_EQ(glyphs[0].v[0].x, 156.0f);

    KGuiList percent;
    percent.Init("percent", kGuiNoWindow, 0, 0);
    percent.Draw();  // as a format it would crash or write
}

TEST_F(ListTest, AnEmptyFirstItemMeansNoTextForAnyItem) {
    KGuiList list;
    list.Init("untitled", kGuiNoWindow, 0, 0);
    EXPECT_EQ(list.GetIndex(), 1);
    list.Draw();
    // Item 1 is "B" and is selected, yet the empty item 0 suppresses the text while the background
    // is still drawn.
    EXPECT_TRUE(QuadsOf("glyphs.png").empty());
    EXPECT_EQ(QuadsOf("bg.png").size(), 1u);
}

TEST_F(ListTest, CentredOnTheSpanBetweenTheArrowsInWholeHalves) {
    KGuiList list;
    list.Init("centred", kGuiNoWindow, 0, 0);
    list.Draw();
    std::vector<hgeQuad> left = QuadsOf("la.png");
    ASSERT_EQ(left.size(), 1u);
    // The width that counts ends at the right arrow's left edge, 100; the full 120 would give 40.
    // The odd 21 shows the half is cut to 10, not 10.5.
    EXPECT_FLOAT_EQ(left[0].v[0].x, 50.0f);  // 100 - 100 / 2
    EXPECT_FLOAT_EQ(left[0].v[0].y, 90.0f);  // 100 - 21 / 2
}

TEST_F(ListTest, EachArrowAnimatesOnItsOwn) {
    KGuiList list;
    list.Init("fast", kGuiNoWindow, 0, 0);
    Step(list, 300, 300, false);
    Step(list, kLeftX, kArrowY, false, 0);
    // A step of 6 outlasts the period of 5 and moves one frame: 0 to 1, 1 to 2, and the third
    // holds at the last frame.
    for (int i = 0; i < 3; ++i) Step(list, kLeftX, kArrowY, false, 6);
    list.Draw();
    EXPECT_EQ(FrameOf("la.png", 3), 2);
    Step(list, kRightX, kArrowY, false, 0);
    Step(list, kRightX, kArrowY, false, 6);
    hge.quads.clear();
    list.Draw();
    EXPECT_EQ(FrameOf("la.png", 3), 1) << "the left arrow runs back";
    EXPECT_EQ(FrameOf("ra.png", 3), 1) << "while the right one runs forward";
}

TEST_F(ListTest, UnsetListIsInert) {
    KGuiList list;
    // No local list has this name, so the clicks and the Draw that follow must do nothing.
    list.Init("missing", kGuiNoWindow, 0, 0);
    Click(list, kLeftX);
    EXPECT_FALSE(list.IsClicked());
    list.Draw();
    EXPECT_TRUE(hge.quads.empty());
}

}  // namespace
