// What the files of level play share: its log tag, the "not given" values of the effect and
// draw calls, and short reads of the game's data (with the shared lookups). Only play/t_game*.cpp include it.
#pragma once

#include <string>

#include "engine/ini.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"

namespace t_game_parts {

constexpr int kNotGiven = -1000;
constexpr float kOwnPos = -10000.0f;
constexpr const char* kTag = "T_GAME";
constexpr float kTipCellCentre = 20.0f;

inline void Request(int op, int id, int param) { g_modulManager.PushRequest({op, id, param}); }

inline std::string GameText(const char* key) {
    std::string text;
    INI_GetStr(text, "texts", "GAME", key);
    return text;
}

inline LuaValue GameTable() { return g_gameLua.GetGlobal("game"); }

}  // namespace t_game_parts
