// The program's entry: finds the data folder, makes it the working folder (the engine and the
// game read their data from there), puts the screens of this build together and runs the game.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/config.h"
#include "dialogs/win_ingame.h"
#include "dialogs/win_options.h"
#include "platform/os_services.h"
#include "play/t_game.h"
#include "screens/bonus_game.h"
#include "screens/comics_screen.h"
#include "screens/t_intro.h"
#include "screens/t_main_menu.h"
#include "screens/t_shop.h"
#include "screens/t_trophies_screen.h"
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

// The screens this build holds; the intro comes first and loads the sounds.
void RegisterScreens() {
    g_gameSteps.registerScreens = [](T_ModulManager& manager) {
        manager.RegisterModule(kScreenIntro, T_Intro::Create);
        manager.RegisterModule(kScreenGame, T_Game::Create);
        manager.RegisterModule(kScreenMainMenu, T_MainMenu::Create);
        manager.RegisterModule(kScreenTrophies, TTropiesScreen::Create);
        manager.RegisterModule(kScreenShop, T_Shop::Create);
        manager.RegisterModule(kScreenComics, ComicsScreen::Create);
        manager.RegisterModule(kScreenBonusGame, TBonusGame::Create);
    };
    g_gameSteps.firstScreen = kScreenIntro;
}

// F5 and F8: level play's debugging save and the reload of the saved game.
void BindSaveKeys() {
    g_gameSteps.writeDebugSave = T_Game::WriteDebugSave;
    g_gameSteps.reloadSavedGame = T_Game::ReloadSavedGame;
}

// The profile list over the game's state. A first run has no active profile: the main menu's
// profiles window asks for a name.
void StartProfiles() {
    g_gameSteps.initProfiles = [] { Profiles_Init(g_gameLua.GetState(), std::make_unique<TProfile>()); };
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
