/*
 * Turns a Lua text into an opened settings store: it is written to a new folder, which is the
 * working directory just while INI_Init runs.
 */
#include "tests/support/engine_data.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "engine/ini.h"

std::string MakeTestFolder(const std::string& prefix) {
    const char* home = std::getenv("GLIMMER_TEST_HOME");
    std::string pattern = std::string(home ? home : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return "";
    return pattern;
}

bool OpenEngineData(const std::string& luaText) {
    std::string dir = MakeTestFolder("engine-data");
    if (dir.empty()) return false;
    {
        // The block ends the stream's life, so the text is flushed and closed before INI_Init
        // reads it.
        std::ofstream out(dir + "/" + kEngineDataFile);
        out << luaText;
    }
    char previous[4096];
    if (!::getcwd(previous, sizeof previous)) return false;
    if (::chdir(dir.c_str()) != 0) return false;
    INI_Init();
    bool ok = !INI_IsError();
    if (::chdir(previous) != 0) return false;
    return ok;
}

void CloseEngineData() { INI_Close(); }
