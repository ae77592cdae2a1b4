// The main menu's living landscape: a day clock shared by the whole program drives the sky
// gradient, the sun and moon on their arc with their glows, twinkling stars, the landscape's tint
// between day and night, moonlight, the lit window, night wisps, chimney smoke by day and the
// drifting clouds. The curves are free functions of the time so they can be checked alone;
// TMenuSky draws them around the menu's own buttons. Nothing here reacts to input.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/fx.h"
#include "engine/ps_group.h"
#include "shell/color.h"
#include "shell/picture.h"
#include "shell/sprite_object.h"

class LuaValue;

// The day clock, in hours [0, 24), and its speed in hours per second.
float MenuSky_GetTime();
float MenuSky_GetSpeed();
// The time wrapped into [0, 24) and the speed 24 / dayLength; a day length that isn't above 0
// (or isn't finite) keeps the speed in force.
void MenuSky_SetClock(float time, float dayLength);
// Steps the clock by seconds x speed; returns the time before the step.
float MenuSky_Advance(float seconds);
// Any time of day into [0, 24); a time that isn't finite becomes 0.
float WrapDayTime(float time);

// The landscape's tints and the clouds' alpha, program-wide like the clock.
TColor MenuSky_GetDayColor();
TColor MenuSky_GetNightColor();
void MenuSky_SetNightColor(const TColor& color);
int MenuSky_GetCloudsAlpha();
void MenuSky_SetCloudsAlpha(int alpha);

// The eight three-hour phases: 0 from midnight, 4 from noon.
int SkyPhase(float time);

struct SkyState {
    hgeColorRGB top, bottom;  // the sky gradient's upper and lower edge
    float daylight = 0;       // 1 by full day, 0 by night
    float night = 0;          // 1 at midnight, 0 at 6:00 and 18:00, below 0 by day
    float sunX = 0, sunY = 0, sunScale = 0;
    hgeColorRGB sunColor;
    hgeColorRGB sunGlowColor;
    float sunGlowScale = 0;
    float moonX = 0, moonY = 0, moonScale = 0;
    hgeColorRGB moonColor;
    hgeColorRGB moonGlowColor;
    float moonGlowScale = 0;
    bool starsShown = false;
};
SkyState ComputeSky(float time);

// A star's alpha 0..1 from its twinkle (0.6 to 1.0), the night factor and its height: stars
// fade out towards the horizon at y = 286.2. Never below 0.
float StarAlpha(float twinkle, float night, float y);

struct LandscapeLight {
    TColor tint;           // for the two landscape layers (the clouds take its red, green, blue)
    int moonlightAlpha = 0;
};
LandscapeLight ComputeLandscape(float time, const TColor& day, const TColor& night);

int WispsAlpha(float time);
bool LitWindowShown(float time);

// What the chimney does as the clock goes from `previous` to `now`.
enum class SmokeChange { kNone, kStart, kStop };
SmokeChange SmokeChangeBetween(float previous, float now);

// The clouds picture's offset after a step, kept within [-width, 0] so a picture of two copies
// scrolls without a seam; 0 for a width that isn't above 0.
float DriftClouds(float offset, float step, float width);

// The sky and landscape a main menu owns. Built from the game data's "mainmenu" table (resetting
// the program-wide clock from it); Update once per frame before drawing; Render draws the sky and
// landscape, then `menuLayer` (the menu's buttons and texts), then what stands in front of them.
class TMenuSky {
public:
    static constexpr int kSkyWidth = 800;
    static constexpr int kSkyHeight = 318;
    static constexpr float kStarsBottom = 286.2f;

    struct Star {
        float x = 0, y = 0, scale = 0, alpha = 0;
    };

    explicit TMenuSky(const LuaValue& mainmenu);
    // From g_gameLua's global "mainmenu".
    static std::unique_ptr<TMenuSky> FromGameData();

    void Update();
    void Render(const std::function<void()>& menuLayer = {});

    const std::vector<Star>& GetStars() const { return stars_; }
    float GetCloudOffset() const { return cloudOffset_; }
    int GetSmokeSlot() const { return smokeSlot_; }

private:
    void RenderSky(const SkyState& sky);
    void RenderLandscape(const LandscapeLight& light);
    void RenderFront(float time);

    std::shared_ptr<TSprite> skyQuad_;
    // A sprite the data lacks draws as the red placeholder.
    std::unique_ptr<TSprite> sun_, moon_, star_, glow_, moonlight_, window_;
    std::vector<Star> stars_;

    TPicture back1_, clouds_, back2_, wisps_;
    CFX cloudDrift_;
    float cloudWidth_ = 0;
    float cloudOffset_ = 0;
    float cloudY_ = 0;
    TPsGroup smoke_;
    int smokeSlot_ = -1;
};
