// The high-score tables (the game uses table 1): lists of {name, score} rows in the game state's
// global HIGHSCORES, sorted from the highest score down and kept at HIGHSCORES_MAX_POSITION rows,
// read from and written back to "highscores.lua". Rows change only through generated statements
// with the names written as Lua string literals, so a name can hold any text.
#pragma once

#include <string>
#include <vector>

struct lua_State;

struct HighscoreEntry {
    std::string name;
    int score = 0;
};

constexpr int kDefaultHighscoreRows = 10;
constexpr int kMaxHighscoreRows = 100;

// Start-up over the game's state: runs the file sandboxed. A missing or broken file, or one
// without a HIGHSCORES table, starts from an empty HIGHSCORES (logged; a broken file is kept
// beside as "highscores.lua.bad"), so new scores still have a table to land in. The row count is
// clamped to 1..100 and stays 10 when the file gives none.
void HS_Load(lua_State* L);
int HS_GetMaxPosition();
// The rows of HIGHSCORES[table] in their order, at most 100; none when there is no such table. A
// row the file left malformed reads as an empty name and score 0.
std::vector<HighscoreEntry> HS_GetTable(int table);
// The 0-based row a new score would take: after every row of a greater or equal score.
int HS_GetPosition(int table, int score);
// Adds the row after the rows of equal score, then cuts or fills (empty name, score 0) the table
// to the row count.
void HS_AddScore(int table, int score, const std::string& name);
// A row index outside the table changes nothing.
void HS_SetName(int table, int row, const std::string& name);
// The Lua statement that replaces HIGHSCORES[table] by the rows.
std::string HS_SerializeTable(int table, const std::vector<HighscoreEntry>& rows);
// The file's exact text for the tables now held (at most the first 100).
std::string HS_Text();
// Replaces the file atomically; a failure is logged.
void HS_Save();
