/*
 * Turns a time of day into colours, positions and alphas, then paints them in layers behind and in
 * front of the menu. The clock, its speed, the night tint and the clouds' alpha are globals that
 * the TMenuSky constructor sets from its Lua table; stars, cloud offset and smoke slot belong to
 * the object. In a frame, Update moves the clouds, then Render steps the clock, compares the hours
 * before and after for the smoke and gives the new time to the curve functions. These keep no
 * state, so a given hour looks the same however it was reached.
 */
#include "screens/menu_sky.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/config.h"
#include "engine/video.h"
#include "platform/hge_service.h"
#include "shell/lua_file.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDay = 24.0f;
constexpr float kOwnPosition = -10000.0f;
constexpr int kPsOwnPosition = -1000;

// Arc of the sun and the moon: centre and radius.
constexpr float kArcX = 400.0f, kArcY = 381.6f, kArcRadius = 344.0f;
constexpr float kSmokeStart = 9.0f, kSmokeEnd = 18.0f;

// Program-wide: every main menu shares one clock, so the day goes on between visits.
float g_time = 0.0f;
float g_speed = 1.0f;
const TColor kDayColor{255, 255, 255, 255};
TColor g_nightColor{255, 120, 120, 150};
int g_cloudsAlpha = 255;

hgeColorRGB Argb(int a, int r, int g, int b) { return {a / 255.0f, r / 255.0f, g / 255.0f, b / 255.0f}; }

// Sky top and bottom by palette index: night, twilight, day.
const hgeColorRGB kSkyTop[3] = {Argb(255, 21, 9, 42), Argb(255, 108, 100, 128), Argb(255, 137, 185, 208)};
const hgeColorRGB kSkyBottom[3] = {Argb(255, 48, 62, 87), Argb(255, 172, 121, 99), Argb(255, 202, 215, 219)};
// Palette index by phase; one past the last phase so phase 7 has a colour to blend into.
constexpr int kPhasePalette[9] = {0, 0, 1, 2, 2, 2, 1, 0, 0};

const hgeColorRGB kWhite{1, 1, 1, 1};
const hgeColorRGB kLowSun = Argb(255, 234, 225, 190);
const hgeColorRGB kFaintMoon = Argb(32, 255, 255, 255);

// f is not clamped: ComputeSky passes a negative night factor for the moon and relies on the alpha
// running below 0.
hgeColorRGB Mix(const hgeColorRGB& a, const hgeColorRGB& b, float f) {
    return {a.a * (1 - f) + b.a * f, a.r * (1 - f) + b.r * f, a.g * (1 - f) + b.g * f, a.b * (1 - f) + b.b * f};
}

int Channel(float value) {
    // Written as a negation so that NaN gives 0 too. The bounds come before the cast, because
    // casting a float that int can't hold is undefined.
    if (!(value > 0)) return 0;
    return value >= 255 ? 255 : static_cast<int>(value);
}
int Channel(int value) { return std::clamp(value, 0, 255); }

// Through the packed form, so every channel is clamped the one way the sky quad's corners are.
TColor ToColor(const hgeColorRGB& c) {
    std::uint32_t argb = c.ToArgb();
    return TColor(static_cast<int>(argb >> 24), static_cast<int>((argb >> 16) & 0xFF),
                  static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF));
}

// The result is opaque whatever alpha the two colours carry. Fractions are cut off: red 255 to 120
// at k = 0.5 is 187.5 and gives 187.
TColor Blend(const TColor& a, const TColor& b, float k) {
    return TColor(255, Channel(a.r * (1 - k) + b.r * k), Channel(a.g * (1 - k) + b.g * k),
                  Channel(a.b * (1 - k) + b.b * k));
}

// Phases 0, 1, 6 and 7 run from 18:00 to 6:00, the hours when the night factor isn't negative.
bool StarsPhase(int c) { return c <= 1 || c >= 6; }

// Without the engine no time passes, so the clock and the clouds stand still.
float FrameSeconds() { return g_hge ? g_hge->Timer_GetDelta() : 0.0f; }
float RandomFloat(float lo, float hi) { return g_hge ? g_hge->Random_Float(lo, hi) : lo; }

void SetColor(TSprite& sprite, const TColor& c) { sprite.SetColor(c.a, c.r, c.g, c.b); }

}  // namespace

float WrapDayTime(float time) {
    if (!std::isfinite(time)) return 0.0f;
    // fmod keeps the sign of its input: 49 gives 1, but -1 stays -1 and needs the day added to
    // become 23.
    float t = std::fmod(time, kDay);
    if (t < 0) t += kDay;
    // A tiny negative remainder rounds up to exactly 24.
    return t >= kDay ? 0.0f : t;
}

float MenuSky_GetTime() { return g_time; }
float MenuSky_GetSpeed() { return g_speed; }

void MenuSky_SetClock(float time, float dayLength) {
    g_time = WrapDayTime(time);
    // A day length of 480 seconds gives 0.05 hours a second.
    if (dayLength > 0 && std::isfinite(dayLength)) g_speed = kDay / dayLength;
}

float MenuSky_Advance(float seconds) {
    float previous = g_time;
    if (std::isfinite(seconds)) g_time = WrapDayTime(g_time + seconds * g_speed);
    return previous;
}

TColor MenuSky_GetDayColor() { return kDayColor; }
TColor MenuSky_GetNightColor() { return g_nightColor; }
void MenuSky_SetNightColor(const TColor& color) {
    g_nightColor = TColor(Channel(color.a), Channel(color.r), Channel(color.g), Channel(color.b));
}
int MenuSky_GetCloudsAlpha() { return g_cloudsAlpha; }
void MenuSky_SetCloudsAlpha(int alpha) { g_cloudsAlpha = Channel(alpha); }

int SkyPhase(float time) { return std::clamp(static_cast<int>(WrapDayTime(time) / 3.0f), 0, 7); }

SkyState ComputeSky(float time) {
    time = WrapDayTime(time);
    int c = SkyPhase(time);
    // How far the phase has run, 0 to 1. At 7:30 the phase is 2 and f is 0.5, so the sky is
    // halfway from palette entry 1 (twilight) to entry 2 (day).
    float f = time / 3.0f - static_cast<float>(c);
    SkyState s;
    s.top = Mix(kSkyTop[kPhasePalette[c]], kSkyTop[kPhasePalette[c + 1]], f);
    s.bottom = Mix(kSkyBottom[kPhasePalette[c]], kSkyBottom[kPhasePalette[c + 1]], f);

    // Quarter waves join the plateau without a jump: up from 0 at 6:00 to 1 at 9:00, down again
    // from 15:00 to 18:00. Other phases keep the default 0.
    if (c == 2) s.daylight = std::sin(f * kPi / 2);
    else if (c == 3 || c == 4) s.daylight = 1;
    else if (c == 5) s.daylight = std::cos(f * kPi / 2);

    // Two pieces because night falls over twelve hours and returns over six: the sine goes from 1
    // at 0:00 through 0 at 6:00 to -1 at noon, is back at 0 at 18:00, then climbs to 1 at
    // midnight.
    float a = c <= 5 ? (1 - time / 6) * kPi / 2 : (time - 18) * kPi / 12;
    s.night = std::sin(a);
    // A twelve-hour wave: 1 at noon, 0 at 6:00 and 18:00. It makes the sun's glow small and bright
    // at noon (scale 3), wide and black at the day's ends (scale 6).
    float g = (std::cos(time * kPi / 6) + 1) / 2;

    // 15 degrees an hour, with y growing downward: the sun is at the right end (744, 381.6) at
    // 6:00, on top (400, 37.6) at noon and at the left end (56, 381.6) at 18:00.
    float q = kPi / 2 - time * kPi / 12;
    s.sunX = kArcX + kArcRadius * std::cos(q);
    s.sunY = kArcY + kArcRadius * std::sin(q);
    // 1 at 6:00 and 18:00, 0.7 at the top of the arc.
    s.sunScale = 1 - 0.3f * std::sin((time - 6) * kPi / 12);
    s.sunColor = Mix(kLowSun, kWhite, s.daylight);
    s.sunGlowColor = c >= 2 && c <= 6 ? hgeColorRGB(0.5f, g, g, g) : hgeColorRGB(0.5f, 0, 0, 0);
    s.sunGlowScale = (2 - g) * 3;

    // Half a turn from the sun, so the moon tops the same arc at midnight.
    s.moonX = kArcX + kArcRadius * std::cos(q - kPi);
    s.moonY = kArcY + kArcRadius * std::sin(q - kPi);
    s.moonScale = 1 - 0.3f * std::sin((time + 6) * kPi / 12);
    // By day the night factor is negative: the mix overshoots below 0 and packs as clear.
    s.moonColor = Mix(kFaintMoon, kWhite, s.night);
    s.moonGlowColor = hgeColorRGB(s.night / 2, 1, 1, 1);
    s.moonGlowScale = 0.4f * s.night + 0.5f;

    s.starsShown = StarsPhase(c);
    return s;
}

float StarAlpha(float twinkle, float night, float y) {
    // A star at y = 143.1, half way down, with twinkle 0.8 at midnight gets 0.8 * 1 * 0.5 = 0.4.
    return std::max(0.0f, twinkle * night * (1 - y * (1 / TMenuSky::kStarsBottom)));
}

LandscapeLight ComputeLandscape(float time, const TColor& day, const TColor& night) {
    time = WrapDayTime(time);
    LandscapeLight light;
    if (time >= 12 && time < 15) {
        light.tint = day;
    } else if (time >= 15 && time < 21) {
        float k = (time - 15) / 6;
        light.tint = Blend(day, night, k);
        // Moonlight comes in at the pace of the night tint: at 18:00 k is 0.5 and the alpha 127.
        light.moonlightAlpha = Channel(k * 255);
    } else if (time >= 21 || time < 6) {
        light.tint = night;
        // Full until midnight, then fading to 0 at 6:00, where the next branch leaves the default
        // 0. At 3:00 it is 127.
        light.moonlightAlpha = time >= 21 ? 255 : Channel((6 - time) / 6 * 255);
    } else {
        float k = (time - 6) / 6;
        light.tint = Blend(night, day, k);
    }
    return light;
}

int WispsAlpha(float time) {
    time = WrapDayTime(time);
    if (time >= 8 && time < 19) return 0;
    // Two hours to fade in, 127 at 20:00; the line below fades out in the same way from 6:00 to
    // 8:00.
    if (time >= 19 && time < 21) return Channel((time - 19) * 0.5f * 255);
    if (time >= 6 && time < 8) return Channel((1 - (time - 6) * 0.5f) * 255);
    return 255;
}

// Expects a time already wrapped, unlike its neighbours. Exactly 21:00 is still dark.
bool LitWindowShown(float time) { return time > 21 || time < 6; }

SmokeChange SmokeChangeBetween(float previous, float now) {
    // A step across both hours starts and stops in one go: no smoke is left.
    if (previous < kSmokeEnd && kSmokeEnd <= now) return SmokeChange::kStop;
    // Strictly before on one side, at or past on the other, so an hour hit exactly counts once:
    // 8.9 to 9.0 starts the smoke, 9.0 to 9.1 does nothing.
    if (previous < kSmokeStart && kSmokeStart <= now) return SmokeChange::kStart;
    return SmokeChange::kNone;
}

float DriftClouds(float offset, float step, float width) {
    if (!(width > 0) || !std::isfinite(width)) return 0.0f;
    if (std::isfinite(step)) offset += step;
    if (!std::isfinite(offset)) return 0.0f;
    if (offset < -width || offset > 0) {
        // For a width of 1600, -1602 becomes -2, and 5 becomes 5 - 1600 = -1595: the same view of
        // a picture that repeats every 1600.
        offset = std::fmod(offset, width);
        if (offset > 0) offset -= width;
    }
    return offset;
}

TMenuSky::TMenuSky(const LuaValue& mainmenu)
    : skyQuad_(std::make_shared<TSprite>(kSkyWidth, kSkyHeight, 255, 0, 0, 0)),
      sun_(CreateSpriteObject("mm_sun")),
      moon_(CreateSpriteObject("mm_moon")),
      star_(CreateSpriteObject("mm_star")),
      glow_(CreateSpriteObject("mm_glow")),
      moonlight_(CreateSpriteObject("mm_moonlight")),
      window_(CreateSpriteObject("mm_window")),
      cloudDrift_("mm_clouds_move", -1000, -1000, -1000, -1000) {
    // A negative count would turn into a huge size in the reserve below.
    int count = std::max(0, mainmenu.Field("stars_number").ToInt());
    stars_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Star star;
        star.x = RandomFloat(0, kSkyWidth);
        star.y = RandomFloat(0, kStarsBottom);
        star.scale = RandomFloat(0.1f, 0.7f);
        stars_.push_back(star);
    }

    back1_.Load(mainmenu.Field("back_1"));
    clouds_.Load(mainmenu.Field("clouds"));
    back2_.Load(mainmenu.Field("back_2"));
    wisps_.Load(mainmenu.Field("wisps"));
    cloudWidth_ = mainmenu.Field("cloud_width").ToFloat();
    cloudY_ = mainmenu.Field("cloud_y").ToFloat();

    MenuSky_SetClock(mainmenu.Field("day_time").ToFloat(), mainmenu.Field("day_length").ToFloat());
    LuaValue night = mainmenu.Field("night_color");
    // Alpha comes first in the table, then red, green and blue; Lua counts from 1.
    MenuSky_SetNightColor(TColor(night.Index(1).ToInt(), night.Index(2).ToInt(), night.Index(3).ToInt(),
                                 night.Index(4).ToInt()));
    MenuSky_SetCloudsAlpha(mainmenu.Field("clouds_alpha").ToInt());
}

std::unique_ptr<TMenuSky> TMenuSky::FromGameData() {
    return std::make_unique<TMenuSky>(g_gameLua.GetGlobal("mainmenu"));
}

void TMenuSky::Update() {
    cloudDrift_.Update(-1.0f);
    // Moves by real seconds, so the clouds' pace doesn't depend on the day's length.
    cloudOffset_ = DriftClouds(cloudOffset_, cloudDrift_.GetVelocity() * FrameSeconds(), cloudWidth_);
}

void TMenuSky::Render(const std::function<void()>& menuLayer) {
    // Rendering is what moves the shared clock: a second Render in the same frame would make the
    // day run faster.
    float previous = MenuSky_Advance(FrameSeconds());
    float time = MenuSky_GetTime();
    switch (SmokeChangeBetween(previous, time)) {
    case SmokeChange::kStart:
        // A slot still held would smoke on unseen: let it go first.
        if (smokeSlot_ != -1) smoke_.Stop(smokeSlot_, false);
        smokeSlot_ = smoke_.Add("mm_smoke", kPsOwnPosition, kPsOwnPosition, true);
        break;
    case SmokeChange::kStop:
        if (smokeSlot_ != -1) smoke_.Stop(smokeSlot_, false);
        smokeSlot_ = -1;
        break;
    case SmokeChange::kNone:
        break;
    }

    SkyState sky = ComputeSky(time);
    if (sky.starsShown) {
        // A new random twinkle each frame makes the stars flicker, while place and size stay as
        // the constructor drew them.
        for (Star& star : stars_) star.alpha = StarAlpha(RandomFloat(0.6f, 1.0f), sky.night, star.y);
    }
    RenderSky(sky);
    RenderLandscape(ComputeLandscape(time, kDayColor, g_nightColor));
    if (menuLayer) menuLayer();
    RenderFront(time);
}

void TMenuSky::RenderSky(const SkyState& sky) {
    TColor top = ToColor(sky.top), bottom = ToColor(sky.bottom);
    // Set through the handle because each corner needs its own colour: the first two get the top,
    // the last two the bottom, and blending between them makes the gradient.
    VID_SetSpriteColor(skyQuad_->GetHandle(), top.a, top.r, top.g, top.b, top.a, top.r, top.g, top.b, bottom.a,
                       bottom.r, bottom.g, bottom.b, bottom.a, bottom.r, bottom.g, bottom.b);
    skyQuad_->Draw(0, 0, 0, 1, 1);

    // One glow sprite serves both sun and moon, so it must be recoloured before each draw. Each
    // glow goes under its disc.
    SetColor(*glow_, ToColor(sky.sunGlowColor));
    glow_->Draw(sky.sunX, sky.sunY, 0, sky.sunGlowScale, sky.sunGlowScale);
    SetColor(*sun_, ToColor(sky.sunColor));
    sun_->Draw(sky.sunX, sky.sunY, 0, sky.sunScale, sky.sunScale);
    SetColor(*glow_, ToColor(sky.moonGlowColor));
    glow_->Draw(sky.moonX, sky.moonY, 0, sky.moonGlowScale, sky.moonGlowScale);
    SetColor(*moon_, ToColor(sky.moonColor));
    moon_->Draw(sky.moonX, sky.moonY, 0, sky.moonScale, sky.moonScale);

    if (!sky.starsShown) return;
    for (const Star& star : stars_) {
        // All stars share this sprite too; the alpha goes from 0..1 to 0..255 here.
        star_->SetColor(Channel(star.alpha * 255), 255, 255, 255);
        star_->Draw(star.x, star.y, 0, star.scale, star.scale);
    }
}

void TMenuSky::RenderLandscape(const LandscapeLight& light) {
    const TColor& t = light.tint;
    back1_.SetColor(t.a, t.r, t.g, t.b);
    back1_.Render(0, 0);
    clouds_.SetColor(g_cloudsAlpha, t.r, t.g, t.b);
    clouds_.Render(cloudOffset_, cloudY_);
    back2_.SetColor(t.a, t.r, t.g, t.b);
    back2_.Render(0, 0);
    // Laid untinted over the three tinted layers, so it has to come after them.
    moonlight_->SetColor(light.moonlightAlpha, 255, 255, 255);
    moonlight_->Draw(kOwnPosition, kOwnPosition, 0, 1, 1);
}

void TMenuSky::RenderFront(float time) {
    if (LitWindowShown(time)) window_->Draw(kOwnPosition, kOwnPosition, 0, 1, 1);
    wisps_.SetColor(WispsAlpha(time), 255, 255, 255);
    wisps_.Render(0, 0);
    // Stepped here and not in TMenuSky::Update, so the smoke moves only in frames that are drawn.
    smoke_.Update();
    smoke_.Draw();
}
