/*
 * Keeps the Lua state with the engine data and reads settings from it. INI_Init runs the data
 * file, then lets the user's screen.lua replace the screen settings under limits on instructions
 * and memory. After that, the INI_Get functions read one value by path, the INI_Next functions
 * walk keys, and the INI_Item and INI_Field functions read from a table at the top of the stack.
 * Path reads and walks reset the shared error flag, so INI_IsError must be asked right after the
 * call. Lines to be saved gather in a buffer until INI_SaveFile. INI_ChooseUserDataDir belongs
 * before INI_Init, which uses the folder.
 */
#include "engine/ini.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/config.h"
#include "engine/log.h"
#include "platform/os_services.h"

namespace {

constexpr const char* kTag = "LUA_INI";
// Counted in Lua VM instructions. The hook first fires when this many have run, and CountHook then
// ends the script.
constexpr int kSandboxInstructionLimit = 10'000'000;

// There is one walk position for INI_NextKey and one for INI_NextSubKey. A subkey walk can run
// inside a key walk, but two walks of the same sort disturb each other.
struct SettingsStore {
    lua_State* L = nullptr;
    bool error = false;
    std::string lastKey;
    std::string lastSubKey;
    std::string saveBuffer;
    std::string savePrefix;
} g_ini;

int Panic(lua_State* L) {
    // Every engine-side access is protected; reaching this means a bug. Lua aborts after it.
    const char* msg = lua_tostring(L, -1);
    LOG_Print(LOG_ERROR, kTag, "INI_Panic", "unprotected lua error: %s", msg ? msg : "?");
    return 0;
}

// Pushes table.field.key[j+1][i+1] (or nil); false when an intermediate value is not a table.
bool PushPath(lua_State* L, const char* table, const char* field, const char* key, int i, int j) {
    lua_getglobal(L, table);
    const char* names[] = {field, key};
    for (const char* name : names) {
        if (!name) continue;
        if (!lua_istable(L, -1)) return false;
        lua_getfield(L, -1, name);
        // Dropping the parent leaves a single value above the starting height. When a step fails,
        // the value that isn't a table stays there, and the caller resets the stack.
        lua_remove(L, -2);
    }
    // The outer position j goes first, and both count from 0 while Lua counts from 1: j = 2 and i
    // = 0 read key[3][1].
    int positions[] = {j, i};
    for (int pos : positions) {
        if (pos == kIniNoIndex) continue;
        if (!lua_istable(L, -1)) return false;
        lua_rawgeti(L, -1, pos + 1);
        lua_remove(L, -2);
    }
    return true;
}

// Common frame of the path reads: it finds the value, lets read convert it, and restores the stack
// height. read sets ok only if the value suits its type; otherwise the result is the type's zero
// value and the error flag is set.
template <class Read>
auto Get(const char* table, const char* field, const char* key, int i, int j, Read read) {
    g_ini.error = false;
    // decltype only names the return type of read; the call with null pointers is not carried out.
    decltype(read(nullptr, nullptr)) result{};
    if (!g_ini.L) {
        g_ini.error = true;
        return result;
    }
    int top = lua_gettop(g_ini.L);
    bool ok = false;
    if (PushPath(g_ini.L, table, field, key, i, j)) result = read(g_ini.L, &ok);
    if (!ok) {
        g_ini.error = true;
        result = {};
    }
    lua_settop(g_ini.L, top);
    return result;
}

// next(t, key) in protected mode; pushes the next key or nothing. False at the end or on error.
bool NextKeyOf(lua_State* L, bool cont, const std::string& last, std::string& out) {
    int tableIndex = lua_gettop(L);
    // Calls the library's next through lua_pcall because lua_next would raise an error outside
    // protected mode if the last key were no longer in the table.
    lua_getglobal(L, "next");
    lua_pushvalue(L, tableIndex);
    if (cont)
        lua_pushstring(L, last.c_str());
    else
        lua_pushnil(L);
    if (lua_pcall(L, 2, 2, 0) != 0) return false;
    if (lua_isnil(L, -2)) return false;
    lua_pushvalue(L, -2);
    const char* text = lua_tostring(L, -1);  // converts the copy, not the key itself
    if (!text) return false;
    out = text;
    return true;
}

// One step of a key walk; cont = false starts at the first key. On failure neither out nor last
// changes, so out still holds the previous key, and the error flag has to end the caller's loop.
void Walk(std::string& out, std::string& last, const char* table, const char* field, bool cont) {
    g_ini.error = false;
    lua_State* L = g_ini.L;
    if (!L) {
        g_ini.error = true;
        return;
    }
    int top = lua_gettop(L);
    std::string key;
    bool ok = PushPath(L, table, field, nullptr, kIniNoIndex, kIniNoIndex) && lua_istable(L, -1) &&
              NextKeyOf(L, cont, last, key);
    if (ok) {
        last = key;
        out = key;
    } else {
        g_ini.error = true;
    }
    lua_settop(L, top);
}

void CopyValue(std::string& out, lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        // Works on a copy because lua_tolstring turns a number into a string in place, which would
        // change the caller's stack slot. Taking the length along keeps zero bytes inside the
        // text.
        lua_pushvalue(L, index);
        size_t len = 0;
        const char* text = lua_tolstring(L, -1, &len);
        out.assign(text, len);
        lua_pop(L, 1);
    } else {
        out.clear();
    }
}

// Numbers are true unless they become 0. Nil and text that isn't a number convert to 0, so the
// string "true" reads as false.
bool BoolValue(lua_State* L, int index) {
    if (lua_isboolean(L, index)) return lua_toboolean(L, index);
    return lua_tointeger(L, index) != 0;
}

// Reads entry n of the table at the top of the stack and leaves that table there. Here n is Lua's
// own index from 1, unlike the positions in PushPath. Without a table the result is the zero
// value, and the error flag isn't touched.
template <class Read>
auto ReadItem(lua_State* L, int n, Read read) {
    decltype(read(L)) result{};
    if (!L || !lua_istable(L, -1)) return result;
    lua_rawgeti(L, -1, n);
    result = read(L);
    lua_pop(L, 1);
    return result;
}

// The counterpart of ReadItem for a named field, with the same rules for the stack and for a
// missing table.
template <class Read>
auto ReadField(lua_State* L, const char* key, Read read) {
    decltype(read(L)) result{};
    if (!L || !lua_istable(L, -1)) return result;
    lua_getfield(L, -1, key);
    result = read(L);
    lua_pop(L, 1);
    return result;
}

// Lua numbers are doubles: one that an int or a float can't hold (NaN, infinite, out of range)
// is no value of that type, rather than an undefined conversion.
bool FitsInt(double v) { return v > -2147483649.0 && v < 2147483648.0; }  // false for NaN too
bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

float NumberAtTop(lua_State* L) {
    // lua_isnumber also accepts text that reads as a number, so "1.5" gives 1.5 here, while
    // INI_GetFloat rejects it by its type.
    if (!lua_isnumber(L, -1)) return 0.0f;
    double v = lua_tonumber(L, -1);
    return FitsFloat(v) ? static_cast<float>(v) : 0.0f;
}
int IntAtTop(lua_State* L) {
    if (!lua_isnumber(L, -1)) return 0;
    double v = lua_tonumber(L, -1);
    return FitsInt(v) ? static_cast<int>(v) : 0;
}

// The error ends the script by jumping back to the lua_pcall in RunSandboxed, which returns it as
// a failure.
void CountHook(lua_State* L, lua_Debug*) { luaL_error(L, "script ran too long"); }

// Copies the four screen values the user's file may set into the engine data's screen.SCREEN.
void ApplyScreenFile(lua_State* L) {
    lua_getglobal(L, "screen");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;  // no screen table in the engine data: the file has nowhere to go
    }
    int screenIndex = lua_gettop(L);
    lua_newtable(L);  // the file's globals
    // The file finds an empty table named screen, so a line such as screen.SCREEN = {w = 800}
    // works without the file creating screen first.
    lua_newtable(L);
    lua_setfield(L, -2, "screen");
    int envIndex = lua_gettop(L);
    std::string error;
    if (INI_RunSandboxed(L, g_userDataDir + "/screen.lua", envIndex, error)) {
        lua_getfield(L, envIndex, "screen");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "SCREEN");
            if (lua_istable(L, -1)) {
                int fileScreen = lua_gettop(L);
                // Builds a fresh table instead of linking the file's own, so other keys of the
                // file don't reach the engine data.
                lua_newtable(L);
                int target = lua_gettop(L);
                for (const char* key : {"is_windowed", "bpp", "w", "h"}) {
                    lua_getfield(L, fileScreen, key);
                    int type = lua_type(L, -1);
                    // Strings, tables and functions are left out. Both branches take the value off
                    // the stack, so target is on top again when it is stored as SCREEN.
                    if (type == LUA_TNUMBER || type == LUA_TBOOLEAN)
                        lua_setfield(L, target, key);
                    else
                        lua_pop(L, 1);
                }
                lua_setfield(L, screenIndex, "SCREEN");
            }
        }
    }
    // Drops everything from the screen table upwards, however far the steps above got.
    lua_settop(L, screenIndex - 1);
}

}  // namespace

namespace {

// Strings share one metatable whose __index is the string library, which an empty environment
// doesn't hide: ("x"):rep(1e9) is a single instruction that no count hook interrupts. While a
// user file runs, strings have no methods.
class StringMethodsHidden {
public:
    explicit StringMethodsHidden(lua_State* L) : L_(L) {
        // Any string would do here, since it serves only to reach the metatable they share.
        lua_pushliteral(L_, "");
        if (!lua_getmetatable(L_, -1)) {
            lua_pop(L_, 1);
            return;
        }
        lua_getfield(L_, -1, "__index");
        // luaL_ref takes the value off the stack and keeps it in the registry, where the
        // destructor finds it again. saved_ stays LUA_NOREF if there was no metatable, and then
        // nothing is restored.
        saved_ = luaL_ref(L_, LUA_REGISTRYINDEX);
        lua_pushnil(L_);
        lua_setfield(L_, -2, "__index");
        lua_pop(L_, 2);
    }
    ~StringMethodsHidden() {
        if (saved_ == LUA_NOREF) return;
        lua_pushliteral(L_, "");
        lua_getmetatable(L_, -1);
        lua_rawgeti(L_, LUA_REGISTRYINDEX, saved_);
        lua_setfield(L_, -2, "__index");
        lua_pop(L_, 2);
        luaL_unref(L_, LUA_REGISTRYINDEX, saved_);
    }
    StringMethodsHidden(const StringMethodsHidden&) = delete;
    StringMethodsHidden& operator=(const StringMethodsHidden&) = delete;

private:
    lua_State* L_;
    int saved_ = LUA_NOREF;
};

// While a user file runs, the state may grow by this much at most: far beyond what any of the
// game's files needs, far below what a loop of concatenations or tables could take from the
// machine. A refused allocation is a Lua memory error inside the protected call.
constexpr long long kSandboxMemoryBudget = 64LL * 1024 * 1024;

// Swaps the state's allocator for the lifetime of the object. Lua holds a pointer to the object
// meanwhile, which is why it can't be copied.
class MemoryBudget {
public:
    explicit MemoryBudget(lua_State* L) : L_(L) {
        original_ = lua_getallocf(L_, &originalData_);
        lua_setallocf(L_, Allocate, this);
    }
    ~MemoryBudget() { lua_setallocf(L_, original_, originalData_); }
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

private:
    static void* Allocate(void* data, void* block, size_t oldSize, size_t newSize) {
        auto* self = static_cast<MemoryBudget*>(data);
        // Signed, because the difference is negative when a block shrinks; unsigned sizes would
        // wrap to a huge growth. With 60 MB counted, growing a block from 1 MB to 6 MB would make
        // 65 and is refused.
        long long growth = static_cast<long long>(newSize) - static_cast<long long>(oldSize);
        // Shrinking and freeing always succeed, as Lua requires.
        if (growth > 0 && self->grown_ + growth > kSandboxMemoryBudget) return nullptr;
        void* result = self->original_(self->originalData_, block, oldSize, newSize);
        // A refused request changes nothing in the count. Freeing returns null as well, so newSize
        // == 0 is tested to count it. Releasing blocks from before the run can take the count
        // below 0.
        if (result || newSize == 0) self->grown_ += growth;
        return result;
    }

    lua_State* L_;
    lua_Alloc original_ = nullptr;
    void* originalData_ = nullptr;
    long long grown_ = 0;
};

// Loads a text file and runs it with the table at envIndex as its globals. On failure error holds
// the reason, and the stack returns to its starting height either way.
bool RunSandboxed(lua_State* L, const std::string& path, int envIndex, std::string& error) {
    // A relative index would shift with the pushes below, so it is made absolute first: with five
    // values on the stack, -1 becomes 5.
    envIndex = envIndex < 0 ? lua_gettop(L) + 1 + envIndex : envIndex;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't open " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string chunk = text.str();
    // Compiled chunks start with this byte, and luaL_loadbuffer would take them as readily as
    // source text.
    if (!chunk.empty() && chunk[0] == LUA_SIGNATURE[0]) {
        error = path + ": binary chunks are not accepted";
        return false;
    }
    int top = lua_gettop(L);
    // The @ tells Lua that the chunk name is a file name, so its messages start with the path and
    // the line.
    std::string name = "@" + path;
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), name.c_str()) != 0) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "load error";
        lua_settop(L, top);
        return false;
    }
    // Must come before the call: globals the chunk reads or writes then go to this table and not
    // to the engine's globals.
    lua_pushvalue(L, envIndex);
    lua_setfenv(L, -2);
    int rc;
    {
        // The order of these two matters. They are destroyed in reverse, so the original allocator
        // is back before the string methods are restored, and that work can't be refused for lack
        // of budget outside a protected call.
        StringMethodsHidden hidden(L);
        MemoryBudget budget(L);
        lua_sethook(L, CountHook, LUA_MASKCOUNT, kSandboxInstructionLimit);
        rc = lua_pcall(L, 0, 0, 0);
        // The hook belongs to the state, not to the chunk; left in place, it would also stop long
        // engine scripts.
        lua_sethook(L, nullptr, 0, 0);
    }
    if (rc != 0) {
        // The message is copied before the stack is reset, since Lua may free the string once it
        // is popped.
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "run error";
        lua_settop(L, top);
        return false;
    }
    lua_settop(L, top);
    return true;
}

}  // namespace

// Runs a user file and logs why it was refused. A file that doesn't exist is an ordinary case: the
// result is false without a log line, though error is still filled.
bool INI_RunSandboxed(lua_State* L, const std::string& path, int envIndex, std::string& error) {
    if (RunSandboxed(L, path, envIndex, error)) return true;
    if (!os::FileExists(path)) return false;
    // The name alone: Lua's reason already starts with the path, and a line holds 255 characters.
    std::string name = path.substr(path.rfind('/') + 1);
    // For a path without a slash, rfind returns npos, npos + 1 wraps to 0, and the name is the
    // whole path.
    LOG_Print(LOG_WARNING, kTag, "INI_RunSandboxed", "user file \"%s\" refused: %s", name.c_str(), error.c_str());
    return false;
}

// The prefix is a copy, so this has to run again whenever g_userDataDir changes after INI_Init.
void INI_UpdateSavePrefix() { g_ini.savePrefix = g_userDataDir + "/"; }

// INI_IsError right afterwards tells whether the data file ran. If it didn't, the state stays open
// with whatever globals the file had set before the error, and later reads fail one by one.
int INI_Init() {
    INI_UpdateSavePrefix();
    g_ini.error = false;
    g_ini.saveBuffer.clear();
    g_ini.L = luaL_newstate();
    if (!g_ini.L) {
        LOG_Print(LOG_ERROR, kTag, "INI_Init", "can't create lua state");
        g_ini.error = true;
        return 0;
    }
    lua_State* L = g_ini.L;
    lua_atpanic(L, Panic);
    luaL_openlibs(L);
    // Whichever of the two calls fails leaves its message on top of the stack, where it is read
    // for the log.
    if (luaL_loadfile(L, kEngineDataFile) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        g_ini.error = true;
        LOG_Print(LOG_ERROR, kTag, "INI_Init", "can't dofile %s", kEngineDataFile);
        const char* msg = lua_tostring(L, -1);
        LOG_Print(LOG_ERROR, kTag, "INI_Init", "%s", msg ? msg : "unknown lua error");
        lua_settop(L, 0);
    }
    // Comes after the data file, because the screen table it writes to is created there.
    ApplyScreenFile(L);
    return 0;
}

void INI_Close() {
    if (g_ini.L) lua_close(g_ini.L);
    // With the pointer cleared, later path reads report an error instead of using a closed state,
    // and a second close does nothing.
    g_ini.L = nullptr;
}

bool INI_IsError() { return g_ini.error; }
lua_State* INI_GetState() { return g_ini.L; }

// A number is accepted and given as text, so 800 becomes "800". On failure out is emptied, unlike
// in the key walks.
void INI_GetStr(std::string& out, const char* table, const char* field, const char* key, int i, int j) {
    out = Get(table, field, key, i, j, [](lua_State* L, bool* ok) {
        std::string value;
        if (!L) return value;
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
            CopyValue(value, L, -1);
            *ok = true;
        }
        return value;
    });
}

// The fraction is cut off, so 2.9 gives 2 and -2.9 gives -2. A value such as 3e9 doesn't fit and
// gives 0 with the error flag set.
int INI_GetInt(const char* table, const char* field, const char* key, int i, int j) {
    return Get(table, field, key, i, j, [](lua_State* L, bool* ok) {
        if (!L || lua_type(L, -1) != LUA_TNUMBER) return 0;
        double v = lua_tonumber(L, -1);
        if (!FitsInt(v)) return 0;
        *ok = true;
        return static_cast<int>(v);
    });
}

double INI_GetNumber(const char* table, const char* field, const char* key, int i, int j) {
    return Get(table, field, key, i, j, [](lua_State* L, bool* ok) {
        if (!L || lua_type(L, -1) != LUA_TNUMBER) return 0.0;
        *ok = true;
        return static_cast<double>(lua_tonumber(L, -1));
    });
}

float INI_GetFloat(const char* table, const char* field, const char* key, int i, int j) {
    return Get(table, field, key, i, j, [](lua_State* L, bool* ok) {
        if (!L || lua_type(L, -1) != LUA_TNUMBER) return 0.0f;
        double v = lua_tonumber(L, -1);
        if (!FitsFloat(v)) return 0.0f;
        *ok = true;
        return static_cast<float>(v);
    });
}

// A nil at the end of the path reads as false without an error. The flag is set only if there is
// no state or the path breaks earlier.
bool INI_GetBool(const char* table, const char* field, const char* key, int i, int j) {
    return Get(table, field, key, i, j, [](lua_State* L, bool* ok) {
        if (!L) return false;
        *ok = true;
        return BoolValue(L, -1);
    });
}

void INI_NextKey(std::string& out, const char* table, bool cont) { Walk(out, g_ini.lastKey, table, nullptr, cont); }

void INI_NextSubKey(std::string& out, const char* table, const char* field, bool cont) {
    Walk(out, g_ini.lastSubKey, table, field, cont);
}

void INI_ItemStr(std::string& out, lua_State* L, int n) {
    out = ReadItem(L, n, [](lua_State* S) {
        std::string v;
        CopyValue(v, S, -1);
        return v;
    });
}
float INI_ItemFloat(lua_State* L, int n) { return ReadItem(L, n, NumberAtTop); }
int INI_ItemInt(lua_State* L, int n) { return ReadItem(L, n, IntAtTop); }
bool INI_ItemBool(lua_State* L, int n) { return ReadItem(L, n, [](lua_State* S) { return BoolValue(S, -1); }); }

void INI_FieldStr(std::string& out, lua_State* L, const char* key) {
    out = ReadField(L, key, [](lua_State* S) {
        std::string v;
        CopyValue(v, S, -1);
        return v;
    });
}
float INI_FieldFloat(lua_State* L, const char* key) { return ReadField(L, key, NumberAtTop); }
int INI_FieldInt(lua_State* L, const char* key) { return ReadField(L, key, IntAtTop); }
bool INI_FieldBool(lua_State* L, const char* key) {
    return ReadField(L, key, [](lua_State* S) { return BoolValue(S, -1); });
}

void INI_CopyStr(std::string& out, lua_State* L, int index) {
    if (!L) {
        out.clear();
        return;
    }
    CopyValue(out, L, index);
}

// Pushes exactly one value, which the caller must pop: the entry, or nil if the path breaks. The
// raw reads bypass metatables.
void INI_PushEntry(lua_State* L, const char* table, const char* field, const std::string& key) {
    lua_pushstring(L, table);
    lua_rawget(L, LUA_GLOBALSINDEX);
    for (const char* step : {field, key.c_str()}) {
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushstring(L, step);
        lua_rawget(L, -2);
        lua_remove(L, -2);
    }
}

void INI_SetStr(const char* line) {
    size_t len = std::char_traits<char>::length(line);
    // The extra 1 is the line break. A line that doesn't fit is dropped whole, so the buffer stays
    // below the limit: if that were 100, a buffer of 90 would take 8 more characters but not 9.
    if (g_ini.saveBuffer.size() + len + 1 >= kIniSaveBufferLimit) {
        LOG_Print(LOG_ERROR, kTag, "INI_SetStr", "save buffer full. string %s discarded", line);
        return;
    }
    g_ini.saveBuffer.append(line);
    g_ini.saveBuffer.push_back('\n');
}

void INI_SaveFile(const char* fileName) {
    std::string path = g_ini.savePrefix + fileName;
    if (!os::WriteFileAtomic(path, g_ini.saveBuffer))
        LOG_Print(LOG_WARNING, kTag, "INI_SaveFile", "saving file '%s' failed", path.c_str());
    // Emptied even if writing failed, so the lines of one save don't turn up in the next file.
    g_ini.saveBuffer.clear();
}

size_t INI_SaveBufferLength() { return g_ini.saveBuffer.size(); }

// Outside release mode the folder is userdata under the current directory, which is also the
// fallback. Otherwise the documents folder is preferred if it can be written to, then the
// application-data folder. Only g_userDataDir is set here; the save prefix follows with
// INI_UpdateSavePrefix.
void INI_ChooseUserDataDir() {
    std::string current = os::CurrentDirectory();
    std::string fallback = current + "/userdata";
    if (!K_ConfigBool(K_CFG_RELEASE)) {
        g_userDataDir = fallback;
        return;
    }
    std::string app = K_ConfigText(K_CFG_APP_NAME);
    // The documents' "My Games" is the data home; the application-data folder the config home.
    std::string base;
    std::string documents = os::DocumentsFolder();
    if (!documents.empty() && os::ProbeWritable(documents)) base = documents;
    if (base.empty()) base = os::AppDataFolder();
    if (base.empty()) {
        g_userDataDir = fallback;
        return;
    }
    std::string maker = base + "/KorvaneGames";
    std::string folder = maker + "/" + app;
    if (os::ProbeWritable(folder)) {
        g_userDataDir = folder;
        return;
    }
    // The parent has to exist first. Its result isn't tested, because creating the folder inside
    // it decides between folder and fallback.
    os::CreateDirectory(maker);
    g_userDataDir = os::CreateDirectory(folder) ? folder : fallback;
}
