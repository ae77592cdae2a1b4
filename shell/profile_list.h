// The list of the players' profiles: Lua tables in the game state's global PROFILES, keyed by
// name, written back to "profiles.lua". One of them is active and copied into the TProfile the
// game plays with (Profiles_GetActive); the default profile holds the values of a new game.
// Every statement the list runs is generated with the names written as Lua string literals, so
// a name can hold any text and always stays one string.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/profile.h"

struct lua_State;

// Start-up: the state, the active profile (a clone becomes the default profile), then
// "profiles.lua" and "default_profile.lua" from the user-data folder. A "profiles.lua" that is
// there but can't be used is renamed "profiles.lua.bad" (logged) and the list starts empty.
void Profiles_Init(lua_State* L, std::unique_ptr<TProfile> profile);
// Empty when no profile is active.
const std::string& Profiles_GetActiveName();
// Every profile's name in the order they were made.
std::vector<std::string> Profiles_List();
void Profiles_CreateEmpty();
// A new profile of the default values; it is not selected, and one of the same name is replaced.
// The empty name is refused (logged, false): it stands for "no profile active".
bool Profiles_Create(const std::string& name);
// The active profile keeps being active under the new name. False, and nothing changes, when
// oldName is no profile or newName is empty.
bool Profiles_Rename(const std::string& oldName, const std::string& newName);
bool Profiles_Delete(const std::string& name);
// The Lua statements that store the profile into PROFILES.
std::string Profiles_Serialize(const TProfile& profile);
// Stores the active profile into PROFILES, then loads the named one. False when there is none of
// that name: the active profile then stays as it was.
bool Profiles_Select(const std::string& name);
// Writes "profiles.lua" (a failure is logged); which profile is active doesn't change.
void Profiles_Save();

// The active profile's run fields from the default profile, as a run begins anew; the name, the
// switches, the tips, the trophies and the statistics are never touched, and saved_game becomes 0.
// A new game: every run field is the default's.
void Profiles_NewGame();
// The active profile's level, gems, potions and devices become its control point.
void Profiles_SetControlPoint();
// A continue after a game over: the control point's level, gems, potions and devices come back;
// the difficulty, the rank and the bonus visitors stay.
void Profiles_RestoreControlPoint();
// A won game: the next difficulty from the default start, keeping the mana, the rank and the
// bonus visitors gathered so far.
void Profiles_NextDifficulty();
