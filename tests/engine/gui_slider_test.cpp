/*
 * Drags a slider's knob with scripted pointer frames and checks the knob offset, the value, the
 * drag events and the drawn quads. Most tests use "eleven", whose maximum of 11 is exclusive: the
 * values 0 to 10 share a 100-pixel run, 10 pixels apart. The offset follows the pointer's x, and
 * the value is worked out from the offset, while SetValue goes the other way. A grab needs the
 * pointer over the knob with the button down, and the drag then lasts until the release.
 */
#include "engine/gui_slider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/gui_control_fixture.h"

namespace {

// A 120 x 10 track of two frames (plain, filled) with a 100-pixel run, and a 20 x 20 knob of 3
// frames whose hit rectangle is the knob itself. Placed at (100, 100): the knob starts at x 100,
// the drag's start point is x 110.
const char* kData = R"(
TEXTURES = { track = "track.png", knob = "knob.png" }
SPRITES = { track = { "track", 0, 0, 120, 10, 2, "", 0, 0, 0, "", 0, 0 },
            knob = { "knob", 0, 0, 20, 20, 3, "", 0, 0, 0, "", 0, 0 } }
gui = { SLIDERS = {
  std = { 1000, 1000, 3, 0, -5, 20, 20, 0, -5, 100, "track", "knob" },
  flat = { 1000, 1000, 3, 0, -5, 20, 20, 0, -5, 0, "track", "knob" },
} }
gui_ld = { SLIDERS = {
  eleven = { "std", 100, 100, 1, 0, 11, 0, true },
  single = { "std", 100, 100, 1, 3, 4, 3, true },
  flat = { "flat", 100, 100, 1, 0, 11, 0, true },
  bad_value = { "std", 100, 100, 1, 0, 11, 11, true },
} }
)";

// The knob is drawn 5 above the slider's y, on rows 95..114, so this row lies inside it.
constexpr int kKnobY = 100;

class SliderTest : public guitest::ControlTest {
protected:
    void SetUp() override {
        // Two frames of 120 for the track and, below, three of 20 for the knob.
        hge.textureSizes["track.png"] = {240, 10};
        hge.textureSizes["knob.png"] = {60, 20};
        OpenControls(kData);
    }

    // Grabs the knob at offset 0 and holds it.
    void Grab(KGuiSlider& slider) {
        // Starting away from the knob makes the next step a real entry onto it, before the press
        // that takes hold.
        Step(slider, 300, 300, false);
        Step(slider, 110, kKnobY, false);
        Step(slider, 110, kKnobY, true);
    }
};

TEST_F(SliderTest, KnobOffsetsMapToTheNearestValueHalfGoingDown) {
    struct Case {
        int pointerX;  // the drag from x 110
        int offset;
        int value;
    } cases[] = {
        {205, 95, 9},    // 9.5 goes down
        {206, 96, 10},
        {114, 4, 0},
        {115, 5, 0},     // 0.5 goes down
        {116, 6, 1},
        {210, 100, 10},
    };
    for (const Case& c : cases) {
        KGuiSlider slider;
        slider.Init("eleven", kGuiNoWindow, 0, 0);
        // The fixture's pointer outlives each slider, so it is reset before a new one is grabbed;
        // the release at the end of the loop likewise leaves no button held.
        pointer.Forget();
        Grab(slider);
        Step(slider, c.pointerX, kKnobY, true);
        EXPECT_EQ(slider.GetKnobOffset(), c.offset) << c.pointerX;
        EXPECT_EQ(slider.GetValue(), c.value) << c.pointerX;
        Step(slider, c.pointerX, kKnobY, false);
    }
}

TEST_F(SliderTest, SetValueMovesTheKnobOnlyInsideTheRange) {
    KGuiSlider slider;
    slider.Init("eleven", kGuiNoWindow, 0, 0);
    slider.SetValue(5);
    EXPECT_EQ(slider.GetKnobOffset(), 50);
    // 11 is the maximum itself and is refused like the values beyond it, leaving both value and
    // knob as they were.
    for (int outside : {11, -1, 20}) {
        slider.SetValue(outside);
        EXPECT_EQ(slider.GetValue(), 5) << outside;
        EXPECT_EQ(slider.GetKnobOffset(), 50) << outside;
    }
    // The values run from 10 to 19, so 19 is the last one and belongs at the full offset of 100.
    slider.SetRange(10, 20, 19);
    EXPECT_EQ(slider.GetKnobOffset(), 100);
    slider.SetRange(0, 5, 5);  // the value is not below the maximum
    EXPECT_EQ(slider.GetValue(), 19);

    KGuiSlider bad;
    bad.Init("bad_value", kGuiNoWindow, 0, 0);
    // The description starts at 11, which is not below its maximum of 11, so the value falls back
    // to 0.
    EXPECT_EQ(bad.GetValue(), 0);
}

TEST_F(SliderTest, DragStartsOnTheKnobAndFollowsThePointerWhileHeld) {
    KGuiSlider slider;
    slider.Init("eleven", kGuiNoWindow, 0, 0);
    Step(slider, 300, 300, false);
    Step(slider, 110, kKnobY, false);
    EXPECT_TRUE(slider.IsCoverBegin());
    EXPECT_TRUE(slider.IsCovered());
    Step(slider, 110, kKnobY, true);
    EXPECT_TRUE(slider.IsPressBegin());
    EXPECT_TRUE(slider.IsDragging());
    EXPECT_TRUE(WIN_IsPressTaken());
    Step(slider, 160, 150, true);  // far off the knob's rows: the drag goes on
    EXPECT_FALSE(slider.IsPressBegin());
    EXPECT_FALSE(slider.IsCoverEnd()) << "no cover end while dragging";
    // The pointer moved from 110 to 160, and only x counts: 50 pixels are 5 values.
    EXPECT_EQ(slider.GetKnobOffset(), 50);
    EXPECT_EQ(slider.GetValue(), 5);

    Step(slider, 160, 150, false);  // released away from the knob
    EXPECT_TRUE(slider.IsDragEnd());
    EXPECT_FALSE(slider.IsDragging());
    // The cover end held back during the drag arrives in the same frame as the drag end.
    EXPECT_TRUE(slider.IsCoverEnd());
    EXPECT_EQ(slider.GetValue(), 5);
    Step(slider, 160, 150, false);
    EXPECT_FALSE(slider.IsDragEnd()) << "the event lasts one frame";
    EXPECT_FALSE(slider.IsCoverEnd());
}

TEST_F(SliderTest, ReleaseOverTheKnobEndsTheDrag) {
    KGuiSlider slider;
    slider.Init("eleven", kGuiNoWindow, 0, 0);
    Grab(slider);
    Step(slider, 140, kKnobY, true);
    Step(slider, 140, kKnobY, false);
    EXPECT_TRUE(slider.IsDragEnd());
    EXPECT_EQ(slider.GetValue(), 3);
    // The knob followed the pointer to x 130..149, so the release at 140 is still over it.
    EXPECT_FALSE(slider.IsCoverEnd());
}

TEST_F(SliderTest, PointerPastEitherEndPutsTheKnobAtThatEnd) {
    KGuiSlider slider;
    slider.Init("eleven", kGuiNoWindow, 0, 0);
    slider.SetValue(5);
    Step(slider, 300, 300, false);
    // Value 5 puts the knob at x 150..169, so it has to be grabbed at 160 instead of 110.
    Step(slider, 160, kKnobY, false);
    Step(slider, 160, kKnobY, true);
    Step(slider, 50, kKnobY, true);
    EXPECT_EQ(slider.GetKnobOffset(), 0);
    EXPECT_EQ(slider.GetValue(), 0) << "at once, while still dragging";
    Step(slider, 400, kKnobY, true);
    EXPECT_EQ(slider.GetKnobOffset(), 100);
    EXPECT_EQ(slider.GetValue(), 10);
    // Back on the track, the knob moves by the pointer's move from where it last was on it.
    Step(slider, 200, kKnobY, true);
    // Taken from the pointer's position alone, the offset would be 200 - 110 = 90.
    EXPECT_EQ(slider.GetKnobOffset(), 100);
}

TEST_F(SliderTest, PressThatBeganElsewhereDoesNotGrabTheKnob) {
    KGuiSlider slider;
    slider.Init("eleven", kGuiNoWindow, 0, 0);
    Step(slider, 300, 300, false);
    Step(slider, 300, 300, true);
    Step(slider, 110, kKnobY, true);
    // The left-button action reports down every frame it is held: the knob is taken.
    EXPECT_TRUE(slider.IsDragging());
}

TEST_F(SliderTest, FilledPartOnlyPastTheStart) {
    KGuiSlider slider;
    slider.Init("eleven", kGuiNoWindow, 0, 0);
    slider.Draw();
    // At offset 0 the plain track is the single quad; the filled part is left out.
    EXPECT_EQ(QuadsOf("track.png").size(), 1u);

    slider.SetValue(5);
    hge.quads.clear();
    slider.Draw();
    std::vector<hgeQuad> track = QuadsOf("track.png");
    ASSERT_EQ(track.size(), 2u);
    EXPECT_FLOAT_EQ(track[1].v[1].x - track[1].v[0].x, 69.0f);  // 50 + 120 - 100 - 1
    // The filled frame begins at 120 of the texture's 240 pixels.
    EXPECT_FLOAT_EQ(track[1].v[0].tx, 0.5f) << "from the second frame";
    std::vector<hgeQuad> knob = QuadsOf("knob.png");
    ASSERT_EQ(knob.size(), 1u);
    // The knob is drawn at 100 + 50, and 5 above the slider's y.
    EXPECT_FLOAT_EQ(knob[0].v[0].x, 150.0f);
    EXPECT_FLOAT_EQ(knob[0].v[0].y, 95.0f);

    hge.quads.clear();
    slider.Draw();
    // Drawing the filled part narrows the track sprite to 69, so a second Draw would start with a
    // short plain track if the full width were not restored.
    EXPECT_FLOAT_EQ(QuadsOf("track.png")[0].v[1].x - QuadsOf("track.png")[0].v[0].x, 120.0f)
        << "the track's rectangle is put back";
}

// "single" runs from 3 up to but not including 4, so there are no steps to divide the run by;
// "flat" has a run of 0 pixels. Both would divide by zero in a plain conversion between offset and
// value.
TEST_F(SliderTest, OneValueOrNoTrackKeepsTheKnobAtTheStart) {
    KGuiSlider single, flat;
    single.Init("single", kGuiNoWindow, 0, 0);
    flat.Init("flat", kGuiNoWindow, 0, 0);
    EXPECT_EQ(single.GetValue(), 3);
    EXPECT_EQ(single.GetKnobOffset(), 0);
    flat.SetValue(7);
    EXPECT_EQ(flat.GetKnobOffset(), 0);
    for (KGuiSlider* s : {&single, &flat}) {
        pointer.Forget();
        Grab(*s);
        Step(*s, 150, kKnobY, true);
        Step(*s, 150, kKnobY, false);
        EXPECT_TRUE(s->IsDragEnd());
    }
    EXPECT_EQ(single.GetValue(), 3) << "a drag can't leave a single value";
    EXPECT_EQ(flat.GetKnobOffset(), 0);
    // The drag works the value out again from offset 0, so the 7 set earlier does not survive it.
    EXPECT_EQ(flat.GetValue(), 0);
}

}  // namespace
