/*
 * Checks sprite loading, drawing, colours, limits and statistics against a recording graphics
 * service, so nothing has to reach a screen. The fixture opens the Lua tables in kData, starts the
 * sprite layer with VID_Init and captures the log; the tests then load sprites by name, draw them
 * and read back the last recorded quad or the logged lines. Sprites, textures, configuration and
 * log sink are global state, so TearDown has to undo what SetUp did. In most calls -1000 means
 * "not given", and the tests pin down what each call puts in its place.
 */
#include "engine/video.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"
#include "tests/support/log_lines.h"

namespace {

using logtest::Capture;
using logtest::g_lines;
using logtest::Logged;

// ARGB of corner colours.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// A textured entry holds texture name, x, y, width, height, frame count, an animation given as
// number or name, blend code, draw x and y, line name and two hot spot values. With an empty
// texture name the entry holds width, height and four corner colours as alpha, red, green, blue.
// The entries bad, nodesc, numtex and notab are wrong on purpose, each in its own way.
const char* kData = R"(
TEXTURES = {
  atlas = "atlas.png",   -- 64x32
  big = "big.png",       -- 100x100
  tiny = "tiny.png",     -- 32x32
  broken = "broken.png", -- fails to load
  number = 5,
}
SPRITES = {
  hero   = { "atlas", 16, 0, 16, 16, 6, 80, 0, 120, 130, "walk", -1001, 7 },
  hero2  = { "atlas", 0, 16, 10, 20, 1, "blink", 1, 0, 0, "", 5, -1003 },
  plain  = { "atlas", 0, 0, 10, 20, 1, "", 2, 0, 0, "", 0, 0 },
  add    = { "atlas", 0, 0, 8, 8, 1, "", 3, 0, 0, "", 0, 0 },
  other  = { "atlas", 0, 0, 8, 8, 1, "", 7, 0, 0, "", 0, 0 },
  bigs   = { "big", 0, 0, 100, 100, 1, "", 0, 0, 0, "", 0, 0 },
  tinys  = { "tiny", 0, 0, 32, 32, 1, "", 0, 0, 0, "", 0, 0 },
  bad    = { "broken", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 },
  nodesc = { "missing", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 },
  numtex = { "number", 0, 0, 8, 8, 1, "", 0, 0, 0, "", 0, 0 },
  box    = { "", 30, 40, -1000, 255, 0, 0,  200, 0, 255, 0,  100, 0, 0, 255,  -1000, -1000, -1000, -1000 },
  notab  = "atlas",
}
)";

class VideoTest : public ::testing::Test {
protected:
    // The texture sizes, g_hge and the Lua data must be in place before a test loads its first
    // sprite. A failed ASSERT here makes the test framework skip the test body, but TearDown still
    // runs.
    void SetUp() override {
        K_ResetConfig();
        hge.textureSizes["atlas.png"] = {64, 32};
        hge.textureSizes["big.png"] = {100, 100};
        hge.textureSizes["tiny.png"] = {32, 32};
        hge.missingTextures.push_back("broken.png");
        g_hge = &hge;
        g_lines.clear();
        LOG_SetSink(Capture);
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
    }
    void TearDown() override {
        // Goes first, while g_hge still points at the recorder and the log sink is still set. The
        // recorder is a member of the fixture, so g_hge is cleared before the recorder dies.
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        K_ResetConfig();
    }

    // The reference points into the recorder's list, so read it before the next draw adds a quad.
    // Corner 0 is the top left, 1 the top right and 2 the bottom right of an unrotated sprite.
    const hgeQuad& LastQuad() {
        EXPECT_FALSE(hge.quads.empty());
        return hge.quads.back();
    }

    RecordingHge hge;
};

TEST_F(VideoTest, SpritesAreSharedByNameAndTextureIsCountedByUse) {
    int hero = VID_LoadSprite("hero");
    ASSERT_GE(hero, 0);
    EXPECT_EQ(VID_LoadSprite("hero"), hero);
    int plain = VID_LoadSprite("plain");
    ASSERT_GE(plain, 0);
    EXPECT_NE(plain, hero);
    EXPECT_EQ(hge.textures.size(), 1u) << "one texture for both sprites";
    // 64 x 32 texels at 4 bytes each make 8192.
    EXPECT_TRUE(Logged("texture \"atlas\"[0] has been loaded, used videomem = 8192"));

    // One delete frees the shared sprite for every holder; the texture stays for the other sprite.
    EXPECT_EQ(VID_DeleteSprite(hero), 1);
    // The width of hero was 16, so 10 is the answer for a bad id and shows that the sprite is
    // gone.
    EXPECT_EQ(VID_GetW(hero), 10);
    EXPECT_TRUE(Logged("K_VID.VID_GetW: wrong sprite [" + std::to_string(hero) + "]"));
    EXPECT_EQ(hge.textures.size(), 1u);
    EXPECT_EQ(VID_FindTexture("atlas"), 0);

    EXPECT_EQ(VID_DeleteSprite(plain), 1);
    EXPECT_TRUE(hge.textures.empty());
    EXPECT_EQ(VID_FindTexture("atlas"), -1);
    EXPECT_TRUE(Logged("texture \"atlas\"[0] has been deleted, used videomem = 0"));
}

TEST_F(VideoTest, HotSpotCodesDecideBothCoordinates) {
    // The sprite is 10x20. One code from -1001 to -1005 in either place sets both coordinates and
    // the plain number beside it is ignored: -1001 is the centre, -1002 top left, -1003 top right,
    // -1004 bottom left, -1005 bottom right, and -1000 gives (0, 0). The last rows hold two codes
    // at once: -1001 wins over -1003, and -1004 over -1005.
    struct Case {
        const char* hot;
        float x, y;
    } cases[] = {
        {"-1001, 7", 5, 10},     {"5, -1003", 10, 0},      {"-1000, 9", 0, 0}, {"4, -1002", 0, 0},
        {"-1004, 1", 0, 20},     {"3, -1005", 10, 20},     {"3, 4", 3, 4},     {"-1003, -1001", 5, 10},
        {"-1005, -1004", 0, 20},
    };
    lua_State* L = INI_GetState();
    for (const auto& c : cases) {
        std::string code = std::string("SPRITES.hs = { 'atlas', 0, 0, 10, 20, 1, '', 0, 0, 0, '', ") + c.hot + " }";
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0);
        int id = VID_LoadSprite("hs");
        ASSERT_GE(id, 0);
        EXPECT_FLOAT_EQ(VID_GetHotSpotX(id), c.x) << c.hot;
        EXPECT_FLOAT_EQ(VID_GetHotSpotY(id), c.y) << c.hot;
        // The next round redefines the entry under the same name. A sprite still loaded as "hs"
        // would be returned as it is, with the old hot spot.
        VID_DeleteSprite(id);
    }
}

TEST_F(VideoTest, EntryFieldsAreReadIntoTheRecord) {
    int hero = VID_LoadSprite("hero");
    EXPECT_EQ(VID_GetW(hero), 16);
    EXPECT_EQ(VID_GetH(hero), 16);
    EXPECT_EQ(VID_GetFrames(hero), 6);
    EXPECT_FLOAT_EQ(VID_GetDrawX(hero), 120);
    EXPECT_FLOAT_EQ(VID_GetDrawY(hero), 130);
    std::string name;
    VID_GetCntName(hero, name);
    // The entry gives a number here, so the name is built from it and the frame count: 80 and 6.
    // In hero2 the field is a string and is used unchanged.
    EXPECT_EQ(name, "___SCNT_80_6_");
    VID_GetLineName(hero, name);
    EXPECT_EQ(name, "walk");
    EXPECT_TRUE(VID_IsCnt(hero));
    EXPECT_TRUE(VID_IsLine(hero));
    EXPECT_TRUE(Logged("sprite \"hero\"[0] has been created using texture \"atlas\"[0], used videomem = 8192"));

    int hero2 = VID_LoadSprite("hero2");
    VID_GetCntName(hero2, name);
    EXPECT_EQ(name, "blink");
    VID_GetLineName(hero2, name);
    EXPECT_EQ(name, kNoFx);
    EXPECT_FALSE(VID_IsLine(hero2));

    int plain = VID_LoadSprite("plain");
    EXPECT_FALSE(VID_IsCnt(plain));
    // Modes 1 and -1000 pick the animation name and mode 0 the line name; a sprite without an
    // animation answers "no_fx".
    struct FxCase {
        int id, mode;
        const char* name;
    } fxCases[] = {
        {hero, 1, "___SCNT_80_6_"}, {hero, -1000, "___SCNT_80_6_"}, {hero, 0, "walk"},
        {hero2, -1000, "blink"},    {plain, -1000, "no_fx"},         {plain, 1, "no_fx"},
    };
    for (const auto& c : fxCases) {
        VID_GetFxName(name, c.id, c.mode);
        EXPECT_EQ(name, c.name) << c.id << " mode " << c.mode;
    }
    // The id has no sprite behind it. The logged name is VID_GetCntName, which shows that mode 1
    // is passed on to that function.
    VID_GetFxName(name, 2999, 1);
    EXPECT_TRUE(Logged("K_VID.VID_GetCntName: wrong sprite [2999]"));
}

TEST_F(VideoTest, BlendCodesOfTheEntryMapToServiceBlends) {
    // The entries carry the blend codes 1, 2, 3, 7 and 0 in this order. The unknown code 7 falls
    // back to the same blend as 0.
    struct Case {
        const char* sprite;
        int blend;
    } cases[] = {{"hero2", BLEND_COLORMUL | BLEND_ALPHAADD},
                 {"plain", BLEND_COLORADD | BLEND_ALPHABLEND},
                 {"add", BLEND_COLORADD | BLEND_ALPHAADD},
                 {"other", BLEND_DEFAULT},
                 {"hero", BLEND_DEFAULT}};
    for (const auto& c : cases) {
        int id = VID_LoadSprite(c.sprite);
        VID_Draw(id, 0, 0, 0);
        EXPECT_EQ(LastQuad().blend, c.blend) << c.sprite;
    }
    int id = VID_LoadSprite("plain");
    // Unlike the codes in an entry, these modes are the service's own blend values: 0, 1 and 3
    // arrive in the quad unchanged. The values -1, -1000 and 17 all end up as 2.
    struct ModeCase {
        int mode, blend;
    } modes[] = {{-1, 2}, {-1000, 2}, {0, 0}, {1, 1}, {3, 3}, {17, 2}};
    for (const auto& m : modes) {
        VID_SetSpriteBlendingMode(id, m.mode);
        VID_Draw(id, 0, 0, 0);
        EXPECT_EQ(LastQuad().blend, m.blend) << m.mode;
    }
}

TEST_F(VideoTest, DrawPlacesHotSpotAndUsesOwnPositionForMarkers) {
    int hero = VID_LoadSprite("hero");  // hot spot (8, 8), draw position (120, 130)
    // The left edge is x minus the hot spot, so 50 gives 42. The sprite's own position is used
    // only when both coordinates are markers: 120 - 8 = 112. A lone -1000 is an ordinary
    // coordinate, hence -1008 and -3 in the last row.
    struct Case {
        float x, y, left, top;
    } cases[] = {
        {50, 60, 42, 52}, {-1000, -1000, 112, 122}, {-10000, -10000, 112, 122}, {-1000, 5, -1008, -3},
    };
    for (const auto& c : cases) {
        VID_Draw(hero, c.x, c.y, 0);
        EXPECT_FLOAT_EQ(LastQuad().v[0].x, c.left) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(LastQuad().v[0].y, c.top) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(LastQuad().v[2].x, c.left + 16);
        EXPECT_FLOAT_EQ(LastQuad().v[2].y, c.top + 16);
    }
    VID_DrawInt(hero, -1000, -1000, 0);
    EXPECT_FLOAT_EQ(LastQuad().v[0].x, 112);
}

TEST_F(VideoTest, DrawChoosesTheFrameAndClampsItIntoRange) {
    int hero = VID_LoadSprite("hero");  // 6 frames of 16x16 from (16, 0) on 64x32
    // Frames run to the right from (16, 0), so frames 0 to 2 start at x 16, 32 and 48. Frame 3 no
    // longer fits into 64 and starts the next row at x 0, not 16, with y 16 of 32, which is 0.5.
    // Frame 99 is drawn as 5 and -4 as 0.
    struct Case {
        int frame;
        float u, v;  // top-left texture coordinate
    } cases[] = {{0, 16 / 64.f, 0}, {2, 48 / 64.f, 0}, {3, 0, 0.5f}, {5, 32 / 64.f, 0.5f}, {99, 32 / 64.f, 0.5f},
                 {-4, 16 / 64.f, 0}};
    for (const auto& c : cases) {
        VID_Draw(hero, 0, 0, c.frame);
        EXPECT_FLOAT_EQ(LastQuad().v[0].tx, c.u) << c.frame;
        EXPECT_FLOAT_EQ(LastQuad().v[0].ty, c.v) << c.frame;
    }
}

TEST_F(VideoTest, DrawExNormalisesAngleAndScale) {
    int plain = VID_LoadSprite("plain");  // 10x20, hot spot (0, 0)
    // The hot spot is (0, 0), so corner 1 starts at (width, 0) from the draw point. Rotation moves
    // it to (length x cos, length x sin), which makes both angle and horizontal scale readable
    // from one corner.
    auto corner1 = [&](float angle, float hscale) {
        VID_DrawEx(plain, 100, 100, 0, hscale, 1, angle, 255, 255, 255, 255);
        return std::pair(LastQuad().v[1].x, LastQuad().v[1].y);
    };
    auto expected = [](float degrees, float length) {
        float radians = degrees * 0.017453292f;
        return std::pair(100 + length * std::cos(radians), 100 + length * std::sin(radians));
    };
    // The angle -1000 means no rotation; taken as degrees it would equal 80. Angles of 360 and
    // beyond lose full turns, so 400 becomes 40 and -400 becomes -40. A negative scale counts as
    // 1, so -3 leaves the length at 10.
    struct Case {
        float angle, hscale, effective, length;
    } cases[] = {
        {-90, 1, 270, 10}, {-1000, 1, 0, 10}, {360, 1, 0, 10}, {400, 1, 40, 10},
        {45, -3, 45, 10},  {0, 2, 0, 20},     {-400, 1, -40, 10},
    };
    for (const auto& c : cases) {
        auto got = corner1(c.angle, c.hscale);
        auto want = expected(c.effective, c.length);
        EXPECT_NEAR(got.first, want.first, 1e-3) << c.angle;
        EXPECT_NEAR(got.second, want.second, 1e-3) << c.angle;
    }
}

TEST_F(VideoTest, DrawExColourReplacesOnlyWhenNotAllWhiteAndIsUndoneAfter) {
    int box = VID_LoadSprite("box");
    ASSERT_GE(box, 0);
    // The four corners differ, so a draw that put back just one saved colour would be caught. A
    // -1000 in the entry became 255, which makes the last corner white.
    const std::uint32_t own[4] = {0xFFFF0000, 0xC800FF00, 0x640000FF, kWhite};
    auto expectColours = [&](const std::uint32_t (&want)[4], const char* what) {
        for (int i = 0; i < 4; ++i) EXPECT_EQ(LastQuad().v[i].col, want[i]) << what << " corner " << i;
    };
    VID_DrawEx(box, 0, 0, 0, 1, 1, 0, 255, 255, 255, 255);
    expectColours(own, "all white keeps the sprite's colours");
    // Each bad channel turns into 255 before the test for all white, so this call behaves like the
    // one above it.
    VID_DrawEx(box, 0, 0, 0, 1, 1, 0, 300, -5, 255, 999);
    expectColours(own, "out-of-range values count as 255");
    // The colour arguments are alpha, red, green, blue: 128, 10, 20, 30 is 0x800A141E. One channel
    // below 255 is enough to replace all four corners.
    VID_DrawEx(box, 0, 0, 0, 1, 1, 0, 128, 10, 20, 30);
    const std::uint32_t replaced[4] = {0x800A141E, 0x800A141E, 0x800A141E, 0x800A141E};
    expectColours(replaced, "replaced on every corner");
    VID_Draw(box, 0, 0, 0);
    expectColours(own, "every corner back after the draw");
}

TEST_F(VideoTest, GlobalTintMultipliesEveryChannel) {
    int box = VID_LoadSprite("box");
    VID_SetSpriteColor(box, 200, 100, 50, 255, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000,
                       -1000, -1000);
    // A -1000 leaves its channel untinted, as if it were 255.
    VID_SetGlobalColor(128, -1000, 0, 51);
    VID_Draw(box, 0, 0, 0);
    // 200*128/255 = 100, 100*255/255, 50*0/255, 255*51/255
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LastQuad().v[i].col, 0x64640033u) << i;
    // Blue is 10, so the draw's colour replaces the sprite's: alpha 255 x 128 / 255 = 128, red
    // stays 255, green becomes 0 and blue 10 x 51 / 255 = 2.
    VID_DrawEx(box, 0, 0, 0, 1, 1, 0, 255, 255, 255, 10);
    EXPECT_EQ(LastQuad().v[0].col, 0x80FF0002u) << "tint applies on top of the draw's colour";
    VID_ResetGlobalColor();
    // The sprite's own colour comes back in full, so the tint was applied to the draw and not
    // stored in the sprite.
    VID_Draw(box, 0, 0, 0);
    EXPECT_EQ(LastQuad().v[0].col, 0xC86432FFu);
}

TEST_F(VideoTest, SetSpriteColorSpreadsTheFirstCornerOnlyWhenTheRestAreNotGiven) {
    int box = VID_LoadSprite("box");
    VID_SetSpriteColor(box, -1000, 1, 2, 3, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000,
                       -1000, -1000);
    VID_Draw(box, 0, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LastQuad().v[i].col, 0xFF010203u);
    // The single 0 in the second corner counts as given, so nothing is spread this time. Channels
    // left at -1000 become 255, neither copied from the first corner nor kept from the call
    // before, and the fourth corner turns white.
    VID_SetSpriteColor(box, 1, 2, 3, 4, -1000, -1000, -1000, 0, 5, 6, 7, 8, -1000, -1000, -1000, -1000);
    VID_Draw(box, 0, 0, 0);
    EXPECT_EQ(LastQuad().v[0].col, 0x01020304u);
    EXPECT_EQ(LastQuad().v[1].col, 0xFFFFFF00u);
    EXPECT_EQ(LastQuad().v[2].col, 0x05060708u);
    EXPECT_EQ(LastQuad().v[3].col, kWhite);
}

TEST_F(VideoTest, TexturelessEntryAndCreatedSprite) {
    int box = VID_LoadSprite("box");
    EXPECT_EQ(VID_GetW(box), 30);
    EXPECT_EQ(VID_GetH(box), 40);
    EXPECT_EQ(VID_GetFrames(box), 1);
    EXPECT_TRUE(Logged("sprite \"box\"[0] has been created without texture"));
    EXPECT_TRUE(Logged("sprite [0] has been created without texture"));
    EXPECT_EQ(VID_LoadSprite("box"), box);
    // There is one frame, so 3 is clamped and the whole 30x40 box is drawn from (10, 10) to (40,
    // 50).
    VID_Draw(box, 10, 10, 3);
    EXPECT_EQ(LastQuad().tex, 0u);
    EXPECT_FLOAT_EQ(LastQuad().v[2].x, 40);
    EXPECT_FLOAT_EQ(LastQuad().v[2].y, 50);

    int made = VID_CreateSprite(4, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1000, 0, 0, 0);
    ASSERT_GE(made, 0);
    EXPECT_NE(made, box);
    std::string name;
    VID_GetCntName(made, name);
    EXPECT_EQ(name, kNoFx);
    VID_Draw(made, 0, 0, 0);
    EXPECT_EQ(LastQuad().v[0].col, 0x01020304u);
    EXPECT_EQ(LastQuad().v[3].col, 0xFF000000u);
    // Sprites made by VID_CreateSprite have no name, so the lookup must not take an empty name for
    // a match.
    EXPECT_EQ(VID_LoadSprite(""), -1) << "a made sprite is never found by its empty name";
}

TEST_F(VideoTest, SpriteRectIsRelativeToTheEntryAndRestoredByMarkers) {
    int plain = VID_LoadSprite("plain");  // (0, 0, 10, 20) on 64x32
    int hero = VID_LoadSprite("hero");    // (16, 0, 16, 16)
    // The rectangle counts from the entry's corner (16, 0): x is 16 + 4 = 20, y is 2, and the
    // right edge is 20 + 8 = 28.
    VID_SetSpriteRect(hero, 4, 2, 8, 8);
    VID_Draw(hero, 100, 100, 0);
    EXPECT_FLOAT_EQ(LastQuad().v[0].tx, 20 / 64.f);
    EXPECT_FLOAT_EQ(LastQuad().v[0].ty, 2 / 32.f);
    EXPECT_FLOAT_EQ(LastQuad().v[2].tx, 28 / 64.f);
    EXPECT_FLOAT_EQ(LastQuad().v[2].x - LastQuad().v[0].x, 8);
    EXPECT_EQ(VID_GetW(hero), 16) << "the recorded size stays";
    // Four markers bring back the entry's rectangle, here x 16 to 32 and y 0 to 16.
    VID_SetSpriteRect(hero, -1000, -1000, -1000, -1000);
    VID_Draw(hero, 100, 100, 0);
    EXPECT_FLOAT_EQ(LastQuad().v[0].tx, 16 / 64.f);
    EXPECT_FLOAT_EQ(LastQuad().v[2].tx, 32 / 64.f);
    EXPECT_FLOAT_EQ(LastQuad().v[2].ty, 16 / 32.f);
    VID_SetSpriteRect(plain, 0, 0, 5, 20);
    VID_Draw(plain, 0, 0, 0);
    EXPECT_FLOAT_EQ(LastQuad().v[1].x, 5);
}

TEST_F(VideoTest, HotSpotFlipAndCentre) {
    int plain = VID_LoadSprite("plain");
    VID_SetSpriteHotSpot(plain, 2.5f, 3);
    VID_Draw(plain, 10, 10, 0);
    EXPECT_FLOAT_EQ(LastQuad().v[0].x, 7.5f);
    VID_SetSpriteHotSpot(plain, 0, 0);
    // The smaller rectangle makes the two sizes differ: centring on it would give (4.5, 9.5)
    // instead of (5, 10).
    VID_SetSpriteRect(plain, 0, 0, 9, 19);
    VID_CenterHotSpot(plain);  // from the recorded 10x20
    EXPECT_FLOAT_EQ(VID_GetHotSpotX(plain), 5);
    EXPECT_FLOAT_EQ(VID_GetHotSpotY(plain), 10);
    VID_SetSpriteRect(plain, -1000, -1000, -1000, -1000);
    // A horizontal flip swaps the left and right texture edges, 0 and 10 of 64. The quad's corners
    // and the vertical coordinates stay as they were.
    VID_SetSpriteFlip(plain, true, false);
    VID_Draw(plain, 10, 10, 0);
    EXPECT_FLOAT_EQ(LastQuad().v[0].tx, 10 / 64.f);
    EXPECT_FLOAT_EQ(LastQuad().v[1].tx, 0);
    EXPECT_FLOAT_EQ(LastQuad().v[0].ty, 0);
}

TEST_F(VideoTest, LoadFailuresAreLoggedAndFlagged) {
    // Every message that shows a slot has [0], so a failed load does not use one up.
    // TEXTURES.number is the number 5; Lua would readily convert it to a string, so the loader has
    // to check the type itself.
    struct Case {
        const char* sprite;
        const char* line;
    } cases[] = {
        {"nope", "K_VID.VID_LoadSprite: sprite desc was not found for [0] \"nope\""},
        {"notab", "K_VID.VID_LoadSprite: sprite desc was not found for [0] \"notab\""},
        {"nodesc", "K_VID.VID_LoadTexture: texture desc was not found for \"missing\""},
        {"numtex", "K_VID.VID_LoadTexture: texture desc was not found for \"number\""},
        {"bad", "K_VID.VID_LoadTexture: texture \"broken\" invalid"},
    };
    for (const auto& c : cases) {
        g_lines.clear();
        EXPECT_EQ(VID_LoadSprite(c.sprite), -1) << c.sprite;
        EXPECT_TRUE(VID_IsError()) << c.sprite;
        EXPECT_TRUE(Logged(c.line)) << c.sprite;
    }
    // A load that works clears the error flag left by the failures above.
    EXPECT_GE(VID_LoadSprite("plain"), 0);
    EXPECT_FALSE(VID_IsError());
    g_lines.clear();
    VID_LoadSprite("bad");
    // A broken texture is reported twice, by VID_LoadTexture as in the table and again by
    // VID_LoadSprite.
    EXPECT_TRUE(Logged("K_VID.VID_LoadSprite: texture \"broken\" invalid"));
    EXPECT_EQ(VID_DeleteTexture("nothing"), 0);
    EXPECT_TRUE(Logged("K_VID.VID_DeleteTexture: texture \"nothing\" is wrong"));
}

TEST_F(VideoTest, BadIdsAnswerNeutralValues) {
    g_lines.clear();
    // No sprite is loaded here, so 7 is just an unused slot. Sizes and frame counts answer 10,
    // which keeps callers from dividing by zero, and positions answer 0.
    for (int id : {-1, 3000, 7}) {
        EXPECT_EQ(VID_GetW(id), 10);
        EXPECT_EQ(VID_GetH(id), 10);
        EXPECT_EQ(VID_GetFrames(id), 10);
        EXPECT_FLOAT_EQ(VID_GetDrawX(id), 0);
        EXPECT_FLOAT_EQ(VID_GetHotSpotY(id), 0);
        EXPECT_FALSE(VID_IsCnt(id));
        EXPECT_EQ(VID_DeleteSprite(id), 0);
        VID_Draw(id, 0, 0, 0);
        VID_DrawEx(id, 0, 0, 0, 1, 1, 0, 255, 255, 255, 255);
        VID_SetSpriteFlip(id, true, true);
    }
    EXPECT_TRUE(hge.quads.empty());
    EXPECT_TRUE(Logged("K_VID.VID_GetFrames: wrong sprite [3000]"));
    EXPECT_TRUE(Logged("K_VID.VID_Draw: wrong sprite [-1]"));
    EXPECT_TRUE(Logged("K_VID.VID_SetSpriteFlip: wrong sprite [7]"));
}

TEST_F(VideoTest, SpritesOfAFreedTextureComeBackWithItsReload) {
    int hero = VID_LoadSprite("hero");
    int plain = VID_LoadSprite("plain");
    // The texture is freed although two sprites still use it. Both keep their ids 0 and 1 but
    // count as wrong sprites until the texture is loaded again.
    ASSERT_EQ(VID_DeleteTexture("atlas"), 1);
    g_lines.clear();
    VID_Draw(hero, 0, 0, 0);
    VID_SetSpriteHotSpot(plain, 1, 1);
    EXPECT_TRUE(hge.quads.empty());
    EXPECT_TRUE(Logged("K_VID.VID_Draw: wrong sprite [0]"));
    EXPECT_TRUE(Logged("K_VID.VID_SetSpriteHotSpot: wrong sprite [1]"));

    ASSERT_EQ(VID_LoadTexture("atlas"), 0);
    // Just one texture exists at this point, so the first entry of the map is the new handle. The
    // sprite must draw with it and not with the handle it got at its own load.
    HTEXTURE reloaded = hge.textures.begin()->first;
    VID_Draw(hero, 0, 0, 0);
    ASSERT_EQ(hge.quads.size(), 1u);
    EXPECT_EQ(LastQuad().tex, reloaded);
    // Both sprites hold the reloaded texture: it goes only with the second delete.
    VID_DeleteSprite(hero);
    // The explicit VID_LoadTexture is not counted as a user; otherwise the texture would survive
    // the second delete.
    EXPECT_EQ(hge.textures.size(), 1u);
    VID_DeleteSprite(plain);
    EXPECT_TRUE(hge.textures.empty());
}

TEST_F(VideoTest, OverfilledTablesFailCleanly) {
    // Made sprites need no texture, so the table fills up while the service holds none. The last
    // check of this test can then show that the refused load of "hero" leaves no texture behind.
    for (int i = 0; i < kMaxSprites; ++i)
        ASSERT_GE(VID_CreateSprite(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0) << i;
    g_lines.clear();
    EXPECT_EQ(VID_LoadSprite("hero"), -1);
    EXPECT_TRUE(VID_IsError());
    EXPECT_TRUE(Logged("K_VID.VID_LoadSprite: sprites array is overfilled"));
    EXPECT_EQ(VID_CreateSprite(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_TRUE(Logged("K_VID.VID_CreateSprite: sprites array is overfilled"));
    EXPECT_TRUE(hge.textures.empty());
}

TEST_F(VideoTest, OverfilledTextureTable) {
    lua_State* L = INI_GetState();
    // The entries run from t0 to t100, so the refusal of "t100" below comes from the full table
    // and not from a missing description.
    ASSERT_EQ(luaL_dostring(L, "for i = 0, 100 do TEXTURES['t' .. i] = 't' .. i .. '.png' end"), 0);
    for (int i = 0; i < kMaxTextures; ++i) ASSERT_EQ(VID_LoadTexture(("t" + std::to_string(i)).c_str()), i);
    // A full table still answers for a texture that it already holds.
    EXPECT_EQ(VID_LoadTexture("t5"), 5);
    EXPECT_EQ(VID_LoadTexture("t100"), -1);
    EXPECT_TRUE(Logged("K_VID.VID_LoadTexture: textures array is overfilled"));
}

TEST_F(VideoTest, ScreenCalls) {
    // Each -1000 is passed to the service as 0.
    VID_SetTransform(-1000, 5, -1000, 7, -1000, 2, -1000);
    const float want[7] = {0, 5, 0, 7, 0, 2, 0};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(hge.transform[i], want[i]) << i;
    // The value 300 is outside 0 to 255 and counts as 255; alpha is set to 255 as well.
    VID_Clear(1, 2, 300);
    EXPECT_EQ(hge.clears.back(), 0xFF0102FFu);

    VID_Snapshot("shot.bmp");
    EXPECT_EQ(hge.snapshots.back(), "shot.bmp");
    K_SetConfig(K_CFG_RELEASE, K_BoolValue(true));
    K_SetConfig(K_CFG_APP_NAME, K_TextValue("glimmer"));
    VID_Init();  // the release switch is read there
    g_userDataDir = "/home/u/Glimmer";
    // In release mode the given name is dropped and the path is built from the user data folder
    // and the application name.
    VID_Snapshot("ignored.bmp");
    EXPECT_EQ(hge.snapshots.back(), "/home/u/Glimmer/glimmer.bmp");
    g_userDataDir.clear();

    // Forgets the earlier calls, so the comparison below sees just the scene being ended and begun
    // again by the switch.
    hge.ClearRecord();
    g_screenWindowed = true;
    VID_SetWindowed(false);
    EXPECT_FALSE(g_screenWindowed);
    EXPECT_FALSE(hge.boolStates[HGE_WINDOWED]);
    EXPECT_EQ(hge.calls, (std::vector<std::string>{"Gfx_EndScene", "Gfx_BeginScene"}));
    // This global outlives the fixture, and TearDown does not restore it.
    g_screenWindowed = true;
}

TEST_F(VideoTest, StatisticsKeepTheLargestLoadedAndDrawnSets) {
    int bigs = VID_LoadSprite("bigs");  // 100x100: class 128
    int tinys = VID_LoadSprite("tinys");  // 32x32: no class
    int hero = VID_LoadSprite("hero");    // 64x32: class 64
    int box = VID_LoadSprite("box");
    VID_Draw(bigs, 0, 0, 0);
    VID_Draw(bigs, 0, 0, 0);
    VID_Draw(tinys, 0, 0, 0);
    VID_Draw(box, 0, 0, 0);
    // Closes the set of textures drawn in this frame. The second draw of bigs adds nothing to it,
    // and box has no texture to count.
    VID_UpdateStats();
    VID_Draw(hero, 0, 0, 0);  // a smaller draw set than the first frame's
    VID_UpdateStats();
    g_lines.clear();
    VID_Destroy();
    // 100x100 + 32x32 + 64x32 textures: 40000 + 4096 + 8192 bytes, peak 52288 -> 51 Kb.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < g_lines.size(); ++i)
            if (g_lines[i] == text) return static_cast<int>(i);
        return -1;
    };
    EXPECT_TRUE(Logged("K_VID.VID_Destroy: max memory used = 51 Kb\n"));
    // Here each texture counts as a full square of its class: 128 x 128 x 4 is 64 Kb and 64 x 64 x
    // 4 is 16 Kb, together 80. The 32x32 texture has no class and adds no memory, but its name is
    // still listed.
    int loaded = at("VID INFO: max memory used by textures = 80 Kb (64:1,128:1,256:0,512:0,1024:0), time 0:0");
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(g_lines[loaded + 1], "big");
    EXPECT_EQ(g_lines[loaded + 2], "tiny");
    EXPECT_EQ(g_lines[loaded + 3], "atlas");
    EXPECT_EQ(g_lines[loaded + 4], "");
    // The first frame drew 64 Kb and the second just 16 Kb for atlas, so the first frame's set is
    // the one reported.
    int drawn = at("VID INFO: max draw memory used by textures = 64 Kb (64:0,128:1,256:0,512:0,1024:0), time 0:0");
    ASSERT_GE(drawn, 0);
    EXPECT_EQ(g_lines[drawn + 1], "big");
    EXPECT_EQ(g_lines[drawn + 2], "tiny");
    EXPECT_EQ(g_lines[drawn + 3], "");
    // Starts the layer again, because TearDown calls VID_Destroy once more.
    VID_Init();
}

TEST_F(VideoTest, ReleaseModeKeepsNoStatisticsAndNoLoadingLines) {
    K_SetConfig(K_CFG_RELEASE, K_BoolValue(true));
    g_lines.clear();  // the set-up's own start ran outside release mode
    // Starts again so that the new release setting takes effect.
    VID_Init();
    int bigs = VID_LoadSprite("bigs");
    VID_Draw(bigs, 0, 0, 0);
    VID_UpdateStats();
    EXPECT_FALSE(Logged("has been loaded"));
    EXPECT_FALSE(Logged("has been created"));
    g_lines.clear();
    VID_Destroy();
    // The summary lines still appear in release mode, but with zeros, although bigs was loaded and
    // drawn. Outside release mode its texture alone would count as 64 Kb.
    EXPECT_TRUE(Logged("VID INFO: max memory used by textures = 0 Kb (64:0,128:0,256:0,512:0,1024:0), time 0:0"));
    EXPECT_TRUE(Logged("VID INFO: max draw memory used by textures = 0 Kb (64:0,128:0,256:0,512:0,1024:0), time 0:0"));
    EXPECT_FALSE(Logged("has been deleted"));
    VID_Init();
}

}  // namespace
