#include "shell/profile_list.h"

#include <lua.hpp>

#include <algorithm>
#include <boost/format.hpp>
#include <utility>

#include "engine/config.h"
#include "engine/ini.h"
#include "engine/log.h"
#include "platform/os_services.h"
#include "shell/lua_file.h"
#include "shell/lua_record.h"

namespace {

constexpr const char* kTag = "PROFILES";
constexpr const char* kProfilesTable = "PROFILES";
constexpr const char* kDefaultTable = "DEFAULT_PROFILE";
constexpr const char* kLastIdGlobal = "PROFILE_LAST_ID";
constexpr const char* kActiveGlobal = "ACTIVE_PROFILE";
constexpr const char* kProfilesFile = "profiles.lua";
constexpr const char* kDefaultFile = "default_profile.lua";
// Ids are handed out one above the last; the last stays below the largest int.
constexpr double kMaxProfileId = 2147483647.0;

struct ProfileList {
    lua_State* L = nullptr;
    // Both exist from the start, so the game's modules (and their tests) always have a profile.
    std::unique_ptr<TProfile> active = std::make_unique<TProfile>();
    std::unique_ptr<TProfile> defaults = std::make_unique<TProfile>();
    int lastId = 0;
};

// Made on first use: other modules' globals may ask for the active profile during start-up.
ProfileList& List() {
    static ProfileList list;
    return list;
}

std::string UserFile(const char* name) { return g_userDataDir + "/" + name; }

// A player's file runs sandboxed; only the named globals reach the game's state.
bool RunUserFile(const char* name, const std::vector<std::string>& globals) {
    std::string error;
    return Lua_DoUserFile(List().L, UserFile(name), globals, error);
}

// Our own generated statements, run in the game's state; a failure is dropped with its message.
void RunStatement(const std::string& chunk) {
    lua_State* L = List().L;
    if (!L) return;
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=profiles") == 0) lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
}

// Raw: whatever the game data does to its globals, reading one runs no code.
void PushGlobal(lua_State* L, const char* name) {
    lua_checkstack(L, 2);
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Pushes PROFILES[name] when both are tables; false (and nothing pushed) otherwise.
bool PushProfileTable(lua_State* L, const std::string& name) {
    PushGlobal(L, kProfilesTable);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void SetAsideBrokenList(const std::string& path, const char* why) {
    if (os::SetAside(path))
        LOG_Print(LOG_ERROR, kTag, "Profiles_Init", "%s can't be read (%s): kept as \"%s\", the list starts empty",
                  kProfilesFile, why, os::SetAsidePath(path).c_str());
    else
        LOG_Print(LOG_ERROR, kTag, "Profiles_Init", "%s can't be read (%s) nor set aside: the list starts empty",
                  kProfilesFile, why);
}

// The empty name is "no profile active": a profile of that name could be listed but never played,
// and its values never stored. A file edited by hand or written by an earlier version may hold one.
void DropUnnamedProfile() {
    if (!PushProfileTable(List().L, "")) return;
    lua_pop(List().L, 1);
    LOG_Print(LOG_WARNING, kTag, "Profiles_Init", "a profile with an empty name is dropped");
    RunStatement((boost::format("%1%[\"\"] = nil;") % kProfilesTable).str());
}

bool HasProfile(const std::string& name) {
    lua_State* L = List().L;
    if (!L || !PushProfileTable(L, name)) return false;
    lua_pop(L, 1);
    return true;
}

}  // namespace

TProfile* Profiles_GetActive() { return List().active.get(); }
TProfile* Profiles_GetDefault() { return List().defaults.get(); }

void Profiles_Init(lua_State* L, std::unique_ptr<TProfile> profile) {
    ProfileList& list = List();
    list.L = L;
    list.active = profile ? std::move(profile) : std::make_unique<TProfile>();
    list.defaults.reset(list.active->Clone());
    list.lastId = 0;
    if (!L) return;

    std::string path = UserFile(kProfilesFile);
    bool ran = RunUserFile(kProfilesFile, {kProfilesTable, kLastIdGlobal, kActiveGlobal});
    // A file that runs but leaves no PROFILES table is as broken as one that fails: without the
    // table no profile could ever be made.
    PushGlobal(L, kProfilesTable);
    bool loaded = ran && lua_istable(L, -1);
    lua_pop(L, 1);
    if (!loaded) {
        // The next save would write over every profile the file holds: it is kept beside.
        if (os::FileExists(path)) SetAsideBrokenList(path, ran ? "it sets no PROFILES table" : "it did not run");
        Profiles_CreateEmpty();
    } else {
        DropUnnamedProfile();
        PushGlobal(L, kLastIdGlobal);
        // Bounded, so that the next id can't overflow whatever the file says.
        double last = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0;
        list.lastId = last >= 0 && last < kMaxProfileId ? static_cast<int>(last) : 0;
        lua_pop(L, 1);
        PushGlobal(L, kActiveGlobal);
        if (lua_type(L, -1) == LUA_TSTRING) {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            std::string active(text, length);
            lua_pop(L, 1);
            Profiles_Select(active);
        } else {
            lua_pop(L, 1);
        }
    }

    RunUserFile(kDefaultFile, {kDefaultTable});
    PushGlobal(L, kDefaultTable);
    list.defaults->Load(L);
    lua_pop(L, 1);
}

const std::string& Profiles_GetActiveName() { return List().active->name; }

std::vector<std::string> Profiles_List() {
    std::vector<std::string> names;
    lua_State* L = List().L;
    if (!L) return names;
    int top = lua_gettop(L);
    PushGlobal(L, kProfilesTable);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return names;
    }
    std::vector<std::pair<int, std::string>> entries;
    lua_checkstack(L, 3);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Only a name with a profile table is a profile; anything else a file may hold is not
        // listed, so saving drops it.
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            size_t length = 0;
            const char* key = lua_tolstring(L, -2, &length);
            entries.emplace_back(INI_ItemInt(L, 0), std::string(key, length));
        }
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    std::sort(entries.begin(), entries.end());
    names.reserve(entries.size());
    for (auto& entry : entries) names.push_back(std::move(entry.second));
    return names;
}

void Profiles_CreateEmpty() { RunStatement((boost::format("%1% = {};") % kProfilesTable).str()); }

bool Profiles_Create(const std::string& name) {
    ProfileList& list = List();
    lua_State* L = list.L;
    if (!L) return false;
    if (name.empty()) {
        LOG_Print(LOG_ERROR, kTag, "Profiles_Create", "a profile needs a name");
        return false;
    }
    // The file is run again so that every profile gets a table of its own. When it can't give a
    // new table, the default profile in memory is written out instead: a shared table would
    // carry the next profile's id into this one.
    int top = lua_gettop(L);
    PushGlobal(L, kDefaultTable);
    bool fresh = RunUserFile(kDefaultFile, {kDefaultTable});
    PushGlobal(L, kDefaultTable);
    fresh = fresh && lua_istable(L, -1) && !lua_rawequal(L, -1, -2);
    lua_settop(L, top);

    ++list.lastId;
    std::string source = fresh ? std::string(kDefaultTable) : list.defaults->Save();
    RunStatement((boost::format("%1%[\"%2%\"] = %3%;%1%[\"%2%\"][0] = %4%;") % kProfilesTable % LuaEscape(name) %
                  source % list.lastId)
                     .str());
    return true;
}

bool Profiles_Rename(const std::string& oldName, const std::string& newName) {
    // The statement below would drop the profile when both names are one, and drop the profile
    // called newName when oldName is none.
    if (oldName == newName) return true;
    if (!HasProfile(oldName)) return false;
    if (newName.empty()) {
        LOG_Print(LOG_ERROR, kTag, "Profiles_Rename", "a profile needs a name");
        return false;
    }
    TProfile& active = *List().active;
    if (active.name == oldName) active.name = newName;
    RunStatement((boost::format("%1%[\"%2%\"] = %1%[\"%3%\"]; %1%[\"%3%\"] = nil;") % kProfilesTable %
                  LuaEscape(newName) % LuaEscape(oldName))
                     .str());
    return true;
}

bool Profiles_Delete(const std::string& name) {
    RunStatement((boost::format("%1%[\"%2%\"] = nil;") % kProfilesTable % LuaEscape(name)).str());
    TProfile& active = *List().active;
    // The object keeps its values until another profile is selected.
    if (active.name == name) active.name.clear();
    return true;
}

std::string Profiles_Serialize(const TProfile& profile) {
    return (boost::format("%1%[\"%2%\"] = %3%;\n%1%[\"%2%\"][0] = %4%;\n\n") % kProfilesTable % LuaEscape(profile.name) %
            profile.Save() % profile.id)
        .str();
}

bool Profiles_Select(const std::string& name) {
    ProfileList& list = List();
    TProfile& active = *list.active;
    if (name == active.name) return true;
    if (!active.name.empty()) RunStatement(Profiles_Serialize(active));
    lua_State* L = list.L;
    if (!L || !PushProfileTable(L, name)) return false;
    active.Load(L);
    active.name = name;
    active.id = INI_ItemInt(L, 0);
    lua_pop(L, 1);
    return true;
}

void Profiles_Save() {
    ProfileList& list = List();
    const std::string remembered = list.active->name;
    std::string text = (boost::format("%1% = {};\nPROFILE_LAST_ID = %2%;\nACTIVE_PROFILE = \"%3%\";\n") %
                        kProfilesTable % list.lastId % LuaEscape(remembered))
                           .str();
    // Selecting each profile in turn stores the one active before it, so every table written is
    // the newest, the active profile's memory included.
    for (const std::string& name : Profiles_List()) {
        Profiles_Select(name);
        text += Profiles_Serialize(*list.active);
    }
    // Written beside the file and renamed over it: a crash mid-write leaves the old file whole.
    std::string path = UserFile(kProfilesFile);
    if (!os::WriteFileAtomic(path, text)) LOG_Print(LOG_ERROR, kTag, "Profiles_Save", "can't write %s", path.c_str());
    if (remembered.empty())
        list.active->name.clear();
    else
        Profiles_Select(remembered);
}

namespace {

// What every run start takes from the defaults whichever way the run begins.
void ResetRunEnd(TProfile& active, const TProfile& defaults) {
    active.saved_game = 0;
    active.is_game_over = defaults.is_game_over;
    active.is_game_win = defaults.is_game_win;
    active.lifes = defaults.lifes;
    active.happy_customers = defaults.happy_customers;
    active.levels_without_potions = defaults.levels_without_potions;
    active.levels_without_spells = defaults.levels_without_spells;
}

void ResetBonusAndRank(TProfile& active, const TProfile& defaults) {
    active.bonus_game_score = defaults.bonus_game_score;
    active.bonus_visitor_to_open = defaults.bonus_visitor_to_open;
    active.bonus_visitors = defaults.bonus_visitors;
    active.new_bonus_visitors = defaults.new_bonus_visitors;
    active.rank = defaults.rank;
    active.rank_score = defaults.rank_score;
}

// The run fields a control point keeps, each beside its copy; the devices are kept with them.
constexpr std::pair<int TProfile::*, int TProfile::*> kControlPointFields[] = {
    {&TProfile::level, &TProfile::cp_level},         {&TProfile::coins, &TProfile::cp_coins},
    {&TProfile::potions_1, &TProfile::cp_potions_1}, {&TProfile::potions_2, &TProfile::cp_potions_2},
    {&TProfile::potions_3, &TProfile::cp_potions_3},
};

void ResetPurse(TProfile& active, const TProfile& defaults) {
    active.coins = defaults.coins;
    active.potions_1 = defaults.potions_1;
    active.potions_2 = defaults.potions_2;
    active.potions_3 = defaults.potions_3;
    active.items = defaults.items;
}

}  // namespace

void Profiles_NewGame() {
    TProfile& active = *Profiles_GetActive();
    const TProfile& defaults = *Profiles_GetDefault();
    ResetRunEnd(active, defaults);
    ResetBonusAndRank(active, defaults);
    ResetPurse(active, defaults);
    active.number_visit_shop = defaults.number_visit_shop;
    active.difficulty = defaults.difficulty;
    active.level = defaults.level;
    active.total_mana = defaults.total_mana;
    active.new_items = defaults.new_items;
    active.control_point = defaults.control_point;
}

void Profiles_SetControlPoint() {
    TProfile& active = *Profiles_GetActive();
    active.control_point = true;
    for (const auto& [field, copy] : kControlPointFields) active.*copy = active.*field;
    active.cp_items = active.items;
}

void Profiles_RestoreControlPoint() {
    TProfile& active = *Profiles_GetActive();
    ResetRunEnd(active, *Profiles_GetDefault());
    active.total_mana = Profiles_GetDefault()->total_mana;
    for (const auto& [field, copy] : kControlPointFields) active.*field = active.*copy;
    active.items = active.cp_items;
}

void Profiles_NextDifficulty() {
    TProfile& active = *Profiles_GetActive();
    const TProfile& defaults = *Profiles_GetDefault();
    ResetRunEnd(active, defaults);
    ResetPurse(active, defaults);
    active.difficulty += 1;
    active.level = defaults.level;
    active.new_items = defaults.new_items;
    active.control_point = defaults.control_point;
}
