/*
 * Covers the screen with a coloured tile whose alpha comes from a running effect, with a halo
 * image on top if one was picked. All state sits in g_scr, so a single transition runs at a time
 * and a second start is refused. SCRCONV_Init has to come first, since a start needs a loaded
 * tile. Each frame SCRCONV_Update advances the effect and detects the end, then SCRCONV_Draw shows
 * the result.
 */
#include "engine/scrconv.h"

#include <string>

#include "engine/config.h"
#include "engine/fx.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "engine/static_image.h"
#include "engine/video.h"

namespace {

constexpr const char* kTag = "K_SCRCONV";
constexpr int kDirectionDark = 0;
constexpr int kDirectionLight = 1;
constexpr int kNoHalo = -1;

struct Tile {
    int sprite = -1;
    bool loaded = false;
    int a = 0, r = 0, g = 0, b = 0;
};

struct Halo {
    KStaticImage dark;
    KStaticImage light;
    std::string darkFx;
    std::string lightFx;
    bool loaded = false;
};

struct ScreenFades {
    Tile tiles[kScrconvTiles];
    Halo halos[kScrconvHalos];
    bool playing = false;
    // Set by the update that ends a transition and used up by the next draw, which gives the tile
    // its last picture.
    bool justEnded = false;
    int tile = 0;
    int direction = kDirectionDark;
    int guid = 0;
    CFX fade;
    bool extraFrame = false;
    int currentHalo = kNoHalo;
} g_scr;

void MakeTile(int index, int a, int r, int g, int b) {
    Tile& t = g_scr.tiles[index];
    t.sprite = VID_CreateSprite(g_screenW, g_screenH, a, r, g, b, a, r, g, b, a, r, g, b, a, r, g, b);
    t.loaded = t.sprite >= 0;
    t.a = a;
    t.r = r;
    t.g = g;
    t.b = b;
}

// scrconv.DATA.halo[halo][item], both 0-based; false when it is missing.
bool HaloField(std::string& out, int halo, int item) {
    INI_GetStr(out, "scrconv", "DATA", "halo", item, halo);
    return !INI_IsError();
}

// Loading stops at the first halo with a missing field or an image that fails to load: if halo 3
// is incomplete, 0 to 2 are usable and 4 to 9 are not tried. The loaded flag is set last, so a
// half-loaded halo can't be picked.
void LoadHalos() {
    for (int i = 0; i < kScrconvHalos; ++i) {
        std::string darkSprite, lightSprite, darkFx, lightFx;
        if (!HaloField(darkSprite, i, 0)) return;
        if (!HaloField(lightSprite, i, 1) || !HaloField(darkFx, i, 2) || !HaloField(lightFx, i, 3)) return;
        Halo& h = g_scr.halos[i];
        if (!h.dark.Load(darkSprite.c_str()) || !h.light.Load(lightSprite.c_str())) return;
        h.darkFx = darkFx.substr(0, kScrconvFxNameMax);
        h.lightFx = lightFx.substr(0, kScrconvFxNameMax);
        h.loaded = true;
    }
}

// False (and the reason logged) when the fade can't start; a running one is never disturbed.
bool MayStart(int tile, int guid, const char* func, bool toDark) {
    // An out-of-range number is refused without a log line, before it can index the tiles.
    if (tile < 0 || tile >= kScrconvTiles) return false;
    if (g_scr.playing) {
        // The guid logged is that of the refused request, not of the running fade.
        LOG_Print(LOG_ERROR, kTag, func, "scrconv already plays (guid=%i)", guid);
        return false;
    }
    if (!g_scr.tiles[tile].loaded) {
        if (toDark)
            LOG_Print(LOG_ERROR, kTag, func, "tile [%i] has not been loaded", tile);
        else
            LOG_Print(LOG_ERROR, kTag, func, "tile has not been loaded");
        return false;
    }
    return true;
}

// Leaves currentHalo alone, so a halo picked before the start is kept for this transition.
void Start(int tile, int guid, int direction, const char* effect) {
    g_scr.guid = guid;
    g_scr.playing = true;
    g_scr.justEnded = false;
    g_scr.tile = tile;
    g_scr.direction = direction;
    g_scr.fade.StartByName(effect, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven, kFxParamNotGiven);
    g_scr.extraFrame = false;
}

}  // namespace

void SCRCONV_Init() {
    for (Tile& t : g_scr.tiles) t = Tile{};
    g_scr.playing = false;
    g_scr.justEnded = false;
    g_scr.currentHalo = kNoHalo;
    // LoadHalos can return early, so old flags are cleared first or halos of an earlier load would
    // still count as loaded.
    for (Halo& h : g_scr.halos) h.loaded = false;
    MakeTile(kScrconvBlackTile, 255, 0, 0, 0);
    MakeTile(kScrconvWhiteTile, 255, 255, 255, 255);
    LoadHalos();
}

void SCRCONV_StartFadingDark(int tile, int guid) {
    if (MayStart(tile, guid, "SCRCONV_StartFadingDark", true)) Start(tile, guid, kDirectionDark, kScrconvFadingDark);
}

void SCRCONV_StartFadingLight(int tile, int guid) {
    if (MayStart(tile, guid, "SCRCONV_StartFadingLight", false))
        Start(tile, guid, kDirectionLight, kScrconvFadingLight);
}

void SCRCONV_Update() {
    if (!g_scr.playing) return;
    bool over = g_scr.fade.Update(-1.0f);
    // If the effect ends in frame N, this keeps playing true through N. Frame N+1 ends the
    // transition and draws the tile a last time, and from N+2 nothing is drawn.
    if (over && !g_scr.extraFrame) {
        g_scr.extraFrame = true;  // the picture holds for one frame beyond the effect
        return;
    }
    if (over || g_scr.extraFrame) {
        g_scr.playing = false;
        g_scr.justEnded = true;
        g_scr.currentHalo = kNoHalo;
        // Called last, with playing already false and the halo cleared, so the callback itself can
        // pick a halo and start the next fade without either being overwritten here.
        if (g_gameCallbacks.OnTransitionDone) g_gameCallbacks.OnTransitionDone(g_scr.guid);
    }
}

void SCRCONV_Draw() {
    if (!g_scr.playing && !g_scr.justEnded) return;
    g_scr.justEnded = false;
    const Tile& t = g_scr.tiles[g_scr.tile];
    // After the end the effect keeps its last value: the final picture stays for this frame.
    VID_SetSpriteColor(t.sprite, g_scr.fade.GetColorA(), t.r, t.g, t.b);
    VID_Draw(t.sprite, 0, 0, 0);
    if (g_scr.currentHalo != kNoHalo) {
        Halo& h = g_scr.halos[g_scr.currentHalo];
        if (g_scr.direction == kDirectionDark)
            h.dark.Draw();
        else
            h.light.Draw();
    }
}

// Still true during the held extra frame, but already false when the transition-done callback
// runs.
bool SCRCONV_IsFadingDark() { return g_scr.playing && g_scr.direction == kDirectionDark; }
bool SCRCONV_IsFadingLight() { return g_scr.playing && g_scr.direction == kDirectionLight; }

void SCRCONV_SetHalo(int halo) {
    // A bad or unloaded number keeps the previous choice.
    if (halo < 0 || halo >= kScrconvHalos || !g_scr.halos[halo].loaded) return;
    g_scr.currentHalo = halo;
    Halo& h = g_scr.halos[halo];
    // Both images get their effect because the direction is only known once a fade starts.
    h.dark.SetFx(h.darkFx);
    h.light.SetFx(h.lightFx);
}

int SCRCONV_GetTileSprite(int tile) {
    if (tile < 0 || tile >= kScrconvTiles || !g_scr.tiles[tile].loaded) return -1;
    return g_scr.tiles[tile].sprite;
}
