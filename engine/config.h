// The engine configuration (35 numbered entries the game sets before the run), the game's
// callbacks, and the engine globals shared by its modules.
#pragma once

#include <string>

class HgeService;

struct K_ConfigValue {
    int integer = 0;
    bool flag = false;
    char text[255] = {};  // up to 254 characters
};

K_ConfigValue K_IntValue(int value);
K_ConfigValue K_BoolValue(bool value);
K_ConfigValue K_TextValue(const char* value);

enum K_ConfigIndex : int {
    K_CFG_APP_NAME = 0,
    K_CFG_TITLE = 1,
    K_CFG_VERSION = 2,
    K_CFG_NOTICE = 3,
    K_CFG_SCREEN_W = 5,
    K_CFG_SCREEN_H = 6,
    K_CFG_SCREEN_BPP = 7,
    K_CFG_WINDOWED = 8,
    K_CFG_FPS = 9,
    K_CFG_RELEASE = 10,
    K_CFG_LOG_FPS = 11,
    K_CFG_DOUBLE_PRESS = 15,
    K_CFG_FADE_OUT = 16,
    K_CFG_FADE_IN = 17,
    K_CFG_MUSIC_RESTART = 18,
    K_CFG_SOUND_ON = 19,
    K_CFG_SYSTEM_CURSOR = 20,
    K_CFG_DATED_LOG = 21,
    K_CFG_ICON = 22,
    K_CFG_USE_PACK = 23,
    K_CFG_PACK_NAME = 24,
    K_CFG_DIM_A = 29,
    K_CFG_DIM_R = 30,
    K_CFG_DIM_G = 31,
    K_CFG_DIM_B = 32,
    K_CFG_WINDOW_FRAMES = 33,
};
constexpr int kConfigEntries = 35;

// Stores one entry; an index outside 0..34 is ignored. Only before K_Run.
void K_SetConfig(int index, K_ConfigValue value);
int K_ConfigInt(int index);
bool K_ConfigBool(int index);
const char* K_ConfigText(int index);
// Back to the engine defaults (tests).
void K_ResetConfig();

struct GameCallbacks {
    int (*OnInit)() = nullptr;
    int (*OnShutdown)(int quitCode) = nullptr;
    bool (*OnExitRequest)() = nullptr;
    int (*OnPreFrame)() = nullptr;
    int (*OnFrame)() = nullptr;
    int (*OnPostFrame)() = nullptr;
    void (*OnFocusLost)() = nullptr;
    void (*OnFocusGain)() = nullptr;
    void (*OnTransitionDone)(int param) = nullptr;
};
extern GameCallbacks g_gameCallbacks;

extern HgeService* g_hge;
extern int g_windowHandle;
extern int g_screenW, g_screenH, g_screenBpp;
extern bool g_screenWindowed;
extern bool g_quitRequest;
extern int g_quitCode;
extern std::string g_userDataDir;
