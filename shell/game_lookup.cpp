#include "shell/game_lookup.h"

#include "shell/lua_file.h"

std::string Numbered(const std::string& prefix, int n) { return prefix + std::to_string(n); }

int GameInt(const char* key) { return g_gameLua.GetGlobal("game").Field(key).ToInt(); }

float GameFloat(const char* key, int index) {
    return g_gameLua.GetGlobal("game").Field(key).Index(index).ToFloat();
}
