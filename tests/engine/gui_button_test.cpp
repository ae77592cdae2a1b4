/*
 * Drives KGuiButton with a scripted mouse and judges it by its events, the quads it sends to a
 * recording platform and the log. The Lua data splits a button in two: gui.BUTTONS holds the
 * shared look and timing, and gui_ld.BUTTONS places one on the screen with a caption. A test calls
 * Init with a placement name, then Step to feed one frame of input, and reads the events before
 * the next Step, because they last a single frame. Draw then boils the quads down to a Look, while
 * SpriteQuads gives the raw quads for positions and colours.
 */
#include "engine/gui_button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui_control.h"
#include "engine/gui_ps_group.h"
#include "engine/log.h"
#include "tests/engine/gui_control_fixture.h"
#include "tests/support/log_lines.h"

namespace {

using logtest::Capture;
using logtest::g_lines;
using logtest::Logged;

// Sprites 50 x 20: the normal one with 4 frames (idle + 3 hover), the pressed one with 2. Each
// caption font has its own glyph texture, so a draw tells which font printed. Periods of 1000 ms
// keep the animation from stepping, so input runs in every frame unless a case wants otherwise.
const char* kData = R"(
TEXTURES = { normal = "normal.png", pressed = "pressed.png",
             g_idle = "g_idle.png", g_hover = "g_hover.png", g_press = "g_press.png" }
SPRITES = {
  normal = { "normal", 0, 0, 50, 20, 4, "", 0, 0, 0, "", 0, 0 },
  pressed = { "pressed", 0, 0, 50, 20, 2, "", 0, 0, 0, "", 0, 0 },
  g_idle = { "g_idle", 0, 0, 8, 8, 256, "", 0, 0, 0, "", 0, 0 },
  g_hover = { "g_hover", 0, 0, 8, 8, 256, "", 0, 0, 0, "", 0, 0 },
  g_press = { "g_press", 0, 0, 8, 8, 256, "", 0, 0, 0, "", 0, 0 },
}
local function font(sprite)
  return { num_symbols = 3, fw = 8, fh = 8, dh = 10, filename = sprite, w = { 4, 8, 8 }, k = { 0, 0, 0 },
           char_map = { [79] = 1, [75] = 2 } }
end
FONTS = { f_idle = font("g_idle"), f_hover = font("g_hover"), f_press = font("g_press") }
FX = {
  glow = { angle = { type = 1, param = 0, data = { 0, 90, 90 } },
           color_a = { type = 1, param = 0, data = { 0, 100, 100 } } },
  fade = { stopflags = 1, lifetime = 100, color_a = { type = 1, param = 0, data = { 0, 100, 100 } } },
}
local function button(periods, extra)
  local t = { 25, 10, 25, 10, 26, 11, periods, periods, periods, periods, 4, 2, 0, 0, 50, 20, "normal", "pressed" }
  for _, v in ipairs(extra or {}) do t[#t + 1] = v end
  return t
end
gui = { BUTTONS = {
  std = button(1000),
  fast = button(5),
  cover = button(1000, { "glow", "" }),
  cover_colour = button(1000, { "glow", "", true, false, true, false }),
  cover_turn = button(1000, { "glow", "", false, true }),
  cover_both = button(1000, { "glow", "", true, true }),
  uncover = button(1000, { "", "fade", true }),
  broken = { 1, 2, 3 },
  nosprite = { 25, 10, 25, 10, 26, 11, 1, 1, 1, 1, 4, 2, 0, 0, 50, 20, "normal", "missing" },
} }
local function place(shared, anchor, extra)
  local t = { shared, 100, 100, anchor, "OK", "f_idle", "f_hover", "f_press", true }
  for _, v in ipairs(extra or {}) do t[#t + 1] = v end
  return t
end
gui_ld = { BUTTONS = {
  ok = place("std", 1),
  centred = place("std", 0),
  fast = place("fast", 1),
  cover = place("cover", 1),
  cover_colour = place("cover_colour", 1),
  cover_turn = place("cover_turn", 1),
  cover_both = place("cover_both", 1),
  uncover = place("uncover", 1),
  particles = place("std", 1, { "always", "spark", "burst" }),
  hidden = { "std", 100, 100, 1, "OK", "f_idle", "f_hover", "f_press", false },
  percent = { "std", 100, 100, 1, "OK%d%s", "f_idle", "f_idle", "f_idle", true },
  on_broken = place("broken", 1),
  on_nosprite = place("nosprite", 1),
} }
)";

constexpr int kInsideX = 120, kInsideY = 110;   // over the button at (100, 100), 50 x 20
constexpr int kOutsideX = 300, kOutsideY = 300;

// What one Draw put on the screen.
struct Look {
    std::string sprite;  // "normal" or "pressed", the last sprite quad
    // Stays -1 when no button sprite was drawn.
    int frame = -1;
    std::string font;    // the glyph texture of the last caption quad
    int spriteQuads = 0;
};

class ButtonTest : public guitest::ControlTest {
protected:
    void SetUp() override {
        for (const char* name : {"normal.png", "pressed.png"}) hge.textureSizes[name] = {200, 20};
        // Replaces the 200 the loop gave it: 100 px is two frames of 50, against four for the
        // normal sprite, and Draw's frame arithmetic counts on both numbers.
        hge.textureSizes["pressed.png"] = {100, 20};
        for (const char* name : {"g_idle.png", "g_hover.png", "g_press.png"}) hge.textureSizes[name] = {128, 128};
        g_lines.clear();
        LOG_SetSink(Capture);
        OpenControls(kData);
    }
    void TearDown() override {
        // The source and the factory may hold lambdas that refer to locals of the finished test,
        // so they go before the base class tears down the rest. The sink goes last, so lines
        // logged on the way still reach g_lines.
        GUI_SetWindowStartSource(nullptr);
        GUI_SetPsGroupFactory(nullptr);
        VID_ResetGlobalColor();
        ControlTest::TearDown();
        LOG_SetSink(nullptr);
    }

    Look Draw(KGuiButton& button) {
        hge.quads.clear();
        button.Draw();
        Look look;
        for (const auto& q : hge.quads) {
            std::string file = hge.textures[q.tex].file;
            if (file == "normal.png" || file == "pressed.png") {
                look.sprite = file.substr(0, file.size() - 4);
                // The left texture coordinate times the number of frames gives the frame: on the
                // normal sprite, frame 3 starts at 150 of 200 px, and 0.75 * 4 = 3. Rounding
                // absorbs float error.
                look.frame = static_cast<int>(std::lround(q.v[0].tx * (file == "normal.png" ? 4 : 2)));
                look.spriteQuads += 1;
            } else if (!file.empty()) {
                // Cuts the leading "g_" and the ".png": g_hover.png has 11 characters, so 5 are
                // taken from the third on, "hover".
                look.font = file.substr(2, file.size() - 6);
            }
        }
        return look;
    }

    // Reads the quads of the last Draw, so call that first. Caption quads are left out, and the
    // order is kept, which puts a highlight after its base.
    std::vector<hgeQuad> SpriteQuads() const {
        std::vector<hgeQuad> out;
        for (const auto& q : hge.quads) {
            auto it = hge.textures.find(q.tex);
            if (it != hge.textures.end() && (it->second.file == "normal.png" || it->second.file == "pressed.png"))
                out.push_back(q);
        }
        return out;
    }
};

TEST_F(ButtonTest, PressAndReleaseOverTheButton) {
    KGuiButton button;
    button.Init("ok", kGuiNoWindow, -1000, -1000);
    Step(button, kOutsideX, kOutsideY, false);
    EXPECT_FALSE(button.IsCovered());

    Step(button, kInsideX, kInsideY, false);
    EXPECT_TRUE(button.IsCoverBegin());
    EXPECT_TRUE(button.IsCovered());
    Look look = Draw(button);
    EXPECT_EQ(look.sprite, "normal");
    EXPECT_EQ(look.font, "hover");

    // Cleared before the step so that the flag found set afterwards can only come from this press.
    WIN_SetPressTaken(false);
    Step(button, kInsideX, kInsideY, true);
    EXPECT_FALSE(button.IsCoverBegin());  // events last one frame
    EXPECT_TRUE(button.IsPressBegin());
    EXPECT_TRUE(WIN_IsPressTaken());  // no window under it starts a drag
    WIN_SetPressTaken(false);
    EXPECT_FALSE(button.IsReleased());
    look = Draw(button);
    EXPECT_EQ(look.sprite, "pressed");
    EXPECT_EQ(look.frame, 0);
    EXPECT_EQ(look.font, "press");

    Step(button, kInsideX, kInsideY, true);
    EXPECT_FALSE(button.IsPressBegin());  // held: no second press

    Step(button, kInsideX, kInsideY, false);
    EXPECT_TRUE(button.IsReleased());
    EXPECT_FALSE(button.IsCoverEnd());
    EXPECT_EQ(Draw(button).sprite, "pressed");  // the release animation runs back on it

    Step(button, kOutsideX, kOutsideY, false);
    EXPECT_TRUE(button.IsCoverEnd());
    EXPECT_FALSE(button.IsReleased());
}

// Both buttons get the same input until one is pressed. Leaving releases the pressed one and
// resets it to idle, while the one that was just hovered over reports no release and plays its
// hover animation back.
TEST_F(ButtonTest, LeavingWhilePressedReleasesAndGoesIdle) {
    KGuiButton pressed, hovered;
    pressed.Init("ok", kGuiNoWindow, 0, 0);
    hovered.Init("ok", kGuiNoWindow, 0, 0);
    for (auto* b : {&pressed, &hovered}) {
        pointer.Forget();
        Step(*b, kOutsideX, kOutsideY, false);
        Step(*b, kInsideX, kInsideY, false);
    }
    Step(pressed, kInsideX, kInsideY, true);
    ASSERT_TRUE(pressed.IsPressBegin());
    Step(pressed, kOutsideX, kOutsideY, true);
    EXPECT_TRUE(pressed.IsReleased());
    EXPECT_TRUE(pressed.IsCoverEnd());
    // Idle (state 0): the idle caption; without the press it would run back with the hover one.
    EXPECT_EQ(Draw(pressed).font, "idle");
    EXPECT_EQ(Draw(pressed).frame, 0);

    Step(hovered, kOutsideX, kOutsideY, true);
    EXPECT_FALSE(hovered.IsReleased());
    EXPECT_TRUE(hovered.IsCoverEnd());
    EXPECT_EQ(Draw(hovered).font, "hover");
}

// A press counts only if it began over the button. Dragging in with the mouse held sets a latch
// that blocks the press and the release, and letting go clears it.
TEST_F(ButtonTest, HoldThatBeganOutsideOnlyHovers) {
    KGuiButton button;
    button.Init("ok", kGuiNoWindow, 0, 0);
    Step(button, kOutsideX, kOutsideY, false);
    Step(button, kOutsideX, kOutsideY, true);  // pressed elsewhere
    Step(button, kInsideX, kInsideY, true);    // dragged over
    EXPECT_TRUE(button.IsCoverBegin());
    EXPECT_FALSE(button.IsPressBegin());
    Step(button, kInsideX, kInsideY, true);
    EXPECT_FALSE(button.IsPressBegin());
    Step(button, kInsideX, kInsideY, false);   // let go over it
    EXPECT_FALSE(button.IsReleased());
    EXPECT_EQ(Draw(button).sprite, "normal");
    Step(button, kInsideX, kInsideY, true);    // the latch is gone: a real press now
    EXPECT_TRUE(button.IsPressBegin());
}

// Input is read only in frames where the animation doesn't step. The idle button is at rest, so
// entering is noticed at once; the press then has to wait until the hover frames have run out.
TEST_F(ButtonTest, SteppingAnimationHoldsInputBack) {
    KGuiButton button;
    button.Init("fast", kGuiNoWindow, 0, 0);
    Step(button, kOutsideX, kOutsideY, false);
    Step(button, kInsideX, kInsideY, false, 20);
    ASSERT_TRUE(button.IsCoverBegin());
    // 20 ms at 5 ms a frame: three hover frames go by, so this frame's press isn't read.
    Step(button, kInsideX, kInsideY, true, 20);
    EXPECT_FALSE(button.IsPressBegin());
    EXPECT_EQ(Draw(button).frame, 3);
    // At the last frame nothing moves any more and the press gets through.
    Step(button, kInsideX, kInsideY, true, 20);
    EXPECT_TRUE(button.IsPressBegin());
}

TEST_F(ButtonTest, HitRectangleIsInclusiveOnAllEdges) {
    struct Case {
        int x, y;
        bool over;
    } cases[] = {
        {100, 100, true}, {150, 120, true}, {150, 100, true}, {100, 120, true},
        {99, 110, false}, {151, 110, false}, {120, 99, false}, {120, 121, false},
    };
    for (const auto& c : cases) {
        // A new button for each point, so hover left from the case before can't decide the result.
        KGuiButton button;
        button.Init("ok", kGuiNoWindow, 0, 0);
        Step(button, c.x, c.y, false);
        EXPECT_EQ(button.IsCovered(), c.over) << c.x << ", " << c.y;
    }
}

TEST_F(ButtonTest, PlacementFollowsAnchorOriginAndWindow) {
    KGuiButton centred;
    centred.Init("centred", kGuiNoWindow, -5, -1000);  // negative origins count 0
    Draw(centred);
    auto quads = SpriteQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 75);  // 100 - 50 / 2
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 90);

    KGuiButton origin;
    origin.Init("ok", kGuiNoWindow, 7, 9);
    Draw(origin);
    EXPECT_FLOAT_EQ(SpriteQuads()[0].v[0].x, 107);
    EXPECT_FLOAT_EQ(SpriteQuads()[0].v[0].y, 109);

    int windowX = 200;
    GUI_SetWindowStartSource([&](int window, int& x, int& y) {
        EXPECT_EQ(window, 3);
        x = windowX;
        y = 50;
    });
    KGuiButton inWindow;
    inWindow.Init("centred", 3, 7, 9);  // the window's start point replaces the origin
    Draw(inWindow);
    // 200 + 100 - 25 = 275 and 50 + 100 - 10 = 140. The origin 7, 9 passed to Init has no part in
    // it.
    EXPECT_FLOAT_EQ(SpriteQuads()[0].v[0].x, 275);
    EXPECT_FLOAT_EQ(SpriteQuads()[0].v[0].y, 140);
    windowX = 300;  // the window moved: the next draw follows
    Draw(inWindow);
    EXPECT_FLOAT_EQ(SpriteQuads()[0].v[0].x, 375);

    // The new anchor takes no half size off: 300 + 10 and 50 + 20.
    inWindow.SetAnchorLeftTop();
    inWindow.SetPos(10, 20);
    Draw(inWindow);
    EXPECT_FLOAT_EQ(SpriteQuads()[0].v[0].x, 310);
    EXPECT_FLOAT_EQ(SpriteQuads()[0].v[0].y, 70);
}

// Three ways to fail: no such placement, a shared entry that is too short, and a sprite name
// missing from SPRITES. The button must then ignore input and draw no sprite.
TEST_F(ButtonTest, ButtonsThatCannotBeSetUpStayInert) {
    for (const char* name : {"nosuch", "on_broken", "on_nosprite"}) {
        KGuiButton button;
        button.Init(name, kGuiNoWindow, 0, 0);
        Step(button, kInsideX, kInsideY, false);
        Step(button, kInsideX, kInsideY, true);
        EXPECT_FALSE(button.IsCoverBegin()) << name;
        EXPECT_FALSE(button.IsPressBegin()) << name;
        EXPECT_FALSE(button.IsCovered()) << name;
        EXPECT_EQ(Draw(button).spriteQuads, 0) << name;
        // The last step left the mouse down over the button. Without this clean-up the next one
        // would meet a hold that began earlier, which starts no press on a working button either,
        // and the checks would prove nothing.
        pointer.Forget();
        hge.events.clear();
        INP_ClearAll();
    }
}

TEST_F(ButtonTest, HiddenButtonDrawsNothingButStillReadsInput) {
    KGuiButton button;
    button.Init("hidden", kGuiNoWindow, 0, 0);
    Step(button, kInsideX, kInsideY, false);
    EXPECT_TRUE(button.IsCoverBegin());
    EXPECT_TRUE(Draw(button).sprite.empty());
    // No quads at all, so the caption is hidden along with the sprite.
    EXPECT_TRUE(hge.quads.empty());
}

TEST_F(ButtonTest, ColourOverrideLeavesTheOwnersTintAsItFoundIt) {
    KGuiButton button;
    button.Init("ok", kGuiNoWindow, 0, 0);
    // -1000 leaves a channel as it is, so this override changes alpha only. Drawing borrows the
    // global colour for it: the owner's red of 128 must be back afterwards, and where no global
    // colour was set, none may remain.
    button.SetColor(127, -1000, -1000, -1000);
    VID_SetGlobalColor(255, 128, 255, 255);  // the owner's colour
    Draw(button);
    // The sprite takes the override and is drawn under it as the tint: 127 * 127 / 255.
    EXPECT_EQ(SpriteQuads()[0].v[0].col >> 24, 63u);
    int a, r, g, b;
    EXPECT_TRUE(VID_GetGlobalColor(a, r, g, b));
    EXPECT_EQ(r, 128);

    VID_ResetGlobalColor();
    Draw(button);
    EXPECT_FALSE(VID_GetGlobalColor(a, r, g, b));

    button.SetColor(255, 255, 255, 255);  // off again
    Draw(button);
    EXPECT_EQ(SpriteQuads()[0].v[0].col, 0xFFFFFFFFu);
}

// With no mode set, the highlight replaces the base look and the effect doesn't touch it. The
// colour mode draws the base first and the highlight over it in the effect's alpha of 100,
// captions included. The transform mode also turns the highlight by 90 degrees and prints a single
// caption, and it wins when both are set.
TEST_F(ButtonTest, CoverEffectModesChooseHowTheHighlightIsDrawn) {
    struct Case {
        const char* name;
        int quads;
        bool turned;   // drawn with the effect's transform (a quarter turn)
        bool tinted;   // the highlight in the effect's alpha
        int captions;  // caption prints: highlight only, or base and highlight
    } cases[] = {
        {"cover", 1, false, false, 1},
        {"cover_colour", 2, false, true, 2},
        {"cover_turn", 2, true, true, 1},
        {"cover_both", 2, true, true, 1},  // the transform mode decides
    };
    for (const auto& c : cases) {
        KGuiButton button;
        button.Init(c.name, kGuiNoWindow, 0, 0);
        pointer.Forget();
        Step(button, kOutsideX, kOutsideY, false);
        Step(button, kInsideX, kInsideY, false);
        Look look = Draw(button);
        auto quads = SpriteQuads();
        ASSERT_EQ(static_cast<int>(quads.size()), c.quads) << c.name;
        const hgeQuad& highlight = quads.back();
        EXPECT_EQ(look.frame, 3) << c.name;  // the last hover frame
        // Corners 0 and 1 are the ends of the top edge, level on an upright quad. After a quarter
        // turn that edge is vertical, and the two differ in y by its length.
        EXPECT_EQ(std::fabs(highlight.v[0].y - highlight.v[1].y) > 1, c.turned) << c.name;
        EXPECT_EQ(highlight.v[0].col >> 24, c.tinted ? 100u : 255u) << c.name;
        int captionQuads = static_cast<int>(hge.quads.size()) - c.quads;
        EXPECT_EQ(captionQuads, 2 * c.captions) << c.name;  // "OK" is two glyphs
    }
}

TEST_F(ButtonTest, UncoverEffectBlendsBackThenTheBaseLookStays) {
    KGuiButton button;
    button.Init("uncover", kGuiNoWindow, 0, 0);
    // Each step is 50 ms of effect time, so the fade with its lifetime of 100 ms is still running
    // one step after the mouse leaves and over after three more.
    hge.frameSeconds = 0.05f;
    Step(button, kOutsideX, kOutsideY, false);
    EXPECT_EQ(Draw(button).spriteQuads, 1);  // stopped at set-up: the base look
    Step(button, kInsideX, kInsideY, false);
    // Without a cover effect the base look shows even while covered.
    Look look = Draw(button);
    EXPECT_EQ(look.frame, 0);
    EXPECT_EQ(look.spriteQuads, 1);
    Step(button, kOutsideX, kOutsideY, false);
    ASSERT_TRUE(button.IsCoverEnd());
    // While it runs: the base frame, then the highlight in the effect's alpha.
    look = Draw(button);
    EXPECT_EQ(look.spriteQuads, 2);
    EXPECT_EQ(look.frame, 3);
    EXPECT_EQ(SpriteQuads().back().v[0].col >> 24, 100u);
    for (int i = 0; i < 3; ++i) Step(button, kOutsideX, kOutsideY, false);  // 150 ms: past its 100
    look = Draw(button);
    EXPECT_EQ(look.spriteQuads, 1);
    EXPECT_EQ(look.frame, 0);
}

TEST_F(ButtonTest, CaptionIsPrintedAsTextNotAsAFormat) {
    KGuiButton button;
    button.Init("percent", kGuiNoWindow, 0, 0);
    Draw(button);
    // Takes off the one sprite quad. The font maps only O and K, yet the other characters must
    // each give a quad too; read as a format, %d and %s would look for arguments nobody passed.
    EXPECT_EQ(static_cast<int>(hge.quads.size()) - 1, 6);  // O, K, %, d, %, s
}

// Records the calls a button makes on its two groups ("A" made first).
class RecordingGroup : public GuiPsGroup {
public:
    // Keeps a reference to the log, so the vector must outlive the groups. Both groups write to
    // the same one, which shows the order of calls between them.
    RecordingGroup(std::vector<std::string>& log, std::string id) : log_(log), id_(std::move(id)) {}
    int Add(const char* name, int x, int y, bool autoUpdate) override {
        Note("Add " + std::string(name) + " " + std::to_string(x) + "," + std::to_string(y) +
             (autoUpdate ? " auto" : ""));
        // Slots count from 0 within a group, so slot 1 below is the second system added to it.
        return slots_++;
    }
    void Start(int slot, int x, int y) override { Note("Start " + Args(slot, x, y)); }
    void Stop(int slot, bool kill) override { Note("Stop " + std::to_string(slot) + (kill ? " kill" : "")); }
    void Move(int slot, int x, int y, bool particles) override {
        Note("Move " + Args(slot, x, y) + (particles ? " with particles" : ""));
    }
    void Update() override { Note("Update"); }
    void Draw() override { Note("Draw"); }
    void Clear() override { Note("Clear"); }

private:
    static std::string Args(int slot, int x, int y) {
        return std::to_string(slot) + " " + std::to_string(x) + "," + std::to_string(y);
    }
    void Note(const std::string& call) { log_.push_back(id_ + ": " + call); }
    std::vector<std::string>& log_;
    std::string id_;
    int slots_ = 0;
};

TEST_F(ButtonTest, ParticleSystemsRunAtTheCentre) {
    std::vector<std::string> calls;
    int made = 0;
    // A button asks the factory twice: the first group made is A, the second B.
    GUI_SetPsGroupFactory([&] { return std::make_unique<RecordingGroup>(calls, made++ == 0 ? "A" : "B"); });
    auto button = std::make_unique<KGuiButton>();
    button->Init("particles", kGuiNoWindow, 0, 0);
    // The centre is 100 + 25, 100 + 10. The constant system gets slot 0 and is moved there at
    // once. The hover system gets slot 1 and is stopped until the button is covered, and the press
    // system isn't added yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"A: Clear", "B: Clear", "A: Add always 0,0", "A: Add spark 0,0",
                                               "A: Stop 1 kill", "A: Move 0 125,110 with particles"}));
    calls.clear();
    Step(*button, kOutsideX, kOutsideY, false);
    Step(*button, kInsideX, kInsideY, false);
    Step(*button, kInsideX, kInsideY, true);
    Step(*button, kOutsideX, kOutsideY, true);
    // Covering starts slot 1, pressing adds a burst to the second group, and leaving stops slot 1
    // without the kill, unlike the stop at set-up. The first step, outside, makes no call.
    EXPECT_EQ(calls, (std::vector<std::string>{"A: Start 1 125,110", "B: Add burst 125,110", "A: Stop 1"}));
    calls.clear();
    Draw(*button);
    // Both groups are updated before either is drawn, and the constant system is moved first so
    // that it follows the button.
    EXPECT_EQ(calls, (std::vector<std::string>{"A: Move 0 125,110 with particles", "A: Update", "B: Update",
                                               "A: Draw", "B: Draw"}));
    calls.clear();
    button.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"A: Clear", "B: Clear"}));

    // Once the engine is quitting, the groups and the action are left to go with it.
    button = std::make_unique<KGuiButton>();
    button->Init("particles", kGuiNoWindow, 0, 0);
    calls.clear();
    g_quitRequest = true;
    button.reset();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonTest, DestroyingAButtonDeletesItsActionUnlessQuitting) {
    int action = -1;
    {
        KGuiButton button;
        button.Init("ok", kGuiNoWindow, 0, 0);
        // A button doesn't tell its slot. Slots are handed out in order, so a probe made right
        // after it gets the next number; the probe is freed again and the button's slot is one
        // less. Asking about a live slot logs nothing, about a freed one "wrong act".
        action = ACT_Create(0);  // the next free slot tells which one the button holds
        ACT_Delete(action);
        action -= 1;
        ASSERT_FALSE(ACT_IsDown(action));
        ASSERT_EQ(Logged("wrong act"), 0);
    }
    ACT_IsDown(action);
    EXPECT_EQ(Logged("wrong act [" + std::to_string(action) + "]"), 1);

    g_lines.clear();
    {
        KGuiButton button;
        button.Init("ok", kGuiNoWindow, 0, 0);
        button.Init("ok", kGuiNoWindow, 0, 0);  // a second set-up keeps its action
        // Set inside the block so that the destructor at its end sees it. This button took the
        // slot the first one gave back and now leaves it in use, so asking about it logs nothing.
        g_quitRequest = true;
    }
    ACT_IsDown(action);
    EXPECT_EQ(Logged("wrong act"), 0);
    int next = ACT_Create(0);
    // Only one slot is taken: a second set-up that made another action would have pushed this to
    // action + 2.
    EXPECT_EQ(next, action + 1);
}

}  // namespace
