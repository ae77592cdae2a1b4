// What the files of level play share: its log tag, the "not given" values of the effect and
// draw calls, short reads of the game's data (with the shared lookups) and of the profile's
// potions. Only play/t_game*.cpp include it.
#pragma once

#include <string>

#include "engine/ini.h"
#include "shell/game_lookup.h"
#include "shell/lua_file.h"
#include "shell/modul_manager.h"
#include "shell/profile.h"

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

// The profile's count of potion 1, 2 or 3 (any other number is the third), writable through a
// profile that is.
template <typename Profile>
auto& PotionCount(Profile& profile, int potion) {
    switch (potion) {
    case 1: return profile.potions_1;
    case 2: return profile.potions_2;
    default: return profile.potions_3;
    }
}

}  // namespace t_game_parts
