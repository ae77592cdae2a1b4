/*
 * Checks the menu sky on two levels. The pure functions are called with a time of day or plain
 * numbers, and their colours, positions and alphas are compared with worked values. The fixture
 * then builds a TMenuSky from small Lua tables, runs frames against a recording HGE and reads the
 * result back from the recorded quads. The day clock is shared by free functions, not held by one
 * menu, so a test sets it, or builds a menu that sets it, before relying on the time.
 */
#include "screens/menu_sky.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "platform/recording_hge.h"
#include "shell/lua_file.h"
#include "shell/sprite_object.h"
#include "tests/support/engine_data.h"

namespace {

// Packs a colour as 0xAARRGGBB, the layout ToArgb and the vertex colours are compared in.
std::uint32_t Argb(int a, int r, int g, int b) {
    // The casts come before the shifts because 255 << 24 does not fit a signed 32-bit int.
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// The steps build on one another: each Advance moves on from the time the previous lines left, and
// the speed set from 240 s is still in force when SetClock is later given a length of 0.
TEST(MenuSkyClockTest, DayLengthSetsTheSpeedAndTheClockWrapsIntoTheDay) {
    MenuSky_SetClock(0, 240);
    EXPECT_FLOAT_EQ(MenuSky_GetSpeed(), 0.1f) << "240 s a day: a tenth of an hour per second";
    MenuSky_Advance(1);
    EXPECT_NEAR(MenuSky_GetTime(), 0.1f, 1e-5);

    MenuSky_SetClock(23.9f, 240);
    // 4 s at 0.1 h/s is 0.4 h, so the clock passes midnight within this step. The return value is
    // the time before the step, which together with the new time gives the two ends of an
    // interval.
    EXPECT_FLOAT_EQ(MenuSky_Advance(4), 23.9f) << "the time before the step";
    EXPECT_NEAR(MenuSky_GetTime(), 0.3f, 1e-4) << "24.3 is 0.3 of the next day";

    // A long stall (the window hidden for a while) still lands inside the day.
    MenuSky_Advance(2400 + 30);
    // 2430 s at 0.1 h/s is 243 h, or ten days and 3 h, added to the 0.3 left by the step before.
    // Taking off a single day would not be enough here.
    EXPECT_NEAR(MenuSky_GetTime(), 3.3f, 1e-3);

    MenuSky_SetClock(30, 0);
    EXPECT_FLOAT_EQ(MenuSky_GetTime(), 6) << "a start time past 24 wraps too";
    EXPECT_FLOAT_EQ(MenuSky_GetSpeed(), 0.1f) << "a day of no length keeps the speed in force";

    // The awkward inputs are at the end. -1e-7 plus 24 rounds to exactly 24 in a float, which is
    // outside the day, so the wrap has to give 0 for it. NAN and INFINITY have no place in a day
    // and give 0 too.
    const struct {
        float in, out;
    } cases[] = {{24.3f, 0.3f}, {24, 0}, {-0.5f, 23.5f}, {48.25f, 0.25f}, {-1e-7f, 0}, {NAN, 0}, {INFINITY, 0}};
    for (const auto& c : cases) {
        float t = WrapDayTime(c.in);
        EXPECT_NEAR(t, c.out, 1e-4) << c.in;
        // The range is half open and checked without tolerance, since the comparison above would
        // let a result of just under 0 pass.
        EXPECT_TRUE(t >= 0 && t < 24) << c.in;
    }
}

// The expected points lie on a circle of radius 344 around (400, 381.6): 400 + 344 = 744 at 6:00,
// 381.6 - 344 = 37.6 at noon and 400 - 344 = 56 at 18:00. The moon is on the opposite side, so it
// stands at the sun's noon point at midnight.
TEST(MenuSkyMathsTest, SunAndMoonRideTheirArc) {
    SkyState noon = ComputeSky(12);
    EXPECT_NEAR(noon.sunX, 400, 1e-3);
    EXPECT_NEAR(noon.sunY, 37.6, 1e-3);
    EXPECT_NEAR(noon.sunScale, 0.7, 1e-5);
    EXPECT_EQ(noon.sunColor.ToArgb(), 0xFFFFFFFFu);
    EXPECT_GT(noon.moonY - 32 * noon.moonScale, 600) << "the moon is below the screen";
    // The night value runs from -1 at noon through 0 at 6:00 and 18:00 to 1 at midnight, so its
    // sign tells day from night.
    EXPECT_NEAR(noon.night, -1, 1e-5);
    EXPECT_FALSE(noon.starsShown);
    // By day the moon's mix overshoots below 0: it packs as clear, nothing spills.
    EXPECT_EQ(noon.moonColor.ToArgb(), 0x00FFFFFFu);
    EXPECT_EQ(noon.moonGlowColor.ToArgb() >> 24, 0u);

    SkyState dawn = ComputeSky(6);
    EXPECT_NEAR(dawn.sunX, 744, 1e-3) << "on the right horizon";
    EXPECT_NEAR(dawn.sunY, 381.6, 1e-3);
    EXPECT_NEAR(dawn.sunScale, 1, 1e-5);
    EXPECT_EQ(dawn.sunColor.ToArgb(), Argb(255, 234, 225, 190)) << "a low sun is warm";
    EXPECT_EQ(dawn.sunGlowColor.ToArgb(), Argb(127, 0, 0, 0)) << "g is 0 at 6:00: no glow to add";
    EXPECT_NEAR(dawn.moonX, 56, 1e-3) << "setting on the left";
    EXPECT_NEAR(dawn.night, 0, 1e-5);

    SkyState dusk = ComputeSky(18);
    EXPECT_NEAR(dusk.sunX, 56, 1e-3);
    EXPECT_NEAR(dusk.sunY, 381.6, 1e-3);
    EXPECT_NEAR(dusk.night, 0, 1e-5);

    SkyState midnight = ComputeSky(0);
    EXPECT_NEAR(midnight.moonX, 400, 1e-3);
    EXPECT_NEAR(midnight.moonY, 37.6, 1e-3);
    EXPECT_NEAR(midnight.night, 1, 1e-5);
    EXPECT_EQ(midnight.moonColor.ToArgb(), 0xFFFFFFFFu);
    EXPECT_TRUE(midnight.starsShown);
    EXPECT_EQ(midnight.sunGlowColor.ToArgb(), Argb(127, 0, 0, 0)) << "no sun glow at night";
}

TEST(MenuSkyMathsTest, GradientAndDaylightFollowThePhases) {
    EXPECT_EQ(ComputeSky(0).top.ToArgb(), Argb(255, 21, 9, 42));
    EXPECT_EQ(ComputeSky(0).bottom.ToArgb(), Argb(255, 48, 62, 87));
    EXPECT_EQ(ComputeSky(12).top.ToArgb(), Argb(255, 137, 185, 208));
    EXPECT_EQ(ComputeSky(12).bottom.ToArgb(), Argb(255, 202, 215, 219));
    // Halfway through the phase from 3:00, night turns to twilight.
    hgeColorRGB half = ComputeSky(4.5f).top;
    // 4:30 is 1.5 of the 3 hours from 3:00 to 6:00. The unpacked channels are compared because the
    // red average is 64.5, a half that a packed byte could not hold.
    EXPECT_NEAR(half.r * 255, (21 + 108) / 2.0, 1e-2);
    EXPECT_NEAR(half.b * 255, (42 + 128) / 2.0, 1e-2);
    // The last phase blends into the night it wraps to.
    EXPECT_EQ(ComputeSky(23.99f).top.ToArgb(), Argb(255, 21, 9, 42));

    // 7:30 is halfway from 6:00 to 9:00 and 16:30 halfway from 15:00 to 18:00, so both expect the
    // sine or cosine of 45 degrees, about 0.707. A linear ramp would give 0.5 and fail.
    const struct {
        float time, daylight;
        bool stars;
    } cases[] = {{3, 0, true}, {7.5f, std::sin(0.25f * 3.14159265f), false}, {9, 1, false}, {14, 1, false},
                 {16.5f, std::cos(0.25f * 3.14159265f), false}, {19, 0, true}, {23, 0, true}};
    for (const auto& c : cases) {
        SkyState s = ComputeSky(c.time);
        EXPECT_NEAR(s.daylight, c.daylight, 1e-4) << c.time;
        EXPECT_EQ(s.starsShown, c.stars) << c.time;
    }

    // The arguments are the star's own brightness, the night value and its y. With night at 1 and
    // y at 0 the brightness comes through unchanged, and either fading factor reaching 0 hides the
    // star.
    EXPECT_FLOAT_EQ(StarAlpha(1, 1, 0), 1);
    EXPECT_FLOAT_EQ(StarAlpha(0.6f, 1, 0), 0.6f);
    EXPECT_NEAR(StarAlpha(1, 1, TMenuSky::kStarsBottom), 0, 1e-5) << "faded out at the horizon";
    EXPECT_FLOAT_EQ(StarAlpha(1, 0, 10), 0) << "gone at 6:00 and 18:00";
}

TEST(MenuSkyMathsTest, LandscapeTintAndMoonlightByTime) {
    // The night colour has an alpha of 200 on purpose: the rows can then tell where the night's
    // own alpha is used and where the tint stays opaque.
    const TColor day(255, 255, 255, 255), night(200, 100, 120, 150);
    // At 18:00, halfway from 15:00 to 21:00, red is (255 + 100) / 2 = 177.5, cut to 177, and the
    // moonlight is 127.5, cut to 127. After midnight the moonlight falls to 0 by 6:00 while the
    // tint keeps the full night colour. From 6:00 the tint goes back to day, halfway there at
    // 9:00.
    const struct {
        float time;
        TColor tint;
        int moonlight;
    } cases[] = {
        {12, day, 0},
        {14.99f, day, 0},
        {18, TColor(255, 177, 187, 202), 127},  // halfway to night; alpha stays 255
        {21, night, 255},
        {23.5f, night, 255},
        {0, night, 255},
        {3, night, 127},
        {5.99f, night, 0},
        {6, TColor(255, 100, 120, 150), 0},  // the night's colours, not its alpha
        {9, TColor(255, 177, 187, 202), 0},
    };
    for (const auto& c : cases) {
        LandscapeLight light = ComputeLandscape(c.time, day, night);
        EXPECT_EQ(light.tint, c.tint) << c.time;
        EXPECT_EQ(light.moonlightAlpha, c.moonlight) << c.time;
    }
}

TEST(MenuSkyMathsTest, WispsWindowSmokeAndCloudsByTime) {
    // The wisps are half faded in at 20:00 and half faded out at 7:00, where 127.5 is cut to 127.
    // The rows at 21 and 6 pin the window's edges: it is still dark at exactly 21:00 and dark
    // again at exactly 6:00.
    const struct {
        float time;
        int wisps;
        bool window;
    } cases[] = {{12, 0, false}, {8, 0, false}, {20, 127, false}, {21, 255, false}, {21.5f, 255, true},
                 {3, 255, true}, {5.99f, 255, true}, {6, 255, false}, {7, 127, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(WispsAlpha(c.time), c.wisps) << c.time;
        EXPECT_EQ(LitWindowShown(c.time), c.window) << c.time;
    }

    // An hour belongs to the step that reaches it, not to the one that leaves it: 8.9 to 9 starts
    // the smoke and 9 to 9.1 does nothing. This way two steps meeting at 9:00 start it once. A
    // step over midnight has now below previous and changes nothing.
    const struct {
        float previous, now;
        SmokeChange change;
    } smoke[] = {
        {8.9f, 9, SmokeChange::kStart},  {8.5f, 9.5f, SmokeChange::kStart}, {9, 9.1f, SmokeChange::kNone},
        {12, 12.1f, SmokeChange::kNone}, {17.9f, 18, SmokeChange::kStop},   {23.9f, 0.1f, SmokeChange::kNone},
        {8, 19, SmokeChange::kStop},  // both hours in one step: nothing left smoking
    };
    for (const auto& s : smoke) EXPECT_EQ(SmokeChangeBetween(s.previous, s.now), s.change) << s.previous;

    // The arguments are the offset, the movement and the width. The results stay above -width and
    // at most 0: -795 - 10 = -805 becomes -5, and -2 + 5 = 3 becomes -797. A width of 0 gives 0,
    // and a NAN movement leaves the offset as it was, so one bad step can't spoil the later ones.
    EXPECT_FLOAT_EQ(DriftClouds(-10, -5, 800), -15);
    EXPECT_FLOAT_EQ(DriftClouds(-795, -10, 800), -5) << "one width back, so no seam shows";
    EXPECT_FLOAT_EQ(DriftClouds(-2, 5, 800), -797) << "drifting right wraps the other way";
    EXPECT_FLOAT_EQ(DriftClouds(-100, 0, 0), 0);
    EXPECT_FLOAT_EQ(DriftClouds(-100, NAN, 800), -100);
}

// Drops the engine's log lines while a fixture test runs; TearDown takes it out again.
void IgnoreLog(const char*) {}

// Every piece on its own texture, so the recorded quads say what was drawn.
std::string EngineData(const std::string& dir) {
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the engine data that names it is opened.
    std::ofstream(dir + "/smoke.psi") << "emission = 60\nparticle_life = 1 1\n";
    std::string data = "TEXTURES = {}\nSPRITES = {\n"
                       "  particle_0 = { '', 4, 4, -1000, 255, 255, 255, -1000, 255, 255, 255, -1000, 255, 255, 255,"
                       " -1000, 255, 255, 255 },\n";
    // The sprite name is also the texture name, and the Lua loop further down adds ".png" to it.
    // That is how Drawn can find a sprite by names such as "mm_sun.png".
    for (const char* name : {"mm_sun", "mm_moon", "mm_star", "mm_glow", "back1", "clouds", "back2", "wisps"})
        data += std::string("  ") + name + " = { '" + name + "', 0, 0, 20, 20, 1, '', 0, 0, 0, '', -1001, -1001 },\n";
    // The tests rely on numbers in this block: the window's x of 651, the clouds' velocity of -60
    // and the smoke's source. The folder goes into a quoted Lua string as it is, so its path must
    // not hold a quote or a backslash.
    data += "  mm_moonlight = { 'mm_moonlight', 0, 0, 20, 20, 1, '', 0, 0, 300, '', -1000, -1000 },\n"
            "  mm_window = { 'mm_window', 0, 0, 20, 20, 1, '', 0, 651, 481, '', -1000, -1000 },\n"
            "}\n"
            "for name in pairs(SPRITES) do if name ~= 'particle_0' then TEXTURES[name] = name .. '.png' end end\n"
            "FX = { no_fx = {}, mm_clouds_move = { velocity = {type = 1, param = 0, data = {0, -60, -60}} } }\n"
            "ps = { COMMON = { num_sprites = 1 },\n"
            "  SOURCE_PS = { smoke = { '" + dir + "/smoke.psi', 'particle_0', 60, 0 } },\n"
            "  ORIGINAL_PS = { mm_smoke = { 688, 392, 0, 0, true, -1, 0, 0, 0, 0, 'smoke', 0, 0 } } }\n";
    return data;
}

// The values differ from one another so that a quad shows which one reached it, such as
// clouds_alpha 200 or the night colour with its alpha first. Tests change a field by running Lua
// before they call FromGameData.
constexpr const char* kGameData = R"(
local function one(name, x, y) return { { image = name, x = x, y = y, angle = 0, hscale = 1, vscale = 1 } } end
mainmenu = {
  day_length = 240, day_time = 12, stars_number = 5, night_color = { 255, 96, 104, 160 }, clouds_alpha = 200,
  cloud_width = 800, cloud_y = 24,
  back_1 = one("back1", 0, 200), clouds = one("clouds", 0, 0), back_2 = one("back2", 0, 340), wisps = one("wisps", 0, 360),
}
)";

class MenuSkyDrawTest : public ::testing::Test {
protected:
    // A failed ASSERT here returns early and GoogleTest skips the test body, but TearDown still
    // runs. g_hge is set before the engine data and video are opened.
    void SetUp() override {
        K_ResetConfig();
        // Points into the fixture, which GoogleTest destroys after each test, so TearDown has to
        // reset it.
        g_hge = &hge_;
        LOG_SetSink(IgnoreLog);
        g_frameDelta = 16;
        // Seconds per frame move the clock and the clouds, so tests that need movement set this
        // value and leave g_frameDelta alone.
        hge_.frameSeconds = 0;  // the clock stands still unless a test moves it
        std::string dir = MakeTestFolder("sky");
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(OpenEngineData(EngineData(dir)));
        ASSERT_EQ(VID_Init(), 1);
        SpriteRefs_Clear();
        g_gameLua.Open();
        lua_State* L = g_gameLua.GetState();
        ASSERT_EQ(luaL_dostring(L, kGameData), 0) << lua_tostring(L, -1);
    }
    void TearDown() override {
        g_gameLua.Open();
        VID_Destroy();
        CloseEngineData();
        LOG_SetSink(nullptr);
        g_frameDelta = 0;
        g_hge = nullptr;
        K_ResetConfig();
    }

    // The quads drawn with the named texture ("" for the untextured sky quad).
    std::vector<hgeQuad> Drawn(const std::string& texture) const {
        std::vector<hgeQuad> out;
        for (const hgeQuad& q : hge_.quads) {
            std::string file = q.tex == 0 ? "" : hge_.textures.at(q.tex).file;
            // Matches the whole file name or the part after a slash, so "sun.png" would not pick
            // up "mm_sun.png".
            if (file == texture || file.ends_with("/" + texture)) out.push_back(q);
        }
        return out;
    }
    // Corners 0 and 2 are opposite each other, so their midpoint is the centre even if the quad is
    // turned.
    static float CentreX(const hgeQuad& q) { return (q.v[0].x + q.v[2].x) / 2; }
    static float CentreY(const hgeQuad& q) { return (q.v[0].y + q.v[2].y) / 2; }
    // Which textures, in drawing order, with the menu's own layer as "menu".
    std::vector<std::string> Order() const { return order_; }

    // Runs one update and render and turns the quads into a list of names. Neighbouring quads with
    // the same texture become one entry, so five stars count once, while the glow behind the sun
    // and the one behind the moon stay separate.
    void Frame(TMenuSky& sky) {
        hge_.ClearRecord();
        order_.clear();
        sky.Update();
        // The callback stands in for the menu's own layer. It draws nothing and only notes how
        // many quads came before it, which is the index of the first quad drawn over the menu.
        sky.Render([this] { menuAt_ = hge_.quads.size(); });
        for (size_t i = 0; i < hge_.quads.size(); ++i) {
            if (i == menuAt_) order_.push_back("menu");
            const hgeQuad& q = hge_.quads[i];
            std::string file = q.tex == 0 ? "sky" : hge_.textures.at(q.tex).file;
            file = file.substr(file.find_last_of('/') + 1);
            if (order_.empty() || order_.back() != file) order_.push_back(file);
        }
        // With nothing drawn after the menu, the loop never reaches that index, so the entry is
        // added here.
        if (menuAt_ == hge_.quads.size()) order_.push_back("menu");
    }

    RecordingHge hge_;
    size_t menuAt_ = 0;
    std::vector<std::string> order_;
};

TEST_F(MenuSkyDrawTest, NoonDrawsTheDaySkyAndSunWithoutStarsOrLamplight) {
    auto sky = TMenuSky::FromGameData();
    EXPECT_FLOAT_EQ(MenuSky_GetTime(), 12) << "each menu starts the day at day_time";
    Frame(*sky);

    std::vector<hgeQuad> quad = Drawn("");
    ASSERT_EQ(quad.size(), 1u);
    // Corners 0 and 1 are the upper edge and 2 and 3 the lower one, so the gradient runs straight
    // down.
    EXPECT_EQ(quad[0].v[0].col, Argb(255, 137, 185, 208));
    EXPECT_EQ(quad[0].v[1].col, Argb(255, 137, 185, 208));
    EXPECT_EQ(quad[0].v[2].col, Argb(255, 202, 215, 219));
    EXPECT_EQ(quad[0].v[3].col, Argb(255, 202, 215, 219));
    EXPECT_FLOAT_EQ(quad[0].v[0].x, 0);
    EXPECT_FLOAT_EQ(quad[0].v[2].x, 800);
    EXPECT_FLOAT_EQ(quad[0].v[2].y, 318);

    std::vector<hgeQuad> sun = Drawn("mm_sun.png");
    ASSERT_EQ(sun.size(), 1u);
    EXPECT_NEAR(CentreX(sun[0]), 400, 1e-2);
    EXPECT_NEAR(CentreY(sun[0]), 37.6, 1e-2);
    EXPECT_NEAR(sun[0].v[2].x - sun[0].v[0].x, 20 * 0.7, 1e-2);
    EXPECT_EQ(sun[0].v[0].col, 0xFFFFFFFFu);

    // The moonlight and wisps are in the list although their alpha is 0 at noon: they are drawn
    // clear. The stars and the lit window get no quad at all, so their absence is checked through
    // this list.
    EXPECT_EQ(Order(), (std::vector<std::string>{"sky", "mm_glow.png", "mm_sun.png", "mm_glow.png", "mm_moon.png",
                                                 "back1.png", "clouds.png", "back2.png", "mm_moonlight.png", "menu",
                                                 "wisps.png"}))
        << "no stars and no lit window by day";
    EXPECT_EQ(Drawn("back1.png")[0].v[0].col, 0xFFFFFFFFu) << "the land in daylight";
    EXPECT_EQ(Drawn("clouds.png")[0].v[0].col, Argb(200, 255, 255, 255));
    EXPECT_EQ(Drawn("mm_moonlight.png")[0].v[0].col >> 24, 0u);
    EXPECT_EQ(Drawn("wisps.png")[0].v[0].col >> 24, 0u);
}

TEST_F(MenuSkyDrawTest, MidnightDrawsTheNightSkyStarsMoonAndLitWindow) {
    lua_State* L = g_gameLua.GetState();
    ASSERT_EQ(luaL_dostring(L, "mainmenu.day_time = 24"), 0);
    auto sky = TMenuSky::FromGameData();
    EXPECT_FLOAT_EQ(MenuSky_GetTime(), 0);
    Frame(*sky);

    std::vector<hgeQuad> quad = Drawn("");
    ASSERT_EQ(quad.size(), 1u);
    EXPECT_EQ(quad[0].v[0].col, Argb(255, 21, 9, 42));
    EXPECT_EQ(quad[0].v[3].col, Argb(255, 48, 62, 87));

    std::vector<hgeQuad> moon = Drawn("mm_moon.png");
    ASSERT_EQ(moon.size(), 1u);
    EXPECT_NEAR(CentreX(moon[0]), 400, 1e-2);
    EXPECT_NEAR(CentreY(moon[0]), 37.6, 1e-2);
    EXPECT_EQ(moon[0].v[0].col, 0xFFFFFFFFu);

    std::vector<hgeQuad> stars = Drawn("mm_star.png");
    ASSERT_EQ(stars.size(), 5u);
    ASSERT_EQ(sky->GetStars().size(), 5u);
    // Star places are checked by range, not by value. A star halfway down has faded = 0.5, so its
    // alpha must lie between 0.3 and 0.5. The loop also needs the quads in the same order as
    // GetStars.
    for (size_t i = 0; i < stars.size(); ++i) {
        const TMenuSky::Star& star = sky->GetStars()[i];
        EXPECT_GE(star.x, 0);
        EXPECT_LE(star.x, 800);
        EXPECT_LE(star.y, TMenuSky::kStarsBottom);
        float faded = 1 - star.y / TMenuSky::kStarsBottom;
        EXPECT_GE(star.alpha, 0.6f * faded - 1e-4f);
        EXPECT_LE(star.alpha, 1.0f * faded + 1e-4f);
        // The alpha is cut, not rounded: 0.5 * 255 = 127.5 is drawn as 127.
        EXPECT_EQ(stars[i].v[0].col >> 24, static_cast<std::uint32_t>(star.alpha * 255));
    }

    EXPECT_EQ(Drawn("back1.png")[0].v[0].col, Argb(255, 96, 104, 160)) << "the land in the night's colour";
    EXPECT_EQ(Drawn("mm_moonlight.png")[0].v[0].col >> 24, 255u);
    std::vector<hgeQuad> window = Drawn("mm_window.png");
    ASSERT_EQ(window.size(), 1u);
    EXPECT_FLOAT_EQ(window[0].v[0].x, 651) << "at its own position";
    std::vector<std::string> order = Order();
    // Only the end of the order matters here: the window and the wisps lie over the menu.
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
              (std::vector<std::string>{"menu", "mm_window.png", "wisps.png"}));
    EXPECT_EQ(Drawn("wisps.png")[0].v[0].col >> 24, 255u);
}

TEST_F(MenuSkyDrawTest, SmokeRisesFromNineUntilSixInTheEvening) {
    lua_State* L = g_gameLua.GetState();
    ASSERT_EQ(luaL_dostring(L, "mainmenu.day_time = 8.95"), 0);
    auto sky = TMenuSky::FromGameData();
    Frame(*sky);
    EXPECT_EQ(sky->GetSmokeSlot(), -1) << "not yet nine";

    // The first frame with time in it goes from 8.95 to 9.05. The frame before had 0 seconds, so
    // it could not cross 9:00.
    hge_.frameSeconds = 1;  // a tenth of an hour a frame
    Frame(*sky);
    int first = sky->GetSmokeSlot();
    EXPECT_NE(first, -1) << "crossing 9:00 lights the fire";
    Frame(*sky);
    EXPECT_EQ(sky->GetSmokeSlot(), first) << "one system, not one per frame";

    // Setting the clock is a jump, not a step. The crossing of 18:00 comes from the next frame,
    // which goes from 17.95 to 18.05.
    MenuSky_SetClock(17.95f, 240);
    Frame(*sky);
    EXPECT_EQ(sky->GetSmokeSlot(), -1) << "crossing 18:00 puts it out";

    MenuSky_SetClock(8.95f, 240);
    Frame(*sky);
    // Only asks for some slot, since the new system need not get the same one as the day before.
    EXPECT_NE(sky->GetSmokeSlot(), -1) << "the next morning it smokes again";

    // A menu built after nine shows no smoke until the clock next passes nine.
    ASSERT_EQ(luaL_dostring(L, "mainmenu.day_time = 10"), 0);
    // Building this menu sets the shared clock to 10, so its first frame runs from 10 to 10.1 and
    // crosses neither hour.
    auto later = TMenuSky::FromGameData();
    Frame(*later);
    EXPECT_EQ(later->GetSmokeSlot(), -1);
}

TEST_F(MenuSkyDrawTest, CloudsDriftByTheEffectsVelocityAndWrapByTheirWidth) {
    auto sky = TMenuSky::FromGameData();
    // Half a second at -60 pixels per second moves the clouds by -30 a frame.
    hge_.frameSeconds = 0.5f;
    Frame(*sky);
    EXPECT_NEAR(sky->GetCloudOffset(), -30, 1e-3) << "60 px/s to the left";
    Frame(*sky);
    EXPECT_NEAR(sky->GetCloudOffset(), -60, 1e-3);
    std::vector<hgeQuad> clouds = Drawn("clouds.png");
    ASSERT_EQ(clouds.size(), 1u);
    // The single cloud piece has x = 0 and y = 0 in the game data, so its centre shows the offset
    // and cloud_y directly.
    EXPECT_NEAR(CentreX(clouds[0]), sky->GetCloudOffset(), 1e-2);
    EXPECT_NEAR(CentreY(clouds[0]), 24, 1e-2);
}

}  // namespace
