/*
 * Walks to one table of the engine data and reads typed values from it, using the Lua stack as its
 * working memory. The constructor leaves the found table on the stack, Enter puts a subtable above
 * it and Leave takes that off again, while tables_ records where each one sits. Reads go to the
 * innermost entered table, and the destructor restores the stack height, so readers sharing a
 * state must end in reverse order of creation.
 */
#include "engine/desc_reader.h"

#include <lua.hpp>

#include "engine/ini.h"

namespace {

constexpr int kLuaSlotsNeeded = 8;

bool IsText(lua_State* L) { return lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER; }

}  // namespace

void KDescKey::Push(lua_State* L) const {
    if (key_)
        lua_pushstring(L, key_);
    else
        lua_pushinteger(L, index_);
}

KDescReader::KDescReader(std::initializer_list<std::string_view> path) : L_(INI_GetState()) {
    if (!L_) return;
    top_ = lua_gettop(L_);
    // With no room on the stack the state is forgotten: found_ stays false, so reads fail, and the
    // destructor has nothing to restore.
    if (!lua_checkstack(L_, kLuaSlotsNeeded)) {
        L_ = nullptr;
        return;
    }
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    for (std::string_view step : path) {
        // Each step replaces the table with its field, so a single slot stays in use. A non-table
        // stops the walk and is then reported as not found; an empty path finds the globals
        // themselves.
        if (!lua_istable(L_, -1)) break;
        lua_pushlstring(L_, step.data(), step.size());
        lua_rawget(L_, -2);
        lua_remove(L_, -2);
    }
    found_ = lua_istable(L_, -1);
    tables_[0] = lua_gettop(L_);
    depth_ = 1;
}

KDescReader::~KDescReader() {
    if (L_) lua_settop(L_, top_);
}

void KDescReader::Push(KDescKey at) {
    // The table is addressed by its absolute slot, so the key just pushed doesn't shift it.
    // Callers check found_ first, since this needs a valid state.
    at.Push(L_);
    lua_rawget(L_, tables_[depth_ - 1]);
}

// take sees the value at the top and must leave the stack height unchanged, because exactly one
// slot is popped afterwards.
template <class Take>
bool KDescReader::ReadAt(KDescKey at, Take take) {
    if (!found_) return false;
    Push(at);
    bool done = take();
    lua_pop(L_, 1);
    return done;
}

bool KDescReader::Read(KDescKey at, int& value) {
    return ReadAt(at, [&] {
        if (lua_type(L_, -1) != LUA_TNUMBER) return false;
        value = static_cast<int>(lua_tointeger(L_, -1));
        return true;
    });
}

bool KDescReader::Read(KDescKey at, float& value) {
    return ReadAt(at, [&] {
        if (lua_type(L_, -1) != LUA_TNUMBER) return false;
        value = static_cast<float>(lua_tonumber(L_, -1));
        return true;
    });
}

bool KDescReader::Read(KDescKey at, bool& value) {
    return ReadAt(at, [&] {
        if (lua_isboolean(L_, -1))
            value = lua_toboolean(L_, -1) != 0;
        else if (lua_type(L_, -1) == LUA_TNUMBER)
            value = lua_tointeger(L_, -1) != 0;
        else
            return false;
        return true;
    });
}

bool KDescReader::Read(KDescKey at, std::string& value) {
    return ReadAt(at, [&] {
        if (!IsText(L_)) return false;
        INI_CopyStr(value, L_, -1);
        return true;
    });
}

bool KDescReader::ReadList(KDescKey at, int* values, int count) {
    if (!Enter(at)) return false;
    bool all = true;
    // Read stands before && so that the later positions are still read after one has failed.
    for (int i = 0; i < count; ++i) all = Read(i + 1, values[i]) && all;
    Leave();
    return all;
}

bool KDescReader::ReadWholeList(KDescKey at, int* values, int count) {
    if (!Enter(at)) return false;
    bool all = ReadWholeList(values, count);
    Leave();
    return all;
}

bool KDescReader::ReadWholeList(int* values, int count) {
    constexpr int kMaxWhole = 16;
    // Values collect here first, so a failure at any position leaves the caller's array untouched.
    // A list longer than 16 is refused.
    int read[kMaxWhole] = {};
    if (count > kMaxWhole) return false;
    for (int i = 0; i < count; ++i)
        if (!Read(i + 1, read[i])) return false;
    for (int i = 0; i < count; ++i) values[i] = read[i];
    return true;
}

bool KDescReader::Enter(KDescKey at) {
    // The description takes the first of the 4 slots, so at most 3 subtables can be open at once.
    if (!found_ || depth_ == kMaxDepth) return false;
    Push(at);
    if (!lua_istable(L_, -1)) {
        lua_pop(L_, 1);
        return false;
    }
    tables_[depth_++] = lua_gettop(L_);
    return true;
}

void KDescReader::Leave() {
    // The description itself is never left, so an extra Leave does nothing.
    if (depth_ <= 1) return;
    depth_ -= 1;
    // Cuts the stack to just below the subtable: one at slot 6 leaves a height of 5.
    lua_settop(L_, tables_[depth_] - 1);
}
