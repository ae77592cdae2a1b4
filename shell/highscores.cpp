/*
 * Keeps the highscore tables inside the Lua state, in the HIGHSCORES global; the C++ side holds
 * only the state pointer and the row limit. HS_Load has to come first: without a state, reads give
 * no rows and changes are dropped. A change copies a table out as rows, edits the copy, writes it
 * as a Lua assignment and runs that. HS_Save writes the same kind of assignments, so the file is
 * itself a chunk that HS_Load can run, and added scores reach the disk only through it.
 */
#include "shell/highscores.h"

#include <lua.hpp>

#include <algorithm>
#include <boost/format.hpp>
#include <climits>
#include <utility>

#include "engine/config.h"
#include "engine/log.h"
#include "platform/os_services.h"
#include "shell/lua_file.h"
#include "shell/lua_record.h"

namespace {

constexpr const char* kTag = "HIGHSCORES";
constexpr const char* kHighscoresFile = "highscores.lua";
constexpr const char* kTablesGlobal = "HIGHSCORES";
constexpr const char* kMaxGlobal = "HIGHSCORES_MAX_POSITION";
// A file's Lua length can be made huge with a few sparse entries; the game uses table 1.
constexpr int kMaxHighscoreTables = 100;

struct Highscores {
    // Not owned: nothing here closes it, so it must stay open for as long as the other functions
    // are called.
    lua_State* L = nullptr;
    int maxRows = kDefaultHighscoreRows;
};
Highscores g_hs;

std::string HighscoresPath() { return g_userDataDir + "/" + kHighscoresFile; }

// Raw: whatever the game data does to its globals, reading one runs no code.
void PushGlobal(lua_State* L, const char* name) {
    // One slot for the name, which lua_rawget replaces by the value; the caller pops that one
    // value, nil when the global isn't set.
    lua_checkstack(L, 2);
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Our own generated statements; a failure is dropped with its message.
void RunStatement(const std::string& chunk) {
    lua_State* L = g_hs.L;
    if (!L) return;
    int top = lua_gettop(L);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=highscores") == 0) lua_pcall(L, 0, 0, 0);
    // A failed load or call leaves its message on the stack; this removes it.
    lua_settop(L, top);
}

// Lua's numbers may be anything a file wrote; a score is kept within an int.
int ClampedInt(lua_Number value, int low, int high) {
    if (!(value >= low)) return low;  // NaN too
    // Both bounds are tested before the cast, since converting a number outside int's range is
    // undefined. Within range the fraction is dropped: 2.9 gives 2.
    if (value >= high) return high;
    return static_cast<int>(value);
}

void StartEmpty(const char* why) {
    std::string path = HighscoresPath();
    if (os::FileExists(path)) {
        // The next save would write over every score the file holds.
        if (os::SetAside(path))
            LOG_Print(LOG_ERROR, kTag, "HS_Load", "%s can't be used (%s): kept as \"%s\", the tables start empty",
                      kHighscoresFile, why, os::SetAsidePath(path).c_str());
        else
            LOG_Print(LOG_ERROR, kTag, "HS_Load", "%s can't be used (%s) nor set aside: the tables start empty",
                      kHighscoresFile, why);
    } else {
        LOG_Print(LOG_WARNING, kTag, "HS_Load", "no %s: the tables start empty", kHighscoresFile);
    }
    // Later assignments index this table; if the global stayed nil they would fail and their
    // scores would be lost without a message.
    RunStatement((boost::format("%1% = {};") % kTablesGlobal).str());
}

}  // namespace

void HS_Load(lua_State* L) {
    // Set before the file is tried, because StartEmpty runs its statement through g_hs.L.
    g_hs.L = L;
    g_hs.maxRows = kDefaultHighscoreRows;
    if (!L) return;
    // The user file only copies what it sets: globals left from an earlier load must not stand in
    // for what the file lacks.
    for (const char* name : {kTablesGlobal, kMaxGlobal}) {
        lua_pushstring(L, name);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    std::string error;
    bool ran = Lua_DoUserFile(L, HighscoresPath(), {kTablesGlobal, kMaxGlobal}, error);
    PushGlobal(L, kTablesGlobal);
    // A file that stopped with an error doesn't count as loaded, even if a table was set before
    // the error.
    bool loaded = ran && lua_istable(L, -1);
    lua_pop(L, 1);
    if (!loaded) {
        StartEmpty(ran ? "it sets no HIGHSCORES table" : "it did not run");
        return;
    }
    PushGlobal(L, kMaxGlobal);
    // Testing the type shuts out a numeric string such as "20", which lua_isnumber would accept. A
    // number out of range moves to the nearer limit; anything else keeps the default.
    if (lua_type(L, -1) == LUA_TNUMBER) g_hs.maxRows = ClampedInt(lua_tonumber(L, -1), 1, kMaxHighscoreRows);
    lua_pop(L, 1);
}

int HS_GetMaxPosition() { return g_hs.maxRows; }

std::vector<HighscoreEntry> HS_GetTable(int table) {
    std::vector<HighscoreEntry> rows;
    lua_State* L = g_hs.L;
    if (!L) return rows;
    int top = lua_gettop(L);
    lua_checkstack(L, 4);
    PushGlobal(L, kTablesGlobal);
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, table);
        if (lua_istable(L, -1)) {
            int count = std::min(static_cast<int>(lua_objlen(L, -1)), kMaxHighscoreRows);
            for (int i = 1; i <= count; ++i) {
                HighscoreEntry row;
                lua_rawgeti(L, -1, i);
                if (lua_istable(L, -1)) {
                    lua_pushstring(L, "name");
                    lua_rawget(L, -2);
                    // Only a real string: lua_tolstring would turn a number into text in place.
                    if (lua_type(L, -1) == LUA_TSTRING) {
                        size_t length = 0;
                        const char* text = lua_tolstring(L, -1, &length);
                        // Copied by length, because a Lua string may contain zero bytes.
                        row.name.assign(text, length);
                    }
                    lua_pop(L, 1);
                    lua_pushstring(L, "score");
                    lua_rawget(L, -2);
                    if (lua_type(L, -1) == LUA_TNUMBER) row.score = ClampedInt(lua_tonumber(L, -1), INT_MIN, INT_MAX);
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
                // Added even when the entry isn't a table: leaving it out would move the rows
                // below it up by one.
                rows.push_back(std::move(row));
            }
        }
    }
    // Drops the one or two values still on the stack, whichever branch was taken.
    lua_settop(L, top);
    return rows;
}

int HS_GetPosition(int table, int score) {
    std::vector<HighscoreEntry> rows = HS_GetTable(table);
    // Equal scores rank ahead, and the place counts from 0: against 300, 200, 200 and 100, a score
    // of 200 gives 3. HS_AddScore's stable sort puts the new row at the same place.
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [score](const HighscoreEntry& row) { return row.score >= score; }));
}

void HS_AddScore(int table, int score, const std::string& name) {
    std::vector<HighscoreEntry> rows = HS_GetTable(table);
    rows.push_back({name, score});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HighscoreEntry& a, const HighscoreEntry& b) { return a.score > b.score; });
    // Cut or filled after sorting: a full table loses its lowest row, which may be the new one,
    // and a short table gets default rows at its end.
    rows.resize(static_cast<size_t>(g_hs.maxRows));
    RunStatement(HS_SerializeTable(table, rows));
}

void HS_SetName(int table, int row, const std::string& name) {
    std::vector<HighscoreEntry> rows = HS_GetTable(table);
    // Rows count from 0 here, though from 1 in Lua; a row outside the table changes nothing.
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    rows[static_cast<size_t>(row)].name = name;
    RunStatement(HS_SerializeTable(table, rows));
}

std::string HS_SerializeTable(int table, const std::vector<HighscoreEntry>& rows) {
    // One row scoring 50 in table 1 becomes HIGHSCORES[1] = {{name = ..., score = 50},}; where Lua
    // accepts the trailing comma.
    std::string text = (boost::format("%1%[%2%] = {") % kTablesGlobal % table).str();
    for (const HighscoreEntry& row : rows)
        text += (boost::format("{name = %1%, score = %2%},") % LuaQuote(row.name) % row.score).str();
    return text + "};";
}

std::string HS_Text() {
    // The empty table is set ahead of the assignments below, which need it to index when the file
    // runs from top to bottom.
    std::string text = (boost::format("%1% = %2%;\n%3%\t= {};") % kMaxGlobal % g_hs.maxRows % kTablesGlobal).str();
    lua_State* L = g_hs.L;
    int tables = 0;
    if (L) {
        PushGlobal(L, kTablesGlobal);
        if (lua_istable(L, -1)) tables = std::min(static_cast<int>(lua_objlen(L, -1)), kMaxHighscoreTables);
        lua_pop(L, 1);
    }
    // A gap among the tables is written as an empty one, so later tables keep their numbers.
    for (int table = 1; table <= tables; ++table) text += HS_SerializeTable(table, HS_GetTable(table)) + "\n";
    return text;
}

void HS_Save() {
    std::string path = HighscoresPath();
    // A failed write is only logged; the tables stay in the Lua state, so a later save can still
    // write them.
    if (!os::WriteFileAtomic(path, HS_Text())) LOG_Print(LOG_ERROR, kTag, "HS_Save", "can't write %s", path.c_str());
}
