// The program's entry: finds the data folder, makes it the working folder (the engine and the
// game read their data from there), puts the screens of this build together and runs the game.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/config.h"
#include "dialogs/win_ingame.h"
#include "dialogs/win_options.h"
#include "engine/sound.h"
#include "platform/os_services.h"
#include "play/t_game.h"
#include "screens/bonus_game.h"
#include "shell/game_entry.h"
#include "shell/highscores.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/options.h"
#include "shell/profile_list.h"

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

// Stands in for the main menu and the closing comic, the screens a finished run goes to, until
// they exist: the run has been saved by then, and the program ends instead of leaving the
// player on a dark screen. It is a normal end: quit code 1 (0 is the engine's "the run failed").
class RunOver : public T_Modul {
public:
    void Process() override {
        g_quitCode = 1;
        g_quitRequest = true;
    }
};

// The screens this build holds. Level play comes first until the intro and the main menu exist,
// and the sound effects are loaded here in the intro's stead.
void RegisterScreens() {
    g_gameSteps.registerScreens = [](T_ModulManager& manager) {
        manager.RegisterModule(kScreenGame, T_Game::Create);
        manager.RegisterModule(kScreenBonusGame, TBonusGame::Create);
        for (int screen : {kScreenMainMenu, kScreenComics})
            manager.RegisterModule(screen, [](int) { return std::make_unique<RunOver>(); });
        SND_LoadAll(SND_SAMPLE);
    };
    g_gameSteps.firstScreen = kScreenGame;
}

// F5 and F8: level play's debugging save and the reload of the saved game.
void BindSaveKeys() {
    g_gameSteps.writeDebugSave = T_Game::WriteDebugSave;
    g_gameSteps.reloadSavedGame = T_Game::ReloadSavedGame;
}

// The profile list over the game's state. Until the profile windows and the main menu exist, a
// first run makes one profile from the defaults and saves it, so level play always has an
// active, named profile, and the same one comes back next run.
constexpr const char* kStarterProfile = "Player";

void StartProfiles() {
    g_gameSteps.initProfiles = [] {
        Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>());
        if (!Profiles_GetActiveName().empty()) return;
        // A "Player" that is in the list but not active is played again, not made anew.
        std::vector<std::string> names = Profiles_List();
        if (std::find(names.begin(), names.end(), kStarterProfile) == names.end()) Profiles_Create(kStarterProfile);
        Profiles_Select(kStarterProfile);
        Profiles_Save();
    };
}

// The options and the high-score tables: read at start-up, written on exit.
void BindSettingsFiles() {
    g_gameSteps.loadHighScores = [] { HS_Load(g_gameLua.GetState()); };
    g_gameSteps.loadOptions = [] {
        Options_Load();
        Options_Apply();
    };
    g_gameSteps.saveOptions = Options_Save;
    g_gameSteps.saveHighScores = HS_Save;
    // The in-game menu's options button: the menu lives in level play, the window beside it.
    WinIngame::SetOptionsFactory([] { return std::make_shared<WinOptions>(); });
}

// SIGTERM (a logout, a service stop) and SIGINT (Ctrl+C) end the game at the next frame. Hooked
// before the engine opens: the platform then leaves them to us instead of turning them into a
// close request, which would only show the exit question.
void HookQuitSignals() {
    struct sigaction action {};
    action.sa_handler = [](int) { Game_SignalQuit(); };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT}) ::sigaction(sig, &action, nullptr);
}

}  // namespace

int main() {
    if (!EnterDataFolder()) {
        std::fprintf(stderr, "Glimmerhold: can't find the game data (k_engine_data.lua)\n");
        return 1;
    }
    RegisterScreens();
    BindSaveKeys();
    StartProfiles();
    BindSettingsFiles();
    HookQuitSignals();
    return Game_Run();
}
