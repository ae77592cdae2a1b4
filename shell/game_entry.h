// The game's side of the engine run: the configuration and callbacks handed to K_Run, the
// start-up, the frame with its hot keys, and the focus, exit and shutdown callbacks. An exception
// that escapes a callback is logged and ends the run as a failure (non-zero exit code, user files
// written as on a normal close); it never reaches the engine's loop.
#pragma once

#include <functional>
#include <memory>

struct lua_State;
class T_ModulManager;
class THotKeys;
struct Fiber;

// Steps of the start-up and the frame that belong to game modules of their own, run by the entry
// at their places. An empty step is a module this build doesn't hold yet: the start logs each one
// once, and the entry skips it. What the engine does itself (the screenshot, the window switch) is
// called directly and is never a step.
struct GameSteps {
    // Start-up, in this order.
    std::function<void()> initProfiles;      // the profile list over the game's state, a new active profile
    std::function<void()> loadHighScores;
    std::function<void()> loadOptions;       // load, then apply to the engine
    std::function<void(T_ModulManager&)> registerScreens;
    int firstScreen = 0;                     // created and made current in the first frame
    // Frame.
    std::function<void()> writeDebugSave;    // F5
    std::function<void()> reloadSavedGame;   // F8
    // Exit and settings.
    std::function<void()> saveOptions;
    std::function<void()> saveHighScores;
};
extern GameSteps g_gameSteps;

extern bool g_unfocused;
// The main thread as a fiber: the level's scripts switch back to it once per frame.
extern Fiber* g_mainFiber;
extern std::unique_ptr<THotKeys> g_hotKeys;

// The five user files that start as copies of the defaults in the data folder's "userdata".
constexpr const char* kDefaultUserFiles[] = {"profiles.lua", "options.lua", "highscores.lua", "screen.lua",
                                             "default_profile.lua"};
constexpr const char* kDefaultUserFolder = "userdata";
constexpr const char* kGameDataFile = "k_gamedata.lua";

// The engine configuration and the callback table.
void Game_Configure();
// Configures and runs the engine from the data folder (the current folder). The exit code: 0 after
// a normal run, 1 when the engine's open or the game's start failed or an error ended the run.
int Game_Run();

int Game_Init();
int Game_Frame();
bool Game_ExitRequest();
// SIGTERM and SIGINT: the next frame saves what a yes to the exit question saves and ends the run
// at once, without asking. Only sets a lock-free flag, so a signal handler may call it.
void Game_SignalQuit() noexcept;
void Game_FocusLost();
void Game_FocusGain();
int Game_Shutdown(int quitCode);
void Game_SaveSettings();
// Last resort for a Lua error outside a protected call: logs the message; Lua then ends the process.
int Game_LuaPanic(lua_State* L);
