/*
 * Wraps one Lua state so that failed loads, calls and conversions become C++ exceptions. DoFile
 * and DoUserFile fill the globals; GetGlobal pushes one of them as a LuaValue, Index and Field
 * push further values onto the same stack, and the destructors give the slots back. LuaFile shares
 * useCounts_ with its values, which marks the slots that a handle holds. Call works above those
 * slots and restores the old top on success and on failure. The handles read with raw access,
 * since a metamethod's error there would be raised outside a protected call.
 */
#include "shell/lua_file.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "engine/ini.h"
#include "engine/log.h"

// The constructor already opens the state, so constructors of globals in other source files must
// not rely on it: their order is not fixed.
LuaFile g_gameLua;

namespace {

// The text debug.traceback puts between the message and the stack; Call cuts the thrown message
// there.
constexpr const char* kTracebackHeader = "\nstack traceback:";

// Lua numbers are doubles; out-of-range values saturate instead of being undefined.
int TruncateToInt(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    // Otherwise 2.9 gives 2, -2.9 gives -2 and 1e10 gives INT_MAX.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// A marker is a null light userdata, which keeps it apart from nil, a value a live handle may
// hold.
bool IsMarker(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TLIGHTUSERDATA && lua_touserdata(L, index) == nullptr;
}

// Copies the text, so the caller can pop the error object afterwards. An error raised with a table
// or nil has no text and gets the fixed one.
std::string ErrorText(lua_State* L) {
    const char* text = lua_tostring(L, -1);
    return text ? text : "(error object is not a string)";
}

// Error handler of the formula calls: the message with the Lua stack at the moment of the error.
int Traceback(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        lua_pushstring(L, "(error object is not a string)");
        lua_replace(L, 1);
    }
    // Without a usable debug.traceback the plain message is returned, so the error is still
    // reported.
    lua_getfield(L, LUA_GLOBALSINDEX, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            // Level 1 would be this handler itself; level 2 starts the trace at its caller.
            lua_pushinteger(L, 2);
            lua_call(L, 2, 1);
            return 1;
        }
    }
    lua_settop(L, 1);
    return 1;
}

// Logs one entry per line: "a\nb" gives "a" and "b". An empty text still gives one empty entry.
void LogLines(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        LOG_PrintTime("%s", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

}  // namespace

ORBE_LuaCreationError::ORBE_LuaCreationError() : ORBE_LuaError("cannot create new lua_State") {}

ORBE_LuaDoFileError::ORBE_LuaDoFileError(const std::string& path, std::string luaMessage)
    : ORBE_LuaError("error dofile: " + path), luaMessage_(std::move(luaMessage)) {}

ORBE_LuaConvertError::ORBE_LuaConvertError(const std::string& wantedType, const std::string& foundType)
    : ORBE_LuaError("convertion error wanted type: " + wantedType + " , find type: " + foundType) {}

ORBE_LuaIndexError::ORBE_LuaIndexError(const std::string& foundType)
    : ORBE_LuaError("index error wanted type: table , find type: " + foundType) {}

// --- LuaValue ---

LuaValue::LuaValue(std::vector<int>* useCounts, lua_State* L, int slot) : useCounts_(useCounts), L_(L), slot_(slot) {}

LuaValue LuaValue::AtTop(std::vector<int>* useCounts, lua_State* L) {
    int slot = lua_gettop(L);
    // The slot is the stack height after the push, so values left below count too: with 20 slots
    // in use, the next push lands in 21 and is refused. The exception is not an ORBE_LuaError, so
    // handlers for that type don't catch it.
    if (slot < 1 || slot > static_cast<int>(useCounts->size())) {
        lua_pop(L, 1);
        throw std::out_of_range("lua value in stack slot " + std::to_string(slot) + ", only " +
                                std::to_string(useCounts->size()) + " may be held at once");
    }
    (*useCounts)[slot - 1] = 1;
    return LuaValue(useCounts, L, slot);
}

LuaValue::~LuaValue() { Release(); }

// Handles may die in any order. If slot 1 goes while slot 2 is held, slot 1 becomes a marker and
// the top stays at 2; releasing slot 2 then pops both. Removing slot 1 at once would shift the
// value that the other handle finds by its number.
void LuaValue::Release() {
    int top = lua_gettop(L_);
    if (slot_ <= top && (*useCounts_)[slot_ - 1]-- == 1) {
        lua_pushlightuserdata(L_, nullptr);
        lua_replace(L_, slot_);
    }
    while (top > 0 && IsMarker(L_, top)) --top;
    lua_settop(L_, top);
}

std::string LuaValue::TypeName() const { return lua_typename(L_, lua_type(L_, slot_)); }

// Text that reads as a number is accepted too, so "12" gives 12.
int LuaValue::ToInt() const {
    if (!lua_isnumber(L_, slot_)) throw ORBE_LuaConvertError("int", TypeName());
    return TruncateToInt(lua_tonumber(L_, slot_));
}

float LuaValue::ToFloat() const {
    if (!lua_isnumber(L_, slot_)) throw ORBE_LuaConvertError("float", TypeName());
    return static_cast<float>(lua_tonumber(L_, slot_));
}

// Zero is false here, unlike in Lua itself, so files can write flags as 0 and 1. Nil throws
// instead of counting as false.
bool LuaValue::ToBool() const {
    if (lua_isboolean(L_, slot_)) return lua_toboolean(L_, slot_) != 0;
    if (lua_isnumber(L_, slot_)) return lua_tointeger(L_, slot_) != 0;
    throw ORBE_LuaConvertError("bool", TypeName());
}

std::string LuaValue::ToString() const {
    if (!lua_isstring(L_, slot_)) throw ORBE_LuaConvertError("string", TypeName());
    size_t length = 0;
    const char* text = lua_tolstring(L_, slot_, &length);
    // The explicit length keeps zero bytes inside the text.
    return std::string(text, length);
}

int LuaValue::Length() const {
    // Lua would measure a number as its text, turning the slot into a string.
    int type = lua_type(L_, slot_);
    return type == LUA_TTABLE || type == LUA_TSTRING ? static_cast<int>(lua_objlen(L_, slot_)) : 0;
}

// A missing element gives a handle on nil, not an error; the next conversion, Index or Field on it
// throws.
LuaValue LuaValue::Index(int i) const {
    if (!lua_istable(L_, slot_)) throw ORBE_LuaIndexError(TypeName());
    lua_checkstack(L_, 1);
    lua_rawgeti(L_, slot_, i);
    return AtTop(useCounts_, L_);
}

LuaValue LuaValue::Field(const std::string& key) const {
    if (!lua_istable(L_, slot_)) throw ORBE_LuaIndexError(TypeName());
    lua_checkstack(L_, 2);
    lua_pushlstring(L_, key.data(), key.size());
    lua_rawget(L_, slot_);
    return AtTop(useCounts_, L_);
}

// --- LuaFile ---

LuaFile::LuaFile() { Open(); }

LuaFile::~LuaFile() {
    if (L_) lua_close(L_);
}

// No LuaValue or raw state pointer may be held across this call, because it would still refer to
// the closed state.
void LuaFile::Open() {
    if (L_) lua_close(L_);
    L_ = luaL_newstate();
    if (!L_) throw ORBE_LuaCreationError();
    useCounts_.assign(kLuaValueSlots, 0);
    luaL_openlibs(L_);
}

void LuaFile::DoFile(const std::string& path) {
    int top = lua_gettop(L_);
    if (luaL_loadfile(L_, path.c_str()) != 0 || lua_pcall(L_, 0, 0, 0) != 0) {
        // Copied before the stack is cut, since Lua may free the string once it is popped.
        std::string message = ErrorText(L_);
        lua_settop(L_, top);
        throw ORBE_LuaDoFileError(path, message);
    }
    lua_settop(L_, top);
}

void LuaFile::DoUserFile(const std::string& path, const std::vector<std::string>& globals) {
    std::string error;
    if (!Lua_DoUserFile(L_, path, globals, error)) throw ORBE_LuaDoFileError(path, error);
}

LuaValue LuaFile::GetGlobal(const std::string& name) {
    // Raw: a metatable on the globals can't turn a read into a Lua error outside a protected call.
    lua_checkstack(L_, 2);
    lua_pushlstring(L_, name.data(), name.size());
    lua_rawget(L_, LUA_GLOBALSINDEX);
    return LuaValue::AtTop(&useCounts_, L_);
}

int LuaFile::CallFunction(const std::string& name, int arg) { return Call(name, &arg, 1); }

int LuaFile::CallFunction2(const std::string& name, int arg1, int arg2) {
    int args[] = {arg1, arg2};
    return Call(name, args, 2);
}

// The handler goes to top + 1, the function to top + 2 and the arguments above them. lua_pcall
// replaces function and arguments by one result or error, but leaves the handler, so each way out
// resets the top.
int LuaFile::Call(const std::string& name, const int* args, int count) {
    int top = lua_gettop(L_);
    lua_checkstack(L_, count + 3);
    lua_pushcfunction(L_, Traceback);
    lua_pushlstring(L_, name.data(), name.size());
    lua_rawget(L_, LUA_GLOBALSINDEX);
    if (!lua_isfunction(L_, -1)) {
        lua_settop(L_, top);
        throw ORBE_LuaError("trying to call not function");
    }
    for (int i = 0; i < count; ++i) lua_pushnumber(L_, args[i]);
    if (lua_pcall(L_, count, 1, top + 1) != 0) {
        std::string text = ErrorText(L_);
        lua_settop(L_, top);
        LogLines(text);
        throw ORBE_LuaError(text.substr(0, text.find(kTracebackHeader)));
    }
    int result = TruncateToInt(lua_tonumber(L_, -1));
    lua_settop(L_, top);
    return result;
}

bool Lua_DoUserFile(lua_State* L, const std::string& path, const std::vector<std::string>& globals,
                    std::string& error) {
    int top = lua_gettop(L);
    // Room for the environment, a name and the name's copy, which lua_rawget replaces by the
    // value.
    lua_checkstack(L, 3);
    lua_newtable(L);
    int env = lua_gettop(L);
    if (!INI_RunSandboxed(L, path, env, error)) {
        lua_settop(L, top);
        return false;
    }
    // Runs only after the whole file succeeded, so a file that fails halfway changes no global
    // here.
    for (const std::string& name : globals) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushvalue(L, -1);
        lua_rawget(L, env);
        // A name the file leaves unset keeps its value, as if the file had run in the state.
        if (lua_isnil(L, -1))
            lua_pop(L, 2);
        else
            lua_rawset(L, LUA_GLOBALSINDEX);
    }
    lua_settop(L, top);
    return true;
}
