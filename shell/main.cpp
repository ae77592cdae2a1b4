// The program's entry: finds the data folder, makes it the working folder (the engine and the
// game read their data from there), puts the screens of this build together and runs the game.
#include <unistd.h>

#include <lua.hpp>

#include <climits>
#include <cstdio>
#include <string>

#include "engine/config.h"
#include "engine/sound.h"
#include "platform/os_services.h"
#include "play/t_game.h"
#include "shell/game_entry.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"

namespace {

std::string ExecutableFolder() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string full(path);
    auto slash = full.rfind('/');
    return slash == std::string::npos ? "." : full.substr(0, slash);
}

// data/ next to the program (the build), then an installed share folder, then the current folder.
bool EnterDataFolder() {
    std::string exe = ExecutableFolder();
    for (const std::string& dir : {exe + "/data", exe + "/../share/glimmerhold", std::string(".")}) {
        if (os::FileExists(dir + "/k_engine_data.lua") && ::chdir(dir.c_str()) == 0) return true;
    }
    return false;
}

// The screens this build holds. Level play comes first until the intro and the main menu exist,
// and the sound effects are loaded here in the intro's stead.
void RegisterScreens() {
    g_gameSteps.registerScreens = [](T_ModulManager& manager) {
        manager.RegisterModule(kScreenGame, T_Game::Create);
        SND_LoadAll(SND_SAMPLE);
    };
    g_gameSteps.firstScreen = kScreenGame;
}

// F5 and F8: level play's debugging save and the reload of the saved game.
void BindSaveKeys() {
    g_gameSteps.writeDebugSave = T_Game::WriteDebugSave;
    g_gameSteps.reloadSavedGame = T_Game::ReloadSavedGame;
}

// Until the profile list exists, the player plays a new run with the default profile's values.
void StartNewRun() {
    g_gameSteps.initProfiles = [] {
        g_gameLua.DoUserFile(g_userDataDir + "/default_profile.lua", {"DEFAULT_PROFILE"});
        lua_State* L = g_gameLua.GetState();
        lua_getglobal(L, "DEFAULT_PROFILE");
        Profiles_GetDefault()->Load(L);
        lua_pop(L, 1);
        *Profiles_GetActive() = *Profiles_GetDefault();
    };
}

}  // namespace

int main() {
    if (!EnterDataFolder()) {
        std::fprintf(stderr, "Glimmerhold: can't find the game data (k_engine_data.lua)\n");
        return 1;
    }
    RegisterScreens();
    BindSaveKeys();
    StartNewRun();
    return Game_Run();
}
