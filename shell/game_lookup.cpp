/*
 * Builds numbered names and reads single values of the game data, caching nothing between calls.
 */
#include "shell/game_lookup.h"

#include "engine/ini.h"
#include "shell/lua_file.h"

std::string Numbered(const std::string& prefix, int n) { return prefix + std::to_string(n); }

std::string RankTitle(int rank, bool female) {
    std::string text;
    // Rank 3 of a female player reads key "rank3" of RANKS_FEMALE in "texts".
    INI_GetStr(text, "texts", female ? "RANKS_FEMALE" : "RANKS", Numbered("rank", rank).c_str());
    return text;
}

std::string AvatarSprite(int rank, bool female) { return Numbered("avatar_", rank) + (female ? "f" : ""); }

int GameInt(const char* key) { return g_gameLua.GetGlobal("game").Field(key).ToInt(); }

float GameFloat(const char* key, int index) {
    return g_gameLua.GetGlobal("game").Field(key).Index(index).ToFloat();
}
