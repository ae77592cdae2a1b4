/*
 * Loads named constants from three Lua tables into fixed arrays. GUI_STATIC_Init clears the
 * arrays, then walks the keys of each table with INI_NextSubKey, fetches a key's list with
 * INI_PushEntry and files its values under key_0, key_1 and so on. The texts come first, and a
 * broken positioned text ends the load there, leaving the number arrays empty. The results stay in
 * g_static, where GUI_STATIC_FindText looks up a text by name.
 */
#include "engine/gui_static.h"

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "engine/font.h"
#include "engine/ini.h"
#include "engine/log.h"

namespace {

constexpr const char* kTag = "K_GUI_STATIC";
constexpr const char* kFunc = "GUI_STATIC_Init";
// The lists are read at most four values deep: the key's list, an element, one of its values and
// the copy that INI_CopyStr makes of it.
constexpr int kLuaSlotsNeeded = 10;

struct StaticLong {
    bool used = false;
    std::string name;
    std::int32_t value = 0;
};

struct StaticDouble {
    bool used = false;
    std::string name;
    double value = 0;
};

// Each counter tells how many entries at the front of its array are filled; new entries go to the
// end.
struct StaticTables {
    GuiStaticText texts[kGuiStaticEntries];
    StaticLong longs[kGuiStaticEntries];
    StaticDouble doubles[kGuiStaticEntries];
    int textCount = 0, longCount = 0, doubleCount = 0;
} g_static;

std::string EntryName(const std::string& key, int number) { return key + "_" + std::to_string(number); }

// The limit counts bytes. A text within it comes back unchanged, and a longer one is shortened to
// the length FNT_Utf8CutLength gives.
std::string Cut(std::string text, int limit) {
    if (text.size() > static_cast<size_t>(limit))
        text.resize(static_cast<size_t>(FNT_Utf8CutLength(text.c_str(), limit)));
    return text;
}

// Numbers pass as text because Lua can turn them into a string, so 5 reads like "5".
bool IsText(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER; }

void AddText(const std::string& name, int x, int y, int third, std::string font, std::string text) {
    // Once 300 texts are stored, further ones are dropped without a message and the logged total
    // stays at 300.
    if (g_static.textCount >= kGuiStaticEntries) return;
    GuiStaticText& t = g_static.texts[g_static.textCount++];
    t.used = true;
    t.name = name;
    t.x = x;
    t.y = y;
    t.third = third;
    t.font = Cut(std::move(font), kGuiStaticFontLength);
    t.text = Cut(std::move(text), kGuiStaticTextLength);
}

// The element at the top of the stack, of one of two forms: {x, y, third, font, text}, or a list
// of plain texts. False when the first form is incomplete.
bool ReadTextElement(lua_State* L, const std::string& key, int& number) {
    int element = lua_gettop(L);
    // The second value decides the form: a number means the positioned one. In a plain list a
    // number in second place must therefore be quoted, since lua_type tells "5" from 5.
    lua_rawgeti(L, element, 2);
    bool positioned = lua_type(L, -1) == LUA_TNUMBER;
    lua_pop(L, 1);
    if (positioned) {
        int values[3] = {};
        for (int i = 0; i < 3; ++i) {
            lua_rawgeti(L, element, i + 1);
            bool ok = lua_type(L, -1) == LUA_TNUMBER;
            values[i] = ok ? static_cast<int>(lua_tointeger(L, -1)) : 0;
            lua_pop(L, 1);
            if (!ok) return false;
        }
        std::string strings[2];
        for (int i = 0; i < 2; ++i) {
            lua_rawgeti(L, element, 4 + i);
            bool ok = IsText(L, -1);
            if (ok) INI_CopyStr(strings[i], L, -1);
            lua_pop(L, 1);
            if (!ok) return false;
        }
        AddText(EntryName(key, number++), values[0], values[1], values[2], strings[0], strings[1]);
        return true;
    }
    // Plain texts have no place or font, so those stay 0 and empty. The first value that isn't
    // text ends the list.
    for (int i = 1;; ++i) {
        lua_rawgeti(L, element, i);
        if (!IsText(L, -1)) {
            lua_pop(L, 1);
            return true;
        }
        std::string text;
        INI_CopyStr(text, L, -1);
        lua_pop(L, 1);
        AddText(EntryName(key, number++), 0, 0, 0, "", text);
    }
}

// The list of one key at the top of the stack; it ends at the first element without a first value.
bool ReadTextList(lua_State* L, const std::string& key) {
    int list = lua_gettop(L);
    // A key without a list adds no texts, but it doesn't count as a failure.
    if (!lua_istable(L, list)) return true;
    // The number runs on through the whole key: under title, {10, 20, 0, "f", "A"} followed by
    // {"B", "C"} gives title_0, title_1 and title_2.
    int number = 0;
    for (int i = 1;; ++i) {
        lua_rawgeti(L, list, i);
        bool present = false;
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, 1);
            present = !lua_isnil(L, -1);
            lua_pop(L, 1);
        }
        if (!present) {
            lua_pop(L, 1);
            return true;
        }
        bool ok = ReadTextElement(L, key, number);
        lua_pop(L, 1);
        if (!ok) return false;
    }
}

// For each key of table.STATIC, the numbers of its first list, until one is missing.
template <class Add>
void ReadNumbers(lua_State* L, const char* table, int& keys, Add add) {
    keys = 0;
    std::string key;
    for (bool cont = false;; cont = true) {
        INI_NextSubKey(key, table, "STATIC", cont);
        // The end of the keys arrives as the error flag, and so does a missing table, which simply
        // yields no entries.
        if (INI_IsError()) break;
        keys += 1;
        int top = lua_gettop(L);
        INI_PushEntry(L, table, "STATIC", key);
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, 1);
            if (lua_istable(L, -1)) {
                // The list {5, 7, "x", 9} under hp gives hp_0 = 5 and hp_1 = 7 and stops at "x".
                // The callback finds the number at the top of the stack and must leave it there
                // for the pop below.
                for (int n = 1;; ++n) {
                    lua_rawgeti(L, -1, n);
                    bool number = lua_type(L, -1) == LUA_TNUMBER;
                    if (number) add(EntryName(key, n - 1), L);
                    lua_pop(L, 1);
                    if (!number) break;
                }
            }
        }
        lua_settop(L, top);
    }
}

}  // namespace

// Clearing first lets a repeated call start afresh. Lua's next has no fixed key order, so when a
// table holds more than fits, it isn't settled which entries are left out.
int GUI_STATIC_Init() {
    g_static.textCount = g_static.longCount = g_static.doubleCount = 0;
    for (auto& t : g_static.texts) t = GuiStaticText{};
    for (auto& l : g_static.longs) l = StaticLong{};
    for (auto& d : g_static.doubles) d = StaticDouble{};
    lua_State* L = INI_GetState();
    if (!L || !lua_checkstack(L, kLuaSlotsNeeded)) return 0;

    int textKeys = 0;
    std::string key;
    for (bool cont = false;; cont = true) {
        INI_NextSubKey(key, "gui_static_text", "DATA", cont);
        if (INI_IsError()) break;
        textKeys += 1;
        int top = lua_gettop(L);
        INI_PushEntry(L, "gui_static_text", "DATA", key);
        bool ok = ReadTextList(L, key);
        // The stack is reset before ok is tested, so the early return leaves nothing behind on it.
        lua_settop(L, top);
        if (!ok) return 0;
    }
    LOG_Print(LOG_INFO, kTag, kFunc, "%i (%i different) simple gui static texts has been loaded", g_static.textCount,
              textKeys);

    int longKeys = 0;
    ReadNumbers(L, "gui_static_long", longKeys, [](const std::string& name, lua_State* S) {
        if (g_static.longCount >= kGuiStaticEntries) return;
        g_static.longs[g_static.longCount++] = {true, name, static_cast<std::int32_t>(lua_tointeger(S, -1))};
    });
    LOG_Print(LOG_INFO, kTag, kFunc, "%i (%i different) gui static longs has been loaded", g_static.longCount,
              longKeys);

    int doubleKeys = 0;
    ReadNumbers(L, "gui_static_double", doubleKeys, [](const std::string& name, lua_State* S) {
        if (g_static.doubleCount >= kGuiStaticEntries) return;
        g_static.doubles[g_static.doubleCount++] = {true, name, lua_tonumber(S, -1)};
    });
    LOG_Print(LOG_INFO, kTag, kFunc, "%i (%i different) gui static doubles has been loaded", g_static.doubleCount,
              doubleKeys);
    return 1;
}

void GUI_STATIC_Update() {}

// The pointer leads into g_static; a later GUI_STATIC_Init overwrites the entry it points to.
const GuiStaticText* GUI_STATIC_FindText(const char* name) {
    if (!name) return nullptr;
    for (int i = 0; i < g_static.textCount; ++i)
        if (g_static.texts[i].used && g_static.texts[i].name == name) return &g_static.texts[i];
    return nullptr;
}
