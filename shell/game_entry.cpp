#include "shell/game_entry.h"

#include <fcntl.h>
#include <lua.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

#include "engine/config.h"
#include "engine/cursor.h"
#include "engine/k_main.h"
#include "engine/log.h"
#include "engine/video.h"
#include "platform/fiber.h"
#include "platform/hge_service.h"
#include "platform/os_services.h"
#include "play/bonus.h"
#include "play/element_factory.h"
#include "play/refill_source.h"
#include "play/respawner.h"
#include "shell/hot_keys.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/sprite_object.h"
#include "shell/streams.h"

GameSteps g_gameSteps;
bool g_unfocused = false;
Fiber* g_mainFiber = nullptr;
std::unique_ptr<THotKeys> g_hotKeys;

namespace {

constexpr const char* kTag = "GAME";
constexpr const char* kAppName = "Glimmerhold";
constexpr const char* kNotice = "Glimmerhold - the shop is open, mind the glimmer";

constexpr int kVkF5 = 116;
constexpr int kVkF8 = 119;
constexpr int kUnfocusedSleepMs = 50;

// Set when the run ends on a failure (quit code 0 or an escaped error); the entry's exit code.
bool g_runFailed = false;

// Set from a signal handler, taken by the next frame.
std::atomic<bool> g_quitSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch a lock-free atomic");

void Step(const std::function<void()>& step) {
    if (step) step();
}

void IgnoreTransition(int) {}

// One information line per step that a later module fills: a missing feature shows in the log
// instead of only as a key that does nothing.
void LogEmptySteps() {
    const struct {
        bool empty;
        const char* what;
    } steps[] = {
        {!g_gameSteps.initProfiles, "the profile list"},
        {!g_gameSteps.loadHighScores, "loading the high scores"},
        {!g_gameSteps.loadOptions, "loading the options"},
        {!g_gameSteps.registerScreens, "the screens"},
        {!g_gameSteps.writeDebugSave, "the debugging save (F5)"},
        {!g_gameSteps.reloadSavedGame, "reloading the saved game (F8)"},
        {!g_gameSteps.saveOptions, "saving the options"},
        {!g_gameSteps.saveHighScores, "saving the high scores"},
    };
    for (const auto& step : steps)
        if (step.empty) LOG_Print(LOG_INFO, kTag, "Game_Init", "not in this build yet: %s", step.what);
}

std::string EscapedErrorText() {
    try {
        throw;
    } catch (const ORBE_LuaError& e) {
        std::string message = e.GetMessage();
        return message.empty() ? "lua error" : message;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Called inside a catch: logs the error, writes the user files as a normal close does and asks
// the engine to end the run with quit code 0.
void EndRunOnError(const char* func) {
    LOG_Print(LOG_ERROR, kTag, func, "%s", EscapedErrorText().c_str());
    g_quitCode = 0;
    g_quitRequest = true;
    try {
        Game_SaveSettings();
    } catch (...) {
        LOG_Print(LOG_ERROR, kTag, func, "saving the settings failed: %s", EscapedErrorText().c_str());
    }
}

// A signal is no click on the close button: whoever sent it won't wait for an answer (a logout
// kills soon after), so the screen saves as on a yes and the run ends now, as a normal close.
void QuitOnSignal() {
    LOG_Print(LOG_INFO, kTag, "Game_Frame", "a signal ends the game: saving and quitting");
    g_modulManager.SaveForQuit();
    Game_SaveSettings();
    g_quitCode = 1;
    g_quitRequest = true;
}

void CopyDefaultUserFiles() {
    for (const char* name : kDefaultUserFiles)
        os::CopyFileIfMissing(std::string(kDefaultUserFolder) + "/" + name, g_userDataDir + "/" + name);
}

void LoadGameData() {
    try {
        g_gameLua.DoFile(kGameDataFile);
    } catch (const ORBE_LuaError& e) {
        // The program doesn't go on without its data: the run ends at the first frame.
        std::string line = e.GetMessage();
        auto* fileError = dynamic_cast<const ORBE_LuaDoFileError*>(&e);
        if (fileError && !fileError->GetLuaMessage().empty()) line += ": " + fileError->GetLuaMessage();
        LOG_PrintTime("%s", line.c_str());
        g_quitCode = 0;
        g_quitRequest = true;
    }
}

// The streams are normally inherited from the terminal the game was started from; one that was
// closed by the launcher is put back on the terminal, if there is one.
void ReopenConsoleStreams() {
    struct {
        int fd;
        FILE* stream;
    } streams[] = {{1, stdout}, {2, stderr}};
    for (auto& s : streams) {
        if (::fcntl(s.fd, F_GETFD) == -1 && errno == EBADF) {
            // Without a terminal the stream stays closed, as it was.
            [[maybe_unused]] FILE* reopened = std::freopen("/dev/tty", "w", s.stream);
        }
    }
}

}  // namespace

void Game_Configure() {
    os::KeepFreedMemoryReturned();
    g_gameCallbacks.OnInit = Game_Init;
    g_gameCallbacks.OnShutdown = Game_Shutdown;
    g_gameCallbacks.OnExitRequest = Game_ExitRequest;
    g_gameCallbacks.OnPreFrame = K_ReturnTrue;
    g_gameCallbacks.OnFrame = Game_Frame;
    g_gameCallbacks.OnPostFrame = K_ReturnTrue;
    g_gameCallbacks.OnFocusLost = Game_FocusLost;
    g_gameCallbacks.OnFocusGain = Game_FocusGain;
    g_gameCallbacks.OnTransitionDone = IgnoreTransition;

    K_SetConfig(K_CFG_APP_NAME, K_TextValue(kAppName));
    K_SetConfig(K_CFG_TITLE, K_TextValue(kAppName));
    K_SetConfig(K_CFG_VERSION, K_TextValue("0.0.0 build 0.0000.00.00"));
    K_SetConfig(K_CFG_NOTICE, K_TextValue(kNotice));
    K_SetConfig(K_CFG_SCREEN_W, K_IntValue(800));
    K_SetConfig(K_CFG_SCREEN_H, K_IntValue(600));
    K_SetConfig(K_CFG_SCREEN_BPP, K_IntValue(16));
    K_SetConfig(K_CFG_WINDOWED, K_BoolValue(false));
    K_SetConfig(K_CFG_FPS, K_IntValue(60));
    K_SetConfig(K_CFG_RELEASE, K_BoolValue(true));
    K_SetConfig(K_CFG_LOG_FPS, K_BoolValue(false));
    K_SetConfig(K_CFG_DOUBLE_PRESS, K_IntValue(300));
    K_SetConfig(K_CFG_FADE_OUT, K_IntValue(1000));
    K_SetConfig(K_CFG_FADE_IN, K_IntValue(1200));
    K_SetConfig(K_CFG_MUSIC_RESTART, K_BoolValue(true));
    K_SetConfig(K_CFG_SYSTEM_CURSOR, K_IntValue(1));
    K_SetConfig(K_CFG_DATED_LOG, K_BoolValue(false));
    K_SetConfig(K_CFG_ICON, K_IntValue(101));
    K_SetConfig(K_CFG_USE_PACK, K_BoolValue(false));
    K_SetConfig(K_CFG_PACK_NAME, K_TextValue("data.bee"));
    K_SetConfig(K_CFG_DIM_A, K_IntValue(128));
    K_SetConfig(K_CFG_DIM_R, K_IntValue(0));
    K_SetConfig(K_CFG_DIM_G, K_IntValue(0));
    K_SetConfig(K_CFG_DIM_B, K_IntValue(0));
    K_SetConfig(K_CFG_WINDOW_FRAMES, K_IntValue(4));
}

int Game_Run() {
    g_runFailed = false;
    g_unfocused = false;
    Game_Configure();
    int result = K_Run();
    return result != 0 || g_runFailed ? 1 : 0;
}

int Game_Init() {
    try {
        LogEmptySteps();
        ClearInterruptedSaves(g_userDataDir);
        CopyDefaultUserFiles();
        SpriteRefs_Clear();
        LoadGameData();
        lua_atpanic(g_gameLua.GetState(), Game_LuaPanic);
        Step(g_gameSteps.initProfiles);
        Step(g_gameSteps.loadHighScores);
        ReopenConsoleStreams();
        // The frame loop goes on in the background; the frame then sleeps instead.
        g_hge->System_SetStateBool(HGE_DONTSUSPEND, true);
        g_mainFiber = Fiber_ConvertThread();
        CUR_SetVisible(true);
        CUR_SetNum("cursor_menu");
        RegisterElementCreators();
        RegisterBonusCreators();
        // The field refills from the level's respawners, which each level load fills.
        RefillSource_Set(&Respawners_RefillSource());
        Step(g_gameSteps.loadOptions);
        if (g_gameSteps.registerScreens) g_gameSteps.registerScreens(g_modulManager);
        g_modulManager.PushRequest({ModulRequest::Create, g_gameSteps.firstScreen, 0});
        g_modulManager.PushRequest({ModulRequest::Change, g_gameSteps.firstScreen, 0});
        g_hotKeys = std::make_unique<THotKeys>();
        return 1;
    } catch (...) {
        LOG_Print(LOG_ERROR, kTag, "Game_Init", "%s", EscapedErrorText().c_str());
        return 0;
    }
}

int Game_Frame() {
    try {
        if (g_quitSignalled.exchange(false)) {
            QuitOnSignal();
            return 1;
        }
        if (g_unfocused) os::SleepMs(kUnfocusedSleepMs);
        int key = g_hge->Input_GetKey();
        if (key == kVkF5) Step(g_gameSteps.writeDebugSave);
        if (key == kVkF8) Step(g_gameSteps.reloadSavedGame);
        // Without a screen nothing else draws: show black rather than the last frame's leftovers.
        if (!g_modulManager.HasCurrent()) g_hge->Gfx_Clear(0);
        g_modulManager.Process();
        if (g_hotKeys) {
            if (g_hotKeys->IsScreenshotTriggered()) VID_Snapshot(nullptr);
            if (g_hotKeys->IsWindowModeTriggered()) VID_SetWindowed(!g_screenWindowed);
        }
        CUR_Draw();  // last, over everything the screen drew
    } catch (...) {
        EndRunOnError("Game_Frame");
    }
    return 1;
}

bool Game_ExitRequest() {
    try {
        bool agreed = g_modulManager.OnExit();
        if (agreed) Game_SaveSettings();
        return agreed;
    } catch (...) {
        EndRunOnError("Game_ExitRequest");
        return true;
    }
}

void Game_SignalQuit() noexcept { g_quitSignalled.store(true); }

void Game_FocusLost() {
    g_unfocused = true;
    try {
        g_modulManager.OnFocusLost();
    } catch (...) {
        EndRunOnError("Game_FocusLost");
    }
}

void Game_FocusGain() {
    g_unfocused = false;
    try {
        g_modulManager.OnFocusGain();
    } catch (...) {
        EndRunOnError("Game_FocusGain");
    }
}

int Game_Shutdown(int quitCode) {
    if (quitCode == 0) g_runFailed = true;
    g_modulManager.Clear();
    g_hotKeys.reset();
    return 1;
}

void Game_SaveSettings() {
    Step(g_gameSteps.saveOptions);
    Step(g_gameSteps.saveHighScores);
}

int Game_LuaPanic(lua_State* L) {
    const char* text = lua_tostring(L, -1);
    LOG_PrintTime("%s", text ? text : "(error object is not a string)");
    return 0;
}
