/*
 * Drives a check box through scripted pointer frames and reads back its state, its one-frame
 * events and the quads it draws. The fixture opens the Lua data first, then each case initialises
 * its own box by name and feeds it one pointer position and button level per step, so a click
 * takes a press step followed by a release step. Drawing goes to a recording service, and the
 * texture file behind each quad tells which state, look and caption font was shown. Because events
 * belong to the step that raised them, a case has to check them before it steps again.
 */
#include "engine/gui_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/log.h"
#include "tests/engine/gui_control_fixture.h"

namespace {

// Three check states, each with a 40 x 20 normal sprite of 3 frames and a pressed one of 2; every
// state has its own texture so a draw tells which state and look it shows. Periods of 1000 ms
// keep the animation still unless a case says otherwise.
const char* kData = R"(
TEXTURES = { s0 = "s0.png", p0 = "p0.png", s1 = "s1.png", p1 = "p1.png", s2 = "s2.png", p2 = "p2.png",
             g_idle = "g_idle.png", g_hover = "g_hover.png", g_press = "g_press.png" }
local function sprite(tex, frames) return { tex, 0, 0, 40, 20, frames, "", 0, 0, 0, "", 0, 0 } end
SPRITES = { s0 = sprite("s0", 3), p0 = sprite("p0", 2), s1 = sprite("s1", 3), p1 = sprite("p1", 2),
            s2 = sprite("s2", 3), p2 = sprite("p2", 2),
            g_idle = { "g_idle", 0, 0, 8, 8, 256, "", 0, 0, 0, "", 0, 0 },
            g_hover = { "g_hover", 0, 0, 8, 8, 256, "", 0, 0, 0, "", 0, 0 },
            g_press = { "g_press", 0, 0, 8, 8, 256, "", 0, 0, 0, "", 0, 0 } }
local function font(sprite)
  return { num_symbols = 3, fw = 8, fh = 8, dh = 10, filename = sprite, w = { 4, 8, 8 }, k = { 0, 0, 0 },
           char_map = { [79] = 1, [75] = 2 } }
end
FONTS = { f_idle = font("g_idle"), f_hover = font("g_hover"), f_press = font("g_press") }
local function check(periods, states, sprites)
  local t = { 44, 2, 45, 3, 46, 4, periods, periods, periods, periods, 3, 2, 0, 0, 40, 20, states }
  for _, v in ipairs(sprites) do t[#t + 1] = v end
  return t
end
gui = { CHECKS = {
  three = check(1000, 3, { "s0", "p0", "s1", "p1", "s2", "p2" }),
  two = check(1000, 2, { "s0", "p0", "s1", "p1" }),
  one = check(1000, 1, { "s0", "p0" }),
  fast = check(5, 3, { "s0", "p0", "s1", "p1", "s2", "p2" }),
} }
local function place(shared, anchor, checked, caption)
  return { shared, 100, 100, anchor, caption or "OK", "f_idle", "f_hover", "f_press", checked, true }
end
gui_ld = { CHECKS = {
  three = place("three", 1, false),
  two_on = place("two", 1, true),
  one_on = place("one", 1, true),
  centred = place("two", 0, false),
  fast = place("fast", 1, false),
  bare = place("two", 1, false, ""),
  percent = place("two", 1, false, "%s%n"),
} }
)";

// A box placed at (100, 100) by its corner spans 40 x 20, so (110, 110) lies well within it, while
// (300, 300) is clear of every box in the data.
constexpr int kInsideX = 110, kInsideY = 110;
constexpr int kOutsideX = 300, kOutsideY = 300;

// What one draw showed, reduced to comparable values. A field left at its default, an empty string
// or -1, means no such quad was recorded.
struct Look {
    std::string sprite;  // the texture's name, "s1" or "p2"
    int frame = -1;
    std::string font;
    float captionX = -1, captionY = -1;  // the first glyph's top-left corner
};

// Adds the check data and a way to read a draw back as a Look to the shared control set-up.
class CheckTest : public guitest::ControlTest {
protected:
    void SetUp() override {
        // Sheet widths are frames times 40: 3 x 40 = 120 for the normal sprites and 2 x 40 = 80
        // for the pressed ones. They must be in place before OpenControls, which brings up video
        // with these sizes.
        for (const char* name : {"s0.png", "s1.png", "s2.png"}) hge.textureSizes[name] = {120, 20};
        for (const char* name : {"p0.png", "p1.png", "p2.png"}) hge.textureSizes[name] = {80, 20};
        for (const char* name : {"g_idle.png", "g_hover.png", "g_press.png"}) hge.textureSizes[name] = {128, 128};
        OpenControls(kData);
    }

    // The box must see the button down in one step and up in the next. It returns right after the
    // release step, while IsClicked can still be read.
    void Click(KGuiCheck& check) {
        Step(check, kInsideX, kInsideY, true);
        Step(check, kInsideX, kInsideY, false);
    }

    // Starts from an empty quad list so that earlier draws can't leak in. The last state sprite
    // wins, but only the first glyph is kept, since the caption's corner is the corner of its
    // first letter.
    Look Draw(KGuiCheck& check) {
        hge.quads.clear();
        check.Draw();
        Look look;
        for (const auto& q : hge.quads) {
            std::string file = hge.textures[q.tex].file;
            // Six characters, as in "s0.png", mark a state sprite; the font files all have longer
            // names.
            if (file.size() == 6) {
                look.sprite = file.substr(0, 2);
                // The left texture coordinate times the frame count gives the frame: frame 1 of a
                // 120 wide sheet starts at 40 / 120, and times 3 that is 1. Rounding absorbs the
                // float error.
                look.frame = static_cast<int>(std::lround(q.v[0].tx * (file[0] == 's' ? 3 : 2)));
            } else if (!file.empty() && look.font.empty()) {
                // Drops the leading "g_" and the trailing ".png": "g_idle.png" has 10 characters,
                // so 4 are taken from position 2, giving "idle".
                look.font = file.substr(2, file.size() - 6);
                look.captionX = q.v[0].x;
                look.captionY = q.v[0].y;
            }
        }
        return look;
    }
};

// Four clicks on three states show both the wrap from 2 to 0 and that counting goes on normally
// after it.
TEST_F(CheckTest, ThreeStatesCycleOnFourClicks) {
    KGuiCheck check;
    check.Init("three", kGuiNoWindow, 0, 0);
    Step(check, kOutsideX, kOutsideY, false);
    int seen[4] = {};
    for (int& state : seen) {
        Click(check);
        EXPECT_TRUE(check.IsClicked());
        state = check.GetState();
        Step(check, kInsideX, kInsideY, false);
        EXPECT_FALSE(check.IsClicked());  // the event lasts one frame
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 2);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[3], 1);
}

// Walks one box through a whole click, checking at each step that a begin or end event shows once
// while the covered state lasts.
TEST_F(CheckTest, EventsAndLooksThroughHoverPressAndRelease) {
    KGuiCheck check;
    check.Init("three", kGuiNoWindow, 0, 0);
    Step(check, kOutsideX, kOutsideY, false);
    Look look = Draw(check);
    EXPECT_EQ(look.sprite, "s0");
    EXPECT_EQ(look.font, "idle");

    Step(check, kInsideX, kInsideY, false);
    EXPECT_TRUE(check.IsCoverBegin());
    EXPECT_TRUE(check.IsCovered());
    EXPECT_EQ(Draw(check).font, "hover");

    Step(check, kInsideX, kInsideY, true);
    EXPECT_FALSE(check.IsCoverBegin());
    EXPECT_TRUE(check.IsPressBegin());
    EXPECT_TRUE(WIN_IsPressTaken());  // no window under it starts a drag
    look = Draw(check);
    EXPECT_EQ(look.sprite, "p0");
    EXPECT_EQ(look.font, "press");

    // The button is still down, so this step continues the press and must not report a new
    // beginning.
    Step(check, kInsideX, kInsideY, true);
    EXPECT_FALSE(check.IsPressBegin());

    Step(check, kInsideX, kInsideY, false);
    EXPECT_TRUE(check.IsClicked());
    EXPECT_EQ(Draw(check).sprite, "p1");  // the new state's pressed look runs back

    Step(check, kOutsideX, kOutsideY, false);
    EXPECT_TRUE(check.IsCoverEnd());
    EXPECT_FALSE(check.IsCovered());
    Step(check, kOutsideX, kOutsideY, false);
    EXPECT_FALSE(check.IsCoverEnd());
}

TEST_F(CheckTest, PressDraggedOffIsDroppedWithoutAnEvent) {
    KGuiCheck check;
    check.Init("three", kGuiNoWindow, 0, 0);
    Step(check, kInsideX, kInsideY, false);
    Step(check, kInsideX, kInsideY, true);
    // Leaving with the button held cancels the press, and the box falls back to its normal look at
    // once.
    Step(check, kOutsideX, kOutsideY, true);
    EXPECT_FALSE(check.IsCoverEnd());  // dropped silently
    EXPECT_EQ(Draw(check).sprite, "s0");
    Step(check, kOutsideX, kOutsideY, false);
    // Coming back with the button up would count as a click if the box still remembered the press.
    Step(check, kInsideX, kInsideY, false);
    EXPECT_FALSE(check.IsClicked());
    EXPECT_EQ(check.GetState(), 0);
}

TEST_F(CheckTest, PressThatBeganElsewhereCountsOverTheBox) {
    KGuiCheck check;
    check.Init("three", kGuiNoWindow, 0, 0);
    Step(check, kOutsideX, kOutsideY, false);
    Step(check, kOutsideX, kOutsideY, true);
    // The button went down outside and is merely still down here. The box goes by the button's
    // level over it, not by where the press started, so this begins a press.
    Step(check, kInsideX, kInsideY, true);
    EXPECT_TRUE(check.IsPressBegin());
    Step(check, kInsideX, kInsideY, false);
    EXPECT_TRUE(check.IsClicked());
    EXPECT_EQ(check.GetState(), 1);
}

// A state outside 0 to count - 1 becomes 0. The out-of-range cases use "two_on", which starts at
// 1, so a result of 0 proves that the value was reset and not just ignored.
TEST_F(CheckTest, InitialAndSetStates) {
    struct Case {
        const char* name;
        int set;       // -100: no SetState
        int expected;
    } cases[] = {
        {"two_on", -100, 1},  // checked
        {"one_on", -100, 0},  // checked, but one state only
        {"three", -100, 0},
        {"two_on", 7, 0},
        {"two_on", -1, 0},
        {"three", 2, 2},
        {"two_on", 2, 0},  // equal to the count
    };
    for (const Case& c : cases) {
        KGuiCheck check;
        check.Init(c.name, kGuiNoWindow, 0, 0);
        if (c.set != -100) check.SetState(c.set);
        EXPECT_EQ(check.GetState(), c.expected) << c.name << " " << c.set;
    }
}

// Each look has its own caption offset, taken from the first six numbers of the check table: (44,
// 2) idle, (45, 3) hovered, (46, 4) pressed. Added to the box's corner at (100, 100), idle gives
// (144, 102).
TEST_F(CheckTest, CaptionFromItsTopLeftCornerAtTheStateOffset) {
    KGuiCheck check;
    check.Init("three", kGuiNoWindow, 0, 0);
    Step(check, kOutsideX, kOutsideY, false);
    Look look = Draw(check);
    EXPECT_FLOAT_EQ(look.captionX, 144.0f);
    EXPECT_FLOAT_EQ(look.captionY, 102.0f);
    Step(check, kInsideX, kInsideY, false);
    look = Draw(check);
    EXPECT_FLOAT_EQ(look.captionX, 145.0f);
    EXPECT_FLOAT_EQ(look.captionY, 103.0f);
    Step(check, kInsideX, kInsideY, true);
    look = Draw(check);
    EXPECT_FLOAT_EQ(look.captionX, 146.0f);
    EXPECT_FLOAT_EQ(look.captionY, 104.0f);
}

TEST_F(CheckTest, CaptionIsNeverAFormatAndEmptyPrintsNothing) {
    KGuiCheck percent, bare;
    percent.Init("percent", kGuiNoWindow, 0, 0);
    bare.Init("bare", kGuiNoWindow, 0, 0);
    hge.quads.clear();
    // Nothing is compared for this draw; getting past it is the test.
    percent.Draw();  // "%s%n" as a format would crash or write
    EXPECT_EQ(Draw(bare).font, "");
}

// Anchor 0 puts the middle of the 40 x 20 sprite on (100, 100), so its corner is at 100 - 20 = 80
// and 100 - 10 = 90. The sprite is expected as the first quad, ahead of the caption.
TEST_F(CheckTest, CentredOnStateZerosSprite) {
    KGuiCheck check;
    check.Init("centred", kGuiNoWindow, 0, 0);
    hge.quads.clear();
    check.Draw();
    // Stops the case here if nothing was drawn, since the next lines index the first quad.
    ASSERT_FALSE(hge.quads.empty());
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].x, 80.0f);
    EXPECT_FLOAT_EQ(hge.quads[0].v[0].y, 90.0f);
    // The hit rectangle follows: (80, 90) is its corner, inclusive.
    Step(check, 80, 90, false);
    EXPECT_TRUE(check.IsCovered());
}

// The "fast" box has periods of 5 ms, so a 6 ms step is long enough to advance the animation in
// the same update that has to notice the button.
TEST_F(CheckTest, InputIsReadWhileTheAnimationSteps) {
    KGuiCheck check;
    check.Init("fast", kGuiNoWindow, 0, 0);
    Step(check, kInsideX, kInsideY, false);
    Step(check, kInsideX, kInsideY, false, 6);  // a hover frame goes
    Step(check, kInsideX, kInsideY, true, 6);
    EXPECT_TRUE(check.IsPressBegin());
    Step(check, kInsideX, kInsideY, false, 6);
    EXPECT_TRUE(check.IsClicked());
}

// No check is named "missing" in the data, so Init finds nothing to set up. The same press and
// release would click a real box placed at (100, 100).
TEST_F(CheckTest, UnsetBoxIsInert) {
    KGuiCheck check;
    check.Init("missing", kGuiNoWindow, 0, 0);
    Step(check, kInsideX, kInsideY, true);
    Step(check, kInsideX, kInsideY, false);
    EXPECT_FALSE(check.IsClicked());
    hge.quads.clear();
    check.Draw();
    EXPECT_TRUE(hge.quads.empty());
}

}  // namespace
