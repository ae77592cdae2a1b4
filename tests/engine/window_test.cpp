/*
 * Runs the engine's window module against a recording HGE, so positions, log lines and drawn quads
 * can be checked with no real display. The fixture opens a small Lua data set, starts the video,
 * input and action modules and lets WIN_Init read the window tables. The tests then add windows by
 * name and drive them one frame at a time through a simulated pointer and button. Results are read
 * back from the window getters, from the quads and textures recorded by the HGE double, and from
 * the captured log. They cover start points, hit boxes, dragging, shared graphics, failures, table
 * limits, dimming and looping effects.
 */
#include "engine/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "tests/support/engine_data.h"

namespace {

// Capture has no parameter for a destination, so the lines go to this shared vector. SetUp empties
// it, and tests empty it again just before a step whose messages they count.
std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

// Counts lines, not occurrences: a line holding the text twice still adds one. The match is on a
// substring, so a caller may pass just the part of the message that matters.
int CountLogged(const std::string& part) {
    int n = 0;
    for (const auto& line : g_lines)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}
bool Logged(const std::string& part) { return CountLogged(part) > 0; }

// "plain": a 100x50 rectangle at (10, 20) and a circle of radius 20 round (5, 5): the box is
// (-15, -15) to (110, 70). "bare" has no hit shapes. "twin" draws the same sprite as "plain" from
// another resource window. "pulse" loops an effect.
const char* kData = R"(
TEXTURES = { pieces = "pieces.png" }
SPRITES = {
  panel = { "pieces", 0, 0, 32, 32, 1, "", 0, 0, 0, "", -1000, -1000 },
  knob  = { "pieces", 32, 0, 16, 16, 1, "", 0, 0, 0, "", -1000, -1000 },
  other = { "pieces", 0, 32, 16, 16, 1, "", 0, 0, 0, "", -1000, -1000 },
  fading = { "pieces", 0, 48, 16, 16, 1, "", 0, 0, 0, "fade", -1000, -1000 },
  nodesc_user = { "missing_texture", 0, 0, 8, 8, 1, "", 0, 0, 0, "", -1000, -1000 },
}
FX = {
  no_fx = {},
  fade = { stopflags = 1, lifetime = 100, color_a = { type = 1, param = 0, data = { 0, 0, 0, 100, 250, 250 } } },
}
windows_res = {
  plain = {
    tile = { { "panel", 1, 0, 0, 0, 100, 50 } },
    other = { { "knob", 0, 1, 5, 5, 20 } },
  },
  bare = { tile = { { "panel", 0, 0 } } },
  twin = { tile = { { "panel", 1, 0, 0, 0, 10, 10 }, { "other", 1, 0, 0, 0, 10, 10 } } },
  pulse = { tile = { { "fading", 1, 0, 0, 0, 16, 16 } } },
  broken = { tile = { { "nodesc_user", 1, 0, 0, 0, 8, 8 } } },
  -- 12 rectangles declared: only 10 are kept, and the circle is read after all 12.
  crowded = { tile = { { "panel", 12, 1,
    0, 0, 1, 1,  0, 0, 1, 1,  0, 0, 1, 1,  0, 0, 1, 1,  0, 0, 1, 1,
    0, 0, 1, 1,  0, 0, 1, 1,  0, 0, 1, 1,  0, 0, 1, 1,  0, 0, 1, 1,
    500, 500, 10, 10,  500, 500, 10, 10,
    0, 0, 3 } } },
}
windows_sd = {
  win = { res_name = "plain", start_xy = { 300, 200 }, is_movable = true, is_movable_check_borders = true,
          element0 = { "panel", 10, 20, true }, element1 = { "knob", 0, 0, false } },
  loose = { res_name = "plain", start_xy = { 300, 200 }, is_movable = true, is_movable_check_borders = false,
            element0 = { "panel", 10, 20, true, "knob", 0, 0, true } },
  fixed = { res_name = "plain", start_xy = { 300, 200 }, is_movable = false, is_movable_check_borders = true,
            element0 = { "panel", 10, 20, true } },
  bare = { res_name = "bare", start_xy = { 50, 60 }, is_movable = true, is_movable_check_borders = true,
           element0 = { "panel", 0, 0, true } },
  empty = { res_name = "bare", start_xy = { 50, 60 }, is_movable = true, is_movable_check_borders = true },
  twin = { res_name = "twin", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true,
           element0 = { "panel", 0, 0, true, "other", 20, 0, true } },
  pulse = { res_name = "pulse", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true,
            element0 = { "fading", 0, 0, true } },
  broken = { res_name = "broken", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true,
             element0 = { "nodesc_user", 0, 0, true } },
  badel = { res_name = "plain", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true,
            element0 = { "panel", 0, 0, true }, element1 = { "nosuch", 0, 0, true } },
  nores = { res_name = "absent", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true },
  -- Groups with a missing x or visible are skipped; the list goes on after them.
  gappy = { res_name = "plain", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true,
            element0 = { "panel", "x", 0, true, "knob", 0, 0, nil, "panel", 1000, 1000, true } },
  crowded = { res_name = "crowded", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true,
              element0 = { "panel", 0, 0, true } },
  nomove = { res_name = "plain", start_xy = { 0, 0 }, is_movable_check_borders = true },
}
)";

// Gives each test a fresh HGE double, fresh configuration and freshly read tables. The window
// numbers expected below start from 0 because no window is live when a test body begins.
class WindowTest : public ::testing::Test {
protected:
    // The order matters: g_hge must point at the double before the modules start, and the data
    // must be open before WIN_Init, which fills the window tables from it. A test that swaps the
    // data has to call WIN_Init again.
    void SetUp() override {
        K_ResetConfig();
        g_hge = &hge;
        // The border and dimming tests work out their expected numbers from an 800 by 600 screen,
        // so changing the size here changes those results.
        g_screenW = 800;
        g_screenH = 600;
        g_screenWindowed = true;
        g_frameDelta = 16;
        // Makes this texture name fail to load, which is what lets the "broken" window reach the
        // sprite error in NamesNotFoundAndBadNumbers.
        hge.missingTextures.push_back("missing_texture");
        g_lines.clear();
        LOG_SetSink(Capture);
        ASSERT_TRUE(OpenEngineData(kData));
        ASSERT_EQ(VID_Init(), 1);
        ASSERT_EQ(INP_Init(), 1);
        ACT_InitAll();
        WIN_Init();
        WIN_SetDimTileSource(nullptr);
    }
    // The modules are shut down while g_hge still points at the double; the pointer is cleared
    // afterwards because hge is a member and dies with the fixture. The log sink and the screen's
    // frame delta are put back too, so nothing carries over into the next test.
    void TearDown() override {
        WIN_SetDimTileSource(nullptr);
        WIN_Init();
        VID_Destroy();
        INP_ClearAll();
        ACT_InitAll();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_hge = nullptr;
        g_frameDelta = 0;
        K_ResetConfig();
    }

    // A window's drag action counts a press only after it has seen the button up once.
    int Open(const char* name, int x = -1000, int y = -1000) {
        int num = WIN_Add(name, x, y, false);
        Frame(num, 0, 0);
        return num;
    }
    // Only queues the event. The button state changes when INP_Update next runs, normally inside
    // the following Frame, so a Button call without a frame after it has no visible effect yet.
    void Button(bool down) {
        hgeInputEvent e;
        e.type = down ? INPUT_MBUTTONDOWN : INPUT_MBUTTONUP;
        e.key = HGEK_LBUTTON;
        hge.events.push_back(e);
    }
    // One frame of the pointer at (x, y), the window's update last.
    void Frame(int num, int x, int y) {
        // The pointer is placed before INP_Update and the window is updated after it, so a press
        // queued earlier and the new position reach the window in the same call.
        hge.mouseX = static_cast<float>(x);
        hge.mouseY = static_cast<float>(y);
        INP_Update();
        WIN_Update(num);
    }

    // Declared in the fixture so that each test gets its own empty record of quads, textures and
    // events; g_hge points here from SetUp to TearDown.
    RecordingHge hge;
};

// In WIN_Add, -1000 for both coordinates means "use start_xy"; any other value in either one makes
// both arguments count, even a remaining -1000. Centring then subtracts the box's centre in whole
// numbers: -15 + 125 / 2 = 47 and -15 + 85 / 2 = 27, so a start of 300, 200 becomes 253, 173. For
// the 1 by 1 box the half is 0.
TEST_F(WindowTest, StartPointFromDataOrArgumentsThenCentredOnTheBox) {
    struct Case {
        const char* name;
        int x, y;
        bool centre;
        int startX, startY;
    } cases[] = {
        {"win", -1000, -1000, false, 300, 200},
        {"win", -1000, 50, false, -1000, 50},  // one coordinate given replaces both
        {"win", 30, -1000, false, 30, -1000},
        {"win", 400, 300, false, 400, 300},
        // box (-15, -15, 125, 85): its centre (47, 27) goes to the start point
        {"win", -1000, -1000, true, 300 - 47, 200 - 27},
        {"win", 400, 300, true, 400 - 47, 300 - 27},
        // no hit shapes: box (0, 0, 1, 1), centring moves nothing
        {"bare", -1000, -1000, true, 50, 60},
        {"empty", -1000, -1000, true, 50, 60},
    };
    for (const Case& c : cases) {
        int num = WIN_Add(c.name, c.x, c.y, c.centre);
        ASSERT_EQ(num, 0) << c.name;
        EXPECT_EQ(WIN_GetStartX(num), c.startX) << c.name << " " << c.x << "," << c.y;
        EXPECT_EQ(WIN_GetStartY(num), c.startY) << c.name << " " << c.x << "," << c.y;
        // Frees slot 0 for the next case, which expects to be given number 0 again.
        WIN_Delete(num, true);
    }
}

// The box is the union of all shapes after each is moved by its element's offset. The panel gives
// 10 to 110 across and 20 to 70 down, and the knob's circle gives -15 to 25 both ways. The knob
// counts although it is not visible.
TEST_F(WindowTest, BoxHoldsEveryHitShapeMovedByItsElement) {
    int win = WIN_Add("win", 0, 0, false);
    EXPECT_EQ(WIN_GetDescX(win), -15);
    EXPECT_EQ(WIN_GetDescY(win), -15);
    EXPECT_EQ(WIN_GetDescX2(win), 110);
    EXPECT_EQ(WIN_GetDescY2(win), 70);

    // The Desc getters return screen positions, the start point plus the box. With no shapes the
    // box is (0, 0, 1, 1), so a start of (50, 60) ends at (51, 61).
    int bare = WIN_Add("bare", -1000, -1000, false);
    EXPECT_EQ(WIN_GetDescX(bare), 50);
    EXPECT_EQ(WIN_GetDescY(bare), 60);
    EXPECT_EQ(WIN_GetDescX2(bare), 51);
    EXPECT_EQ(WIN_GetDescY2(bare), 61);

    // Skipped groups leave only the far panel; ten of twelve rectangles count, the circle is the
    // one after all twelve.
    int gappy = WIN_Add("gappy", 0, 0, false);
    EXPECT_EQ(WIN_GetDescX(gappy), 1000);
    EXPECT_EQ(WIN_GetDescX2(gappy), 1100);
    int crowded = WIN_Add("crowded", 0, 0, false);
    // The ten kept squares lie inside the circle of radius 3 round (0, 0), so the circle alone
    // sets the box. If a rectangle at 500 were counted, the right edge would be 510 instead of 3.
    EXPECT_EQ(WIN_GetDescX(crowded), -3);
    EXPECT_EQ(WIN_GetDescY(crowded), -3);
    EXPECT_EQ(WIN_GetDescX2(crowded), 3);
    EXPECT_EQ(WIN_GetDescY2(crowded), 3);
}

TEST_F(WindowTest, NoHitShapesNeverArmADrag) {
    int num = Open("bare");
    Button(true);
    for (int x : {50, 60, 70}) Frame(num, x, 60);
    EXPECT_FALSE(WIN_IsMovableWork(num));
    EXPECT_EQ(WIN_GetStartX(num), 50);
}

// The grab offset is taken in the arming frame: (320, 230) minus the start (300, 200) is (20, 30).
// Later frames put the start at the pointer minus that offset, so (500, 300) gives (480, 270). On
// release "win" is pulled back to (690, 530), while "loose" stays where it was dropped.
TEST_F(WindowTest, PressBeganOutsideArmsOverTheWindowAndReleaseClampsWhenBordersAreChecked) {
    struct Case {
        const char* name;
        int endX, endY;  // start point after the release
    } cases[] = {
        {"win", 800 - 125 + 15, 600 - 85 + 15},  // the box's right and bottom edges on the screen's
        {"loose", 770, 560},
    };
    for (const Case& c : cases) {
        int num = Open(c.name);  // the panel on screen: (310, 220) to (410, 270)
        Button(true);
        Frame(num, 100, 100);  // held outside: nothing
        EXPECT_EQ(WIN_GetStartX(num), 300);
        Frame(num, 320, 230);  // over the panel: armed, not moved yet
        EXPECT_FALSE(WIN_IsMovableWork(num));
        EXPECT_EQ(WIN_GetStartX(num), 300);
        Frame(num, 500, 300);  // follows the pointer from here on
        EXPECT_TRUE(WIN_IsMovableWork(num));
        EXPECT_EQ(WIN_GetStartX(num), 480);
        EXPECT_EQ(WIN_GetStartY(num), 270);
        Frame(num, 790, 590);  // half off the screen, unclamped while held
        EXPECT_EQ(WIN_GetStartX(num), 770);
        EXPECT_EQ(WIN_GetStartY(num), 560);
        Button(false);
        // The pointer does not move in the release frame, so any change in the start point comes
        // from the border check alone.
        Frame(num, 790, 590);
        EXPECT_FALSE(WIN_IsMovableWork(num));
        EXPECT_EQ(WIN_GetStartX(num), c.endX) << c.name;
        EXPECT_EQ(WIN_GetStartY(num), c.endY) << c.name;
        WIN_Delete(num, true);
    }
}

// WIN_SetStartXY applies the border check at once, with no drag needed. At x = -100 the box's left
// edge would be at -115, so the start becomes 15, which puts that edge at 0. At x = 790 the right
// edge would be at 900, so the start becomes 690. Each axis is corrected separately.
TEST_F(WindowTest, BorderCheckOnEachEdge) {
    int num = WIN_Add("win", 0, 0, false);  // box (-15, -15, 125, 85)
    struct Case {
        int x, y, endX, endY;
    } cases[] = {
        {-100, 100, 15, 100},
        {100, -100, 100, 15},
        {790, 100, 800 - 125 + 15, 100},
        {100, 590, 100, 600 - 85 + 15},
        {200, 200, 200, 200},
    };
    for (const Case& c : cases) {
        WIN_SetStartXY(num, c.x, c.y);
        EXPECT_EQ(WIN_GetStartX(num), c.endX) << c.x << "," << c.y;
        EXPECT_EQ(WIN_GetStartY(num), c.endY) << c.x << "," << c.y;
    }
    // With is_movable_check_borders false the same call keeps the values as given, off the screen
    // on the left and at the bottom.
    int loose = WIN_Add("loose", 0, 0, false);
    WIN_SetStartXY(loose, -100, 590);
    EXPECT_EQ(WIN_GetStartX(loose), -100);
    EXPECT_EQ(WIN_GetStartY(loose), 590);
}

TEST_F(WindowTest, FixedForbiddenAndHiddenElements) {
    int fixed = Open("fixed");
    Button(true);
    // Three frames over the panel are enough to arm a drag and then move the window twice, so an
    // unchanged start shows that is_movable = false blocks it.
    for (int x : {320, 330, 340}) Frame(fixed, x, 230);
    EXPECT_EQ(WIN_GetStartX(fixed), 300);
    WIN_Delete(fixed, true);
    Button(false);
    // Delivers the release with no window involved. Otherwise the button would still be held from
    // the first half, and the new window could not see it up in Open's frame.
    INP_Update();
    g_lines.clear();

    // The hidden knob still takes the pointer: (300, 200) lies only in its circle.
    int num = Open("win");
    Button(true);
    Frame(num, 300, 200);
    // The circle is centred at (305, 205) on screen and the panel begins at (310, 220), so the
    // first frame armed through the knob alone. Ten pixels of pointer travel now move the start
    // from 300 to 310.
    Frame(num, 310, 200);
    EXPECT_TRUE(WIN_IsMovableWork(num));
    EXPECT_EQ(WIN_GetStartX(num), 310);
    WIN_ForbidMovable(num);
    // WIN_ForbidMovable ends the drag immediately, without waiting for the next update.
    EXPECT_FALSE(WIN_IsMovableWork(num));
    Frame(num, 100, 100);  // disarmed, and the pointer is off the window: stays
    EXPECT_EQ(WIN_GetStartX(num), 310);
    // The streamed text is evaluated only when the check fails, and then at least one line exists,
    // so calling back() on the vector is valid here.
    EXPECT_EQ(CountLogged("ERROR"), 0) << g_lines.back();
}

TEST_F(WindowTest, PressTakenByAControlNeverDragsTheWindow) {
    // The window is updated before the control, so it arms on the press first; the control's
    // claim in that frame must keep the window still. Unclaimed, the same press drags.
    for (bool claimed : {false, true}) {
        int num = Open("win");
        Button(true);
        Frame(num, 320, 230);
        // The claim falls between the arming frame and the first frame that would move the window.
        // Unclaimed, the grab offset (20, 30) takes the start to (340, 240) at pointer (360, 270);
        // claimed, it stays at (300, 200).
        if (claimed) WIN_SetPressTaken(true);
        Frame(num, 340, 250);
        Frame(num, 360, 270);
        EXPECT_EQ(WIN_IsMovableWork(num), !claimed);
        EXPECT_EQ(WIN_GetStartX(num), claimed ? 300 : 340) << claimed;
        EXPECT_EQ(WIN_GetStartY(num), claimed ? 200 : 240) << claimed;
        Button(false);
        Frame(num, 360, 270);
        EXPECT_FALSE(WIN_IsPressTaken());  // the release ends the claim
        WIN_Delete(num, true);
    }

    // A control updated first claims before the window sees the press.
    int num = Open("win");
    Button(true);
    // Frame is written out by hand so that the claim can be made after the input is read but
    // before the window's update.
    INP_Update();
    WIN_SetPressTaken(true);
    WIN_Update(num);
    Frame(num, 340, 250);
    EXPECT_EQ(WIN_GetStartX(num), 300);

    // After the release the next press over the window drags it, and a claim made once that
    // drag moves the window does not stop it.
    Button(false);
    // This frame delivers the release, which both ends the claim and lets the window see the
    // button up; the next press needs both to start a drag.
    Frame(num, 340, 250);
    Button(true);
    Frame(num, 320, 230);
    Frame(num, 330, 230);
    EXPECT_EQ(WIN_GetStartX(num), 310);
    // The drag already moves the window, so the claim comes too late and the offset of 20 still
    // applies: pointer 340 gives start 320.
    WIN_SetPressTaken(true);
    Frame(num, 340, 230);
    EXPECT_EQ(WIN_GetStartX(num), 320);
}

// Graphics are released only when no live window needs them, whether the sharing is through the
// same resource window or through a sprite used by two of them. The sprites drawn here all come
// from one texture, so the texture count shows when the last user has gone.
TEST_F(WindowTest, SharedGraphicsGoWithTheLastWindow) {
    int a = WIN_Add("win", -1000, -1000, false);
    int b = WIN_Add("loose", -1000, -1000, false);
    int twin = WIN_Add("twin", -1000, -1000, false);  // another resource window drawing "panel"
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(twin, 0);
    ASSERT_EQ(hge.textures.size(), 1u);

    // Clears the record first, so the result counts only this window's quads. "loose" and "twin"
    // each show two elements, hence 2 for both.
    auto quadsOf = [&](int num) {
        hge.ClearRecord();
        EXPECT_EQ(WIN_Draw(num, 0), 1);
        return hge.quads.size();
    };
    EXPECT_EQ(quadsOf(b), 2u);
    WIN_Delete(a, true);  // "loose" still uses "plain"
    EXPECT_EQ(quadsOf(b), 2u);
    WIN_Delete(b, true);  // "plain" goes, but "twin" still draws "panel"
    g_lines.clear();
    EXPECT_EQ(quadsOf(twin), 2u);
    EXPECT_EQ(CountLogged("ERROR"), 0) << g_lines.back();
    EXPECT_EQ(hge.textures.size(), 1u);
    WIN_Delete(twin, true);
    EXPECT_TRUE(hge.textures.empty());

    // Without the flag the graphics stay; the next window finds them loaded.
    int c = WIN_Add("win", -1000, -1000, false);
    WIN_Delete(c, false);
    EXPECT_EQ(hge.textures.size(), 1u);
    EXPECT_EQ(WIN_LoadGraphics("plain"), 1);
    // One call is enough to free the texture, even after both the window's own load and the
    // explicit WIN_LoadGraphics.
    EXPECT_EQ(WIN_DeleteGraphics("plain"), 1);
    EXPECT_TRUE(hge.textures.empty());
}

// Each case fails at a different point of WIN_Add: the window name, its resource window, an
// element name, a sprite, or an incomplete description. A description lacking is_movable is
// reported as not found. The expected text must match the logged spelling exactly, "incorrent"
// included.
TEST_F(WindowTest, NamesNotFoundAndBadNumbers) {
    struct Case {
        const char* name;
        const char* line;
    } cases[] = {
        {"nosuch", "K_WINDOW.WIN_Add: sd window \"nosuch\" has not been found"},
        {"nores", "K_WINDOW.WIN_Add2: res window \"absent\" has not been found"},
        {"badel", "K_WINDOW.WIN_Add2: incorrent element name [1] \"nosuch\" of sd window \"badel\""},
        {"broken", "K_WINDOW.WIN_LoadGraphics: sprite \"nodesc_user\" has not been loaded"},
        {"nomove", "K_WINDOW.WIN_Add: sd window \"nomove\" has not been found"},  // a key missing
    };
    for (const Case& c : cases) {
        g_lines.clear();
        EXPECT_EQ(WIN_Add(c.name, -1000, -1000, false), -1) << c.name;
        EXPECT_TRUE(Logged(c.line)) << c.name << (g_lines.empty() ? "" : ": " + g_lines.back());
    }
    // None of the failures kept a live record.
    EXPECT_EQ(WIN_Add("win", -1000, -1000, false), 0);

    g_lines.clear();
    // Only slot 0 is live, so these are a number below the range, an unused slot and the first
    // number past the end. All must be refused with a log line and a result of 0 where there is
    // one.
    for (int num : {-1, 1, kWinLiveWindows}) {
        EXPECT_EQ(WIN_GetStartX(num), 0);
        EXPECT_EQ(WIN_Draw(num, 0), 0);
        WIN_Update(num);
        WIN_Delete(num, true);
    }
    // One line from each of the four calls made with 1. The brackets keep the lines for -1 and 20
    // from matching.
    EXPECT_EQ(CountLogged("wrong num [1]"), 4);
    EXPECT_TRUE(Logged("K_WINDOW.WIN_Draw: wrong num [20]"));
    EXPECT_EQ(WIN_LoadGraphics("absent"), 0);
    EXPECT_EQ(WIN_DeleteGraphics("absent"), 0);
}

// Both window tables stop at 50 entries, a part stops at 99 elements, and kWinLiveWindows bounds
// the live windows. Going over a limit when loading drops the excess; going over the live limit
// makes WIN_Add return -1.
TEST_F(WindowTest, TablesThatOverfill) {
    std::string data = "windows_res = {\n";
    for (int i = 0; i < 51; ++i) data += "  r" + std::to_string(i) + " = { tile = { { \"panel\", 0, 0 } } },\n";
    // 101 elements in one part: the hundredth and later are dropped.
    data += "  many = { tile = {";
    for (int i = 0; i < 101; ++i) data += " { \"e" + std::to_string(i) + "\", 0, 0 },";
    data += " } },\n}\nwindows_sd = {\n";
    for (int i = 0; i < 51; ++i)
        data += "  s" + std::to_string(i) +
                " = { res_name = \"r0\", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true },\n";
    data += "}\n";
    CloseEngineData();
    ASSERT_TRUE(OpenEngineData(data));
    g_lines.clear();
    // The fixture's WIN_Init read the earlier data, so the tables have to be read again after the
    // swap. The log was emptied first, so the two counts can come only from this load.
    WIN_Init();
    EXPECT_TRUE(Logged("K_WINDOW.WIN_Init: 50 res windows has been loaded"));
    EXPECT_TRUE(Logged("K_WINDOW.WIN_Init: 50 sd windows has been loaded"));

    // The same again with room for "many" and a description naming its 99th and 100th elements.
    CloseEngineData();
    std::string many = "SPRITES = {";
    // Every element gets a sprite, the dropped ones too, so "over" can fail only because its
    // element is not in the table and not because a sprite is absent.
    for (int i = 0; i < 101; ++i) many += " e" + std::to_string(i) + " = { \"\", 4, 4 },";
    many += " }\nwindows_res = { many = { tile = {";
    for (int i = 0; i < 101; ++i) many += " { \"e" + std::to_string(i) + "\", 0, 0 },";
    many += " } } }\nwindows_sd = {\n"
            "  last = { res_name = \"many\", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true,"
            " element0 = { \"e98\", 0, 0, true } },\n"
            "  over = { res_name = \"many\", start_xy = { 0, 0 }, is_movable = true, is_movable_check_borders = true,"
            " element0 = { \"e99\", 0, 0, true } },\n}\n";
    ASSERT_TRUE(OpenEngineData(many));
    WIN_Init();
    g_lines.clear();
    // Counting from e0, the kept elements are e0 to e98. The name e99 is the hundredth and is not
    // found, while e98 works in the windows added below.
    EXPECT_EQ(WIN_Add("over", -1000, -1000, false), -1);
    EXPECT_TRUE(Logged("incorrent element name [0] \"e99\" of sd window \"over\""));

    std::vector<int> nums;
    for (int i = 0; i < kWinLiveWindows; ++i) nums.push_back(WIN_Add("last", -1000, -1000, false));
    // Numbers are handed out from 0, so the last is one below the limit. It also shows that the
    // failed "over" did not use up a slot.
    EXPECT_EQ(nums.back(), kWinLiveWindows - 1);
    g_lines.clear();
    EXPECT_EQ(WIN_Add("last", -1000, -1000, false), -1);
    EXPECT_TRUE(Logged("K_WINDOW.WIN_Add2: array is overfilled"));
    // Frees a slot in the middle of the full array; the next window takes that number, so a number
    // kept after WIN_Delete may come to mean another window.
    WIN_Delete(7, true);
    EXPECT_EQ(WIN_Add("last", -1000, -1000, false), 7);
}

// The second argument of WIN_Draw chooses the dimming: 0 draws no tile, 1 draws it and then resets
// its colour, 2 draws it and leaves the dim colour on it. The tile comes from the source function
// and its colour from the four K_CFG_DIM values.
TEST_F(WindowTest, DimmingTileDrawnBehindTheWindow) {
    int tile = VID_CreateSprite(800, 600, 255, 0, 0, 0, -1000, 0, 0, 0, -1000, 0, 0, 0, -1000, 0, 0, 0);
    WIN_SetDimTileSource([tile] { return tile; });
    K_SetConfig(K_CFG_DIM_A, K_IntValue(100));
    K_SetConfig(K_CFG_DIM_R, K_IntValue(10));
    K_SetConfig(K_CFG_DIM_G, K_IntValue(20));
    K_SetConfig(K_CFG_DIM_B, K_IntValue(30));
    int num = WIN_Add("win", -1000, -1000, false);
    // Colours are packed as alpha, red, green, blue from the top byte down, so 100, 10, 20, 30
    // gives 0x640A141E.
    constexpr std::uint32_t kDim = 100u << 24 | 10u << 16 | 20u << 8 | 30u;

    struct Case {
        int dim;
        size_t quads;
        std::uint32_t tileAfter;  // the tile's colour when drawn on its own afterwards
    } cases[] = {
        {0, 1, 0xFF000000},
        {1, 2, 0xFFFFFFFF},  // reset to "not given"
        {2, 2, kDim},        // kept
    };
    for (const Case& c : cases) {
        // Puts the tile back to opaque black before each case, because the case before may have
        // recoloured it. For dim 0 this same 0xFF000000 must still be there afterwards.
        VID_SetSpriteColor(tile, 255, 0, 0, 0, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000,
                           -1000, -1000);
        hge.ClearRecord();
        EXPECT_EQ(WIN_Draw(num, c.dim), 1);
        ASSERT_EQ(hge.quads.size(), c.quads) << c.dim;
        if (c.dim != 0) {
            // The first recorded quad is the tile, so it lies behind the panel. Corners 0 and 2
            // are opposite ones and show that it covers the whole screen.
            const hgeQuad& q = hge.quads.front();
            EXPECT_FLOAT_EQ(q.v[0].x, 0);
            EXPECT_FLOAT_EQ(q.v[0].y, 0);
            EXPECT_FLOAT_EQ(q.v[2].x, 800);
            EXPECT_FLOAT_EQ(q.v[2].y, 600);
            for (const auto& v : q.v) EXPECT_EQ(v.col, kDim) << c.dim;
        }
        EXPECT_FLOAT_EQ(hge.quads.back().v[0].x, 310);  // the panel, last
        EXPECT_FLOAT_EQ(hge.quads.back().v[0].y, 220);
        hge.ClearRecord();
        // Drawing the tile by itself reveals the colour WIN_Draw left on it, which the quads of
        // the window cannot show.
        VID_Draw(tile, 0, 0, 0);
        ASSERT_EQ(hge.quads.size(), 1u);
        EXPECT_EQ(hge.quads[0].v[0].col, c.tileAfter) << c.dim;
    }
}

TEST_F(WindowTest, ElementEffectsLoop) {
    // Each update advances the effect by 60 ms against a lifetime of 100 ms, so the first ends
    // inside the fade and the second runs past its end.
    hge.frameSeconds = 0.06f;
    int num = WIN_Add("pulse", -1000, -1000, false);
    std::vector<std::uint32_t> alphas;
    for (int i = 0; i < 4; ++i) {
        // The effect advances in WIN_Update and WIN_Draw only shows its state, so each pass
        // samples one step. The alpha is the top byte of the vertex colour.
        WIN_Update(num);
        hge.ClearRecord();
        WIN_Draw(num, 0);
        ASSERT_EQ(hge.quads.size(), 1u);
        alphas.push_back(hge.quads[0].v[0].col >> 24);
    }
    // 60 ms into the 100 ms fade, then over and replayed from the start, then 60 ms again.
    EXPECT_GT(alphas[0], 100u);
    EXPECT_LT(alphas[1], alphas[0]);
    EXPECT_EQ(alphas[2], alphas[0]);
}

}  // namespace
