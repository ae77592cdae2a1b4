/*
 * Drives each concrete control kind against recorded platform calls and checks what it draws,
 * reports and plays. kData describes one small set of sprites, a font and controls; the fixture
 * opens it, starts the engine parts on a recording platform and shuts them down after each test.
 * Pointer tests go through Step or PointAt, which feed the input before the control updates, and
 * drawing tests render and then read the recorded quads back by texture file. Most kinds here wrap
 * an engine control, so the tests also look at that inner object's value, state or text. Sound
 * tests add a recording sound device of their own.
 */
#include "shell/gui_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/font.h"
#include "engine/gui_tables.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "platform/recording_sound.h"
#include "platform/sound_service.h"
#include "shell/color.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"
#include "tests/support/pointer_input.h"

namespace {

// Each texture has its own file so that quads can be told apart by what they show: "normal" for
// bodies and tracks, "atlas" for knobs, arrows and images, "glyphs" for letters. "box" and
// "target" cover the same area and differ only in the hot spot. "centred" differs from "ok" in its
// anchor value, 0 instead of 1, and names no sounds.
constexpr const char* kData = R"(
TEXTURES = { atlas = "atlas.png", glyphs = "glyphs.png", normal = "normal.png" }
SPRITES = {
  -- texture, x, y, w, h, frames, counter, blend, draw x, draw y, line, hot x, hot y
  box    = { "atlas", 0, 0, 20, 10, 1, "", 0, 0, 0, "", 0, 0 },
  target = { "atlas", 0, 0, 20, 10, 1, "", 0, 0, 0, "", 5, 2 },
  glyphs = { "glyphs", 0, 0, 8, 8, 4, "", 0, 0, 0, "", 0, 0 },
  normal = { "normal", 0, 0, 50, 20, 1, "", 0, 0, 0, "", 0, 0 },
}
-- "A", "%" and "s" have glyphs 8 wide; nothing else does.
FONTS = { f = { num_symbols = 4, fw = 8, fh = 8, dh = 10, filename = "glyphs", w = { 0, 8, 8, 8 }, k = { 0, 0, 0, 0 },
                char_map = { [65] = 1, [37] = 2, [115] = 3 } } }
gui = {
  TEXTS = {
    score = { 40, 30, "f", "A%sA", 1, 1 },
    score_color = { 200, 10, 20, 30 },
    plain = { 40, 30, "f", "AA", 1, 1 },
    hidden = { 0, 0, "f", "A", 1, 0 },
    plated = { 40, 30, "f", "A", 1, 1, mat_present = true, mat_color = { 255, 0, 255, 0 } },
  },
  BUTTONS = { std = { 25, 10, 25, 10, 25, 10, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 50, 20, "normal", "normal" } },
  CHECKS = { std = { 55, 0, 55, 0, 55, 0, 1000, 1000, 1000, 1000, 1, 1, 0, 0, 50, 20, 2,
                     "normal", "normal", "normal", "normal" } },
  SLIDERS = { std = { 1000, 1000, 1, 0, 0, 20, 10, 0, 0, 100, "normal", "box" } },
  EDITS = { std = { 1, 4, 2, 4, 2, 4, 2, 0, 1, 1000, 1000, 1, 0, 0, 50, 20, "normal", "box" } },
  LISTS = { std = { 60, 10, 0, 0, 100, 0, 0, 0, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1, 1, 1, 1,
                    0, 0, 20, 10, 100, 0, 20, 10, "box", "box", "box", "box", "normal" } },
  IMAGES = {
    plain  = { x = 100, y = 50, rot = 0, hscale = 2, vscale = 3, visibility = true,
               color = {128, 10, 20, 30}, sprite = "box" },
    turned = { x = 0, y = 0, rot = 10, hscale = 1, vscale = 1, visibility = true,
               color = {255, 255, 255, 255}, sprite = "box" },
    hover  = { x = 100, y = 50, rot = 0, hscale = 2, vscale = 1, visibility = false,
               color = {255, 255, 255, 255}, sprite = "target" },
    bare   = { x = 1, y = 2, rot = 0, hscale = 1, vscale = 1, visibility = true,
               color = {255, 255, 255, 255}, sprite = "" },
  },
}
gui_ld = { BUTTONS = {
  ok = { "std", 100, 100, 1, "", "f", "f", "f", true, sound_on_cover = "hum", sound_on_click = "click" },
  centred = { "std", 100, 100, 0, "", "f", "f", "f", true },
}, CHECKS = {
  box = { "std", 100, 100, 1, "A", "f", "f", "f", true, true, sound_on_cover = "hum", sound_on_click = "click" },
}, SLIDERS = {
  volume = { "std", 100, 100, 1, 0, 11, 5, true, sound_on_click = "click" },
}, EDITS = {
  name = { "std", 100, 100, 1, "A%s", "f", "f", "f", 200, 0, true, sound_on_cover = "hum", sound_on_click = "click" },
}, LISTS = {
  speed = { "std", 100, 100, 1, "f", 2, 0, true, "A", "s" },
} }
sounds = { SOUNDS = { hum = { "hum.wav", 0, false, 100 }, click = { "click.wav", 0, false, 100 } } }
)";

constexpr float kPi = 3.14159265f;

// Also keeps the transform in force at each quad.
struct TransformRecordingHge : RecordingHge {
    // The base records the quad first, then the transform is copied, so entry i here belongs to
    // quads[i]. The copy is needed because the transform is reset after a print.
    void Gfx_RenderQuad(const hgeQuad* quad) override {
        RecordingHge::Gfx_RenderQuad(quad);
        transformAtQuad.emplace_back();
        std::copy(transform, transform + 7, transformAtQuad.back().begin());
    }
    // Runs parallel to the recorded quads, so a test that clears one has to clear the other too.
    std::vector<std::array<float, 7>> transformAtQuad;
};

class GuiControlsTest : public ::testing::Test {
protected:
    // The recording platform and the screen size are set before the engine parts start, and the
    // data is opened before the parts that are described in it. An ASSERT that fails here keeps
    // the test body from running.
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge_;
        g_frameDelta = 16;
        g_screenW = 800;
        g_screenH = 600;
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        INP_Init();
        ACT_InitAll();
        FNT_Init();
        GUI_Init();
        // Starts the sprite reference counts from nothing, since a test below expects exact counts
        // of 1 and 0.
        SpriteRefs_Clear();
    }
    void TearDown() override {
        SND_Destroy();
        // The factories set by the sound tests capture a local variable of the test body by
        // reference, so none may stay installed once that body has returned.
        SetSoundFactory(nullptr);
        VID_SetTransform(-1000, -1000, -1000, -1000, -1000, -1000, -1000);
        FNT_Close();
        VID_Destroy();
        CloseEngineData();
        g_frameDelta = 0;
        // Cleared last, after the shutdown calls, and needed because hge_ dies with the fixture
        // while the global lives on.
        g_hge = nullptr;
    }

    // Moves the pointer and samples the input but updates no control, so a test can call Update
    // itself and check what it returns.
    void PointAt(float x, float y) {
        hge_.mouseX = x;
        hge_.mouseY = y;
        INP_Update();
    }

    // One frame of input for a control: pointer, left button, then its update.
    void Step(TGuiControl& control, float x, float y, bool down) {
        pointer_.Set(x, y, down);
        // Has to run between the two other calls: without it the control would still see the
        // pointer and button of the frame before.
        INP_Update();
        control.Update();
    }

    // Finds the file behind each quad's texture handle and keeps the drawing order. A quad whose
    // handle is not among the loaded textures, such as an untextured plate, is left out.
    std::vector<hgeQuad> QuadsOf(const std::string& file) const {
        std::vector<hgeQuad> out;
        for (const hgeQuad& q : hge_.quads) {
            auto it = hge_.textures.find(q.tex);
            if (it != hge_.textures.end() && it->second.file == file) out.push_back(q);
        }
        return out;
    }

    // Declared before pointer_, which is built on it; members are initialised in the order of
    // their declaration.
    TransformRecordingHge hge_;
    PointerInput pointer_{hge_};
};

// Passing -10000 for both coordinates asks for the control's own position, and a vertical scale of
// 0 asks for the horizontal one.
void RenderOwn(TGuiControl& control) { control.Render(-10000, -10000, 0, 1.0f, 0); }

TEST_F(GuiControlsTest, AnImageTakesItsDescription) {
    TGuiImage image("plain");
    EXPECT_FLOAT_EQ(image.GetX(), 100);
    EXPECT_FLOAT_EQ(image.GetY(), 50);
    EXPECT_FLOAT_EQ(image.GetLocalX(), 100);
    EXPECT_FLOAT_EQ(image.GetLocalY(), 50);
    EXPECT_TRUE(image.IsVisible());
    EXPECT_EQ(image.GetColor(), TColor(128, 10, 20, 30));
    EXPECT_FALSE(TGuiImage("hover").IsVisible());
}

TEST_F(GuiControlsTest, AnImageDrawsAtItsOwnPositionOnlyForMinus10000) {
    TGuiImage image("plain");
    RenderOwn(image);
    image.Render(300, 200, 0, 1.0f, 1.0f);
    image.Render(-10000, 200, 0, 1.0f, 1.0f);
    ASSERT_EQ(hge_.quads.size(), 3u);
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].x, 100);
    EXPECT_FLOAT_EQ(hge_.quads[0].v[0].y, 50);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[0].x, 300);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[0].y, 200);
    EXPECT_FLOAT_EQ(hge_.quads[2].v[0].x, -10000) << "one coordinate alone is a position";

    // Vertical scale 0 is the horizontal one; given, it multiplies the own one.
    EXPECT_FLOAT_EQ(hge_.quads[0].v[2].y - hge_.quads[0].v[0].y, 20);
    // The sprite is 10 high and the image's own vertical scale is 3, so the given 1 makes 10 x 3 x
    // 1 = 30. The first render gave 0 and got the horizontal 2 instead: 20.
    EXPECT_FLOAT_EQ(hge_.quads[1].v[2].y - hge_.quads[1].v[0].y, 30);
    // Vertices 0 and 1 are the ends of the top edge: 20 wide x 2 = 40.
    EXPECT_FLOAT_EQ(hge_.quads[1].v[1].x - hge_.quads[1].v[0].x, 40);
}

TEST_F(GuiControlsTest, AnImageTintsItsSpriteOnlyWhileItDraws) {
    TGuiImage image("plain");
    RenderOwn(image);
    ASSERT_EQ(hge_.quads.size(), 1u);
    // Packed as alpha, red, green, blue: 128 is 80, 10 is 0A, 20 is 14 and 30 is 1E in
    // hexadecimal.
    EXPECT_EQ(hge_.quads[0].v[0].col, 0x800A141Eu);
    // A second object of the same sprite shows whether the tint was left behind; if it was, this
    // quad would carry 800A141E as well.
    TSprite sameSlot("box");
    sameSlot.Draw(0, 0, 0, 1, 1);
    EXPECT_EQ(hge_.quads[1].v[0].col, 0xFFFFFFFFu) << "white again afterwards";
}

TEST_F(GuiControlsTest, AnImageTurnsByTheGivenAngleAndItsOwnRotation) {
    TGuiImage image("turned");
    image.Render(-10000, -10000, 20, 1.0f, 0);
    ASSERT_EQ(hge_.quads.size(), 1u);
    const hgeQuad& q = hge_.quads[0];
    // The direction of the top edge gives the turn of the whole quad: 20 passed in plus 10 of its
    // own is 30. The sign is dropped, so the test does not fix which way it turns.
    float degrees = std::atan2(q.v[1].y - q.v[0].y, q.v[1].x - q.v[0].x) * 180.0f / kPi;
    EXPECT_NEAR(std::fabs(degrees), 30.0f, 0.01f);
}

TEST_F(GuiControlsTest, AnImagesHoverTestCoversItsScaledRectangleAtItsOwnPosition) {
    // Hot spot (5, 2), 20 x 10, hscale 2 at (100, 50): x from 90 to 130, y from 48 to 58.
    TGuiImage image("hover");
    // The left edge is 100 - 5 x 2 = 90 and the right one 90 + 20 x 2 = 130. Left and top edges
    // belong to the rectangle, right and bottom ones do not, which is why 90 and 48 hit while 130
    // and 58 miss. The image is described as not visible and reports the pointer all the same.
    struct Case {
        float x, y;
        bool over;
    } cases[] = {{90, 48, true}, {129, 57, true}, {130, 50, false}, {100, 58, false}, {89, 50, false},
                 {100, 47, false}};
    for (const Case& c : cases) {
        PointAt(c.x, c.y);
        EXPECT_EQ(image.Update(), c.over) << c.x << ", " << c.y;
        EXPECT_EQ(image.IsCovered(), c.over);
    }
    image.SetEnabled(false);
    PointAt(100, 50);
    EXPECT_TRUE(image.Update()) << "a disabled control still reports";
}

TEST_F(GuiControlsTest, AnImageReportsEnteringAndLeavingOnce) {
    TGuiImage image("hover");
    image.Render(0, 0, 0, 1.0f, 0);  // drawn elsewhere: the test stays at its own position
    PointAt(100, 50);
    image.Update();
    EXPECT_TRUE(image.IsCoverBegin());
    EXPECT_FALSE(image.IsCoverEnd());
    // A second update at the same point ends the "begin" but not the cover: the event is a change
    // between two updates.
    image.Update();
    EXPECT_FALSE(image.IsCoverBegin());
    EXPECT_TRUE(image.IsCovered());
    PointAt(0, 0);
    image.Update();
    EXPECT_TRUE(image.IsCoverEnd());
    EXPECT_FALSE(image.IsCovered());
    image.Update();
    EXPECT_FALSE(image.IsCoverEnd());
    EXPECT_FALSE(image.IsPressBegin());
    EXPECT_FALSE(image.IsClicked());
}

TEST_F(GuiControlsTest, AnImageWithoutSpriteDrawsNothingAndIsNeverOver) {
    // "bare" has an entry with an empty sprite name, the other has no entry at all, and both must
    // be usable. The pointer is put at (1, 2), exactly where "bare" stands, so a miss comes from
    // the lack of a sprite and not from the distance.
    for (const char* name : {"bare", "no such image"}) {
        TGuiImage image(name);
        RenderOwn(image);
        PointAt(1, 2);
        EXPECT_FALSE(image.Update()) << name;
        EXPECT_FALSE(image.IsCoverBegin()) << name;
    }
    EXPECT_TRUE(hge_.quads.empty());
}

TEST_F(GuiControlsTest, SetSpriteReplacesTheSpriteObject) {
    TSprite heldTarget("target");  // so "target" has a slot of its own
    TGuiImage image("bare");
    image.SetSprite("box");
    int box = VID_LoadSprite("box");
    // One reference is the image's own; looking the slot up by name adds none.
    EXPECT_EQ(SpriteRefs_Count(box), 1);
    RenderOwn(image);
    EXPECT_EQ(hge_.quads.size(), 1u);
    image.SetSprite("target");
    EXPECT_EQ(SpriteRefs_Count(box), 0) << "the old one deleted";
    image.SetSprite("");
    RenderOwn(image);
    // Still 1: the render after the empty name added no quad.
    EXPECT_EQ(hge_.quads.size(), 1u);

    image.SetSprite("box");
    image.SetHScale(3);
    image.SetVScale(0.5f);
    image.SetPos(10, 20);
    RenderOwn(image);
    ASSERT_EQ(hge_.quads.size(), 2u);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[0].x, 10);
    // 20 wide x 3 = 60. The height below is 10 x 3 = 30, so the own vertical scale of 0.5 plays no
    // part when 0 is passed.
    EXPECT_FLOAT_EQ(hge_.quads[1].v[1].x - hge_.quads[1].v[0].x, 60);
    EXPECT_FLOAT_EQ(hge_.quads[1].v[2].y - hge_.quads[1].v[0].y, 30) << "vscale 0 given: the horizontal one";
}

// ---- TGuiText

TEST_F(GuiControlsTest, ATextTakesItsDescriptionAndItsColourTable) {
    TGuiText score("score");
    EXPECT_FLOAT_EQ(score.GetX(), 40);
    EXPECT_FLOAT_EQ(score.GetLocalY(), 30);
    EXPECT_EQ(score.GetText(), "A%sA");
    EXPECT_EQ(score.GetAlign(), 1);
    EXPECT_TRUE(score.IsVisible());
    EXPECT_FALSE(TGuiText("hidden").IsVisible());
    EXPECT_FALSE(score.Update());
    EXPECT_FALSE(score.IsCovered());
    EXPECT_FALSE(score.IsClicked());

    // Alignment 2 is centred and 1 is from the left top, the value that the description starts
    // with.
    score.SetAnchorCenter();
    EXPECT_EQ(score.GetAlign(), 2);
    score.SetAnchorLeftTop();
    EXPECT_EQ(score.GetAlign(), 1);
    score.SetNumber(-5);
    EXPECT_EQ(score.GetText(), "-5");
}

TEST_F(GuiControlsTest, ATextIsPrintedAsItStandsInItsFontColour) {
    TGuiText score("score");
    RenderOwn(score);
    std::vector<hgeQuad> glyphs = QuadsOf("glyphs.png");
    ASSERT_EQ(glyphs.size(), 4u) << "\"A%sA\" is four glyphs, not a format";
    EXPECT_FLOAT_EQ(glyphs[0].v[0].x, 40);
    EXPECT_FLOAT_EQ(glyphs[0].v[0].y, 30);
    // Three glyphs of 8 come before it: 40 + 24 = 64.
    EXPECT_FLOAT_EQ(glyphs[3].v[0].x, 64);
    EXPECT_EQ(glyphs[0].v[0].col, 0xC80A141Eu) << "the colour under \"score_color\"";

    hge_.quads.clear();
    TGuiText plain("plain");
    RenderOwn(plain);
    glyphs = QuadsOf("glyphs.png");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].v[0].col, 0xFFFFFFFFu) << "no colour table: white";

    hge_.quads.clear();
    plain.SetText("50%d%s");
    RenderOwn(plain);
    // "5", "0" and "d" have no entry in char_map and still add a quad each, so the count is 6 and
    // not 3.
    EXPECT_EQ(QuadsOf("glyphs.png").size(), 6u) << "one glyph per character of \"50%d%s\"";
}

// A fade or an effect tints the text's own colour: it never turns it white.
TEST_F(GuiControlsTest, ATextKeepsItsOwnColourUnderAFadeAndAnEffect) {
    // Each call renders one frame, so it also moves a running fade on by one step. The quads are
    // cleared first, so the colour is that of this print; 0 stands for nothing printed.
    auto colourOf = [this](TGuiText& text) {
        hge_.quads.clear();
        RenderOwn(text);
        std::vector<hgeQuad> glyphs = QuadsOf("glyphs.png");
        return glyphs.empty() ? 0u : glyphs[0].v[0].col;
    };
    TGuiText score("score");  // its own colour is (200, 10, 20, 30)

    score.SetVisible(false, 0);
    RenderOwn(score);
    score.SetVisible(true, 160);  // 16 ms frames: alpha 25 on the first render
    EXPECT_EQ(colourOf(score), 0x130A141Eu) << "alpha 200 x 25 / 255, the hue its own";
    // The fade takes ten frames of 16 ms. One has passed in the check above, so these ten complete
    // it.
    for (int frame = 0; frame < 10; ++frame) RenderOwn(score);
    EXPECT_EQ(colourOf(score), 0xC80A141Eu) << "faded in, its own colour still";

    // Each channel of the text's colour is multiplied by the tint's and divided by 255, with the
    // fraction cut off. Alpha 200 x 128 / 255 gives 100, hexadecimal 64; red 10 x 128 / 255 gives
    // 5, green 20 stays at 14 and blue times 0 is 0. A tint of -1000 in all four channels leaves
    // the colour alone.
    struct Case {
        TColor tint;
        std::uint32_t drawn;
    } cases[] = {
        {{128, 255, 255, 255}, 0x640A141Eu},  // an effect's alpha
        {{255, 128, 255, 0}, 0xC8051400u},    // a tint: each channel times it
        {{-1000, -1000, -1000, -1000}, 0xC80A141Eu},
    };
    for (const Case& c : cases) {
        score.SetColor(c.tint.a, c.tint.r, c.tint.g, c.tint.b);
        EXPECT_EQ(colourOf(score), c.drawn) << c.tint.a << " " << c.tint.r << " " << c.tint.g << " " << c.tint.b;
    }
    score.SetColor(255, 255, 255, 255);
    EXPECT_EQ(colourOf(score), 0xC80A141Eu) << "the tint gone, its own colour is back";
}

TEST_F(GuiControlsTest, ATextDrawsAtItsOwnPositionOnlyForMinus10000) {
    TGuiText plain("plain");
    plain.Render(300, 200, 0, 1.0f, 0);
    RenderOwn(plain);
    std::vector<hgeQuad> glyphs = QuadsOf("glyphs.png");
    // Two prints of "AA" give four quads, so index 2 is the first glyph of the second print.
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(glyphs[0].v[0].x, 300);
    EXPECT_FLOAT_EQ(glyphs[0].v[0].y, 200);
    EXPECT_FLOAT_EQ(glyphs[2].v[0].x, 40);
    EXPECT_FLOAT_EQ(glyphs[2].v[0].y, 30);
}

// An angle or scale of -1000 means "not given". The first two cases must set a transform around
// the print, with the angle turned from degrees to radians; the last must print without one.
TEST_F(GuiControlsTest, ATextTurnsAndScalesAboutItsPointOnlyWhenGivenAnAngleOrAScale) {
    struct Case {
        float angle, hscale, vscale;
        bool transformed;
        float radians, wantV;
    } cases[] = {
        {90, 2.0f, 0, true, 1.5707964f, 2.0f},  // vertical 0 is the horizontal scale
        {0, 1.0f, 3.0f, true, 0, 3.0f},
        {-1000, -1000, -1000, false, 0, 0},
    };
    TGuiText plain("plain");
    for (const Case& c : cases) {
        hge_.quads.clear();
        hge_.transformAtQuad.clear();
        plain.Render(300, 200, c.angle, c.hscale, c.vscale);
        ASSERT_EQ(hge_.transformAtQuad.size(), 2u);
        // The seven values follow Gfx_SetTransform: the centre x and y, the shift x and y, the
        // rotation, then the horizontal and vertical scale.
        const auto& t = hge_.transformAtQuad[0];
        if (c.transformed) {
            EXPECT_FLOAT_EQ(t[0], 300) << "about the point";
            EXPECT_FLOAT_EQ(t[1], 200);
            EXPECT_FLOAT_EQ(t[2], 0) << "no shift";
            EXPECT_FLOAT_EQ(t[3], 0);
            EXPECT_NEAR(t[4], c.radians, 1e-5);
            EXPECT_FLOAT_EQ(t[5], c.hscale);
            EXPECT_FLOAT_EQ(t[6], c.wantV);
        } else {
            EXPECT_FLOAT_EQ(t[6], 0) << "no transform";
        }
        // Reads the transform now in force, not the copy made at the quad. If it were left set,
        // whatever is drawn next would be turned and scaled too.
        for (float v : hge_.transform) EXPECT_FLOAT_EQ(v, 0) << "reset after the print";
    }
}

TEST_F(GuiControlsTest, APlatedTextDrawsItsPlateFirst) {
    TGuiText plated("plated");
    RenderOwn(plated);
    // The plate has to come before the glyphs in the list, because a plate drawn later would cover
    // them.
    ASSERT_GE(hge_.quads.size(), 2u);
    EXPECT_EQ(hge_.quads[0].tex, 0u) << "an untextured plate";
    EXPECT_EQ(hge_.quads[0].v[0].col, 0xFF00FF00u);
    EXPECT_EQ(QuadsOf("glyphs.png").size(), 1u);
}

// ---- TGuiButton

TEST_F(GuiControlsTest, AButtonIsPlacedByItsLocalDescription) {
    TGuiButton ok("ok");
    EXPECT_FLOAT_EQ(ok.GetLocalX(), 100);
    EXPECT_FLOAT_EQ(ok.GetLocalY(), 100);
    EXPECT_FLOAT_EQ(ok.GetX(), 100);
    ok.SetPos(150.7f, 120.2f);
    // Set positions lose their fraction: 150.7 becomes 150 and 120.2 becomes 120.
    EXPECT_FLOAT_EQ(ok.GetX(), 150);
    EXPECT_FLOAT_EQ(ok.GetY(), 120);
    EXPECT_FLOAT_EQ(ok.GetLocalX(), 100) << "the described position stays";
}

TEST_F(GuiControlsTest, AButtonDrawnAtAPointDrawsThereOnceThenAtItsOwnPlace) {
    TGuiButton centred("centred");
    RenderOwn(centred);
    centred.Render(300.9f, 200.2f, 0, 1.0f, 0);
    RenderOwn(centred);
    std::vector<hgeQuad> quads = QuadsOf("normal.png");
    ASSERT_EQ(quads.size(), 3u);
    // The button is 50 x 20, so centring takes off 25 and 10: (75, 90).
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 75) << "centred on (100, 100)";
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 90);
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 300) << "top-left corner at the point, truncated";
    EXPECT_FLOAT_EQ(quads[1].v[0].y, 200);
    // The place of the render before must not stick, so the third quad is back where the first
    // was.
    EXPECT_FLOAT_EQ(quads[2].v[0].x, 75);
    EXPECT_FLOAT_EQ(quads[2].v[0].y, 90);
    EXPECT_FLOAT_EQ(centred.GetX(), 100);
}

TEST_F(GuiControlsTest, ADisabledButtonDrawsAtHalfAlphaAndLeavesNoOverrideBehind) {
    TGuiButton ok("ok");
    ok.SetEnabled(false);
    // A red that must not show: the enabled draw below comes out white, so neither this colour nor
    // the half alpha reaches it.
    ok.SetColor(255, 200, 0, 0);
    RenderOwn(ok);
    ok.SetEnabled(true);
    RenderOwn(ok);
    // A bare engine button drawn with the expected override supplies the colour to compare with,
    // so the test need not know how the engine blends it.
    KGuiButton reference;
    reference.Init("ok", kGuiNoWindow, 0, 0);
    reference.SetColor(127, 255, 255, 255);
    reference.Draw();
    std::vector<hgeQuad> quads = QuadsOf("normal.png");
    // In order: the disabled draw, the enabled one and the reference.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].v[0].col, quads[2].v[0].col) << "as the engine draws its override (127, 255, 255, 255)";
    EXPECT_LT(quads[0].v[0].col >> 24, 255u);
    EXPECT_EQ(quads[1].v[0].col, 0xFFFFFFFFu) << "the override is off after a disabled draw";

    Step(ok, 120, 110, false);
    ok.SetEnabled(false);
    Step(ok, 120, 110, true);
    EXPECT_TRUE(ok.IsPressBegin()) << "a disabled button still reports";
}

TEST_F(GuiControlsTest, AButtonsPressAndClickAreReadOnce) {
    TGuiButton ok("ok");
    // A first frame outside the button makes the next one a real entry of the pointer.
    Step(ok, 300, 300, false);
    Step(ok, 120, 110, false);
    EXPECT_TRUE(ok.IsCoverBegin());
    EXPECT_TRUE(ok.IsCovered());
    EXPECT_TRUE(ok.IsCoverBegin()) << "cover events are not cleared by reading";
    Step(ok, 120, 110, true);
    EXPECT_TRUE(ok.IsPressBegin());
    // Reading clears the press and the click, so a caller that needs the answer twice has to keep
    // it.
    EXPECT_FALSE(ok.IsPressBegin());
    // The click comes with the release over the button, one step after the press.
    Step(ok, 120, 110, false);
    EXPECT_TRUE(ok.IsClicked());
    EXPECT_FALSE(ok.IsClicked());
    Step(ok, 300, 300, false);
    EXPECT_TRUE(ok.IsCoverEnd());
}

TEST_F(GuiControlsTest, ResetForgetsThePointer) {
    TGuiButton ok("ok");
    Step(ok, 300, 300, false);
    Step(ok, 120, 110, false);
    Step(ok, 120, 110, true);
    ok.Reset();
    EXPECT_FALSE(ok.IsCovered());
    EXPECT_FALSE(ok.IsCoverBegin());
    EXPECT_FALSE(ok.IsPressBegin());
    // The button is still held down and the pointer has not moved, so only the forgotten state can
    // make the cover begin again.
    Step(ok, 120, 110, true);
    EXPECT_TRUE(ok.IsCoverBegin()) << "the pointer is new to it again";
}

TEST_F(GuiControlsTest, AButtonPlaysItsCoverAndClickSounds) {
    auto sound = std::make_unique<RecordingSound>();
    // The test owns the device and hands out a bare pointer. The factory has to be set before
    // SND_Init, which is what asks for the device.
    SetSoundFactory([&sound] { return sound.get(); });
    ASSERT_EQ(SND_Init(), 1);
    SND_LoadAll(SND_SAMPLE);
    TGuiButton ok("ok");
    TGuiButton quiet("centred");
    // Counts the recorded events that begin with "start " and the file name; rfind with position 0
    // can match only at the beginning.
    auto starts = [&](const std::string& file) {
        int n = 0;
        for (const std::string& e : sound->events)
            if (e.rfind("start " + file, 0) == 0) ++n;
        return n;
    };
    Step(ok, 300, 300, false);
    EXPECT_EQ(starts("hum.wav"), 0);
    Step(ok, 120, 110, false);
    EXPECT_EQ(starts("hum.wav"), 1);
    Step(ok, 120, 110, false);
    EXPECT_EQ(starts("hum.wav"), 1) << "only in the frame the cover begins";
    Step(ok, 120, 110, true);
    // The click sound belongs to the press: it has started while the button is still down.
    EXPECT_EQ(starts("click.wav"), 1);
    Step(quiet, 120, 110, true);
    Step(quiet, 120, 110, false);
    // The total is the one hum and one click of "ok", so "centred" added nothing.
    EXPECT_EQ(starts("hum.wav") + starts("click.wav"), 2) << "no names, no sounds";
    // Called here and not left to TearDown, because the recording device is a local and is
    // destroyed when the body returns.
    SND_Destroy();
}

// ---- TGuiCheck

TEST_F(GuiControlsTest, ACheckIsPlacedByItsDescriptionAndClicksThroughItsStates) {
    TGuiCheck box("box");
    EXPECT_FLOAT_EQ(box.GetLocalX(), 100);
    EXPECT_FLOAT_EQ(box.GetX(), 100);
    EXPECT_EQ(box.GetCheck().GetState(), 1);
    Step(box, 300, 300, false);
    Step(box, 120, 110, false);
    EXPECT_TRUE(box.IsCoverBegin());
    Step(box, 120, 110, true);
    EXPECT_TRUE(box.IsPressBegin());
    // Unlike the button's press, this one stays readable until the next update.
    EXPECT_TRUE(box.IsPressBegin()) << "reading does not clear";
    Step(box, 120, 110, false);
    EXPECT_TRUE(box.IsClicked());
    // The check starts in state 1, and the click moves it round to 0. The state changes on
    // release, together with the click.
    EXPECT_EQ(box.GetCheck().GetState(), 0);
    Step(box, 120, 110, false);
    // The next update with nothing new clears the click, so it lasts one frame.
    EXPECT_FALSE(box.IsClicked());
}

TEST_F(GuiControlsTest, ADisabledCheckTintsItsSpriteAndCaptionInsideOnePushAndPop) {
    TGuiCheck box("box");
    box.SetEnabled(false);
    RenderOwn(box);
    // A depth of 0 shows that the tint pushed for the draw was popped again; one left over would
    // darken what is drawn later.
    EXPECT_EQ(ColorStack_Depth(), 0);
    std::vector<hgeQuad> sprite = QuadsOf("normal.png");
    std::vector<hgeQuad> caption = QuadsOf("glyphs.png");
    ASSERT_EQ(sprite.size(), 1u);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(sprite[0].v[0].col >> 24, 127u);
    EXPECT_EQ(caption[0].v[0].col >> 24, 127u);
    // The check stands at 100 and its description sets the caption off by 55.
    EXPECT_FLOAT_EQ(caption[0].v[0].x, 155) << "the caption from its top-left corner";

    hge_.quads.clear();
    box.SetEnabled(true);
    RenderOwn(box);
    // The whole colour is compared here, so any rest of the disabled tint would show.
    EXPECT_EQ(QuadsOf("normal.png")[0].v[0].col, 0xFFFFFFFFu);
}

TEST_F(GuiControlsTest, ACheckDrawnAtAPointDrawsThereOnce) {
    TGuiCheck box("box");
    box.Render(300.5f, 200.5f, 0, 1.0f, 0);
    RenderOwn(box);
    std::vector<hgeQuad> quads = QuadsOf("normal.png");
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 300);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 200);
    // The passed point served for one draw, and the check is back at its own 100.
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 100);
}

TEST_F(GuiControlsTest, ACheckPlaysItsCoverAndClickSounds) {
    auto sound = std::make_unique<RecordingSound>();
    SetSoundFactory([&sound] { return sound.get(); });
    ASSERT_EQ(SND_Init(), 1);
    SND_LoadAll(SND_SAMPLE);
    TGuiCheck box("box");
    auto starts = [&](const std::string& file) {
        int n = 0;
        for (const std::string& e : sound->events)
            if (e.rfind("start " + file, 0) == 0) ++n;
        return n;
    };
    Step(box, 300, 300, false);
    Step(box, 120, 110, false);
    EXPECT_EQ(starts("hum.wav"), 1);
    EXPECT_EQ(starts("click.wav"), 0);
    Step(box, 120, 110, true);
    // The button is held for a second frame, and the count below must stay at 1: the sound starts
    // with the press and does not repeat.
    Step(box, 120, 110, true);
    EXPECT_EQ(starts("click.wav"), 1);
    SND_Destroy();
}

// ---- TGuiSlider

TEST_F(GuiControlsTest, ASlidersPressIsTheDragStartAndItsClickTheDragEnd) {
    TGuiSlider volume("volume");
    EXPECT_FLOAT_EQ(volume.GetLocalX(), 100);
    EXPECT_EQ(volume.GetSlider().GetValue(), 5);
    Step(volume, 300, 300, false);
    Step(volume, 155, 105, false);  // the knob sits at 150
    EXPECT_TRUE(volume.IsCoverBegin());
    Step(volume, 155, 105, true);
    EXPECT_TRUE(volume.IsPressBegin());
    EXPECT_FALSE(volume.IsClicked());
    // The knob stood at 150 for value 5, with 10 pixels to a step. Moving the pointer by 30 while
    // the button is down carries it 3 steps on, to 8.
    Step(volume, 185, 105, true);
    EXPECT_EQ(volume.GetSlider().GetValue(), 8);
    // The release at the same point ends the drag. It is reported as the click, and the value must
    // not move.
    Step(volume, 185, 105, false);
    EXPECT_TRUE(volume.IsClicked());
    EXPECT_EQ(volume.GetSlider().GetValue(), 8);
}

TEST_F(GuiControlsTest, ASlidersShownFlagIsTheEngineSlidersVisibleFlag) {
    TGuiSlider volume("volume");
    EXPECT_TRUE(volume.IsShown());
    // The visibility that fades is left alone here; this flag by itself is enough to keep the
    // track from being drawn.
    volume.SetShown(false);
    EXPECT_FALSE(volume.IsShown());
    RenderOwn(volume);
    EXPECT_TRUE(QuadsOf("normal.png").empty());
    volume.SetShown(true);
    volume.SetEnabled(false);
    RenderOwn(volume);
    ASSERT_EQ(QuadsOf("normal.png").size(), 2u);  // the track and its filled part
    EXPECT_EQ(QuadsOf("atlas.png")[0].v[0].col >> 24, 127u) << "the knob inside the tint too";
    // Track, filled part and knob are drawn under one tint, which must be off the stack
    // afterwards.
    EXPECT_EQ(ColorStack_Depth(), 0);
}

// ---- TGuiList

TEST_F(GuiControlsTest, AListsClickIsAChangeOfTheSelection) {
    TGuiList speed("speed");
    EXPECT_FLOAT_EQ(speed.GetX(), 100);
    Step(speed, 300, 300, false);
    // The pointer enters over an arrow, yet the list as a whole reports the cover.
    Step(speed, 205, 105, false);  // the right arrow
    EXPECT_TRUE(speed.IsCoverBegin());
    Step(speed, 205, 105, true);
    EXPECT_TRUE(speed.IsPressBegin());
    Step(speed, 205, 105, false);
    EXPECT_TRUE(speed.IsClicked());
    // The selection moves from the first entry to the second on release, and this change is what
    // IsClicked tells about.
    EXPECT_EQ(speed.GetList().GetIndex(), 1);
    Step(speed, 205, 105, false);
    // The selection stays where it is, so the next update has no change to report.
    EXPECT_FALSE(speed.IsClicked());
}

TEST_F(GuiControlsTest, AHiddenListDrawsNothingAndADisabledOneIsTinted) {
    TGuiList speed("speed");
    speed.SetShown(false);
    EXPECT_FALSE(speed.IsShown());
    RenderOwn(speed);
    EXPECT_TRUE(hge_.quads.empty());
    speed.SetShown(true);
    speed.SetEnabled(false);
    RenderOwn(speed);
    // One glyph means that only the selected entry, "A", is printed and not the second one.
    ASSERT_EQ(QuadsOf("glyphs.png").size(), 1u);
    EXPECT_EQ(QuadsOf("glyphs.png")[0].v[0].col >> 24, 127u);
    EXPECT_EQ(QuadsOf("atlas.png")[1].v[0].col >> 24, 127u);
    EXPECT_EQ(ColorStack_Depth(), 0);
}

// ---- TGuiEdit

TEST_F(GuiControlsTest, AnEditsClickStartsEditingWithoutSounds) {
    // The device is set up so that a sound would be recorded if one started. The description of
    // "name" does name a cover and a click sound.
    auto sound = std::make_unique<RecordingSound>();
    SetSoundFactory([&sound] { return sound.get(); });
    ASSERT_EQ(SND_Init(), 1);
    SND_LoadAll(SND_SAMPLE);
    TGuiEdit name("name");
    EXPECT_FLOAT_EQ(name.GetX(), 100);
    EXPECT_EQ(name.GetEdit().GetText(), "A%s");
    Step(name, 300, 300, false);
    Step(name, 120, 110, false);
    EXPECT_TRUE(name.IsCoverBegin());
    Step(name, 120, 110, true);
    EXPECT_TRUE(name.IsPressBegin());
    Step(name, 120, 110, false);
    EXPECT_TRUE(name.IsClicked());
    // The click is more than a report: it also puts the inner edit into its active state.
    EXPECT_TRUE(name.GetEdit().IsActive());
    // Checks every recorded event, since even one start of either sound would break the rule; the
    // event is printed on failure.
    for (const std::string& e : sound->events) EXPECT_NE(e.rfind("start ", 0), 0u) << e;
    SND_Destroy();
}

TEST_F(GuiControlsTest, ADisabledEditTintsItsTextInsideOnePushAndPop) {
    TGuiEdit name("name");
    name.SetEnabled(false);
    RenderOwn(name);
    EXPECT_EQ(ColorStack_Depth(), 0);
    std::vector<hgeQuad> glyphs = QuadsOf("glyphs.png");
    // The text "A%s" is printed character by character and is never taken as a format, which is
    // why it gives three quads.
    ASSERT_EQ(glyphs.size(), 3u) << "the text as it stands: A, % and s";
    EXPECT_EQ(glyphs[0].v[0].col >> 24, 127u);
}

}  // namespace
