// The SDL + OpenGL service headless: real pixels read back through the screenshot, textures from
// files written here, the frame loop driven by SDL events pushed into its queue.
#include "platform/sdl_hge.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/config.h"
#include "engine/input.h"
#include "platform/hge_service.h"
#include "tests/support/pixel_window.h"

namespace {

// The picture size SetUp gives the service. In windowed mode it is the window's size as well,
// which lets the tests treat window points and picture points as the same.
constexpr int kW = 800, kH = 600;

// The names are fixed, so writing the same name again replaces the earlier file. The folder comes
// from the environment when that is set and is /tmp otherwise.
std::string TempPath(const std::string& name) {
    const char* home = std::getenv("GLIMMER_TEST_HOME");
    return std::string(home ? home : "/tmp") + "/" + name;
}

// Packs 0xAARRGGBB, for example (255, 200, 100, 50) as 0xFFC86432. The casts come before the
// shifts because 255 shifted by 24 doesn't fit a signed int. A channel has to be 0 to 255: a
// larger one would spill into its neighbour.
std::uint32_t Argb(int a, int r, int g, int b) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// A screenshot loaded back from its file.
struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb> pixels;
    // Pixels are stored row by row from the top: (10, 20) in a picture 800 wide is element 20 ×
    // 800 + 10 = 16010. The point must lie inside the picture, as the index isn't checked.
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

Picture LoadPicture(const std::string& path) {
    Picture picture;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    // A missing or unreadable file gives a picture of 0 × 0, which a check of the size turns into
    // a clear failure.
    if (!loaded) return picture;
    // The bitmap may come in another layout. Converted to RGB24, each pixel is three bytes in the
    // order red, green, blue, which the loop below relies on.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    picture.w = rgb->w;
    picture.h = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        // Rows are pitch bytes apart, which can be more than three times the width because
        // surfaces may be padded. Counting by width would skew the picture a little more on every
        // row.
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch;
        for (int x = 0; x < rgb->w; ++x) picture.pixels.push_back({row[x * 3], row[x * 3 + 1], row[x * 3 + 2]});
    }
    SDL_FreeSurface(rgb);
    return picture;
}

// Writes a PNG whose texels are given row by row as ARGB.
void WritePng(const std::string& path, int w, int h, const std::vector<std::uint32_t>& argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Copied row by row for the same reason as in LoadPicture: the surface's pitch can be more
    // than w × 4 bytes.
    for (int y = 0; y < h; ++y)
        std::copy_n(&argb[static_cast<std::size_t>(y) * w], w,
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch));
    // A fatal assertion works only in a function returning void and leaves this helper alone. The
    // calling test runs on to its own check of the texture handle.
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Corners run clockwise from the top left, and the whole texture is stretched over them. The four
// corners share one colour; tests that need several overwrite the corner colours afterwards.
hgeQuad Quad(float x, float y, float w, float h, std::uint32_t color, HTEXTURE tex = 0, int blend = BLEND_DEFAULT) {
    hgeQuad q;
    float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = xs[i], q.v[i].y = ys[i], q.v[i].tx = us[i], q.v[i].ty = vs[i];
        q.v[i].col = color;
    }
    q.tex = tex;
    q.blend = blend;
    return q;
}

// Allows 2 levels of rounding in each channel. An expected colour written with braces needs its
// own parentheses, since the preprocessor splits arguments at commas and braces don't hold them
// together. The do-while makes the whole a single statement, so it can follow an if or a for
// without a block. The coordinates are evaluated more than once and should have no side effects.
#define EXPECT_PIXEL(picture, px, py, expected)                                                     \
    do {                                                                                            \
        Rgb got_ = (picture).At(px, py);                                                            \
        Rgb want_ = (expected);                                                                     \
        EXPECT_TRUE(std::abs(got_.r - want_.r) <= 2 && std::abs(got_.g - want_.g) <= 2 &&           \
                    std::abs(got_.b - want_.b) <= 2)                                                \
            << "pixel (" << (px) << ", " << (py) << ") is " << got_.r << "," << got_.g << ","       \
            << got_.b << ", expected " << want_.r << "," << want_.g << "," << want_.b;              \
    } while (0)

// Callbacks are plain function pointers; the tests script them through these.
std::function<bool()> g_frame, g_exit, g_focusLost, g_focusGain;
// The service takes a bare function pointer, which can't carry a lambda's captures, so the thunk
// calls whatever script the global holds at that moment. Scripts capture locals of their test by
// reference and are useless once it ends; SetUp replaces them all before the next test.
bool FrameThunk() { return g_frame(); }
bool ExitThunk() { return g_exit(); }
bool FocusLostThunk() { return g_focusLost(); }
bool FocusGainThunk() { return g_focusGain(); }

// Gives each test a service of its own with an open window and harmless default callbacks. Tests
// draw a scene and read it back through Shot, or queue SDL events, put a script into g_frame and
// call System_Start.
class SdlHgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        hge = CreateSdlHge();
        ASSERT_NE(hge, nullptr);
        // The states come before System_Initiate because the window is made there. The picture
        // size can't be changed afterwards, as StatesBeforeAndAfterInitiate shows.
        hge->System_SetStateInt(HGE_SCREENWIDTH, kW);
        hge->System_SetStateInt(HGE_SCREENHEIGHT, kH);
        hge->System_SetStateInt(HGE_SCREENBPP, 16);
        hge->System_SetStateBool(HGE_WINDOWED, true);
        hge->System_SetStateString(HGE_TITLE, "sdl hge test");
        hge->System_SetStateInt(HGE_FPS, -1);
        hge->System_SetStateFunc(HGE_FRAMEFUNC, FrameThunk);
        hge->System_SetStateFunc(HGE_EXITFUNC, ExitThunk);
        hge->System_SetStateFunc(HGE_FOCUSLOSTFUNC, FocusLostThunk);
        hge->System_SetStateFunc(HGE_FOCUSGAINFUNC, FocusGainThunk);
        // A frame function that returns true ends System_Start, so by default the loop runs one
        // frame. The exit function's true agrees to closing, and the focus callbacks' false lets
        // the loop go on.
        g_frame = [] { return true; };
        g_exit = [] { return true; };
        g_focusLost = g_focusGain = [] { return false; };
        ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
        PinLoadedLibraries();
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed, so the pointer may still be null.
        // One test has already shut the service down by then, hence a second System_Shutdown must
        // do no harm.
        if (hge) {
            hge->System_Shutdown();
            hge->Release();
        }
    }

    Picture Shot() {
        std::string path = TempPath("shot.bmp");
        // Without this a snapshot that wasn't written would hand back the picture of an earlier
        // call, and the test would judge old pixels. Now it gives an empty picture.
        std::remove(path.c_str());
        hge->System_Snapshot(path.c_str());
        return LoadPicture(path);
    }

    HgeService* hge = nullptr;
};

TEST_F(SdlHgeTest, PlainAndPerCornerQuadsLandOnTheirPixels) {
    const Rgb back{32, 64, 96};
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
    hgeQuad plain = Quad(10, 20, 30, 40, Argb(255, 200, 100, 50));
    hge->Gfx_RenderQuad(&plain);
    // Corners red, green, blue, white, clockwise from the top left.
    const float cx = 400, cy = 300, size = 100;
    hgeQuad corners = Quad(cx, cy, size, size, 0);
    const Rgb cornerColor[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) corners.v[i].col = Argb(255, cornerColor[i].r, cornerColor[i].g, cornerColor[i].b);
    hge->Gfx_RenderQuad(&corners);
    hge->Gfx_EndScene();

    Picture shot = Shot();
    // The size is asserted first because the pixel checks index into the picture without checking
    // the range.
    ASSERT_EQ(shot.w, kW);
    ASSERT_EQ(shot.h, kH);
    // The quad covers x 10..39 and y 20..59 exactly, top rows first in the file.
    EXPECT_PIXEL(shot, 10, 20, (Rgb{200, 100, 50}));
    EXPECT_PIXEL(shot, 39, 59, (Rgb{200, 100, 50}));
    EXPECT_PIXEL(shot, 9, 20, back);
    EXPECT_PIXEL(shot, 40, 20, back);
    EXPECT_PIXEL(shot, 10, 19, back);
    EXPECT_PIXEL(shot, 10, 60, back);
    // Row 579 is where row 20 would end up if the picture were stored upside down, so this pixel
    // has to be background.
    EXPECT_PIXEL(shot, 10, kH - 21, back);

    // Colours blend across each of the quad's two triangles (top left - top right - bottom
    // right, and bottom right - bottom left - top left), sampled at pixel centres.
    auto expected = [&](int px, int py) {
        // The half moves from the pixel's corner to its centre, where the rasteriser samples:
        // pixel (400, 300) has u = v = 0.005, not 0.
        float u = (px + 0.5f - cx) / size, v = (py + 0.5f - cy) / size;
        float w[4] = {};
        // Weights of the three corners of the triangle that holds the point; they sum to 1 and the
        // fourth corner counts nothing. Pixel (450, 380) has u = 0.505 and v = 0.805, so it is in
        // the lower left triangle with weights 0.195 for the top left, 0.3 for the bottom left and
        // 0.505 for the bottom right. Its red is (0.195 + 0.3) × 255, about 126.
        if (u >= v) w[0] = 1 - u, w[1] = u - v, w[2] = v;
        else w[0] = 1 - v, w[3] = v - u, w[2] = u;
        float r = 0, g = 0, b = 0;
        for (int i = 0; i < 4; ++i) r += w[i] * cornerColor[i].r, g += w[i] * cornerColor[i].g, b += w[i] * cornerColor[i].b;
        return Rgb{static_cast<int>(std::lround(r)), static_cast<int>(std::lround(g)), static_cast<int>(std::lround(b))};
    };
    // The four corner pixels, then three inner ones, of which (470, 320) is above the diagonal and
    // the others below. A quad split along the other diagonal would match at the corners and
    // differ inside.
    const int samples[][2] = {{400, 300}, {499, 300}, {499, 399}, {400, 399}, {450, 380}, {470, 320}, {420, 380}};
    for (const auto& s : samples) EXPECT_PIXEL(shot, s[0], s[1], expected(s[0], s[1]));
}

// Quads reaching off the picture, a little or by thousands of pixels, keep their visible part with
// the colours their corners give it, and nothing of them shows anywhere else.
TEST_F(SdlHgeTest, QuadsReachingOffThePictureKeepTheirVisiblePixels) {
    const Rgb back{32, 64, 96}, left{240, 0, 0}, right{0, 0, 240};
    struct Case {
        const char* name;
        float x, y, w, h;
    };
    const Case cases[] = {
        {"off the left", -60, 100, 120, 50},
        {"off the top", 300, -30, 200, 60},
        {"off the right and bottom", kW - 40, kH - 20, 90, 70},
        {"far off the left", -5000, 200, 5100, 40},
        {"far off every side", -3000, -3000, kW + 6000, kH + 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hge->Gfx_BeginScene());
        hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
        hgeQuad q = Quad(c.x, c.y, c.w, c.h, 0);
        // Corners 0 and 3 are the left ones. With one colour on the left and another on the right,
        // the expected colour depends on x alone.
        for (int i = 0; i < 4; ++i) {
            const Rgb& from = (i == 0 || i == 3) ? left : right;
            q.v[i].col = Argb(255, from.r, from.g, from.b);
        }
        hge->Gfx_RenderQuad(&q);
        hge->Gfx_EndScene();
        Picture shot = Shot();

        // The quad's rectangle cut to the picture, with x1 and y1 just past the last pixel. For
        // the first case the columns are 0 to 59 out of a quad that begins at -60.
        const int x0 = std::max(0, static_cast<int>(c.x)), x1 = std::min(kW, static_cast<int>(c.x + c.w));
        const int y0 = std::max(0, static_cast<int>(c.y)), y1 = std::min(kH, static_cast<int>(c.y + c.h));
        // Measures from the quad's real left edge and over its full width, not from the visible
        // part. In the first case pixel 0 is at (0.5 + 60) / 120 = 0.504, so it already shows red
        // 119 and blue 121. Clipping that moved the corners but kept their colours would show pure
        // red there.
        auto along = [&](int px) {
            float t = (px + 0.5f - c.x) / c.w;
            auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
            return Rgb{mix(left.r, right.r), mix(left.g, right.g), mix(left.b, right.b)};
        };
        const int xs[] = {x0, (x0 + x1) / 2, x1 - 1}, ys[] = {y0, (y0 + y1) / 2, y1 - 1};
        for (int px : xs)
            for (int py : ys) EXPECT_PIXEL(shot, px, py, along(px));
        // A side has a neighbouring pixel to check only if the quad ends inside the picture. The
        // case that covers everything runs none of these four.
        if (x1 < kW) EXPECT_PIXEL(shot, x1, (y0 + y1) / 2, back);
        if (y1 < kH) EXPECT_PIXEL(shot, (x0 + x1) / 2, y1, back);
        if (x0 > 0) EXPECT_PIXEL(shot, x0 - 1, (y0 + y1) / 2, back);
        if (y0 > 0) EXPECT_PIXEL(shot, (x0 + x1) / 2, y0 - 1, back);
    }
}

// Small quads of one colour are drawn another way than large ones; they still cover exactly the
// pixels whose centres they hold and show their texture texel for texel.
TEST_F(SdlHgeTest, SmallQuadsCoverExactlyTheirPixelsWithTheirTexels) {
    const Rgb back{32, 64, 96};
    std::vector<std::uint32_t> texels(16);
    // The sixteen texels all differ, so a texture that is shifted, mirrored or smoothed between
    // texels shows up in some pixel.
    for (int i = 0; i < 16; ++i) texels[i] = Argb(255, 40 + i * 12, 200 - i * 10, (i % 4) * 60);
    std::string png = TempPath("texels.png");
    WritePng(png, 4, 4, texels);
    HTEXTURE tex = hge->Texture_Load(png.c_str());
    ASSERT_NE(tex, 0u);

    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
    // Four texels over four pixels from a whole coordinate, so each pixel centre falls on the
    // centre of one texel.
    hgeQuad textured = Quad(100, 100, 4, 4, Argb(255, 255, 255, 255), tex);
    hge->Gfx_RenderQuad(&textured);
    const Rgb flat{220, 180, 20};
    hgeQuad halfway = Quad(300.5f, 100.5f, 10, 10, Argb(255, flat.r, flat.g, flat.b));
    hge->Gfx_RenderQuad(&halfway);
    hge->Gfx_EndScene();
    Picture shot = Shot();

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            std::uint32_t t = texels[y * 4 + x];
            EXPECT_PIXEL(shot, 100 + x, 100 + y,
                         (Rgb{static_cast<int>(t >> 16 & 0xFF), static_cast<int>(t >> 8 & 0xFF),
                              static_cast<int>(t & 0xFF)}));
        }
    // Walks along the pixels just outside the right, bottom and left edges. The last step also
    // looks at (104, 104), diagonally off the corner.
    for (int i = 0; i < 5; ++i) {
        EXPECT_PIXEL(shot, 104, 100 + i, back);
        EXPECT_PIXEL(shot, 100 + i, 104, back);
        EXPECT_PIXEL(shot, 99, 100 + i, back);
    }
    // Its edges on pixel centres: columns 300-309 (the left edge in, the right out), rows 101-110
    // (the top edge out, the bottom in, OpenGL's rule seen with the top row first).
    for (int i : {300, 305, 309}) {
        EXPECT_PIXEL(shot, i, 101, flat);
        EXPECT_PIXEL(shot, i, 110, flat);
        // Subtracting 199 turns the columns 300, 305 and 309 into the rows 101, 106 and 110: the
        // first, a middle and the last row of the quad.
        EXPECT_PIXEL(shot, 300, i - 199, flat);
        EXPECT_PIXEL(shot, 309, i - 199, flat);
        EXPECT_PIXEL(shot, i, 100, back);
        EXPECT_PIXEL(shot, i, 111, back);
        EXPECT_PIXEL(shot, 299, i - 199, back);
        EXPECT_PIXEL(shot, 310, i - 199, back);
    }
    EXPECT_PIXEL(shot, 315, 115, back);
    hge->Texture_Free(tex);
}

// Where a small quad's edges fall on or near pixel centres, its first and last rows and columns
// are those of the rule large quads follow: a centre on the left or bottom edge is in, one on the
// right or top edge is out.
TEST_F(SdlHgeTest, SmallQuadsKeepTheEdgeRuleAtEveryOffset) {
    const Rgb back{0, 0, 0}, flat{250, 250, 250};
    const float step = 1.0f / 256;  // positions on the rasteriser's own grid
    const float offsets[] = {0, 0.25f, 0.5f, 0.75f, 0.5f - step, 0.5f + step};
    const float sizes[] = {3, 4.5f, 16};
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
    struct Placed {
        float x, y, w, h;
    };
    // All eighteen quads go into one scene and are checked against one screenshot, so their places
    // have to be remembered until then.
    std::vector<Placed> placed;
    for (size_t i = 0; i < std::size(offsets); ++i)
        for (size_t j = 0; j < std::size(sizes); ++j) {
            // Cells of 40 pixels with quads of at most 16 leave background all round each one,
            // which the checks just outside the edges need. The shifted indices pair an x offset
            // with varying y offsets and make no quad square.
            const float x = 40.0f * static_cast<float>(i + 1) + offsets[i];
            const float y = 40.0f * static_cast<float>(j + 1) + offsets[(i + j) % 6];
            Placed p{x, y, sizes[j], sizes[(j + 1) % 3]};
            hgeQuad q = Quad(p.x, p.y, p.w, p.h, Argb(255, flat.r, flat.g, flat.b));
            hge->Gfx_RenderQuad(&q);
            placed.push_back(p);
        }
    hge->Gfx_EndScene();
    Picture shot = Shot();
    for (const Placed& p : placed) {
        SCOPED_TRACE(::testing::Message() << "quad at " << p.x << ", " << p.y << " size " << p.w << " x " << p.h);
        // The first and last column whose centre is in [left, right), row in (top, bottom].
        const int x0 = static_cast<int>(std::ceil(p.x - 0.5f)), x1 = static_cast<int>(std::ceil(p.x + p.w - 0.5f)) - 1;
        // A quad from 40.5 to 43.5 both ways shows the difference. Columns 40 to 42 are in, as the
        // centre at 40.5 lies on the left edge and the one at 43.5 on the right. Rows are 41 to
        // 43, because a centre on the top edge is out and one on the bottom edge is in.
        const int y0 = static_cast<int>(std::floor(p.y - 0.5f)) + 1;
        const int y1 = static_cast<int>(std::floor(p.y + p.h - 0.5f));
        const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        EXPECT_PIXEL(shot, x0, my, flat);
        EXPECT_PIXEL(shot, x1, my, flat);
        EXPECT_PIXEL(shot, mx, y0, flat);
        EXPECT_PIXEL(shot, mx, y1, flat);
        EXPECT_PIXEL(shot, x0 - 1, my, back);
        EXPECT_PIXEL(shot, x1 + 1, my, back);
        EXPECT_PIXEL(shot, mx, y0 - 1, back);
        EXPECT_PIXEL(shot, mx, y1 + 1, back);
        EXPECT_PIXEL(shot, x1 + 1, y1 + 1, back);
    }
}

TEST_F(SdlHgeTest, BlendModesMixTexelVertexColourAndBackground) {
    const Rgb back{40, 60, 80};
    // Neither the texel nor the vertex colour is opaque, so a blend that forgets either alpha
    // gives another result.
    const int texel[4] = {200, 100, 150, 200};  // a, r, g, b
    std::string png = TempPath("solid.png");
    WritePng(png, 4, 4, std::vector<std::uint32_t>(16, Argb(texel[0], texel[1], texel[2], texel[3])));
    HTEXTURE tex = hge->Texture_Load(png.c_str());
    ASSERT_NE(tex, 0u);
    const int vertex[4] = {160, 60, 30, 20};

    struct Case {
        int blend;
        bool textured;
    } cases[] = {
        {BLEND_COLORMUL | BLEND_ALPHABLEND, true}, {BLEND_COLORMUL | BLEND_ALPHAADD, true},
        {BLEND_COLORADD | BLEND_ALPHABLEND, true}, {BLEND_COLORADD | BLEND_ALPHAADD, true},
        {BLEND_COLORMUL | BLEND_ALPHABLEND, false}, {BLEND_COLORADD | BLEND_ALPHAADD, false},
    };
    // Each case as a large quad and as a small one, which the service draws another way.
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
    for (float size : {40.0f, 12.0f}) {
        for (int i = 0; i < 6; ++i) {
            // Cases stand 60 pixels apart, the large quads from y 100 and the small ones from y
            // 200. The two probes further down, (40, 120) and (26, 206) for case 0, are the
            // middles of the two sizes.
            hgeQuad q = Quad(20.0f + i * 60, size > 20 ? 100.0f : 200.0f, size, size,
                             Argb(vertex[0], vertex[1], vertex[2], vertex[3]), cases[i].textured ? tex : 0,
                             cases[i].blend);
            hge->Gfx_RenderQuad(&q);
        }
    }
    hge->Gfx_EndScene();
    Picture shot = Shot();

    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        // A missing texture reads as white.
        float t[4];
        for (int k = 0; k < 4; ++k) t[k] = c.textured ? texel[k] / 255.0f : 1.0f;
        float v[4];
        for (int k = 0; k < 4; ++k) v[k] = vertex[k] / 255.0f;
        // The alphas are multiplied in every mode, also where the colours are added.
        float alpha = t[0] * v[0];
        const float b[3] = {back.r / 255.0f, back.g / 255.0f, back.b / 255.0f};
        int out[3];
        for (int k = 0; k < 3; ++k) {
            // Red of case 0: 100/255 × 60/255 = 0.092 for the colour and 200/255 × 160/255 = 0.492
            // for the alpha. Blended over 40/255 that is 0.045 + 0.157 × 0.508 = 0.125, or 32. In
            // case 1 the background isn't dimmed, which gives 52. The sum for added colours is cut
            // at 1 before the alpha is applied.
            float colour = (c.blend & BLEND_COLORADD) ? std::min(t[k + 1] + v[k + 1], 1.0f) : t[k + 1] * v[k + 1];
            float mixed = (c.blend & BLEND_ALPHABLEND) ? colour * alpha + b[k] * (1 - alpha) : colour * alpha + b[k];
            out[k] = static_cast<int>(std::lround(std::min(mixed, 1.0f) * 255));
        }
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_PIXEL(shot, 40 + i * 60, 120, (Rgb{out[0], out[1], out[2]}));
        EXPECT_PIXEL(shot, 26 + i * 60, 206, (Rgb{out[0], out[1], out[2]}));
    }
    hge->Texture_Free(tex);
}

// Quads that hide what is under them are drawn another way; those that don't still blend: a texture
// with one clear texel, a see-through colour, additive blending.
TEST_F(SdlHgeTest, OpaqueQuadsCoverWhatIsUnderAndTheRestStillBlend) {
    const Rgb back{40, 60, 80}, texel{200, 120, 20};
    std::vector<std::uint32_t> solid(16, Argb(255, texel.r, texel.g, texel.b)), holed = solid;
    // Only the bottom right texel is clear. The quad's colour is fully opaque, so that one texel
    // has to be enough to have the whole quad blended.
    holed[15] = Argb(0, texel.r, texel.g, texel.b);
    std::string solidPng = TempPath("solid_opaque.png"), holedPng = TempPath("holed.png");
    WritePng(solidPng, 4, 4, solid);
    WritePng(holedPng, 4, 4, holed);
    HTEXTURE solidTex = hge->Texture_Load(solidPng.c_str()), holedTex = hge->Texture_Load(holedPng.c_str());
    ASSERT_NE(solidTex, 0u);
    ASSERT_NE(holedTex, 0u);
    // What blending should leave over the background. Red of the half see-through case is 200 ×
    // 0.502 + 40 × 0.498, about 120; added at full strength it is 200 + 40 = 240. Sums above 255
    // are cut.
    auto mix = [&](const Rgb& src, float a, bool add) {
        auto one = [&](int s, int d) {
            return std::min(255, static_cast<int>(std::lround(s * a + d * (add ? 1 : 1 - a))));
        };
        return Rgb{one(src.r, back.r), one(src.g, back.g), one(src.b, back.b)};
    };
    struct Case {
        const char* name;
        HTEXTURE tex;
        int alpha;
        int blend;
        Rgb centre, lastTexel;  // at the quad's middle and in its bottom right texel
    } cases[] = {
        {"opaque", solidTex, 255, BLEND_DEFAULT, texel, texel},
        {"a clear texel", holedTex, 255, BLEND_DEFAULT, texel, back},
        {"half see-through", solidTex, 128, BLEND_DEFAULT, mix(texel, 128 / 255.0f, false),
         mix(texel, 128 / 255.0f, false)},
        {"additive", solidTex, 255, BLEND_COLORMUL | BLEND_ALPHAADD, mix(texel, 1, true), mix(texel, 1, true)},
        {"no texture", 0, 255, BLEND_DEFAULT, Rgb{255, 255, 255}, Rgb{255, 255, 255}},
    };
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
    for (size_t i = 0; i < std::size(cases); ++i) {
        hgeQuad q = Quad(20.0f + 60 * static_cast<float>(i), 100, 40, 40, Argb(cases[i].alpha, 255, 255, 255),
                         cases[i].tex, cases[i].blend);
        hge->Gfx_RenderQuad(&q);
    }
    hge->Gfx_EndScene();
    Picture shot = Shot();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int x = 20 + 60 * static_cast<int>(i);
        // Four texels over 40 pixels are 10 pixels each. This probe is in the middle of the second
        // texel both ways, the next one in the middle of the last, which is the clear one in the
        // holed texture.
        EXPECT_PIXEL(shot, x + 15, 115, cases[i].centre);
        EXPECT_PIXEL(shot, x + 35, 135, cases[i].lastTexel);
        EXPECT_PIXEL(shot, x + 45, 120, back);
    }
    hge->Texture_Free(solidTex);
    hge->Texture_Free(holedTex);
}

// Alpha-blended and additive quads drawn by turns, each over what the one before left.
TEST_F(SdlHgeTest, AlphaBlendedAndAdditiveQuadsByTurnsEachBlendTheirOwnWay) {
    const Rgb back{100, 90, 80};
    struct Layer {
        int blend;
        int a, r, g, b;
    } layers[] = {{BLEND_DEFAULT, 128, 250, 20, 10},
                  {BLEND_COLORMUL | BLEND_ALPHAADD, 128, 10, 200, 40},
                  {BLEND_DEFAULT, 200, 30, 40, 220},
                  {BLEND_COLORMUL | BLEND_ALPHAADD, 255, 60, 20, 20}};
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
    // Layer i covers columns i.. of five 20-pixel columns, so column c shows layers 0..c-1 over the back.
    for (int i = 0; i < 4; ++i) {
        const Layer& l = layers[i];
        // Each layer starts one column further right and they all end at x = 200: layer 0 covers
        // 120 to 199, layer 3 only 180 to 199.
        hgeQuad q = Quad(100.0f + 20 * (i + 1), 300, 20.0f * (4 - i), 20, Argb(l.a, l.r, l.g, l.b), 0, l.blend);
        hge->Gfx_RenderQuad(&q);
    }
    hge->Gfx_EndScene();
    Picture shot = Shot();
    // Carried from column to column, since each column shows the layers of the one before plus one
    // more. Red goes from 100 to 175 under the first layer and to 180 under the second. The sum
    // isn't rounded in between while the real picture may be, a difference the pixel check's
    // tolerance takes up.
    float d[3] = {float(back.r), float(back.g), float(back.b)};
    for (int c = 0; c < 5; ++c) {
        if (c > 0) {
            const Layer& l = layers[c - 1];
            const float a = l.a / 255.0f, s[3] = {float(l.r), float(l.g), float(l.b)};
            for (int k = 0; k < 3; ++k)
                d[k] = std::min(255.0f, s[k] * a + d[k] * ((l.blend & BLEND_ALPHABLEND) ? 1 - a : 1));
        }
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_PIXEL(shot, 110 + 20 * c, 310,
                     (Rgb{int(std::lround(d[0])), int(std::lround(d[1])), int(std::lround(d[2]))}));
    }
}

// Small textures share larger ones; each still shows only its own texels, up to its edges however
// far it is magnified, and a texture loaded after another was freed shows its own.
TEST_F(SdlHgeTest, SmallTexturesShowOnlyTheirOwnTexelsWhereverTheyAreKept) {
    // Writes a picture of a single colour and loads it. With one colour per texture, a texel
    // borrowed from another one is seen at once.
    auto solid = [&](const char* name, int w, int h, std::uint32_t argb) {
        std::string png = TempPath(name);
        WritePng(png, w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, argb));
        return hge->Texture_Load(png.c_str());
    };
    const Rgb red{250, 0, 0}, green{0, 250, 0}, blue{0, 0, 250}, yellow{250, 250, 0}, grey{120, 120, 120};
    HTEXTURE a = solid("a.png", 8, 8, Argb(255, red.r, red.g, red.b));
    HTEXTURE b = solid("b.png", 8, 8, Argb(255, green.r, green.g, green.b));
    HTEXTURE c = solid("c.png", 8, 8, Argb(255, blue.r, blue.g, blue.b));
    HTEXTURE big = solid("big.png", 300, 300, Argb(255, grey.r, grey.g, grey.b));
    ASSERT_TRUE(a && b && c && big);
    // Freed between two loads, so that the next small texture may be given the place this one had.
    // It must then show yellow, with no green left.
    hge->Texture_Free(b);
    HTEXTURE d = solid("d.png", 8, 8, Argb(255, yellow.r, yellow.g, yellow.b));
    ASSERT_NE(d, 0u);
    EXPECT_EQ(hge->Texture_GetWidth(d), 8);
    EXPECT_EQ(hge->Texture_GetHeight(big), 300);

    const Rgb back{20, 30, 40};
    struct Shown {
        HTEXTURE tex;
        Rgb colour;
    } shown[] = {{a, red}, {c, blue}, {d, yellow}, {big, grey}};
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
    for (int i = 0; i < 4; ++i) {
        hgeQuad q = Quad(50.0f + 120 * i, 100, 100, 100, 0xFFFFFFFF, shown[i].tex);
        hge->Gfx_RenderQuad(&q);
    }
    hge->Gfx_EndScene();
    Picture shot = Shot();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("texture " + std::to_string(i));
        const int x = 50 + 120 * i;
        // The first and last two pixels along each side, where magnifying 8 texels to 100 pixels
        // samples within half a texel of the edge. Smoothing across that edge would mix in
        // whatever is kept next to the texture.
        for (int e : {0, 1, 50, 98, 99}) {
            EXPECT_PIXEL(shot, x + e, 100, shown[i].colour);
            EXPECT_PIXEL(shot, x + e, 199, shown[i].colour);
            EXPECT_PIXEL(shot, x, 100 + e, shown[i].colour);
            EXPECT_PIXEL(shot, x + 99, 100 + e, shown[i].colour);
        }
        EXPECT_PIXEL(shot, x + 100, 150, back);
    }
    // b is left out because it was freed above.
    for (HTEXTURE t : {a, c, d, big}) hge->Texture_Free(t);
}

TEST_F(SdlHgeTest, TexturesLoadTheirSizeAndTexels) {
    std::string png = TempPath("tiles.png");
    const std::vector<std::uint32_t> texels = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255),
                                               Argb(255, 250, 250, 10), Argb(0, 255, 255, 255), Argb(255, 10, 20, 30)};
    WritePng(png, 3, 2, texels);
    HTEXTURE tex = hge->Texture_Load(png.c_str());
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(hge->Texture_GetWidth(tex), 3);
    EXPECT_EQ(hge->Texture_GetHeight(tex), 2);

    const Rgb back{5, 6, 7};
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, back.r, back.g, back.b));
    hgeQuad q = Quad(100, 200, 3, 2, 0xFFFFFFFF, tex);
    hge->Gfx_RenderQuad(&q);
    hge->Gfx_EndScene();
    Picture shot = Shot();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            std::uint32_t t = texels[y * 3 + x];
            // The fifth texel, at (1, 1), has alpha 0. It is white underneath, so drawing it
            // without regard to its alpha would show white instead of the background.
            Rgb want = (t >> 24) == 0 ? back : Rgb{int(t >> 16 & 255), int(t >> 8 & 255), int(t & 255)};
            EXPECT_PIXEL(shot, 100 + x, 200 + y, want);
        }
    }

    hge->Texture_Free(tex);
    // A freed handle answers 0 for its size, and a load that fails gives handle 0, whether the
    // file is missing or isn't a picture.
    EXPECT_EQ(hge->Texture_GetWidth(tex), 0);
    EXPECT_EQ(hge->Texture_Load(TempPath("missing.png").c_str()), 0u);
    std::string text = TempPath("not_a_picture.png");
    std::ofstream(text) << "plain text";
    EXPECT_EQ(hge->Texture_Load(text.c_str()), 0u);
}

TEST_F(SdlHgeTest, TransformAppliesToLaterQuadsUntilReset) {
    struct Case {
        const char* name;
        // In the order Gfx_SetTransform takes them: centre x and y, shift x and y, angle,
        // horizontal and vertical scale. The quad lies 10 to 20 right of the centre (400, 300) and
        // 5 either way of its height. A quarter turn puts it at x 395 to 405 and y 280 to 290,
        // which holds the probe (398, 285).
        float t[7];
        Rgb color;
        int inside[2];   // a pixel the 10x10 quad at (410, 295) covers after the transform
        int outside[2];  // a pixel it covered untransformed that stays background
    } cases[] = {
        // Moved by (dx, dy).
        {"shift", {0, 0, 100, 50, 0, 1, 1}, {255, 0, 0}, {515, 350}, {412, 297}},
        // Doubled about the centre (400, 300): 410..420 becomes 420..440.
        {"scale", {400, 300, 0, 0, 0, 2, 2}, {0, 255, 0}, {436, 292}, {412, 302}},
        // A quarter turn about the centre takes the point right of it above it.
        {"rotate", {400, 300, 0, 0, static_cast<float>(M_PI / 2), 1, 1}, {0, 0, 255}, {398, 285}, {412, 297}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hge->Gfx_BeginScene());
        hge->Gfx_Clear(Argb(255, 0, 0, 0));
        hge->Gfx_SetTransform(c.t[0], c.t[1], c.t[2], c.t[3], c.t[4], c.t[5], c.t[6]);
        hgeQuad q = Quad(410, 295, 10, 10, Argb(255, c.color.r, c.color.g, c.color.b));
        hge->Gfx_RenderQuad(&q);
        // All zeros means no transform, although the scales are 0 too. The white quad drawn next
        // has to appear at its plain place in full size.
        hge->Gfx_SetTransform(0, 0, 0, 0, 0, 0, 0);
        hgeQuad plain = Quad(10, 10, 10, 10, 0xFFFFFFFF);
        hge->Gfx_RenderQuad(&plain);
        hge->Gfx_EndScene();
        Picture shot = Shot();
        EXPECT_PIXEL(shot, c.inside[0], c.inside[1], c.color);
        EXPECT_PIXEL(shot, c.outside[0], c.outside[1], (Rgb{0, 0, 0}));
        EXPECT_PIXEL(shot, 15, 15, (Rgb{255, 255, 255}));
    }
}

TEST_F(SdlHgeTest, WindowedStateSwitchesLiveAndKeepsThePicture) {
    // The window handle state holds SDL's window id, through which the test can ask SDL itself.
    SDL_Window* window = SDL_GetWindowFromID(static_cast<Uint32>(hge->System_GetStateInt(HGE_HWND)));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    hge->System_SetStateBool(HGE_WINDOWED, false);
    // SDL's desktop full screen flag is made of more than one bit, so the masked value is compared
    // with the whole flag and not just with zero.
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, Uint32(SDL_WINDOW_FULLSCREEN_DESKTOP));
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, 0, 0, 0));
    hgeQuad q = Quad(700, 500, 50, 50, Argb(255, 10, 200, 30));
    hge->Gfx_RenderQuad(&q);
    hge->Gfx_EndScene();
    Picture shot = Shot();
    // The screenshot keeps the picture's own size even though the window now fills the desktop.
    ASSERT_EQ(shot.w, kW);
    EXPECT_PIXEL(shot, 725, 525, (Rgb{10, 200, 30}));

    hge->System_SetStateBool(HGE_WINDOWED, true);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
}

TEST_F(SdlHgeTest, ManyQuadsInOneFrameAllArrive) {
    // More quads than one batch holds, with texture and blend changes between runs.
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, 0, 0, 0));
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            // The blend changes every 50 quads, four runs to a row and 600 in the scene, and the
            // 30000 quads of 4 × 4 cover the picture exactly. Over black, with full alpha, both
            // blends leave the quad's own colour, so the checks don't need to know which one was
            // used.
            int blend = (x / 50) % 2 ? BLEND_DEFAULT : BLEND_COLORMUL | BLEND_ALPHAADD;
            hgeQuad q = Quad(x * 4.0f, y * 4.0f, 4, 4, Argb(255, x, y, 100), 0, blend);
            hge->Gfx_RenderQuad(&q);
        }
    }
    hge->Gfx_EndScene();
    Picture shot = Shot();
    // The colour names the quad's column and row, so a lost or misplaced quad is recognised.
    // Columns 49 and 50 lie on either side of a change of blend; rows 0 and 149 are the first and
    // last drawn.
    for (int y : {0, 77, 149})
        for (int x : {0, 49, 50, 123, 199}) EXPECT_PIXEL(shot, x * 4 + 1, y * 4 + 2, (Rgb{x, y, 100}));
}

// SDL copies a pushed event into its queue, so the local one may go out of scope or be changed and
// pushed again.
void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
}

void PushButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

void PushOther(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

// Takes events out until the service has none left, in the order they came. A frame script should
// call it once, as what has been taken isn't offered again.
std::vector<hgeInputEvent> DrainEvents(HgeService* hge) {
    std::vector<hgeInputEvent> events;
    hgeInputEvent e;
    while (hge->Input_GetEvent(&e)) events.push_back(e);
    return events;
}

// Writes events as short text that a test can compare in one go. "1:65'a" is a press of key 65
// with the character a; a wheel adds w and its steps, a move adds @ and the place. The types seen
// in the tests are 1 and 2 for key down and up, 3 and 4 for buttons, 5 for a move and 6 for the
// wheel. The character is cut to one byte, which suits plain ASCII only.
std::string Describe(const std::vector<hgeInputEvent>& events) {
    std::ostringstream out;
    for (const auto& e : events) {
        out << e.type << ":" << e.key;
        if (e.chr) out << "'" << static_cast<char>(e.chr);
        if (e.wheel) out << "w" << e.wheel;
        if (e.type == INPUT_MOUSEMOVE) out << "@" << e.x << "," << e.y;
        out << " ";
    }
    return out.str();
}

TEST_F(SdlHgeTest, SdlEventsBecomeTheFramesInputInOrder) {
    // Opening the window leaves events of its own in SDL's queue. They are dropped so that the
    // frame sees just the ones pushed here.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushKey(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    PushKey(SDL_KEYDOWN, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
    PushKey(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);  // right Shift still holds the code
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "a");
    SDL_PushEvent(&text);
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, true);  // a repeat
    PushKey(SDL_KEYDOWN, SDLK_c, SDL_SCANCODE_C, true);  // a repeat of a key held since before the focus came
    PushKey(SDL_KEYDOWN, SDLK_F13, SDL_SCANCODE_F13);    // no code
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 50;
    SDL_PushEvent(&motion);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 50);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 100, 50);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = 1;
    // A flipped wheel reports its steps the other way round, so this 1 is expected as -1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&wheel);

    int frame = 0;
    std::vector<std::string> seen;
    std::vector<int> keys;
    std::vector<bool> shiftHeld, aHeld, leftHeld, mouseInside;
    float mx = -1, my = -1;
    g_frame = [&] {
        ++frame;
        seen.push_back(Describe(DrainEvents(hge)));
        keys.push_back(hge->Input_GetKey());
        shiftHeld.push_back(hge->Input_GetKeyState(16));
        aHeld.push_back(hge->Input_GetKeyState('A'));
        leftHeld.push_back(hge->Input_GetKeyState(HGEK_LBUTTON));
        float x, y;
        mouseInside.push_back(hge->Input_GetMousePos(&x, &y));
        // What is pushed here is read before the next frame, so the releases belong to frame 2 and
        // the states noted above still show the keys held.
        if (frame == 1) {
            mx = x, my = y;
            PushKey(SDL_KEYUP, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT);
            PushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
            PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50);
            PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
        }
        return frame == 2;
    };
    EXPECT_TRUE(hge->System_Start());
    ASSERT_EQ(frame, 2);
    // Missing on purpose: the left Shift's release while the right one is held, both repeats, F13
    // and the extra mouse button. The text event has no entry of its own; its character is joined
    // to the press of A. Mouse buttons count 1, 2 and 4.
    EXPECT_EQ(seen[0], "1:16 1:16 1:65'a 5:0@100,50 3:1 3:2 3:4 6:0w2 6:0w-1 ");
    EXPECT_EQ(seen[1], "2:16 2:65 4:1 ");
    // The frame's key is A even though three mouse buttons were pressed after it, so buttons don't
    // count here. A frame without a key press gives 0.
    EXPECT_EQ(keys, (std::vector<int>{65, 0}));
    EXPECT_EQ(shiftHeld, (std::vector<bool>{true, false}));
    EXPECT_EQ(aHeld, (std::vector<bool>{true, false}));
    EXPECT_EQ(leftHeld, (std::vector<bool>{true, false}));
    // The leave event makes the position query answer false in the second frame.
    EXPECT_EQ(mouseInside, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(mx, 100);
    EXPECT_FLOAT_EQ(my, 50);
}

// Typed text reaches the engine's character queue with or without a key code for its key.
TEST_F(SdlHgeTest, EveryTypedCharacterReachesTheEnginesQueue) {
    auto pushText = [](const char* utf8) {
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        std::snprintf(text.text.text, sizeof text.text.text, "%s", utf8);
        SDL_PushEvent(&text);
    };
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    pushText("a");                                        // goes with its key press
    PushKey(SDL_KEYDOWN, 0xE4, SDL_SCANCODE_APOSTROPHE);  // ä on a German layout: no key code
    pushText("\xC3\xA4");
    PushKey(SDL_KEYDOWN, SDLK_UNKNOWN, SDL_SCANCODE_EQUALS);  // a dead key, then e
    PushKey(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E);
    pushText("\xC3\xA9");                                      // é goes with the e
    pushText("\xE2\x82\xAC" "b\xF0\x9F\x99\x82");              // an input method's text: €, b and an emoji
    pushText("\xFF" "c");                                      // a broken byte is skipped

    std::vector<std::pair<int, int>> events;  // key, character of each key press
    std::vector<int> typed;
    // The engine's input functions reach the service through this global. It is set back to null
    // below because TearDown releases the service and would leave the pointer dangling.
    g_hge = hge;
    ASSERT_EQ(INP_Init(), 1);
    g_frame = [&] {
        hgeInputEvent e;
        // The engine takes the service's events: read its queue, not the service's.
        INP_Update();
        for (int i = 0; i < INP_GetTypedCount(); ++i) typed.push_back(INP_GetTyped(i));
        (void)e;
        return true;
    };
    EXPECT_TRUE(hge->System_Start());
    INP_ClearAll();
    g_hge = nullptr;
    // One entry for each code point, not for each byte: C3 A4 becomes 0xE4, and the emoji stays
    // whole as 0x1F642. The byte 0xFF adds nothing, yet the c after it arrives.
    EXPECT_EQ(typed, (std::vector<int>{'a', 0xE4, 0xE9, 0x20AC, 'b', 0x1F642, 'c'}));

    // The service's own events: a character without a key comes as a press of key 0.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushKey(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B);
    pushText("b");
    pushText("\xC3\xA4");
    g_frame = [&] {
        // Anything but a key press is noted with key -1, so an event that doesn't belong there
        // breaks the comparison instead of passing for a press.
        for (const hgeInputEvent& e : DrainEvents(hge)) events.push_back({e.type == INPUT_KEYDOWN ? e.key : -1, e.chr});
        return true;
    };
    EXPECT_TRUE(hge->System_Start());
    // The b is joined to the press that came before it. The ä has no press left to go with and
    // arrives as key 0.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{'B', 'b'}, {0, 0xE4}}));
}

// The window's own pixels, top row first: what the player sees, bars included.
Rgb WindowPixel(int x, int yFromTop, int drawableH) {
    // The service draws its picture into a framebuffer of its own, so the binding is remembered
    // and put back. Otherwise later drawing would go straight to the window.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::uint8_t p[4] = {};
    // OpenGL counts rows from the bottom: row 2 from the top of a 600 high window is row 597 here.
    glReadPixels(x, drawableH - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return {p[0], p[1], p[2]};
}

// Copies both colours first, so a WindowPixel call given as argument reads the window once. The
// tolerance is 3, one more than for screenshots, as this picture may have been scaled on its way
// to the window.
#define EXPECT_NEAR_RGB(got, want)                                                                   \
    do {                                                                                             \
        Rgb g_ = (got), w_ = (want);                                                                 \
        EXPECT_TRUE(std::abs(g_.r - w_.r) <= 3 && std::abs(g_.g - w_.g) <= 3 && std::abs(g_.b - w_.b) <= 3) \
            << g_.r << "," << g_.g << "," << g_.b << " instead of " << w_.r << "," << w_.g << "," << w_.b; \
    } while (0)

const Rgb kCornerColor[4] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}};  // clockwise from top left
const Rgb kMiddle{90, 90, 90};

// The picture grey, with a 12-pixel block of its own colour in each corner.
void DrawCornerPicture(HgeService* hge, int w, int h) {
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(Argb(255, kMiddle.r, kMiddle.g, kMiddle.b));
    const float size = 12;
    // The same clockwise order as the corner colours. Should the picture be cut off, shifted or
    // mirrored in the window, at least one corner probe misses its block.
    const float at[4][2] = {{0, 0}, {w - size, 0}, {w - size, h - size}, {0, h - size}};
    for (int i = 0; i < 4; ++i) {
        hgeQuad q = Quad(at[i][0], at[i][1], size, size, Argb(255, kCornerColor[i].r, kCornerColor[i].g, kCornerColor[i].b));
        hge->Gfx_RenderQuad(&q);
    }
    hge->Gfx_EndScene();
}

// Moves the pointer to a window point and answers where the game sees it.
std::pair<float, float> PointerAt(HgeService* hge, int wx, int wy) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = wx;
    motion.motion.y = wy;
    SDL_PushEvent(&motion);
    float x = -1, y = -1;
    // The script holds references to this call's x and y, which are gone once it returns. A new
    // script has to be set before the loop is started again.
    g_frame = [&] {
        hge->Input_GetMousePos(&x, &y);
        return true;
    };
    hge->System_Start();
    return {x, y};
}

// A window manager that never grants the size SDL asked for (a bare X server; the offscreen
// driver, whose surface keeps the size it was made with): SDL believes 1001 x 757, the window's
// pixels stay 800 x 600, and the whole picture must still be in them.
TEST_F(SdlHgeTest, ThePictureFitsTheWindowsRealPixelsWhatEverSdlBelieves) {
    SDL_Window* window = SDL_GetWindowFromID(static_cast<Uint32>(hge->System_GetStateInt(HGE_HWND)));
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1001, 757);
    int sdlW = 0, sdlH = 0;
    SDL_GL_GetDrawableSize(window, &sdlW, &sdlH);
    // The case makes sense only while SDL and the window disagree about the size, so the test
    // first makes sure that SDL really reports the new one.
    ASSERT_EQ(sdlW, 1001) << "this driver resizes its surface: the case needs one that doesn't";
    DrawCornerPicture(hge, kW, kH);
    // Two pixels in from each corner, well inside the 12-pixel blocks. A picture fitted to 1001 ×
    // 757 would put its right-hand blocks beyond column 800, where the window has no pixels.
    const int probes[4][2] = {{2, 2}, {kW - 3, 2}, {kW - 3, kH - 3}, {2, kH - 3}};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR_RGB(WindowPixel(probes[i][0], probes[i][1], kH), kCornerColor[i]);
    EXPECT_NEAR_RGB(WindowPixel(kW / 2, kH / 2, kH), kMiddle);
    // The pointer has to go by the real pixels as well. Mapped through the size SDL believes in, x
    // = 400 would come out near 320.
    auto [x, y] = PointerAt(hge, 400, 300);
    EXPECT_NEAR(x, 400, 0.5f);
    EXPECT_NEAR(y, 300, 0.5f);
}

// Full screen on the offscreen driver's 1024 x 768 desktop, with a picture of other proportions:
// scaled to the full width, bars above and below, and the pointer mapped through the same fit.
TEST(SdlHgeFit, AFullScreenPictureIsLetterboxedWholeAndThePointerFollows) {
    const int w = 700, h = 500;
    // Doesn't use the fixture, since the picture size and full screen must be chosen before
    // System_Initiate. That is why this test shuts down and releases the service itself.
    HgeService* hge = CreateSdlHge();
    hge->System_SetStateInt(HGE_SCREENWIDTH, w);
    hge->System_SetStateInt(HGE_SCREENHEIGHT, h);
    hge->System_SetStateBool(HGE_WINDOWED, false);
    hge->System_SetStateInt(HGE_FPS, -1);
    hge->System_SetStateFunc(HGE_FRAMEFUNC, FrameThunk);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    PinLoadedLibraries();
    SDL_Window* window = SDL_GetWindowFromID(static_cast<Uint32>(hge->System_GetStateInt(HGE_HWND)));
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    ASSERT_EQ(dw, 1024);
    ASSERT_EQ(dh, 768);
    // The second frame, after a present, draws as the first.
    DrawCornerPicture(hge, w, h);
    DrawCornerPicture(hge, w, h);
    // The width decides: 1024 / 700 is about 1.46, less than 768 / 500. The picture comes out
    // about 731 rows high, which leaves roughly 18 rows of bar above and below.
    PictureRect r = FitPicture(dw, dh, w, h);
    ASSERT_EQ(r.w, 1024);
    ASSERT_GT(r.y, 0);
    const int probes[4][2] = {{r.x + 3, r.y + 3}, {r.x + r.w - 4, r.y + 3}, {r.x + r.w - 4, r.y + r.h - 4},
                              {r.x + 3, r.y + r.h - 4}};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR_RGB(WindowPixel(probes[i][0], probes[i][1], dh), kCornerColor[i]);
    // Half way up the upper bar, then two rows below the picture: both must be black and show
    // nothing left over from drawing.
    EXPECT_NEAR_RGB(WindowPixel(dw / 2, r.y / 2, dh), (Rgb{0, 0, 0}));
    EXPECT_NEAR_RGB(WindowPixel(dw / 2, r.y + r.h + 2, dh), (Rgb{0, 0, 0}));
    // The middle of the picture in the window must be its middle for the game, (350, 250). The
    // second point, at the left edge just below the upper bar, must be (0, 0), which holds only if
    // the bar is subtracted before scaling.
    auto [x, y] = PointerAt(hge, 512, r.y + r.h / 2);
    EXPECT_NEAR(x, w / 2.0f, 1.0f);
    EXPECT_NEAR(y, h / 2.0f, 1.0f);
    auto [topX, topY] = PointerAt(hge, 0, r.y);
    EXPECT_NEAR(topX, 0, 1.0f);
    EXPECT_NEAR(topY, 0, 1.0f);
    hge->System_Shutdown();
    hge->Release();
}

TEST_F(SdlHgeTest, QuitAsksTheExitFunction) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushOther(SDL_QUIT);
    int exitCalls = 0, frames = 0;
    // The first close request is waiting before the loop starts and is refused, so frame 1 runs
    // and queues another. That one is accepted before a second frame begins.
    g_exit = [&] { return ++exitCalls == 2; };  // refuses the first close
    g_frame = [&] {
        if (++frames == 1) PushOther(SDL_QUIT);
        // Only ends the loop if the second request is never honoured, so that a failure doesn't
        // hang the test.
        return frames == 10;
    };
    EXPECT_TRUE(hge->System_Start());
    EXPECT_EQ(exitCalls, 2);
    EXPECT_EQ(frames, 1);
}

TEST_F(SdlHgeTest, LostFocusSuspendsFramesUnlessToldToKeepRunning) {
    for (bool keepRunning : {false, true}) {
        SCOPED_TRACE(keepRunning ? "keep running" : "suspend");
        hge->System_SetStateBool(HGE_DONTSUSPEND, keepRunning);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::vector<std::string> calls;
        std::atomic<bool> pushed{false};
        std::thread regain;
        g_focusLost = [&] { calls.push_back("lost"); return false; };
        g_focusGain = [&] { calls.push_back("gain"); return false; };
        g_frame = [&] {
            calls.push_back("frame");
            // The press of b and the loss of focus are queued in the first frame, which is still
            // recorded alone. They take effect before the second.
            if (calls.size() == 1) {
                PushKey(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B);
                PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                // A suspended loop calls no frame function, so the focus can come back only from
                // another thread. The 150 ms leave the loop time to notice the loss first. The
                // thread is joined after System_Start because it uses locals of this pass.
                regain = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                    pushed = true;
                });
                return false;
            }
            // A key held when the focus went is let go with it.
            EXPECT_EQ(Describe(DrainEvents(hge)), "1:66 2:66 ");
            return true;
        };
        hge->System_Start();
        regain.join();
        if (keepRunning) {
            // The second frame follows the loss at once and ends the loop long before the 150 ms
            // are over, so no gain is recorded.
            EXPECT_EQ(calls, (std::vector<std::string>{"frame", "lost", "frame"}));
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"frame", "lost", "gain", "frame"}));
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the regain the running loop never read
    }
}

TEST_F(SdlHgeTest, FrameRateKeepsFramesApart) {
    hge->System_SetStateInt(HGE_FPS, 50);
    int frames = 0;
    float total = 0;
    g_frame = [&] {
        // The first frame's delta measures no step between frames and is left out. Frames 2 to 6
        // give five.
        if (++frames > 1) total += hge->Timer_GetDelta();
        return frames == 6;
    };
    EXPECT_TRUE(hge->System_Start());
    // Five steps of 20 ms at least (a late frame may be followed by an early one, never the sum).
    EXPECT_GE(total, 0.099f);
}

TEST_F(SdlHgeTest, StatesBeforeAndAfterInitiate) {
    // The handle is non-zero exactly as long as the window exists: it is checked again after the
    // shutdown and must be 0 then.
    EXPECT_NE(hge->System_GetStateInt(HGE_HWND), 0);
    EXPECT_FALSE(hge->Resource_AttachPack("data.bee"));
    EXPECT_EQ(hge->System_GetStateInt(HGE_SCREENWIDTH), kW);
    // The picture size stays as the window was made.
    hge->System_SetStateInt(HGE_SCREENWIDTH, 1024);
    EXPECT_EQ(hge->System_GetStateInt(HGE_SCREENWIDTH), kW);
    hge->System_Shutdown();
    EXPECT_EQ(hge->System_GetStateInt(HGE_HWND), 0);
    // After the shutdown the calls still answer, with false or 0, so a caller that comes too late
    // gets a failure it can check.
    EXPECT_FALSE(hge->Gfx_BeginScene());
    EXPECT_EQ(hge->Texture_Load("anything.png"), 0u);
}

// Restores the environment variables a test changes.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (auto [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied into a string before setenv runs, as the pointer getenv gave
            // may not outlive the change. An empty optional means the variable wasn't set, which
            // is different from being set to an empty text.
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            // A null value asks for the variable to be removed.
            if (value) ::setenv(name, value, 1);
            else ::unsetenv(name);
        }
    }
    // Puts values back from first to last, so a name should be listed once. A second entry would
    // have saved the first one's new value and would restore that.
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(SdlHge, InitiateReportsWhyVideoCannotStart) {
    // Set before the service is created and kept until the end of the test, so SDL finds the
    // unknown driver when it starts its video.
    ScopedEnv env{{"SDL_VIDEODRIVER", "no_such_driver"}};
    HgeService* hge = CreateSdlHge();
    EXPECT_FALSE(hge->System_Initiate());
    std::string message = hge->System_GetErrorMessage();
    EXPECT_NE(message.find("no_such_driver"), std::string::npos) << message;
    EXPECT_EQ(hge->System_GetStateInt(HGE_HWND), 0);
    // Released without a shutdown, as System_Initiate failed.
    hge->Release();
}

TEST(SdlHge, InitiateRefusesAnInvisibleWindowNobodyAskedFor) {
    // Without the two display variables the usual desktop drivers have nothing to connect to.
    // Without the driver variable nobody has asked for an offscreen one, so falling back to it
    // counts as a failure to start.
    ScopedEnv env{{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
    HgeService* hge = CreateSdlHge();
    hge->System_SetStateBool(HGE_WINDOWED, true);
    if (hge->System_Initiate()) {
        // A machine that can still show a window (a console driver) must not be refused.
        std::string driver = SDL_GetCurrentVideoDriver();
        EXPECT_TRUE(driver != "offscreen" && driver != "dummy") << driver;
    } else {
        std::string message = hge->System_GetErrorMessage();
        EXPECT_NE(message.find("display"), std::string::npos) << message;
    }
    hge->Release();
}

TEST(SdlHge, LogFileIsRecreatedEachRunAndGrowsByLines) {
    std::string path = TempPath("service.log");
    std::ofstream(path) << "left from an earlier run\n";
    // Opens the file anew on each call, so a line is seen only if the service has already written
    // it out. The path is captured by reference: assigning to it further down makes the same
    // lambda read the renamed log.
    auto read = [&] {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    HgeService* hge = CreateSdlHge();
    hge->System_SetStateString(HGE_LOGFILE, path.c_str());
    hge->System_Log("first");
    // Passed as the message itself, not as a format, so the percent signs have to arrive
    // unchanged.
    hge->System_Log("100% %s");
    EXPECT_EQ(read(), "first\n100% %s\n");
    hge->Release();

    hge = CreateSdlHge();
    hge->System_SetStateString(HGE_LOGFILE, path.c_str());
    hge->System_Log("second run");
    EXPECT_EQ(read(), "second run\n");
    // The engine names the log at open: the lines go on in the new file, the old keeps its own.
    std::string renamed = TempPath("service_renamed.log");
    // Left-over text in the new file checks that switching to another log empties it too, just as
    // naming the first one did.
    std::ofstream(renamed) << "stale\n";
    hge->System_SetStateString(HGE_LOGFILE, renamed.c_str());
    hge->System_Log("after the rename");
    EXPECT_EQ(read(), "second run\n");
    path = renamed;
    EXPECT_EQ(read(), "after the rename\n");
    hge->Release();
}

TEST(SdlHge, RandomNumbersStayInTheirRange) {
    HgeService* hge = CreateSdlHge();
    struct Case {
        // {9, 2} has its bounds the wrong way round and must give the minimum. The last pair spans
        // 2³² values, a width that overflows an int if it is computed as max - min.
        int min, max;
    } cases[] = {{0, 0}, {3, 7}, {-5, 5}, {9, 2}, {INT_MIN, INT_MAX}};
    for (const Case& c : cases) {
        for (int i = 0; i < 200; ++i) {
            int v = hge->Random_Int(c.min, c.max);
            if (c.max <= c.min) EXPECT_EQ(v, c.min);
            else EXPECT_TRUE(v >= c.min && v <= c.max) << v;
        }
    }
    for (int i = 0; i < 200; ++i) {
        float f = hge->Random_Float(-1.5f, 2.5f);
        EXPECT_TRUE(f >= -1.5f && f <= 2.5f) << f;
    }
    hge->Release();
}

TEST(SdlKeyToVirtualKey, MapsTheKeysTheGameReads) {
    // The codes are the Windows virtual-key numbers. SDL names a letter key by its lower-case
    // character, 97 for a, while the code is the upper-case 65. Left and right Shift, Ctrl and Alt
    // share a code each, and so do both Enter keys, but the keypad digits start at 96 and the main
    // ones at 48. A key without a code gives 0.
    struct Case {
        SDL_Keycode key;
        int vk;
    } cases[] = {
        {SDLK_a, 65},          {SDLK_m, 77},           {SDLK_z, 90},           {SDLK_0, 48},
        {SDLK_9, 57},          {SDLK_F1, 112},         {SDLK_F5, 116},         {SDLK_F8, 119},
        {SDLK_F12, 123},       {SDLK_ESCAPE, 27},      {SDLK_RETURN, 13},      {SDLK_KP_ENTER, 13},
        {SDLK_TAB, 9},         {SDLK_BACKSPACE, 8},    {SDLK_SPACE, 32},       {SDLK_LSHIFT, 16},
        {SDLK_RSHIFT, 16},     {SDLK_LCTRL, 17},       {SDLK_RCTRL, 17},       {SDLK_LALT, 18},
        {SDLK_RALT, 18},       {SDLK_LEFT, 37},        {SDLK_UP, 38},          {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},       {SDLK_HOME, 36},        {SDLK_END, 35},         {SDLK_PAGEUP, 33},
        {SDLK_PAGEDOWN, 34},   {SDLK_INSERT, 45},      {SDLK_DELETE, 46},      {SDLK_PAUSE, 19},
        {SDLK_CAPSLOCK, 20},   {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145}, {SDLK_KP_0, 96},
        {SDLK_KP_1, 97},       {SDLK_KP_9, 105},       {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},
        {SDLK_KP_MINUS, 109},  {SDLK_KP_PERIOD, 110},  {SDLK_KP_DIVIDE, 111},  {SDLK_SEMICOLON, 186},
        {SDLK_EQUALS, 187},    {SDLK_COMMA, 188},      {SDLK_MINUS, 189},      {SDLK_PERIOD, 190},
        {SDLK_SLASH, 191},     {SDLK_BACKQUOTE, 192},  {SDLK_LEFTBRACKET, 219}, {SDLK_BACKSLASH, 220},
        {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},   {SDLK_LGUI, 91},        {SDLK_RGUI, 92},
        {SDLK_APPLICATION, 93},
        // Keys without a code.
        {SDLK_F13, 0},         {SDLK_UNKNOWN, 0},      {SDLK_VOLUMEUP, 0},     {0xDF, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlKeyToVirtualKey(c.key), c.vk) << SDL_GetKeyName(c.key);
}

TEST(FitPicture, ScalesToFitAndCentres) {
    struct Case {
        int outW, outH;
        PictureRect want;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},      {1920, 1080, {240, 0, 1440, 1080}}, {1280, 1024, {0, 32, 1280, 960}},
        {400, 300, {0, 0, 400, 300}},      {1024, 768, {0, 0, 1024, 768}},     {0, 600, {0, 0, 0, 0}},
    };
    // The smaller of the two scales wins. For 1920 × 1080 they are 2.4 and 1.8, so the picture is
    // 1440 × 1080 with (1920 - 1440) / 2 = 240 on either side. For 1280 × 1024 it is 1280 × 960
    // with 32 above. An output without width gives an empty rectangle.
    for (const Case& c : cases) {
        PictureRect r = FitPicture(c.outW, c.outH, 800, 600);
        EXPECT_EQ(r.x, c.want.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.y, c.want.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.w, c.want.w) << c.outW << "x" << c.outH;
        EXPECT_EQ(r.h, c.want.h) << c.outW << "x" << c.outH;
    }
}

}  // namespace
