#include "engine/font.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/log_lines.h"

namespace {

using logtest::Capture;
using logtest::g_lines;
using logtest::Logged;

// Glyph cells of 8 x 10 in a 16 x 16 grid. Symbols: 0 the space (advance 3, kerning 1, so it
// draws by 3 but measures 2), 1 'A' (6, 1), 2 'B' (8, 0), 3 'C' (5, 2). Line step 12.
constexpr int kCellW = 8, kCellH = 10, kLineStep = 12;
const char* kData = R"(
TEXTURES = { glyphs = "glyphs.png", other = "other.png" }
SPRITES = {
  glyphs = { "glyphs", 0, 0, 8, 10, 256, "", 0, 0, 0, "", 0, 0 },
  other = { "other", 0, 0, 8, 10, 256, "", 0, 0, 0, "", 0, 0 },
}
FONTS = {
  main = { num_symbols = 4, fw = 8, fh = 10, dh = 12, filename = "glyphs",
           w = { 3, 6, 8, 5 }, k = { 1, 1, 0, 2 },
           char_map = { [32] = 0, [65] = 1, [66] = 2, [67] = 3 } },
  second = { num_symbols = 4, fw = 8, fh = 10, dh = 12, filename = "other",
             w = { 3, 6, 8, 5 }, k = { 1, 1, 0, 2 }, char_map = { [65] = 1 } },
  nosprite = { num_symbols = 1, fw = 8, fh = 10, dh = 12, filename = "missing", w = { 1 }, k = { 0 } },
  notatable = 5,
}
FX = {
  turn = { angle = { type = 1, param = 0, data = { 0, 90, 90 } },
           hscale = { type = 1, param = 0, data = { 0, 2, 2 } },
           color_a = { type = 1, param = 0, data = { 0, 100, 100 } },
           color_r = { type = 1, param = 0, data = { 0, 10, 10 } } },
}
)";

struct Glyph {
    int frame;
    float x, y;
    bool operator==(const Glyph& o) const { return frame == o.frame && x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const Glyph& g) {
    return out << "{frame " << g.frame << " at " << g.x << ", " << g.y << "}";
}

// Keeps every transform the font sets, not just the last.
struct TransformRecordingHge : RecordingHge {
    std::vector<std::array<float, 7>> transforms;
    void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override {
        transforms.push_back({x, y, dx, dy, rot, hscale, vscale});
        RecordingHge::Gfx_SetTransform(x, y, dx, dy, rot, hscale, vscale);
    }
};

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        K_ResetConfig();
        hge.textureSizes["glyphs.png"] = {16 * kCellW, 16 * kCellH};
        hge.textureSizes["other.png"] = {16 * kCellW, 16 * kCellH};
        g_hge = &hge;
        g_lines.clear();
        LOG_SetSink(Capture);
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        FNT_Init();
    }
    void TearDown() override {
        FNT_Close();
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
    }

    // The glyphs drawn since the last call, decoded from the quads' texture coordinates.
    std::vector<Glyph> Drawn() {
        std::vector<Glyph> glyphs;
        for (const auto& q : hge.quads) {
            if (q.tex == 0) continue;
            int column = static_cast<int>(std::lround(q.v[0].tx * 16));
            int row = static_cast<int>(std::lround(q.v[0].ty * 16));
            glyphs.push_back({row * 16 + column, q.v[0].x, q.v[0].y});
        }
        hge.quads.clear();
        return glyphs;
    }

    TransformRecordingHge hge;
};

TEST_F(FontTest, LayoutPlacesGlyphsByAlignmentLineStepAndKerning) {
    // A: drawn 1 left of the pen, pen +6; B: at the pen, pen +8; C: 2 left, pen +5.
    // "AB" is 13 wide, "C" 3; the half cell is 5.
    struct Case {
        const char* text;
        int align;
        std::vector<Glyph> want;
    } cases[] = {
        {"AB", 1, {{1, 99, 50}, {2, 105, 50}}},
        {"AB", 2, {{1, 92, 45}, {2, 98, 45}}},      // from 100 - 6.5, floored
        {"AB", 3, {{1, 86, 50}, {2, 92, 50}}},
        {"AB", 4, {{1, 86, 45}, {2, 92, 45}}},
        {"AB", 9, {{1, 99, 50}, {2, 105, 50}}},     // any other alignment: as given
        {"AB\nC", 1, {{1, 99, 50}, {2, 105, 50}, {3, 98, 50 + kLineStep}}},
        {"AB\nC", 2, {{1, 92, 45}, {2, 98, 45}, {3, 97, 45 + kLineStep}}},  // 100 - 3/2 truncated
        {"AB\nC", 3, {{1, 86, 50}, {2, 92, 50}, {3, 95, 50 + kLineStep}}},
        {"AB\nC", 9, {{1, 99, 50}, {2, 105, 50}, {3, 111, 50 + kLineStep}}},  // the pen carries on
        {"\nAB", 2, {{1, 93, 45 + kLineStep}, {2, 99, 45 + kLineStep}}},   // the first line is empty
        {"AB\n\nC", 1, {{1, 99, 50}, {2, 105, 50}, {3, 98, 50 + 2 * kLineStep}}},
        {"A B", 1, {{1, 99, 50}, {2, 108, 50}}},    // the space advances by its full 3
        {"", 1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FNT_Print(100, 50, "main", c.align, "%s", c.text), 1) << c.text;
        EXPECT_EQ(Drawn(), c.want) << "\"" << c.text << "\" align " << c.align;
    }
}

TEST_F(FontTest, WidthIsTheWidestLineAndCountsKerning) {
    struct Case {
        const char* text;
        int width;
    } cases[] = {
        {"", 0},
        {"AB", 13},
        {"AB\nC", 13},
        {"C\nAB", 13},
        {"A B", 15},             // the space measures w - k = 2
        {"\xEF\xBF\xBF", 2},     // U+FFFF is symbol 0
        {"AZ", 5},               // Z is unmapped: symbol 255, whose advance is 0
    };
    for (const auto& c : cases) EXPECT_EQ(FNT_GetWidth("main", "%s", c.text), c.width) << c.text;
}

TEST_F(FontTest, UnmappedCodeUnitsDrawSymbol255AndSymbolZeroDrawsNothing) {
    FNT_Print(100, 50, "main", 1, "A%sA", "\xEF\xBF\xBF");  // U+FFFF: symbol 0, advances by w[0]
    EXPECT_EQ(Drawn(), (std::vector<Glyph>{{1, 99, 50}, {1, 107, 50}}));
    FNT_Print(100, 50, "main", 1, "A%cA", 'Z');
    EXPECT_EQ(Drawn(), (std::vector<Glyph>{{1, 99, 50}, {255, 105, 50}, {1, 104, 50}}));
}

TEST_F(FontTest, TextRectangleFollowsAlignmentLinesAndHalfCell) {
    // The rectangle is where the plate goes.
    struct Case {
        const char* text;
        int align;
        FntRect want;
    } cases[] = {
        {"AB\nC", 1, {95, 45, 118, 77}},
        {"AB\nC", 2, {88.5f, 40, 111.5f, 72}},
        {"AB\nC", 3, {82, 45, 105, 77}},
        {"AB\nC", 4, {82, 40, 105, 72}},
        {"", 1, {95, 45, 105, 65}},  // an empty text still gets its plate
    };
    for (const auto& c : cases) {
        hge.quads.clear();
        EXPECT_EQ(FNT_Print(100, 50, 1, 0, 0, 1, "main", c.align, "%s", c.text), 1);
        ASSERT_FALSE(hge.quads.empty());
        const hgeQuad& plate = hge.quads.front();
        EXPECT_EQ(plate.tex, 0u);
        EXPECT_FLOAT_EQ(plate.v[0].x, c.want.left) << c.text << " align " << c.align;
        EXPECT_FLOAT_EQ(plate.v[0].y, c.want.top) << c.text << " align " << c.align;
        EXPECT_FLOAT_EQ(plate.v[2].x, c.want.right) << c.text << " align " << c.align;
        EXPECT_FLOAT_EQ(plate.v[2].y, c.want.bottom) << c.text << " align " << c.align;
        EXPECT_EQ(plate.v[0].col, 0xFFFF0000u);
    }
}

TEST_F(FontTest, PlateAlphaComesFromTheOwnColourOrTheEffect) {
    FNT_Print(0, 0, 1.0f, 0.5f, 0.0f, 0.5f, "main", 1, "A");
    EXPECT_EQ(hge.quads.front().v[0].col, 0x7FFF7F00u);  // alpha 255 * 0.5
    hge.quads.clear();
    FNT_SetColor("main", 200, -1000, -1000, -1000);
    FNT_Print(0, 0, 1.0f, 1.0f, 1.0f, 0.5f, "main", 1, "A");
    EXPECT_EQ(hge.quads.front().v[0].col >> 24, 100u);
    FNT_SetColor("main", -1000, -1000, -1000, -1000);
    hge.quads.clear();
    CFX fx("turn", -1000, -1000, -1000, -1000);
    FNT_SetFx(&fx);
    FNT_Print(0, 0, 1.0f, 1.0f, 1.0f, 1.0f, "main", 1, "A");
    FNT_SetFx(nullptr);
    EXPECT_EQ(hge.quads.front().v[0].col >> 24, 100u);
}

TEST_F(FontTest, OwnColourSwitchesOnAndOff) {
    struct Case {
        int a, r, g, b;
        std::uint32_t want;
    } cases[] = {
        {-1000, 10, 20, 30, 0xFF0A141Eu},
        {128, -1000, 0, -1000, 0x80FF00FFu},
        {-1000, -1000, -1000, -1000, 0xFFFFFFFFu},  // off: the sprite's own colour again
    };
    for (const auto& c : cases) {
        FNT_SetColor("main", c.a, c.r, c.g, c.b);
        FNT_Print(0, 0, "main", 1, "A");
        ASSERT_EQ(hge.quads.size(), 1u);
        for (const auto& v : hge.quads[0].v) EXPECT_EQ(v.col, c.want);
        hge.quads.clear();
    }
}

TEST_F(FontTest, EffectTurnsAndTintsTheTextThenLetsGo) {
    CFX fx("turn", -1000, -1000, -1000, -1000);
    FNT_SetFx(&fx);
    FNT_Print(100, 50, "main", 1, "AB");
    FNT_SetFx(nullptr);
    // Centre of the first line: x + 13 / 2, y + 5; the angle reaches the service in radians.
    ASSERT_EQ(hge.transforms.size(), 2u);
    const auto& on = hge.transforms[0];
    EXPECT_FLOAT_EQ(on[0], 106.5f);
    EXPECT_FLOAT_EQ(on[1], 55.0f);
    EXPECT_NEAR(on[4], 3.14159265f / 2, 1e-4);
    EXPECT_FLOAT_EQ(on[5], 2.0f);
    EXPECT_FLOAT_EQ(on[6], 2.0f);
    ASSERT_EQ(hge.quads.size(), 2u);
    EXPECT_EQ(hge.quads[0].v[0].col, 0x640AFFFFu);  // the effect's alpha 100 and red 10
    hge.quads.clear();
    // Reset afterwards: the identity transform and the sprite's own colour.
    for (float v : hge.transforms[1]) EXPECT_EQ(v, 0.0f);
    FNT_Print(100, 50, "main", 1, "A");
    EXPECT_EQ(hge.quads[0].v[0].col, 0xFFFFFFFFu);
}

TEST_F(FontTest, OutsideTextIsNeverAFormat) {
    const char* name = "A%sB%n";  // as a player might type it
    EXPECT_EQ(FNT_PrintInt(100, 50, "main", 1, "%s", name), 1);
    // A, then the unmapped '%', 's', 'B', '%', 'n' as plain characters.
    auto glyphs = Drawn();
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_EQ(glyphs[0].frame, 1);
    EXPECT_EQ(glyphs[1].frame, 255);
    EXPECT_EQ(glyphs[3].frame, 2);
}

TEST_F(FontTest, TextCutAtTheLimitDropsAnIncompleteLastCharacter) {
    // 1998 letters and a two-byte character: only its first byte fits in 1999.
    std::string text(1998, 'A');
    text += "\xC3\xA9";
    FNT_Print(0, 0, "main", 1, "%s", text.c_str());
    EXPECT_EQ(Drawn().size(), 1998u);  // no replacement glyph for half a character
    text = std::string(1997, 'A') + "\xC3\xA9";
    FNT_Print(0, 0, "main", 1, "%s", text.c_str());
    EXPECT_EQ(Drawn().size(), 1998u);  // it fits whole: 1997 letters and one unmapped glyph
}

TEST_F(FontTest, MissingFontIsReportedOnceAndLeavesTheLuaStack) {
    lua_State* L = INI_GetState();
    int top = lua_gettop(L);
    for (const char* name : {"nope", "nosprite", "notatable"}) {
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(FNT_Print(0, 0, name, 1, "A"), 0) << name;
            EXPECT_EQ(FNT_GetWidth(name, "A"), 0) << name;
            FNT_SetColor(name, 1, 2, 3, 4);
        }
        EXPECT_EQ(Logged("K_FNT.FNT_Load: font \"" + std::string(name) + "\" was not loaded"), 1) << name;
        EXPECT_EQ(Logged("K_FNT.FNT_Print: font not found [" + std::string(name) + "]"), 1) << name;
        EXPECT_EQ(Logged("[" + std::string(name) + "]"), 1) << name;  // FNT_GetWidth, FNT_SetColor stay quiet
        EXPECT_EQ(FNT_Load(name), 0);
        EXPECT_EQ(lua_gettop(L), top) << name;
    }
    EXPECT_TRUE(hge.quads.empty());
}

TEST_F(FontTest, FontsLoadOnceAndKeepTheirOwnSprites) {
    EXPECT_EQ(FNT_Load("main"), 1);
    EXPECT_EQ(FNT_Load("main"), 1);
    EXPECT_EQ(FNT_Load("second"), 1);
    FNT_Print(0, 0, "main", 1, "A");
    FNT_Print(0, 0, "second", 1, "A");
    ASSERT_EQ(hge.quads.size(), 2u);
    EXPECT_NE(hge.quads[0].tex, hge.quads[1].tex);
    EXPECT_EQ(Logged("ERROR"), 0);
}

TEST(FontUtf8, DecodesToUtf16AndReplacesMalformedSequences) {
    struct Case {
        const char* text;
        std::u16string want;
    } cases[] = {
        {"Az", u"Az"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},     // a surrogate pair
        {"\xC3", u"\uFFFD"},                     // cut short at the end
        {"\xC3" "A", u"\uFFFDA"},                // a missing continuation keeps the next letter
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"\xE2\x82", u"\uFFFD"},                 // one replacement for the valid start of a sequence
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        char16_t out[16];
        int n = FNT_Utf8ToUtf16(c.text, out, 16);
        EXPECT_EQ(std::u16string(out, static_cast<size_t>(n)), c.want) << c.text;
        EXPECT_EQ(out[n], 0);
    }
}

TEST(FontUtf8, StopsBeforeACharacterThatDoesNotFitWhole) {
    char16_t out[3];
    EXPECT_EQ(FNT_Utf8ToUtf16("A\xF0\x9F\x98\x80", out, 3), 1);  // the pair needs two units
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(FNT_Utf8ToUtf16("ABCD", out, 3), 2);
}

TEST(FontUtf8, CutLengthNeverSplitsACharacter) {
    struct Case {
        const char* text;
        int max, want;
    } cases[] = {
        {"ABCD", 3, 3},
        {"A\xC3\xA9", 2, 1},
        {"A\xC3\xA9", 3, 3},
        {"\xE2\x82\xAC", 2, 0},
        {"A\xF0\x9F\x98\x80", 4, 1},
        {"A\xF0\x9F\x98\x80", 5, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(FNT_Utf8CutLength(c.text, c.max), c.want) << c.text << " " << c.max;
}

}  // namespace
