/*
 * Carries the program from the single-instance check to shutdown. K_Run takes the lock, creates
 * the service in g_hge, and then calls K_Open, the service's own loop and K_Close in that order;
 * K_Close runs after a failed K_Open too. K_Open settles the g_screen values before the service
 * opens its window, and starts the modules and then the game. From there the service calls back
 * into K_FrameFunc and the focus and exit functions, which pass control on to g_gameCallbacks.
 * g_run remembers whether the settings were opened and the pack attached, so that closing can skip
 * what was not reached.
 */
#include "engine/k_main.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/font.h"
#include "engine/gui_static.h"
#include "engine/gui_control.h"
#include "engine/gui_tables.h"
#include "engine/ini.h"
#include "engine/input.h"
#include "engine/input_actions.h"
#include "engine/log.h"
#include "engine/scrconv.h"
#include "engine/particles.h"
#include "engine/sound.h"
#include "engine/timing.h"
#include "engine/video.h"
#include "engine/window.h"
#include "platform/hge_service.h"
#include "platform/os_services.h"

namespace {

constexpr const char* kTag = "K_MAIN";

struct EngineRun {
    os::InstanceLock instance;
    bool settingsOpened = false;  // screen.lua was read, so writing it back is meaningful
    bool packAttached = false;
} g_run;

void LogToService(const char* line) {
    if (g_hge) g_hge->System_Log(line);
}

// With a dated log, the month, day and time fields are padded to two digits, 7 becoming 07, so the
// names of one application sort in order of time.
std::string LogFileName() {
    const char* app = K_ConfigText(K_CFG_APP_NAME);
    char name[512];
    if (K_ConfigBool(K_CFG_DATED_LOG)) {
        os::LocalTime t = os::GetLocalTime();
        std::snprintf(name, sizeof name, "%s_%d-%.2d-%.2d_%.2d-%.2d-%.2d.log", app, t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
    } else {
        std::snprintf(name, sizeof name, "%s.log", app);
    }
    return name;
}

// The picture is drawn into one texture, so each side stays within what every driver can hold.
constexpr int kMaxScreenSide = 4096;
constexpr int kMaxScreenBpp = 32;

// One whole number of screen.lua within 1..max. A missing one is silent (a first run has no file);
// one outside the range is logged, so a player who edited the file learns why it was ignored.
bool ReadScreenValue(const char* key, int max, int& out) {
    double value = INI_GetNumber("screen", "SCREEN", key);
    if (INI_IsError()) return false;
    // The test is written as a negated "in range" so that a NaN, which fails every comparison, is
    // refused too. For a side, 4096 passes while 0, 4097 and 800.5 do not.
    if (!(value >= 1 && value <= max && value == std::floor(value))) {
        LOG_Print(LOG_WARNING, kTag, "K_Open", "screen.lua: %s = %g is not a value the game supports (1 to %d)", key,
                  value, max);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

void UseDefaultScreen() {
    g_screenW = K_ConfigInt(K_CFG_SCREEN_W);
    g_screenH = K_ConfigInt(K_CFG_SCREEN_H);
    g_screenBpp = K_ConfigInt(K_CFG_SCREEN_BPP);
    g_screenWindowed = K_ConfigBool(K_CFG_WINDOWED);
}

bool IsDefaultScreen() {
    return g_screenW == K_ConfigInt(K_CFG_SCREEN_W) && g_screenH == K_ConfigInt(K_CFG_SCREEN_H) &&
           g_screenBpp == K_ConfigInt(K_CFG_SCREEN_BPP) && g_screenWindowed == K_ConfigBool(K_CFG_WINDOWED);
}

// The four values stand or fall together: with w = 800 but h missing, the width is dropped as well
// and the defaults are used, so a half-edited file can't produce a mixed mode.
void ReadScreenSettings() {
    int w = 0, h = 0, bpp = 0;
    bool valid = ReadScreenValue("w", kMaxScreenSide, w);
    // The read stands to the left of && so that it still happens after an earlier failure, and
    // each out-of-range value gets its own log line.
    valid = ReadScreenValue("h", kMaxScreenSide, h) && valid;
    bool windowed = INI_GetBool("screen", "SCREEN", "is_windowed");
    valid = ReadScreenValue("bpp", kMaxScreenBpp, bpp) && valid;
    if (!valid) {
        UseDefaultScreen();
        return;
    }
    g_screenW = w;
    g_screenH = h;
    g_screenBpp = bpp;
    g_screenWindowed = windowed;
}

// Has to run before each System_Initiate, since the service knows the screen values only through
// these states; the second attempt in K_Open calls it again for that reason.
void WriteServiceStates() {
    g_hge->System_SetStateFunc(HGE_FRAMEFUNC, K_FrameFunc);
    g_hge->System_SetStateString(HGE_TITLE, K_ConfigText(K_CFG_TITLE));
    // Just the low 16 bits are passed on: 65537 would arrive as 1.
    g_hge->System_SetStateInt(HGE_ICON, K_ConfigInt(K_CFG_ICON) & 0xFFFF);
    g_hge->System_SetStateInt(HGE_SCREENWIDTH, g_screenW);
    g_hge->System_SetStateInt(HGE_SCREENHEIGHT, g_screenH);
    g_hge->System_SetStateInt(HGE_SCREENBPP, g_screenBpp);
    g_hge->System_SetStateBool(HGE_WINDOWED, g_screenWindowed);
    g_hge->System_SetStateFunc(HGE_FOCUSLOSTFUNC, K_FocusLostFunc);
    g_hge->System_SetStateFunc(HGE_FOCUSGAINFUNC, K_FocusGainFunc);
    g_hge->System_SetStateFunc(HGE_EXITFUNC, K_ExitFunc);
    g_hge->System_SetStateBool(HGE_USESOUND, false);
    int fps = K_ConfigInt(K_CFG_FPS);
    // A configured 0 goes out as -1, which HGE takes as following the display's refresh; other
    // rates pass unchanged, so 60 stays 60.
    g_hge->System_SetStateInt(HGE_FPS, fps == 0 ? -1 : fps);
}

// A failure of video or input ends the start; the other modules report nothing here. The two
// callbacks at the end join modules together: windows get their dimming tile from SCRCONV, and the
// GUI gets a window's start position from WIN, both looked up at the moment of the call.
bool StartModules() {
    RND_Init();
    if (VID_Init() != 1) return false;
    if (INP_Init() != 1) return false;
    ACT_InitAll();
    SND_Init();
    FNT_Init();
    GUI_Init();  // the control tables, then the static tables
    SCRCONV_Init();
    WIN_Init();
    WIN_SetDimTileSource([] { return SCRCONV_GetTileSprite(kScrconvBlackTile); });
    GUI_SetWindowStartSource([](int window, int& x, int& y) {
        x = WIN_GetStartX(window);
        y = WIN_GetStartY(window);
    });
    return true;
}

// K_Close also comes here when K_Open failed before StartModules, so these four calls must cope
// with modules that were not started.
void ReleaseModules() {
    VID_Destroy();
    SND_Destroy();
    FNT_Close();
    GUI_Close();
}

// An absent callback counts as 1, meaning "go on", so a game may leave out frame steps it doesn't
// need.
int CallFrame(int (*callback)()) { return callback ? callback() : 1; }

}  // namespace

int K_ReturnTrue() { return 1; }

int K_Run() {
    // The lock comes first, so a second copy leaves before it creates a service or touches the log
    // and settings.
    if (!g_run.instance.Acquire(K_ConfigText(K_CFG_APP_NAME))) return 0;
    g_hge = hgeCreate(HGE_VERSION);
    if (!g_hge) {
        os::MessageBox("Can't create hge", "", false);
        g_run.instance.Release();
        return 0;
    }
    LOG_SetSink(LogToService);
    bool opened = K_Open();
    if (opened) g_hge->System_Start();
    K_Close();
    return opened ? 0 : 1;  // a failed open must not look like success to the caller
}

// Stops at the first step that fails and undoes nothing itself; K_Run's call to K_Close does the
// cleaning up.
bool K_Open() {
    g_run.settingsOpened = false;
    LOG_ResetClock();
    std::string logName = LogFileName();
    INI_ChooseUserDataDir();
    // A release build logs into the user folder, so that folder has to be chosen before this line;
    // otherwise the bare name is used. The state is set before the first line is printed.
    std::string logPath = K_ConfigBool(K_CFG_RELEASE) ? g_userDataDir + "/" + logName : logName;
    g_hge->System_SetStateString(HGE_LOGFILE, logPath.c_str());
    TIME_Init();

    INI_Init();
    if (INI_IsError()) return false;
    g_run.settingsOpened = true;

    std::string version;
    INI_GetStr(version, "version", "DATA", "version");
    // Without a version in the store, the one already in the configuration stays.
    if (!INI_IsError()) K_SetConfig(K_CFG_VERSION, K_TextValue(version.c_str()));

    std::string dashes(50, '-');
    LOG_PrintPlain("\n%s", dashes.c_str());
    LOG_PrintPlain("%s v.%s\npowered by %s v.%s\n%s", K_ConfigText(K_CFG_TITLE), K_ConfigText(K_CFG_VERSION),
                   kEngineName, kEngineVersion, K_ConfigText(K_CFG_NOTICE));
    LOG_PrintPlain("%s\n\n", dashes.c_str());
    LOG_Print(LOG_INFO, kTag, "K_Open", "userdata directory is \"%s\"", g_userDataDir.c_str());

    ReadScreenSettings();
    WriteServiceStates();
    bool initiated = g_hge->System_Initiate();
    if (!initiated && !IsDefaultScreen()) {
        // The player's screen.lua asked for what this display can't open: the defaults open instead,
        // and only they are written back, so the next start doesn't fail the same way.
        LOG_Print(LOG_ERROR, kTag, "K_Open", "the screen %dx%d didn't open (%s); opening with the defaults", g_screenW,
                  g_screenH, g_hge->System_GetErrorMessage().c_str());
        UseDefaultScreen();
        WriteServiceStates();
        initiated = g_hge->System_Initiate();
    }
    if (!initiated) {
        os::MessageBox(g_hge->System_GetErrorMessage(), "Error", true);
        return false;
    }
    g_windowHandle = g_hge->System_GetStateInt(HGE_HWND);
    // Reset before the modules and OnInit run, because they may ask to quit; a later reset would
    // wipe that request out.
    g_quitRequest = false;
    g_quitCode = 1;

    // The pack is attached ahead of StartModules so that what the modules load can come from it.
    if (K_ConfigBool(K_CFG_USE_PACK)) {
        if (!g_hge->Resource_AttachPack(K_ConfigText(K_CFG_PACK_NAME))) {
            LOG_Print(LOG_ERROR, kTag, "K_Open", "resource pack \"%s\" was not loaded", K_ConfigText(K_CFG_PACK_NAME));
            return false;
        }
        g_run.packAttached = true;
    }
    if (!StartModules()) return false;
    // OnInit is required, unlike the frame callbacks: without one the open fails.
    return g_gameCallbacks.OnInit && g_gameCallbacks.OnInit() == 1;
}

// True tells the service to leave its loop, false to go on. Time is updated first because later
// steps, such as the particles and the log clock, work with g_frameDelta.
bool K_FrameFunc() {
    TIME_Update();
    VID_UpdateAutoPS();
    RND_Tick();
    INP_Update();
    GUI_STATIC_Update();
    SND_Update();
    SCRCONV_Update();
    LOG_AddTime();
    if (!g_hge->Gfx_BeginScene()) return true;
    for (auto callback : {g_gameCallbacks.OnPreFrame, g_gameCallbacks.OnFrame, g_gameCallbacks.OnPostFrame}) {
        // An answer other than 1, or a quit request, ends the run at once: a quit set in
        // OnPreFrame keeps OnFrame from being called.
        if (CallFrame(callback) != 1 || g_quitRequest) return true;
    }
    // Drawn after the game's callbacks, so the screen transition lies over their picture.
    SCRCONV_Draw();
    VID_UpdateStats();
    g_hge->Gfx_EndScene();
    return false;
}

bool K_FocusLostFunc() {
    if (g_gameCallbacks.OnFocusLost) g_gameCallbacks.OnFocusLost();
    SND_Pause();
    // Releases that happen in the background never arrive, so nothing may stay held.
    INP_ClearAll();
    return false;
}

bool K_FocusGainFunc() {
    if (g_gameCallbacks.OnFocusGain) g_gameCallbacks.OnFocusGain();
    SND_Resume();
    // A key already held when the focus returns must not count as a fresh press.
    ACT_ResetAll();
    return false;
}

bool K_ExitFunc() { return g_gameCallbacks.OnExitRequest ? g_gameCallbacks.OnExitRequest() : true; }

bool K_Close() {
    // Only a store that was really read has screen values worth writing back.
    if (g_run.settingsOpened) {
        INI_UpdateSavePrefix();
        char line[64];
        INI_SetStr("screen.SCREEN\t= {");
        std::snprintf(line, sizeof line, "\tis_windowed = %i;", g_screenWindowed ? 1 : 0);
        INI_SetStr(line);
        std::snprintf(line, sizeof line, "\tbpp         = %i;", g_screenBpp);
        INI_SetStr(line);
        std::snprintf(line, sizeof line, "\tw           = %i;", g_screenW);
        INI_SetStr(line);
        std::snprintf(line, sizeof line, "\th           = %i;", g_screenH);
        INI_SetStr(line);
        INI_SetStr("}");
        INI_SaveFile("screen.lua");
    }
    // The settings are saved before the game is asked, so they are kept even if its answer stops
    // the closing here.
    if (g_gameCallbacks.OnShutdown && g_gameCallbacks.OnShutdown(g_quitCode) != 1) return false;
    ReleaseModules();
    INI_Close();
    TIME_Done();
    if (g_run.packAttached) {
        g_hge->Resource_RemovePack(K_ConfigText(K_CFG_PACK_NAME));
        g_run.packAttached = false;
    }
    g_run.instance.Release();
    g_hge->System_Shutdown();
    // The sink is dropped after the shutdown, whose lines can still be logged, and before the
    // service it writes to is released.
    LOG_SetSink(nullptr);
    g_hge->Release();
    g_hge = nullptr;
    return true;
}
