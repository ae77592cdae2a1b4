// The program's entry: finds the data folder, makes it the working folder, configures the engine
// and runs it.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "engine/k_main.h"
#include "platform/os_services.h"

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

}  // namespace

int main() {
    if (!EnterDataFolder()) {
        std::fprintf(stderr, "Glimmerhold: can't find the game data (k_engine_data.lua)\n");
        return 1;
    }
    K_SetConfig(K_CFG_APP_NAME, K_TextValue("Glimmerhold"));
    K_SetConfig(K_CFG_TITLE, K_TextValue("Glimmerhold"));
    K_SetConfig(K_CFG_WINDOWED, K_BoolValue(true));
    K_SetConfig(K_CFG_RELEASE, K_BoolValue(true));
    K_SetConfig(K_CFG_LOG_FPS, K_BoolValue(false));
    K_SetConfig(K_CFG_DATED_LOG, K_BoolValue(false));
    g_gameCallbacks.OnInit = K_ReturnTrue;
    g_gameCallbacks.OnPreFrame = K_ReturnTrue;
    g_gameCallbacks.OnFrame = K_ReturnTrue;
    g_gameCallbacks.OnPostFrame = K_ReturnTrue;
    g_gameCallbacks.OnShutdown = [](int) { return 1; };
    return K_Run();
}
