/*
 * Runs the manifest script in its own Lua state and turns the MEDIA table it leaves into a checked
 * list of entries. The table is converted to a Value first, and the loop reads that, not the Lua
 * stack. Paths are built from kind and name, so a name's form and uniqueness are checked before
 * one is made. The first bad entry throws, and no list is returned.
 */
#include "manifest.h"

#include <lua.hpp>

#include <set>

namespace media {

namespace {

// Names become file names and are pasted between quotes into the generated index, so slashes, dots
// and quotes must stay out.
bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 60) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

struct LuaState {
    lua_State* L = luaL_newstate();
    ~LuaState() {
        if (L) lua_close(L);
    }
};

}  // namespace

std::vector<Entry> LoadManifest(const std::string& path) {
    LuaState state;
    lua_State* L = state.L;
    if (!L) throw MediaError("can't create a Lua state");
    luaL_openlibs(L);
    if (luaL_loadfile(L, path.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        // The text belongs to the Lua state, so it is copied into the exception before unwinding
        // closes that state.
        const char* msg = lua_tostring(L, -1);
        throw MediaError(std::string("manifest: ") + (msg ? msg : "unknown Lua error"));
    }
    lua_getglobal(L, "MEDIA");
    if (!lua_istable(L, -1)) throw MediaError("manifest: the global MEDIA must be a list of entries");
    Value all = Value::FromLua(L, -1);
    std::vector<Entry> entries;
    std::set<std::string> names;
    for (size_t i = 0; i < all.Size(); ++i) {
        const Value& desc = all[i];
        std::string where = "MEDIA[" + std::to_string(i + 1) + "]";
        if (!desc.IsTable()) throw MediaError(where + " is not a table");
        Entry e;
        e.name = desc.Str("name", "");
        e.kind = desc.Str("kind", "");
        if (!ValidName(e.name)) throw MediaError(where + ": name \"" + e.name + "\" must be lower-case letters, digits and _");
        // Uniqueness spans kinds: a picture and a sound of one name would share a stamp file.
        if (!names.insert(e.name).second) throw MediaError("two entries are named \"" + e.name + "\"");
        if (e.kind == "picture") {
            e.file = "media/" + e.name + ".png";
        } else if (e.kind == "font") {
            e.file = "media/fonts/" + e.name + ".png";
            e.fragment = "fonts/" + e.name + ".lua";
        } else if (e.kind == "sound") {
            e.file = "media/sounds/" + e.name + ".wav";
        } else if (e.kind == "music") {
            e.file = "media/music/" + e.name + ".wav";
        } else {
            throw MediaError(e.name + ": unknown kind \"" + e.kind + "\" (picture, font, sound or music)");
        }
        e.desc = desc;
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace media
