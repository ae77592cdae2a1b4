/*
 * Keeps the engine settings in one fixed table and defines the globals the engine modules share.
 * The table fills itself with defaults when it is constructed, K_SetConfig replaces whole entries,
 * and the typed readers each return one field of an entry. A bad index is harmless: writes are
 * dropped and reads give 0, false or an empty text.
 */
#include "engine/config.h"

#include <cstring>

namespace {

K_ConfigValue Text(const char* value) {
    K_ConfigValue v;
    // Copies at most 254 characters. The last byte is still zero from the member's initialiser, so
    // a longer text is cut but stays terminated.
    std::strncpy(v.text, value, sizeof v.text - 1);
    return v;
}
K_ConfigValue Int(int value) {
    K_ConfigValue v;
    v.integer = value;
    return v;
}
K_ConfigValue Bool(bool value) {
    K_ConfigValue v;
    v.flag = value;
    return v;
}

struct ConfigTable {
    K_ConfigValue entries[kConfigEntries];
    ConfigTable() { Reset(); }
    void Reset() {
        // Clears everything first, so an index with no default below, such as 4 or 12, also loses
        // what the game stored there.
        for (auto& e : entries) e = K_ConfigValue{};
        entries[K_CFG_APP_NAME] = Text("k_engine_lib");
        entries[K_CFG_TITLE] = Text("k_engine_lib");
        entries[K_CFG_VERSION] = Text("0.0.0 build 0.0000.00.00");
        entries[K_CFG_NOTICE] = Text("engine build for internal use");
        entries[K_CFG_SCREEN_W] = Int(800);
        entries[K_CFG_SCREEN_H] = Int(600);
        entries[K_CFG_SCREEN_BPP] = Int(16);
        entries[K_CFG_WINDOWED] = Bool(true);
        entries[K_CFG_FPS] = Int(60);
        entries[K_CFG_RELEASE] = Bool(false);
        entries[K_CFG_LOG_FPS] = Bool(true);
        entries[K_CFG_DOUBLE_PRESS] = Int(400);
        entries[K_CFG_FADE_OUT] = Int(3000);
        entries[K_CFG_FADE_IN] = Int(5000);
        entries[K_CFG_MUSIC_RESTART] = Bool(false);
        entries[K_CFG_SOUND_ON] = Bool(true);
        entries[K_CFG_SYSTEM_CURSOR] = Int(1);
        entries[K_CFG_DATED_LOG] = Bool(true);
        entries[K_CFG_ICON] = Int(65535);
        entries[K_CFG_USE_PACK] = Bool(false);
        entries[K_CFG_PACK_NAME] = Text("data.bee");
        entries[K_CFG_DIM_A] = Int(128);
        entries[K_CFG_DIM_R] = Int(0);
        entries[K_CFG_DIM_G] = Int(0);
        entries[K_CFG_DIM_B] = Int(0);
        entries[K_CFG_WINDOW_FRAMES] = Int(4);
    }
} g_config;

}  // namespace

GameCallbacks g_gameCallbacks;
HgeService* g_hge = nullptr;
int g_windowHandle = 0;
// These start equal to the table's defaults but are separate variables: K_SetConfig does not
// change them.
int g_screenW = 800, g_screenH = 600, g_screenBpp = 16;
bool g_screenWindowed = true;
bool g_quitRequest = false;
int g_quitCode = 1;
std::string g_userDataDir;

K_ConfigValue K_IntValue(int value) { return Int(value); }
K_ConfigValue K_BoolValue(bool value) { return Bool(value); }
K_ConfigValue K_TextValue(const char* value) { return Text(value); }

void K_SetConfig(int index, K_ConfigValue value) {
    if (index < 0 || index >= kConfigEntries) return;
    // A caller can fill the struct by hand without a terminator. The parameter is a copy, so the
    // caller's value stays as it was.
    value.text[sizeof value.text - 1] = '\0';
    g_config.entries[index] = value;
}

// The readers don't convert between fields: K_ConfigInt(K_CFG_WINDOWED) gives 0 even while the
// flag is true.
int K_ConfigInt(int index) { return index >= 0 && index < kConfigEntries ? g_config.entries[index].integer : 0; }
bool K_ConfigBool(int index) { return index >= 0 && index < kConfigEntries && g_config.entries[index].flag; }
// The pointer leads into the table itself, so a later K_SetConfig or K_ResetConfig on this entry
// changes the text behind it.
const char* K_ConfigText(int index) {
    return index >= 0 && index < kConfigEntries ? g_config.entries[index].text : "";
}
void K_ResetConfig() { g_config.Reset(); }
