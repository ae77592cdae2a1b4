// Small lookups into the game's Lua data shared by the modules that draw and run a level: the
// numbered names the data gives its pictures, effects and texts, and single values of its `game`
// table. Values are read at the call, so a missing one raises the Lua access error there.
#pragma once

#include <string>

// The prefix followed by n in decimal: ("element_", 3) is "element_3".
std::string Numbered(const std::string& prefix, int n);
// The player's rank as the engine data words it (texts.RANKS, or RANKS_FEMALE for a female
// player) and the rank's avatar sprite ("avatar_<rank>", "avatar_<rank>f").
std::string RankTitle(int rank, bool female);
std::string AvatarSprite(int rank, bool female);
// game.<key> as an int.
int GameInt(const char* key);
// game.<key>[index] as a float.
float GameFloat(const char* key, int index);
