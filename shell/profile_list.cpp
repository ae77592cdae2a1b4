#include "shell/profile_list.h"

// Placeholder bodies until the list is in.
void Profiles_Init(lua_State*, std::unique_ptr<TProfile>) {}
const std::string& Profiles_GetActiveName() { return Profiles_GetActive()->name; }
std::vector<std::string> Profiles_List() { return {}; }
void Profiles_CreateEmpty() {}
bool Profiles_Create(const std::string&) { return true; }
bool Profiles_Rename(const std::string&, const std::string&) { return true; }
bool Profiles_Delete(const std::string&) { return true; }
std::string Profiles_Serialize(const TProfile&) { return {}; }
bool Profiles_Select(const std::string&) { return true; }
void Profiles_Save() {}
