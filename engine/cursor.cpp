/*
 * Loads the mouse cursors from the engine data and animates, selects and draws one of them at a
 * time. CUR_Init fills the shared state, CUR_Update refreshes the effect and the mouse position,
 * and CUR_Draw uses the position stored there rather than asking the input again. The state
 * becomes active only after a load that found at least one cursor; until then the other calls do
 * nothing or return a neutral value.
 */
#include "engine/cursor.h"

#include <string>

#include "engine/fx.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/video.h"

namespace {

constexpr const char* kTag = "K_CUR";
constexpr const char* kTable = "cursors";
constexpr const char* kField = "CURSORS";

struct Cursor {
    int sprite = -1;
    int hotX = 0, hotY = 0;
    bool systemCursor = false;
    CFX effect;
    std::string name;
};

struct CursorState {
    Cursor cursors[kMaxCursors];
    int count = 0;
    bool active = false;
    bool visible = true;
    int current = 0;
    int mouseX = 0, mouseY = 0;
} g_cur;

// Reads and loads cursors.CURSORS[key] into the next record; false when the entry is broken.
bool LoadCursor(const std::string& key) {
    const char* k = key.c_str();
    std::string spriteName;
    INI_GetStr(spriteName, kTable, kField, k, 0);
    // All four values are read even after one fails; ok gathers the failures, so a broken entry is
    // logged once.
    bool ok = !INI_IsError();
    int hotX = INI_GetInt(kTable, kField, k, 1);
    ok = ok && !INI_IsError();
    int hotY = INI_GetInt(kTable, kField, k, 2);
    ok = ok && !INI_IsError();
    bool systemCursor = INI_GetBool(kTable, kField, k, 3);
    ok = ok && !INI_IsError();
    if (!ok) {
        LOG_Print(LOG_ERROR, kTag, "CUR_Init", "cursor \"%s\" has a wrong description", k);
        return false;
    }
    int sprite = VID_LoadSprite(spriteName.c_str());
    if (sprite < 0) return false;  // the video module has said why
    // The record is written only after its sprite has loaded, and the count rises last, so a
    // failed entry never leaves a half-filled record within the count.
    Cursor& c = g_cur.cursors[g_cur.count];
    c.sprite = sprite;
    c.hotX = hotX;
    c.hotY = hotY;
    c.systemCursor = systemCursor;
    c.effect.StartSpriteFx(sprite, kVidNotGiven);
    c.name = key;
    g_cur.count += 1;
    return true;
}

}  // namespace

int CUR_Init() {
    // Starting from a fresh state lets a second call reload from record 0 and leaves the module
    // inactive if loading stops early.
    g_cur = CursorState{};
    std::string key;
    // The flag is false for the first key and true for the following ones. At 20 cursors the loop
    // ends, and further entries are ignored without a message.
    for (bool more = false; g_cur.count < kMaxCursors; more = true) {
        INI_NextSubKey(key, kTable, kField, more);
        if (INI_IsError()) break;  // the end of the table, or no table
        if (!LoadCursor(key)) return 0;
    }
    LOG_Print(LOG_INFO, kTag, "CUR_Init", "%i mouse cursors has been loaded", g_cur.count);
    // No cursors counts as success, but the module stays inactive.
    if (g_cur.count == 0) return 1;
    g_cur.current = 0;
    g_cur.active = true;
    g_cur.visible = true;
    g_cur.mouseX = INP_GetMouseX();
    g_cur.mouseY = INP_GetMouseY();
    INP_ShowSystemCursor(g_cur.cursors[0].systemCursor);
    return 1;
}

void CUR_Update() {
    if (!g_cur.active) return;
    g_cur.cursors[g_cur.current].effect.Update(-1);
    g_cur.mouseX = INP_GetMouseX();
    g_cur.mouseY = INP_GetMouseY();
}

void CUR_Draw() {
    if (!g_cur.active || !g_cur.visible || INP_IsSystemCursorShown()) return;
    const Cursor& c = g_cur.cursors[g_cur.current];
    // The hot spot, not the sprite's origin, lands on the mouse: with the mouse at (100, 80) and a
    // hot spot of (4, 2) the sprite is drawn at (96, 78).
    VID_DrawFX(c.sprite, static_cast<float>(g_cur.mouseX - c.hotX), static_cast<float>(g_cur.mouseY - c.hotY),
               c.effect);
}

int CUR_SetNum(const char* name) {
    if (!g_cur.active) return 1;
    if (!name) name = "";
    int found = -1;
    for (int i = 0; i < g_cur.count && found < 0; ++i)
        if (g_cur.cursors[i].name == name) found = i;
    // An unknown name keeps the current cursor as it is.
    if (found < 0) {
        LOG_Print(LOG_ERROR, kTag, "CUR_SetNum", "cursor not found [%s]", name);
        return 0;
    }
    // Choosing the cursor that is already current does not restart its effect, so repeated calls
    // leave the animation running.
    if (found != g_cur.current) {
        g_cur.current = found;
        Cursor& c = g_cur.cursors[found];
        c.effect.StartSpriteFx(c.sprite, kVidNotGiven);
        INP_ShowSystemCursor(c.systemCursor);
    }
    return 1;
}

void CUR_SetVisible(bool visible) {
    if (!g_cur.active) return;
    g_cur.visible = visible;
    INP_LetPointerLeave(visible);
}

int CUR_GetX() { return g_cur.active ? g_cur.mouseX : 0; }
int CUR_GetY() { return g_cur.active ? g_cur.mouseY : 0; }
