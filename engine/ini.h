// The settings store: the engine's own Lua state holding the engine data and the user's
// screen.lua. Getters and iterators report a missing or mistyped value through one error flag
// that the caller tests after each call; nothing here throws or logs on a missing value.
#pragma once

#include <string>

struct lua_State;

constexpr int kIniNoIndex = -1000;
constexpr size_t kIniSaveBufferLimit = 100000;

int INI_Init();
void INI_Close();
bool INI_IsError();
lua_State* INI_GetState();

// table.field.key[j + 1][i + 1]; i and j are 0-based, -1000 when not given.
void INI_GetStr(std::string& out, const char* table, const char* field, const char* key,
                int i = kIniNoIndex, int j = kIniNoIndex);
int INI_GetInt(const char* table, const char* field, const char* key, int i = kIniNoIndex,
               int j = kIniNoIndex);
// The number as Lua holds it, for a caller that checks its range itself.
double INI_GetNumber(const char* table, const char* field, const char* key, int i = kIniNoIndex,
                     int j = kIniNoIndex);
// A number an int (a float) can't hold sets the error flag like a missing one.
float INI_GetFloat(const char* table, const char* field, const char* key, int i = kIniNoIndex,
                   int j = kIniNoIndex);
bool INI_GetBool(const char* table, const char* field, const char* key, int i = kIniNoIndex,
                 int j = kIniNoIndex);

// Key walks: continue false starts again; the error flag marks the end.
void INI_NextKey(std::string& out, const char* table, bool cont);
void INI_NextSubKey(std::string& out, const char* table, const char* field, bool cont);

// Readers of the table at the top of any Lua state's stack; the stack is left as it was.
void INI_ItemStr(std::string& out, lua_State* L, int n);
float INI_ItemFloat(lua_State* L, int n);
int INI_ItemInt(lua_State* L, int n);
bool INI_ItemBool(lua_State* L, int n);
void INI_FieldStr(std::string& out, lua_State* L, const char* key);
float INI_FieldFloat(lua_State* L, const char* key);
int INI_FieldInt(lua_State* L, const char* key);
bool INI_FieldBool(lua_State* L, const char* key);
void INI_CopyStr(std::string& out, lua_State* L, int index);

// Pushes the global table's field[key] without metamethods; nil when a step is missing.
void INI_PushEntry(lua_State* L, const char* table, const char* field, const std::string& key);

void INI_SetStr(const char* line);
// Writes the buffer to the user-data folder (temporary file, then rename); empties it always.
void INI_SaveFile(const char* fileName);
size_t INI_SaveBufferLength();
void INI_UpdateSavePrefix();

// Picks g_userDataDir from the release switch, the application name and the current folder.
void INI_ChooseUserDataDir();

// Runs a user-owned Lua file (outside input) with the table at `envIndex` as its only globals: no
// standard library, binary chunks refused, a bounded instruction count. The stack is left as it
// was; false with `error` set when the file can't be read or fails. A file that is there but
// refused is logged once, with its path and the reason; a missing one is not.
bool INI_RunSandboxed(lua_State* L, const std::string& path, int envIndex, std::string& error);

// The engine data file, read from the current folder.
constexpr const char* kEngineDataFile = "k_engine_data.lua";
